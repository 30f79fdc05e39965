/*
 * Fills a one-line strip with indicator buttons: the vtDrawEnjoyKLine entries first, then the
 * main-chart and sub-chart lists, each limited to the same count and closed by a More button. The
 * lists come from the shared InitData instance, and the count from the chart's width class and the
 * room in the strip. rebuild recreates the row only when that count differs from builtFor_, so
 * code that changes the names or the lists has to reset builtFor_ to -1 first. A press switches
 * the indicator through the chart's manager and then posts a notification; More opens a pop-up for
 * the entries beyond the count.
 */
#include "app/UI/ChartWindow/controls/chart_quck_indicator_panel.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <cmath>

#include "app/DataBase/kline/kline_parse.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/font.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/Indicator/indicator_init_data.h"
#include "app/UI/Indicator/indicator_manager.h"
#include "app/UI/Indicator/indicator_more_pop.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/pictures/icon_glyphs.h"
#include "app/generated/l10n.h"

namespace quillon {
namespace {

constexpr char32_t kMoreGlyph = 0xE52F;
constexpr double kTextPad = 5;
constexpr double kMoreGlyphSize = 10;

// The button's text, in the window's language.
QString nameOf(IndicatorType type) {
    return QString::fromStdString(shownShortName(type));
}

// Used both to size the real buttons and to measure the row beforehand, so the two agree. At scale
// 1 a 30 wide text needs 30 + 2 * 5 = 40, or 50 with the glyph. Rounding up keeps a fractional
// width from clipping the text when it becomes an integer size.
double buttonWidth(const QString& text, bool more) {
    const QFontMetricsF metrics(Font::LightFont_SmallSize_NormalWeight().font());
    double w = metrics.horizontalAdvance(text) + 2 * UiScale::pxF(kTextPad);
    if (more) w += UiScale::pxF(kMoreGlyphSize);
    return std::ceil(w);
}

QWidget* divider() {
    auto* line = new QWidget;
    // The width stays one pixel at every scale, which fittingCount counts as 1.
    line->setFixedSize(1, UiScale::px(14));
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, SkinMgr::OutLine());
    line->setPalette(palette);
    return line;
}

}  // namespace

// A text button in the small light font, with the More glyph after it when it opens a list.
class ChartQuckIndicatorPanel::Button : public QWidget {
  public:
    Button(const QString& text, bool more, std::function<void()> onTap)
        : text_(text), more_(more), onTap_(std::move(onTap)) {
        setFixedSize(static_cast<int>(buttonWidth(text_, more_)), UiScale::px(kHeight));
        setCursor(Qt::PointingHandCursor);
    }
    const QString& text() const { return text_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const TextStyle& style = Font::LightFont_SmallSize_NormalWeight();
        // The hover state is asked from Qt at paint time, so enter and leave only trigger a
        // repaint.
        const QColor color = underMouse() ? SkinMgr::Font() : style.color;
        p.setFont(style.font());
        p.setPen(color);
        const double pad = UiScale::pxF(kTextPad);
        p.drawText(QRectF(pad, 0, width(), height()), Qt::AlignVCenter | Qt::AlignLeft, text_);
        if (!more_) return;
        const double g = UiScale::pxF(kMoreGlyphSize);
        // The glyph ends one pad before the right edge: in a 50 wide button at scale 1 it covers
        // 35 to 45, directly after a text that runs from 5 to 35.
        IconGlyphs::paint(p, kMoreGlyph, QRectF(width() - pad - g, (height() - g) / 2, g, g),
                          color);
    }
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->pos()) && onTap_) onTap_();
    }

  private:
    QString text_;
    bool more_;
    std::function<void()> onTap_;
};

// The upper limit for each of the two lists, not for the whole strip; a width of exactly
// kWideChart already gives 8.
int ChartQuckIndicatorPanel::shownCount(double chartWidth) {
    return chartWidth >= kWideChart ? 8 : 6;
}

ChartQuckIndicatorPanel::ChartQuckIndicatorPanel(KLineParse& chart, QWidget* parent)
    : BasePopupPanel(parent), BasePageState(this), chart_(chart) {
    setObjectName(QStringLiteral("chartQuckIndicatorPanel"));
    setFixedHeight(UiScale::px(kHeight));
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    row_ = new QWidget;
    row_->setObjectName(QStringLiteral("quickIndicatorRow"));
    line_ = new QHBoxLayout(row_);
    line_->setContentsMargins(0, 0, 0, 0);
    line_->setSpacing(UiScale::px(4));
    scroll->setWidget(row_);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    // A refresh can change the entries while their count stays the same, so the count is
    // invalidated first; otherwise rebuild would return early.
    addNotify(topics::kRefreshIndicator, [this] {
        builtFor_ = -1;
        rebuild();
    });
    initState();
    rebuild();
}

ChartQuckIndicatorPanel::~ChartQuckIndicatorPanel() = default;

// Null when the chart has no indicator manager or one of another type, so callers check the
// result.
IndicatorManager* ChartQuckIndicatorPanel::manager() const {
    return dynamic_cast<IndicatorManager*>(chart_.managers.indicator.get());
}

// shown_ and buttons_ run in parallel. An indicator present in several groups yields its first
// button, and the More buttons are not found here.
QWidget* ChartQuckIndicatorPanel::button(IndicatorType type) const {
    for (std::size_t i = 0; i < shown_.size(); ++i)
        if (shown_[i] == type) return buttons_[i];
    return nullptr;
}

// Reads the labels in layout order, More buttons included; the cast skips the dividers and the
// closing stretch.
QStringList ChartQuckIndicatorPanel::texts() const {
    QStringList out;
    for (int i = 0; i < line_->count(); ++i)
        if (const auto* b = dynamic_cast<const Button*>(line_->itemAt(i)->widget()))
            out << b->text();
    return out;
}

// Finds the largest count per list, from most down to 0, whose whole row fits in room. The
// measuring repeats the structure that rebuild creates, including the filter on the first group,
// so a change to one must be made in the other.
int ChartQuckIndicatorPanel::fittingCount(int most, int room) const {
    const IndicatorManager* indicators = manager();
    const InitData& data = InitData::GetInstance();
    const int spacing = line_->spacing();
    const auto widthFor = [&](int n) {
        double w = 0;
        int items = 0;
        const auto add = [&](double width) {
            w += width;
            ++items;
        };
        for (IndicatorType type : data.vtDrawEnjoyKLine)
            if (!indicators || !indicators->isFilterIndicator(type))
                add(buttonWidth(nameOf(type), false));
        for (const auto* types : {&data.vtDrawInNormalKLine, &data.vtDrawOutNormalKLine}) {
            add(1);
            for (std::size_t i = 0; i < types->size() && i < static_cast<std::size_t>(n); ++i)
                add(buttonWidth(nameOf((*types)[i]), false));
            add(buttonWidth(S().timeType23(), true));
        }
        // Spacing lies only between items: 2 leading buttons and n = 3 make 2 + 2 * (1 + 3 + 1) =
        // 12 items and 11 gaps.
        return w + spacing * std::max(0, items - 1);
    };
    // At 0 the search ends even if the row is still too wide; the leading group, the dividers and
    // the More buttons remain.
    int n = most;
    while (n > 0 && widthFor(n) > room)
        --n;
    return n;
}

void ChartQuckIndicatorPanel::languageCall() {
    // The names change with the language, and with them how many fit.
    builtFor_ = -1;
}

void ChartQuckIndicatorPanel::resizeEvent(QResizeEvent* event) {
    BasePopupPanel::resizeEvent(event);
    rebuild();
}

void ChartQuckIndicatorPanel::rebuild() {
    // Fewer entries in a narrow strip: each list keeps its More button, nothing is cut.
    const int most = shownCount(chart_.fChartWidth);
    // Before the strip is given a size, width() is just Qt's default and says nothing about the
    // room, so the full count is used until resizeEvent measures again.
    const int n = testAttribute(Qt::WA_Resized) ? fittingCount(most, width()) : most;
    if (n == builtFor_) return;
    builtFor_ = n;
    // Deleting a layout item does not delete its widget. deleteLater postpones that to the event
    // loop, so a button whose tap led here is not destroyed while its handler is still running.
    while (QLayoutItem* item = line_->takeAt(0)) {
        if (item->widget()) item->widget()->deleteLater();
        delete item;
    }
    shown_.clear();
    buttons_.clear();
    const IndicatorManager* indicators = manager();
    const auto add = [this](IndicatorType type) {
        auto* b = new Button(nameOf(type), false, [this, type] { onPress(type); });
        const std::string_view stored = IndicatorShortName().at(type);
        // Named after the stored short name rather than the displayed one, so the object name does
        // not follow the language. The size is passed because a string_view need not end in a
        // null.
        b->setObjectName(QStringLiteral("quickIndicator_") +
                         QString::fromUtf8(stored.data(), static_cast<int>(stored.size())));
        shown_.push_back(type);
        buttons_.push_back(b);
        line_->addWidget(b);
    };
    InitData& data = InitData::GetInstance();
    const std::vector<IndicatorType> enjoy = data.vtDrawEnjoyKLine;
    for (IndicatorType type : enjoy)
        if (!indicators || !indicators->isFilterIndicator(type)) add(type);
    const auto list = [&](const std::vector<IndicatorType>& types, bool main) {
        line_->addWidget(divider());
        for (std::size_t i = 0; i < types.size() && i < static_cast<std::size_t>(n); ++i)
            add(types[i]);
        auto* more = new Button(S().timeType23(), true, [this, main] { onMore(main); });
        more->setObjectName(main ? QStringLiteral("quickIndicatorMoreMain")
                                 : QStringLiteral("quickIndicatorMoreSub"));
        (main ? moreMain_ : moreSub_) = more;
        line_->addWidget(more);
    };
    list(data.vtDrawInNormalKLine, true);
    list(data.vtDrawOutNormalKLine, false);
    // Takes up the spare width, keeping the buttons together at the left.
    line_->addStretch(1);
}

void ChartQuckIndicatorPanel::onPress(IndicatorType type) {
    IndicatorManager* indicators = manager();
    if (!indicators) {
        LogUtils::e("quick indicators: the chart has no indicator manager");
        return;
    }
    // At the limit the press ends here, with no switch, notification or message.
    if (indicators->judgeOutIndicatorLimit(type)) return;
    indicators->switchIndicator(type);
    // Posted after the switch, so listeners find the manager already updated; the chart pointer
    // tells them which chart changed.
    post(topics::kChangeIndicator, &chart_);
    GlobalDialogs::showInfoWidget(S().indicator_tips_12().toStdString());
}

void ChartQuckIndicatorPanel::onMore(bool mainChart) {
    IndicatorManager* indicators = manager();
    QWidget* button = moreButton(mainChart);
    if (!indicators || !button) return;
    const int n = builtFor_ >= 0 ? builtFor_ : shownCount(chart_.fChartWidth);
    const InitData& data = InitData::GetInstance();
    const auto& list = mainChart ? data.vtDrawInNormalKLine : data.vtDrawOutNormalKLine;
    // Entries not in the strip: 10 in the list with 6 shown leaves 4, so the pop-up is 4 rows plus
    // 10 high. From 6 left over, the fixed maximum height applies.
    const int rest = static_cast<int>(list.size()) - n;
    const double h =
        rest < 6 ? IndicatorMorePop::kRowHeight * rest + 10 : IndicatorMorePop::kMaxHeight;
    const double s = GlobalStartup::sGlobalScale();
    // Window coordinates of the button's top left; subtracting the scaled height places the pop-up
    // above the button.
    const QPointF corner(button->mapTo(window(), QPoint(0, 0)));
    // The pop-up's right edge lines up with the button's, at any scale.
    const QPointF at(corner.x() + button->width() - IndicatorMorePop::kWidth * s,
                     corner.y() - h * s);
    auto* pop = new IndicatorMorePop(n, mainChart, *indicators);
    pop->show(this, at);
    // If show did not leave the pop-up floating, it is deleted here at once.
    if (!pop->isFloating()) delete pop;
}

}  // namespace quillon
