/*
 * Shows an instrument's analysis data as group chips over a scrolling list of chart blocks. A slot
 * gets its block when it comes into view, and the block then takes its chart from the
 * FutuAnalyseData store or requests it and waits for the notification. Inside a block, the picture
 * and the time bar write the cursor and the window into the chart through the block's setters,
 * which repaint the picture. A new chart or another style rebuilds the block's widgets, so
 * pointers to them hold only until the next rebuild.
 */
#include "app/PCUI/chart/side/chart_data_panel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/PCData/font.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/chart/alerts/alert_controls.h"
#include "app/PCUI/chart/side/chart_analyse_painter.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/controls/no_data_widget.h"
#include "app/UI/common/pictures/image_mgr.h"
#include "app/UI/common/popups/date_select_panel.h"
#include "app/generated/own_texts.h"

namespace quillon {
namespace {

constexpr char32_t kLineGlyph = 58675;
constexpr char32_t kBarGlyph = 58674;
constexpr char32_t kCalendarGlyph = 58669;

QString valueText(const std::optional<double>& value) {
    // A missing value reads the same as a real zero, which also ends up as "0.0".
    if (!value) return QStringLiteral("0.0");
    // The shortest form that reads back as the same double (3456.7, not 3456.6999999999998),
    // in fixed notation: round and small figures as 300000.0 and 0.0001, never 3e+05, 1e-04.
    QString text = QString::number(*value, 'f', QLocale::FloatingPointShortest);
    // Whole numbers come out without a point: 300000 gives "300000" and becomes "300000.0", while
    // 3456.7 is left as it is.
    if (!text.contains(QLatin1Char('.'))) text += QStringLiteral(".0");
    return text;
}

// Text in another form gives an invalid QDate, not an error. The callers test isValid() and then
// skip the range check, or open the picker without a preset day.
QDate parsedDay(const std::string& text) {
    return QDate::fromString(QString::fromStdString(text), QStringLiteral("yyyy-MM-dd"));
}

// A date of the range that opens its picker.
class DateLink final : public AlertLabel {
  public:
    // The tap handler may be empty: rebuild() creates the link first and sets the handler
    // afterwards, because the handler needs the link itself as the picker's anchor.
    DateLink(const QString& text, std::function<void()> onTap)
        : AlertLabel(text, 0, &Font::LightFont_DefaultSize_NormalWeight()),
          onTap_(std::move(onTap)) {
        setCursor(Qt::PointingHandCursor);
    }
    void setOnTap(std::function<void()> onTap) { onTap_ = std::move(onTap); }

  protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        // A tap counts on release and only inside the label, so the user can cancel it by dragging
        // off.
        if (e->button() == Qt::LeftButton && rect().contains(e->pos()) && onTap_) onTap_();
    }

  private:
    std::function<void()> onTap_;
};

// A group chip: orange when chosen.
class Chip final : public QWidget {
  public:
    Chip(QString text, bool selected, std::function<void()> onTap)
        : text_(std::move(text)), selected_(selected), onTap_(std::move(onTap)) {
        setFixedSize(72, 28);
        setCursor(Qt::PointingHandCursor);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = selected_ ? SkinMgr::Orange() : SkinMgr::PrimaryBg();
        if (selected_) fill.setAlphaF(0.1);
        p.setBrush(fill);
        p.setPen(selected_ ? QPen(SkinMgr::Orange(), 0.5) : Qt::NoPen);
        // The inset keeps the thin outline inside the widget: a 72 by 28 chip draws a 71 by 27 box
        // starting at 0.5, 0.5.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        const TextStyle& style = selected_ ? Font::Orange_DefaultSize_NormalWeight()
                                           : Font::Font_DefaultSize_NormalWeight();
        p.setFont(style.font());
        p.setPen(style.color);
        p.drawText(rect(), Qt::AlignCenter, text_);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && rect().contains(e->pos()) && onTap_) onTap_();
    }

  private:
    QString text_;
    bool selected_;
    std::function<void()> onTap_;
};

}  // namespace

// The picture: the painter over the block's chart; the pointer moves the cursor.
class ChartAnalyseChart::Picture final : public QWidget {
  public:
    Picture(ChartAnalyseChart* block, QSize size) : block_(block) {
        setFixedSize(size);
        // Without tracking, Qt sends move events only while a button is held, and the cursor would
        // not follow a hovering pointer.
        setMouseTracking(true);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        if (!block_->chart_) return;
        QPainter p(this);
        ChartAnalysePainter painter(*block_->chart_, QSizeF(size()));
        painter.paint(p);
        // Kept for mouseMoveEvent(), so a pointer position is turned into an index with the same
        // spacing and window that were last drawn.
        pointSpace_ = painter.layout().pointSpace;
        window_ = painter.window();
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (!block_->chart_) return;
        const int n = static_cast<int>(block_->chart_->xLabels.size());
        // This is the block's own setCursor(int), which selects a data point. It is not QWidget's
        // setter for the pointer shape.
        block_->setCursor(analyseCursorAt(e->position().x(), window_, pointSpace_, n));
    }

  private:
    ChartAnalyseChart* block_;
    double pointSpace_ = 0;
    AnalyseWindow window_;
};

// The time bar: the track, the chosen window and its two handles, dragged sideways.
class ChartAnalyseChart::TimeBar final : public QWidget {
  public:
    // The block must already have a chart, since it is read here without a test; rebuild() creates
    // the bar only for a chart with labels. The label count and the right axis are handed to bar_
    // once, so a chart with other labels needs a new TimeBar.
    TimeBar(ChartAnalyseChart* block, double width)
        : block_(block),
          bar_(width, static_cast<int>(block->chart_->xLabels.size()),
               block->chart_->haveRightAxis()) {
        setFixedSize(static_cast<int>(width), std::max(24, UiScale::px(22) + 2));
        setMouseTracking(true);
        syncFromChart();
    }
    // Places the handles from the chart's indices, clamped to its labels. The clamped values are
    // not written back: the chart keeps its own indices until a drag calls setWindow().
    void syncFromChart() {
        const ChartAnalyseData& c = *block_->chart_;
        bar_.place(AnalyseWindow::clamp(c.startIndex, c.endIndex, c.selectIndex,
                                        static_cast<int>(c.xLabels.size())));
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const double mid = height() / 2.0;
        const QRectF track(AnalyseTimeBar::kTrackLeft, mid - 6, bar_.trackWidth(), 12);
        p.fillRect(track, SkinMgr::PrimaryBg());
        const QPixmap strip = ImageMgr::pixmap("img/analyse.png");
        // The plain fill drawn before stays as the track when the picture cannot be loaded.
        if (!strip.isNull()) p.drawPixmap(track, strip, strip.rect());
        p.setPen(QPen(SkinMgr::MinorBg(), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(track);
        QColor window = SkinMgr::Orange();
        window.setAlphaF(0.15);
        // The bar's positions are shifted by 8 to reach widget coordinates. gripAt() uses the same
        // shift, so change both together or the shaded window will no longer be where the pointer
        // can grab it.
        p.fillRect(QRectF(bar_.leftPos() + 8, mid - 6, bar_.rightPos() - bar_.leftPos(), 12),
                   window);
        const QPixmap handle = ImageMgr::pixmap(SkinMgr::getSkinType() == SkinMgr::SkinType::Dark
                                                    ? "img/dragRound.png"
                                                    : "img/dragRound2.png");
        for (double pos : {bar_.leftPos(), bar_.rightPos()}) {
            const QRectF box = handleBox(pos, handle);
            if (handle.isNull()) {
                p.setPen(QPen(SkinMgr::Orange(), 1.5));
                p.setBrush(SkinMgr::Panel());
                p.drawEllipse(box.center(), 6, 6);
            } else {
                p.drawPixmap(box, handle, handle.rect());
            }
        }
    }
    void mousePressEvent(QMouseEvent* e) override {
        lastX_ = e->position().x();
        // The grip is settled at the press and kept until release, so a drag goes on even when the
        // pointer runs ahead of the handle.
        grip_ = gripAt(lastX_);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (grip_ == Grip::none) {
            // The pointer says what a drag from here moves.
            if (e->buttons() == Qt::NoButton) {
                if (gripAt(e->position().x()) == Grip::none)
                    unsetCursor();
                else
                    setCursor(Qt::SizeHorCursor);
            }
            return;
        }
        // Drags are applied as steps since the previous event: x going from 100 to 104 and then to
        // 103 passes 4 and then -1 to the bar.
        const double dx = e->position().x() - lastX_;
        lastX_ = e->position().x();
        if (grip_ == Grip::left) bar_.dragLeft(dx);
        if (grip_ == Grip::right) bar_.dragRight(dx);
        if (grip_ == Grip::window) bar_.dragWindow(dx);
        // The chart is updated on each step of the drag, so the picture follows at once. The
        // cursor index is passed in to form the window, but setWindow() takes over only start and
        // end.
        block_->setWindow(bar_.window(block_->chart_->selectIndex));
        update();
    }
    void mouseReleaseEvent(QMouseEvent*) override { grip_ = Grip::none; }

  private:
    enum class Grip { none, left, right, window };
    // The order of the tests decides where handles overlap, and the left one wins. With leftPos
    // 100 and rightPos 110 the centres are 108 and 118, so x = 112 lies within 8 of both and grips
    // the left. The whole window is gripped only between the handles, outside their reach.
    Grip gripAt(double x) const {
        if (std::abs(x - (bar_.leftPos() + 8)) <= 8) return Grip::left;
        if (std::abs(x - (bar_.rightPos() + 8)) <= 8) return Grip::right;
        if (x > bar_.leftPos() + 8 && x < bar_.rightPos() + 8) return Grip::window;
        return Grip::none;
    }
    // A handle's picture, 22 (scaled) high in the picture's proportions, centred on the
    // boundary it marks.
    QRectF handleBox(double pos, const QPixmap& handle) const {
        const double h = UiScale::pxF(22);
        // Without a usable picture the width is 16 and nothing is divided by its height. A picture
        // 30 wide and 60 high, drawn 22 high, gets a width of 11.
        const double w =
            handle.isNull() || handle.height() == 0 ? 16 : h * handle.width() / handle.height();
        return {pos + AnalyseTimeBar::kHandleOffset - w / 2, (height() - h) / 2, w, h};
    }
    ChartAnalyseChart* block_;
    AnalyseTimeBar bar_;
    Grip grip_ = Grip::none;
    double lastX_ = 0;
};

ChartAnalyseChart::ChartAnalyseChart(ChartAnalyseTagItem tag, double width, QWidget* parent)
    : BasePopupPanel(parent), BasePageState(this), tag_(std::move(tag)), width_(width) {
    setObjectName(QStringLiteral("analyseChart%1").arg(tag_.id));
    body_ = new QVBoxLayout(this);
    body_->setContentsMargins(0, 16, 16, 0);
    body_->setSpacing(8);
    FutuAnalyseData& store = FutuAnalyseData::GetInstance();
    // Subscribed before any request is made, so an early answer is not missed. The topic carries
    // results for other tags too, hence the id test; a result without a chart is ignored and
    // leaves the block as it was.
    addNotify(topics::kDownAnalyseSuccess, [this](const AnalyseChartResult& result) {
        if (result.tagId == tag_.id && result.chart) take(result.chart);
    });
    // A chart the store already holds is shown at once without a request. That is also how earlier
    // changes to it reappear when a block is built anew.
    if (const auto it = store.charts().find(tag_.id); it != store.charts().end() && it->second)
        chart_ = it->second;
    else
        store.requestChartData(tag_.id);
    rebuild();
    initState();
}

// Drops the chart, requests the new range and shows the loading state until take() receives the
// answer. The strings are taken by value on purpose: pickStart() and pickEnd() pass fields of the
// chart, which chart_.reset() may destroy.
void ChartAnalyseChart::reload(std::string start, std::string end) {
    nextStart_ = std::move(start);
    nextEnd_ = std::move(end);
    chart_.reset();
    // The request takes the end before the start, the reverse of this method's own parameters.
    FutuAnalyseData::GetInstance().requestChartData(tag_.id, nextEnd_, nextStart_);
    rebuild();
}

void ChartAnalyseChart::pickStart(QDate day) {
    // The picker can still be open when the chart has been dropped for a reload; such a pick is
    // ignored.
    if (!chart_) return;
    // Equal days are allowed: with an end on the 10th, the 10th passes and the 11th is refused. An
    // end that cannot be parsed skips the check.
    if (const QDate end = parsedDay(chart_->end); end.isValid() && day > end)
        return GlobalDialogs::ShowError(Own().analysisStartAfterEnd().toStdString());
    reload(day.toString(QStringLiteral("yyyy-MM-dd")).toStdString(), chart_->end);
}

// Mirrors pickStart(): the chart's start is kept, and a day before it is refused without touching
// the chart.
void ChartAnalyseChart::pickEnd(QDate day) {
    if (!chart_) return;
    if (const QDate start = parsedDay(chart_->start); start.isValid() && start > day)
        return GlobalDialogs::ShowError(Own().analysisEndBeforeStart().toStdString());
    reload(chart_->start, day.toString(QStringLiteral("yyyy-MM-dd")).toStdString());
}

void ChartAnalyseChart::openPicker(QWidget* label, const std::string& shown, bool start) {
    const QDate initial = parsedDay(shown);
    std::optional<QDateTime> at;
    if (initial.isValid()) at = QDateTime(initial, QTime(0, 0));
    // The picker may outlive this block, for instance when the panel switches groups, so its
    // callback goes through a guarded pointer and does nothing once the block is gone.
    QPointer<ChartAnalyseChart> self(this);
    auto* picker = new DateSelectPanel(
        at,
        [self, start](const QDateTime& day) {
            if (!self) return;
            if (start)
                self->pickStart(day.date());
            else
                self->pickEnd(day.date());
        },
        true);
    // The anchor is in the coordinates of the top-level window, 20 below the top edge of the
    // tapped label.
    const QPointF anchor = QPointF(label->mapTo(window(), QPoint(0, 0))) + QPointF(0, 20);
    picker->show(this, anchor, DateSelectPanel::kWidth, DateSelectPanel::kHeight);
}

// A new chart may have other labels, series and axes, so the whole block is rebuilt, not just
// repainted.
void ChartAnalyseChart::take(const std::shared_ptr<ChartAnalyseData>& chart) {
    chart_ = chart;
    rebuild();
}

// Clears the block and builds it again from chart_. The member pointers are reset first because
// their widgets go with the layout; setCursor(), setWindow(), refreshLegend() and toggleSeries()
// test them and must not find old ones. With no chart the method ends at the loading indicator and
// they stay null.
void ChartAnalyseChart::rebuild() {
    clearLayout(body_);
    legend_ = nullptr;
    legendTime_ = nullptr;
    legendValues_.clear();
    legendLabels_.clear();
    picture_ = nullptr;
    bar_ = nullptr;
    body_->addWidget(
        new AlertLabel(QString::fromStdString(tag_.name), 0, &Font::Font_BigSize_BoldWeight()));
    if (!chart_) {
        auto* loading = new LoadingIndicator;
        body_->addWidget(loading, 0, Qt::AlignHCenter);
        body_->addSpacing(200);
        return;
    }
    body_->addWidget(buildLegend());
    auto* row = new QHBoxLayout;
    auto* start = new DateLink(QString::fromStdString(chart_->start + "  "), {});
    start->setObjectName(QStringLiteral("analyseStart"));
    auto* end = new DateLink(QString::fromStdString("  " + chart_->end), {});
    end->setObjectName(QStringLiteral("analyseEnd"));
    // The handlers read chart_ when tapped and fall back to an empty string without one, which
    // opens the picker with no preset day.
    start->setOnTap(
        [this, start] { openPicker(start, chart_ ? chart_->start : std::string(), true); });
    end->setOnTap([this, end] { openPicker(end, chart_ ? chart_->end : std::string(), false); });
    row->addWidget(start);
    row->addWidget(
        new AlertLabel(Own().analysisFrom(), 0, &Font::TipFont_DefaultSize_NormalWeight()));
    row->addWidget(end);
    auto* calendar = new AlertIconButton(kCalendarGlyph, 14, {});
    row->addWidget(calendar);
    row->addStretch(1);
    auto* line = new AlertIconButton(kLineGlyph, 12, [this] { setLineStyle(true); });
    auto* bar = new AlertIconButton(kBarGlyph, 12, [this] { setLineStyle(false); });
    line->setObjectName(QStringLiteral("analyseLine"));
    bar->setObjectName(QStringLiteral("analyseBar"));
    // A true style means lines and false means bars; the icon of the style in use is orange and
    // the other gets no colour of its own.
    line->setColor(chart_->style ? std::optional<QColor>(SkinMgr::Orange()) : std::nullopt);
    bar->setColor(!chart_->style ? std::optional<QColor>(SkinMgr::Orange()) : std::nullopt);
    row->addWidget(line);
    row->addSpacing(21);
    row->addWidget(bar);
    body_->addLayout(row);
    // A range without data gets neither picture nor time bar, but the date links above remain, so
    // the user can pick another range.
    if (chart_->xLabels.empty()) {
        body_->addWidget(NoDataWidget::noDataUI(), 0, Qt::AlignHCenter);
    } else {
        picture_ = new Picture(this, QSize(static_cast<int>(width_ - 40), kPictureHeight));
        body_->addWidget(picture_);
        bar_ = new TimeBar(this, width_ - 40);
        body_->addWidget(bar_);
    }
    auto* divider = new AlertDivider;
    body_->addSpacing(24);
    body_->addWidget(divider);
    // buildLegend() leaves the time and value labels empty; this fills them for the current
    // cursor.
    refreshLegend();
}

// Needs a chart. It overwrites legend_ and the label lists, so a caller replacing a legend must
// save the old pointer first, as toggleSeries() does. The returned widget has no parent until it
// is put into a layout.
QWidget* ChartAnalyseChart::buildLegend() {
    legendValues_.clear();
    legendLabels_.clear();
    legend_ = new QWidget;
    legend_->setObjectName(QStringLiteral("analyseLegend"));
    const auto text = [this](const QString& s) {
        auto* label = new QLabel(s);
        // Series names come from the service.
        label->setTextFormat(Qt::PlainText);
        legendLabels_.push_back(label);
        label->setFont(Font::LightFont_SmallSize_NormalWeight().font());
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Font::LightFont_SmallSize_NormalWeight().color);
        label->setPalette(palette);
        return label;
    };
    auto* column = new QVBoxLayout(legend_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    legendTime_ = text({});
    legendTime_->setObjectName(QStringLiteral("analyseLegendTime"));
    column->addWidget(legendTime_);
    column->addSpacing(8);
    // Sized up front because the labels are made axis by axis, not in series order. With series 0
    // and 2 on the right and 1 on the left, they are made as 1, 0, 2, yet legendValues_[i] still
    // belongs to lines[i]. legendLabels_ keeps the order of creation instead.
    legendValues_.assign(chart_->lines.size(), nullptr);
    const bool right = chart_->haveRightAxis();
    const double itemWidth = width_ * 0.5 - 18;
    for (const ChartYAxis axis : {ChartYAxis::Left, ChartYAxis::Right}) {
        // Without a right axis there is a single group, and it gets no heading.
        if (axis == ChartYAxis::Right && !right) break;
        if (right)
            column->addWidget(text(axis == ChartYAxis::Left ? Own().analysisLeftAxis()
                                                            : Own().analysisRightAxis()));
        auto* grid = new QGridLayout;
        grid->setContentsMargins(0, 8, 0, 8);
        grid->setSpacing(8);
        int n = 0;
        for (std::size_t i = 0; i < chart_->lines.size(); ++i) {
            const ChartAnalyseLine& line = chart_->lines[i];
            if ((line.axis == ChartYAxis::Right) != (axis == ChartYAxis::Right)) continue;
            auto* item = new QWidget;
            item->setMinimumWidth(static_cast<int>(itemWidth));
            auto* row = new QHBoxLayout(item);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(8);
            auto* icon = new AlertIconButton(line.visible ? kShownGlyph : kHiddenGlyph, 14,
                                             [this, i] { toggleSeries(i); });
            icon->setObjectName(QStringLiteral("analyseSeries%1").arg(i));
            icon->setColor(QColor::fromRgb(line.color));
            row->addWidget(icon);
            legendValues_[i] = text({});
            row->addWidget(legendValues_[i], 1);
            // Two items to a row: the third of an axis, n = 2, goes to row 1, column 0. The count
            // starts again for the other axis.
            grid->addWidget(item, n / 2, n % 2);
            ++n;
        }
        column->addLayout(grid);
    }
    return legend_;
}

QStringList ChartAnalyseChart::legendTexts() const {
    QStringList out;
    for (const QLabel* label : legendLabels_)
        out << label->text();
    return out;
}

// Writes the data time and the series values at the cursor into the existing labels. A cursor
// outside the labels shows "0" as the time and "0.0" for the values; a series with fewer nodes
// than labels also shows "0.0" beyond its end.
void ChartAnalyseChart::refreshLegend() {
    if (!legendTime_ || !chart_) return;
    const int cursor = chart_->selectIndex;
    const bool valid = cursor >= 0 && cursor < static_cast<int>(chart_->xLabels.size());
    legendTime_->setText(
        Own().analysisDataTime() +
        (valid ? QString::fromStdString(chart_->xLabels[static_cast<std::size_t>(cursor)])
               : QStringLiteral("0")));
    for (std::size_t i = 0; i < chart_->lines.size() && i < legendValues_.size(); ++i) {
        const ChartAnalyseLine& line = chart_->lines[i];
        std::optional<double> value;
        if (valid && cursor < static_cast<int>(line.nodes.size()))
            value = line.nodes[static_cast<std::size_t>(cursor)].value;
        // Both texts go into one arg() call, which replaces in a single pass, so a series name
        // that contains "%2" is left intact.
        legendValues_[i]->setText(
            QStringLiteral("%1 %2").arg(QString::fromStdString(line.name), valueText(value)));
    }
}

// Stores the index unchecked, since refreshLegend() copes with one out of range. It hides
// QWidget::setCursor() for this class.
void ChartAnalyseChart::setCursor(int cursor) {
    if (!chart_) return;
    chart_->selectIndex = cursor;
    refreshLegend();
    if (picture_) picture_->update();
}

// Called by the time bar while it is dragged, so the bar itself is not moved from here. The cursor
// and the legend stay as they are.
void ChartAnalyseChart::setWindow(const AnalyseWindow& window) {
    if (!chart_) return;
    chart_->startIndex = window.start;
    chart_->endIndex = window.end;
    if (picture_) picture_->update();
}

// The rebuild recolours the two style icons and redraws the picture; choosing the style already in
// use costs nothing.
void ChartAnalyseChart::setLineStyle(bool line) {
    if (!chart_ || chart_->style == line) return;
    chart_->style = line;
    rebuild();
}

void ChartAnalyseChart::toggleSeries(std::size_t index) {
    if (!chart_ || index >= chart_->lines.size()) return;
    chart_->lines[index].visible = !chart_->lines[index].visible;
    // The icon shows the new state; a click is no pointer move, the legend is built again. The
    // old one goes later: its icon is still handling the click.
    if (QWidget* old = legend_) {
        // buildLegend() runs first and points legend_ at the new widget, which is why the old one
        // was saved. replaceWidget() hands back the old layout item, and the delete frees that
        // item, not the widget it held.
        delete body_->replaceWidget(old, buildLegend());
        // Out of the layout but still a child of the block, the old legend would remain visible
        // over the new one until its deletion.
        old->hide();
        old->deleteLater();
    }
    refreshLegend();
    if (picture_) picture_->update();
}

ChartDataPanel::ChartDataPanel(std::string strCodeMarket, QWidget* parent)
    : BasePopupPanel(parent), BasePageState(this), code_(std::move(strCodeMarket)) {
    setObjectName(QStringLiteral("chartDataPanel"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(12, 8, 0, 8);
    column_->setSpacing(6);
    // New groups for this instrument select the first one, giving up any earlier choice. Until
    // then selected_ is -1, unless selectGroup() is called, and the no-data page is shown even if
    // the store holds groups.
    addNotify(topics::kDownAnalyseTag, [this](StockInfo* stock) {
        if (!stock || stock->strCodeMarket != code_) return;
        if (!FutuAnalyseData::GetInstance().tagLists().empty()) selected_ = 0;
        rebuild();
    });
    rebuild();
    initState();
}

void ChartDataPanel::showEvent(QShowEvent* event) {
    BasePopupPanel::showEvent(event);
    // The groups are requested on the first showing only; later ones just check again which slots
    // are in view.
    if (!asked_) {
        asked_ = true;
        if (StockInfo* stock = StockData::GetInstance().getStock(code_))
            FutuAnalyseData::GetInstance().requestChartTagData(*stock);
    }
    buildInViewSoon();
}

// The index is not checked here: rebuild() shows the no-data page for one outside the groups.
void ChartDataPanel::selectGroup(int index) {
    selected_ = index;
    rebuild();
}

// Makes the chips and one empty slot per tag of the chosen group. Blocks of the previous group are
// dropped, and returning to it builds them again as they come into view.
void ChartDataPanel::rebuild() {
    clearLayout(column_);
    const auto& groups = FutuAnalyseData::GetInstance().tagLists();
    if (selected_ < 0 || selected_ >= static_cast<int>(groups.size())) {
        column_->addStretch(1);
        column_->addWidget(NoDataWidget::noDataUI(), 0, Qt::AlignCenter);
        column_->addStretch(1);
        return;
    }
    auto* chips = new QGridLayout;
    chips->setSpacing(6);
    for (int i = 0; i < static_cast<int>(groups.size()); ++i) {
        auto* chip = new Chip(QString::fromStdString(groups[static_cast<std::size_t>(i)].type),
                              i == selected_, [this, i] { selectGroup(i); });
        chip->setObjectName(QStringLiteral("analyseGroup%1").arg(i));
        // Four chips to a row: index 5 goes to row 1, column 1.
        chips->addWidget(chip, i / 4, i % 4, Qt::AlignLeft);
    }
    column_->addLayout(chips);
    auto* list = new QWidget;
    auto* blocks = new QVBoxLayout(list);
    blocks->setContentsMargins(0, 0, 0, 0);
    slots_.clear();
    for (const ChartAnalyseTagItem& tag : groups[static_cast<std::size_t>(selected_)].tags) {
        auto* box = new QWidget;
        auto* holder = new QVBoxLayout(box);
        holder->setContentsMargins(0, 0, 0, 0);
        // Empty slots would otherwise collapse to almost nothing, all stand in view together and
        // all request their charts at once.
        box->setMinimumHeight(kUnbuiltHeight);
        blocks->addWidget(box);
        slots_.push_back({tag, box, false});
    }
    blocks->addStretch(1);
    scroll_ = sideScroll(list);
    scroll_->verticalScrollBar()->setSingleStep(40);
    column_->addWidget(scroll_, 1);
    // A block asks for its chart when it is built: only those the user scrolls to.
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { buildInView(); });
    // A resize can bring slots into view without moving the scroll bar, so the viewport and the
    // list are watched as well.
    scroll_->viewport()->installEventFilter(this);
    list->installEventFilter(this);
    buildInViewSoon();
}

// Being queued on this panel, the call is dropped if the panel is destroyed first. Several pending
// calls do no harm, as built slots are skipped.
void ChartDataPanel::buildInViewSoon() {
    // Once the list's layout has placed the slots.
    QMetaObject::invokeMethod(
        this, [this] { buildInView(); }, Qt::QueuedConnection);
}

// The event is only observed and still goes on to the base class and the watched widget.
bool ChartDataPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && scroll_ &&
        (watched == scroll_->viewport() || watched == scroll_->widget()))
        buildInViewSoon();
    return BasePopupPanel::eventFilter(watched, event);
}

std::size_t ChartDataPanel::builtBlocks() const {
    return static_cast<std::size_t>(
        std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.built; }));
}

// Builds the slots that at least partly overlap the viewport. Leaving spacing aside, a viewport
// 600 high with slots of 380 builds those at 0 and 380; the third, at 760, follows once scrolling
// by more than 160 brings it in.
void ChartDataPanel::buildInView() {
    // A hidden page is not laid out: every slot would seem to stand in view.
    if (!scroll_ || !isVisible()) return;
    QWidget* viewport = scroll_->viewport();
    const QRect seen = viewport->rect();
    const double width = UiScale::px(328);
    for (Slot& slot : slots_) {
        if (slot.built || !slot.box) continue;
        const QRect at(slot.box->mapTo(viewport, QPoint(0, 0)), slot.box->size());
        if (!at.intersects(seen)) continue;
        // Marked before the block is constructed, so a nested call would pass this slot by and not
        // build it twice.
        slot.built = true;
        slot.box->layout()->addWidget(new ChartAnalyseChart(slot.tag, width));
        // The block now sets its own height. If that resizes the list, eventFilter() queues
        // another check, since slots below may have moved into view.
        slot.box->setMinimumHeight(0);
    }
}

}  // namespace quillon
