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

#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/PCData/font.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/chart/alerts/alert_controls.h"
#include "app/PCUI/chart/side/chart_analyse_painter.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/controls/no_data_widget.h"
#include "app/UI/common/popups/date_select_panel.h"

namespace quillon {
namespace {

constexpr char32_t kLineGlyph = 58675;
constexpr char32_t kBarGlyph = 58674;
constexpr char32_t kCalendarGlyph = 58669;

QString valueText(const std::optional<double>& value) {
    if (!value) return QStringLiteral("0.0");
    // The shortest form that reads back as the same double: 3456.7, not 3456.6999999999998.
    QString text = QString::number(*value, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

QDate parsedDay(const std::string& text) {
    return QDate::fromString(QString::fromStdString(text), QStringLiteral("yyyy-MM-dd"));
}

// A date of the range that opens its picker.
class DateLink final : public AlertLabel {
  public:
    DateLink(const QString& text, std::function<void()> onTap)
        : AlertLabel(text, 0, &Font::LightFont_DefaultSize_NormalWeight()),
          onTap_(std::move(onTap)) {
        setCursor(Qt::PointingHandCursor);
    }
    void setOnTap(std::function<void()> onTap) { onTap_ = std::move(onTap); }

  protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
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
        setMouseTracking(true);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        if (!block_->chart_) return;
        QPainter p(this);
        ChartAnalysePainter painter(*block_->chart_, QSizeF(size()));
        painter.paint(p);
        pointSpace_ = painter.layout().pointSpace;
        window_ = painter.window();
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (!block_->chart_) return;
        const int n = static_cast<int>(block_->chart_->xLabels.size());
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
    TimeBar(ChartAnalyseChart* block, double width)
        : block_(block),
          bar_(width, static_cast<int>(block->chart_->xLabels.size()),
               block->chart_->haveRightAxis()) {
        setFixedSize(static_cast<int>(width), 24);
        syncFromChart();
    }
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
        const double mid = height() / 2.0;
        const QRectF track(AnalyseTimeBar::kTrackLeft, mid - 6, bar_.trackWidth(), 12);
        p.setPen(QPen(SkinMgr::MinorBg(), 1));
        p.setBrush(SkinMgr::PrimaryBg());
        p.drawRect(track);
        QColor window = SkinMgr::Orange();
        window.setAlphaF(0.15);
        p.fillRect(QRectF(bar_.leftPos() + 8, mid - 6, bar_.rightPos() - bar_.leftPos(), 12),
                   window);
        p.setPen(QPen(SkinMgr::Orange(), 1.5));
        p.setBrush(SkinMgr::Panel());
        for (double pos : {bar_.leftPos(), bar_.rightPos()})
            p.drawEllipse(QPointF(pos + 8, mid), 6, 6);
    }
    void mousePressEvent(QMouseEvent* e) override {
        const double x = e->position().x();
        lastX_ = x;
        if (std::abs(x - (bar_.leftPos() + 8)) <= 8)
            grip_ = Grip::left;
        else if (std::abs(x - (bar_.rightPos() + 8)) <= 8)
            grip_ = Grip::right;
        else if (x > bar_.leftPos() + 8 && x < bar_.rightPos() + 8)
            grip_ = Grip::window;
        else
            grip_ = Grip::none;
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (grip_ == Grip::none) return;
        const double dx = e->position().x() - lastX_;
        lastX_ = e->position().x();
        if (grip_ == Grip::left) bar_.dragLeft(dx);
        if (grip_ == Grip::right) bar_.dragRight(dx);
        if (grip_ == Grip::window) bar_.dragWindow(dx);
        block_->setWindow(bar_.window(block_->chart_->selectIndex));
        update();
    }
    void mouseReleaseEvent(QMouseEvent*) override { grip_ = Grip::none; }

  private:
    enum class Grip { none, left, right, window };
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
    addNotify(topics::kDownAnalyseSuccess, [this](const AnalyseChartResult& result) {
        if (result.tagId == tag_.id && result.chart) take(*result.chart);
    });
    if (const auto it = store.charts().find(tag_.id); it != store.charts().end() && it->second)
        chart_ = *it->second;
    else
        store.requestChartData(tag_.id);
    rebuild();
    initState();
}

void ChartAnalyseChart::reload(std::string start, std::string end) {
    nextStart_ = std::move(start);
    nextEnd_ = std::move(end);
    chart_.reset();
    FutuAnalyseData::GetInstance().requestChartData(tag_.id, nextEnd_, nextStart_);
    rebuild();
}

void ChartAnalyseChart::pickStart(QDate day) {
    if (!chart_) return;
    if (const QDate end = parsedDay(chart_->end); end.isValid() && day > end)
        return GlobalDialogs::ShowError("起始时间不能大于结束时间");
    reload(day.toString(QStringLiteral("yyyy-MM-dd")).toStdString(), chart_->end);
}

void ChartAnalyseChart::pickEnd(QDate day) {
    if (!chart_) return;
    if (const QDate start = parsedDay(chart_->start); start.isValid() && start > day)
        return GlobalDialogs::ShowError("结束时间不能小于起始时间");
    reload(chart_->start, day.toString(QStringLiteral("yyyy-MM-dd")).toStdString());
}

void ChartAnalyseChart::openPicker(QWidget* label, const std::string& shown, bool start) {
    const QDate initial = parsedDay(shown);
    std::optional<QDateTime> at;
    if (initial.isValid()) at = QDateTime(initial, QTime(0, 0));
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
    const QPointF anchor = QPointF(label->mapTo(window(), QPoint(0, 0))) + QPointF(0, 20);
    picker->show(this, anchor, DateSelectPanel::kWidth, DateSelectPanel::kHeight);
}

void ChartAnalyseChart::take(const ChartAnalyseData& chart) {
    chart_ = chart;
    rebuild();
}

void ChartAnalyseChart::rebuild() {
    clearLayout(body_);
    legend_ = nullptr;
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
    legend_ = new QLabel;
    legend_->setObjectName(QStringLiteral("analyseLegend"));
    legend_->setWordWrap(true);
    legend_->setFont(Font::LightFont_SmallSize_NormalWeight().font());
    body_->addWidget(legend_);
    auto* row = new QHBoxLayout;
    auto* start = new DateLink(QString::fromStdString(chart_->start + "  "), {});
    start->setObjectName(QStringLiteral("analyseStart"));
    auto* end = new DateLink(QString::fromStdString("  " + chart_->end), {});
    end->setObjectName(QStringLiteral("analyseEnd"));
    start->setOnTap(
        [this, start] { openPicker(start, chart_ ? chart_->start : std::string(), true); });
    end->setOnTap([this, end] { openPicker(end, chart_ ? chart_->end : std::string(), false); });
    row->addWidget(start);
    row->addWidget(
        new AlertLabel(QStringLiteral("至"), 0, &Font::TipFont_DefaultSize_NormalWeight()));
    row->addWidget(end);
    auto* calendar = new AlertIconButton(kCalendarGlyph, 14, {});
    row->addWidget(calendar);
    row->addStretch(1);
    auto* line = new AlertIconButton(kLineGlyph, 12, [this] { setLineStyle(true); });
    auto* bar = new AlertIconButton(kBarGlyph, 12, [this] { setLineStyle(false); });
    line->setObjectName(QStringLiteral("analyseLine"));
    bar->setObjectName(QStringLiteral("analyseBar"));
    line->setColor(chart_->style ? std::optional<QColor>(SkinMgr::Orange()) : std::nullopt);
    bar->setColor(!chart_->style ? std::optional<QColor>(SkinMgr::Orange()) : std::nullopt);
    row->addWidget(line);
    row->addSpacing(21);
    row->addWidget(bar);
    body_->addLayout(row);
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
    refreshLegend();
}

void ChartAnalyseChart::refreshLegend() {
    if (!legend_ || !chart_) return;
    const int cursor = chart_->selectIndex;
    const bool valid = cursor >= 0 && cursor < static_cast<int>(chart_->xLabels.size());
    QString text =
        QStringLiteral("数据时间：") +
        (valid ? QString::fromStdString(chart_->xLabels[static_cast<std::size_t>(cursor)])
               : QStringLiteral("0"));
    for (const ChartAnalyseLine& line : chart_->lines) {
        std::optional<double> value;
        if (valid && cursor < static_cast<int>(line.nodes.size()))
            value = line.nodes[static_cast<std::size_t>(cursor)].value;
        text += QStringLiteral("\n%1 %2").arg(QString::fromStdString(line.name), valueText(value));
    }
    legend_->setText(text);
}

void ChartAnalyseChart::setCursor(int cursor) {
    if (!chart_) return;
    chart_->selectIndex = cursor;
    refreshLegend();
    if (picture_) picture_->update();
}

void ChartAnalyseChart::setWindow(const AnalyseWindow& window) {
    if (!chart_) return;
    chart_->startIndex = window.start;
    chart_->endIndex = window.end;
    if (picture_) picture_->update();
}

void ChartAnalyseChart::setLineStyle(bool line) {
    if (!chart_ || chart_->style == line) return;
    chart_->style = line;
    rebuild();
}

void ChartAnalyseChart::toggleSeries(std::size_t index) {
    if (!chart_ || index >= chart_->lines.size()) return;
    chart_->lines[index].visible = !chart_->lines[index].visible;
    refreshLegend();
    if (picture_) picture_->update();
}

ChartDataPanel::ChartDataPanel(std::string strCodeMarket, QWidget* parent)
    : BasePopupPanel(parent), BasePageState(this), code_(std::move(strCodeMarket)) {
    setObjectName(QStringLiteral("chartDataPanel"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(12, 8, 0, 8);
    column_->setSpacing(6);
    addNotify(topics::kDownAnalyseTag, [this](StockInfo* stock) {
        if (!stock || stock->strCodeMarket != code_) return;
        if (!FutuAnalyseData::GetInstance().tagLists().empty()) selected_ = 0;
        rebuild();
    });
    if (StockInfo* stock = StockData::GetInstance().getStock(code_))
        FutuAnalyseData::GetInstance().requestChartTagData(*stock);
    rebuild();
    initState();
}

void ChartDataPanel::selectGroup(int index) {
    selected_ = index;
    rebuild();
}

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
        chips->addWidget(chip, i / 4, i % 4, Qt::AlignLeft);
    }
    column_->addLayout(chips);
    auto* list = new QWidget;
    auto* blocks = new QVBoxLayout(list);
    blocks->setContentsMargins(0, 0, 0, 0);
    const double width = UiScale::px(328);
    for (const ChartAnalyseTagItem& tag : groups[static_cast<std::size_t>(selected_)].tags)
        blocks->addWidget(new ChartAnalyseChart(tag, width));
    blocks->addStretch(1);
    auto* scroll = sideScroll(list);
    column_->addWidget(scroll, 1);
}

}  // namespace quillon
