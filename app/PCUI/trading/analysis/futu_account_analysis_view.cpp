/*
 * Shows a futures account's product preference, risk and trade volume as three charts side by side
 * in a scrolling strip. The view sends three queries when it is built and on a refresh; the charts
 * read their figures from one shared data manager when the topic reports a code, not from the
 * queries themselves. The functions in the analysis namespace turn raw figures into axis steps,
 * marker places, bar lengths and texts in design units, and the paint code scales these. Product
 * and volume bars grow through an animation whose listener only asks for a repaint, while the risk
 * chart keeps no state and works everything out as it paints.
 */
#include "app/PCUI/trading/analysis/futu_account_analysis_view.h"

#include <fmt/format.h>
#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/DataBase/trading/futures/futures_order_points.h"
#include "app/DataBase/trading/futures/futures_positions.h"
#include "app/NetModule/events/kline_order_topics.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/font.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/trading/analysis/segment_label_btn.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/controls/my_controls.h"
#include "app/UI/common/controls/no_data_widget.h"
#include "app/UI/common/popups/custom_popup_menu_button.h"
#include "app/UI/common/routes/route_animation.h"
#include "app/generated/l10n.h"

namespace quillon {
namespace {

constexpr QRgb kRed = 0xFFD94C58;
constexpr QRgb kOrange = 0xFFFE7241;
constexpr QRgb kGreen = 0xFF08A68C;
constexpr double kTrack = 236;
// A risk block is four equal parts of 418 / 4 = 104.5 units, the label and three bars. The marker
// positions in the functions below are worked out for this width, so they must change together
// with it.
constexpr double kBlock = 418;

QString text(const char* key) {
    return S().messageByName(key);
}

// Low leaves the switch and shares the final return, so any other value also gets green.
QColor toneColor(analysis::RiskMarker::Tone tone) {
    switch (tone) {
        case analysis::RiskMarker::Tone::High:
            return QColor::fromRgba(kRed);
        case analysis::RiskMarker::Tone::Middle:
            return QColor::fromRgba(kOrange);
        case analysis::RiskMarker::Tone::Low:
            break;
    }
    return QColor::fromRgba(kGreen);
}

QFont pixelFont(double size, bool bold = false) {
    QFont font(Font::DEFAULT_FONT_NAME());
    // Qt takes only pixel sizes above zero, hence the floor of 1 for very small scales.
    font.setPixelSize(std::max(1, UiScale::px(size)));
    font.setBold(bold);
    return font;
}

QLabel* titleLabel(const QString& title, QWidget* parent) {
    auto* label = new QLabel(title, parent);
    label->setFont(pixelFont(14, true));
    return label;
}

FutuAnalysisDataManger& analysisData() {
    return FutuAnalysisDataManger::instance();
}

}  // namespace

// ---- Figures ----

namespace analysis {

// Picks a round top above the maximum and labels five equal steps up to it. The leading digit
// decides: 1 gives 2 × power, 2 to 4 give 5 × power, the rest 10 × power. So 350 gives 500 in
// steps of 100, and 700 gives 1000 in steps of 200. Zero, negative and non-finite input all give
// 10, so the top is above zero and can be divided by.
AxisDesc getDataYDesc(double maximum) {
    const auto a = static_cast<std::int64_t>(std::isfinite(maximum) ? std::trunc(maximum) : 0);
    std::int64_t d = std::max<std::int64_t>(a, 0);
    std::int64_t power = 1;
    while (d >= 10) {
        d /= 10;
        power *= 10;
    }
    std::int64_t top = 10 * power;
    // A maximum of exactly 1 is set to 10, because a top of 2 would make the whole-number step 2 /
    // 5 = 0 and every label "0".
    if (d == 1)
        top = a == 1 ? 10 : 2 * power;
    else if (d >= 2 && d <= 4)
        top = 5 * power;
    const std::int64_t step = top / 5;
    AxisDesc desc;
    desc.top = static_cast<double>(top);
    for (int i = 0; i <= 5; ++i) {
        const std::int64_t value = step * i;
        // The maximum decides the unit for the whole axis, so labels do not mix units. For 12345
        // the top is 20000 and the labels read 0, 0.4, 0.8, 1.2, 1.6 and 2, in ten-thousands.
        if (a < 10000)
            desc.labels.push_back(fmt::format("{}", value));
        else if (value % 10000 == 0)
            desc.labels.push_back(fmt::format("{}", value / 10000));
        else
            desc.labels.push_back(fmt::format("{:.1f}", static_cast<double>(value) / 10000));
    }
    return desc;
}

// The numbers are the box's width and left edge. The middle box has its centre at 211.75 + 40 =
// 251.75, over the second bar, which starts at 209. Codes other than 1 and 2 count as low.
RiskMarker forceMarker(int levelCode) {
    if (levelCode == 2)
        return {text("risk_high").toStdString(), 80, 306.75, 0, RiskMarker::Tone::High};
    if (levelCode == 1)
        return {text("risk_mid").toStdString(), 80, 211.75, 0, RiskMarker::Tone::Middle};
    return {text("risk_low").toStdString(), 80, 116.75, 0, RiskMarker::Tone::Low};
}

// Both limits are exclusive: 20 is still middle and 1 is still low. A missing frequency counts as
// 0. Each box is centred over its bar, as in 221.25 + 40 = 261.25, the middle of the part from 209
// to 313.5.
RiskMarker frequencyMarker(std::optional<double> frequency) {
    const double f = frequency.value_or(0);
    if (f > 20) return {text("frequent").toStdString(), 80, 325.75, 0, RiskMarker::Tone::High};
    if (f > 1) return {text("middle").toStdString(), 80, 221.25, 0, RiskMarker::Tone::Middle};
    return {text("someTime").toStdString(), 80, 116.75, 0, RiskMarker::Tone::Low};
}

// Shows how profit and loss share the bar, with redParts as the profit's part in twelfths.
RiskMarker ratioMarker(std::optional<TradeaRiskModel> risk) {
    RiskMarker m;
    m.tone = RiskMarker::Tone::High;
    // With neither side above zero there is no share to show, and the division below could be zero
    // by zero.
    if (!risk || (risk->profit <= 0 && risk->loss <= 0)) {
        m.text = "0%0%";
        m.left = 67.5;
        return m;
    }
    const int p = static_cast<int>(risk->profit / (risk->profit + risk->loss) * 100);
    // The whole-number division rounds down: a share of 8 gives 0 twelfths, 9 gives 1, 99 gives 11
    // and 100 gives 12. The two ends, 0 and 12, get a text with one side only.
    const int e = p * 12 / 100;
    // The percent sign is written as text, not read as a format.
    if (e == 0) {
        m.text = fmt::format("{}:{}%", text("loss").toStdString(), 100);
        m.left = 198.125;
    } else if (e == 12) {
        m.text = fmt::format("{}:{}%", text("recordTitle_1_10").toStdString(), 100);
        m.left = 198.125;
        m.redParts = 12;
    } else {
        m.text = fmt::format("{}:{}% / {}:{}%", text("recordTitle_1_10").toStdString(), p,
                             text("loss").toStdString(), 100 - p);
        m.width = 150;
        // The box follows the border between red and green: 9 twelfths put it at 104.5 + 235.125 -
        // 72 = 267.625. At 11 the formula would give 319.875, and a box 150 wide would run past
        // the block's 418, so it is held at 267.625 and ends at 417.625.
        m.left = e == 11 ? 267.625 : 104.5 + e * 313.5 / 12 - 72;
        m.redParts = e;
    }
    return m;
}

// A large maximum also switches small values to ten-thousands, so that they match the axis and the
// unit in the title: a count of 500 beside a maximum of 20000 reads "0.0500". Money keeps two
// decimals, so 12345 reads "1.23", and a sum of zero or less is a plain "0".
std::string volumeValueText(double value, double maximum, bool byMoney) {
    if (byMoney && value <= 0) return "0";
    if (value >= 10000 || maximum >= 10000)
        return byMoney ? fmt::format("{:.2f}", value / 10000)
                       : fmt::format("{:.4f}", value / 10000);
    return fmt::format("{:.0f}", value);
}

double productBarLength(std::int64_t number, std::int64_t maximum, std::size_t rows) {
    // A single product fills the track whatever its number is. Otherwise the length is its share
    // of the maximum: 50 of 200 gives 236 × 0.25 = 59.
    if (rows == 1) return kTrack;
    if (maximum <= 0 || number <= 0) return 0;
    return std::min(kTrack, kTrack * static_cast<double>(number) / static_cast<double>(maximum));
}

}  // namespace analysis

// ---- Product preference ----

namespace {
constexpr double kHeader = 40;
constexpr double kRow = 32;
// One risk block: the marker (26), its arrow and the bar row (12 at 36); three blocks under the
// header stay within the height of the volume chart, and so within the dock.
constexpr double kRiskBlock = 58;
}  // namespace

ProductBarChart::ProductBarChart(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("productBarChart"));
    setFixedWidth(UiScale::px(FutuAccountAnalysisView::kChartWidth));
    selector_ = new SegmentLabelbtn(
        {text("risk_Analysis8"), text("risk_Analysis9")}, text("risk_Analysis8"),
        [this](int index) { setMode(index); }, this);
    selector_->setObjectName(QStringLiteral("productMode"));
    selector_->setFixedWidth(UiScale::px(140));
    // Both the selector and the animation must exist before reload(), which moves the one and
    // reads the progress of the other.
    animation_ = std::make_shared<AnimationController>(3000);
    animation_->addListener([this] { update(); });
    reload();
}

// Returns a reference into the shared data, so the list can change between a reload() and a later
// paint.
const std::vector<TradeProductModel>& ProductBarChart::rows() const {
    return mode_ == 0 ? analysisData().productByCount() : analysisData().productByMoney();
}

void ProductBarChart::setMode(int mode) {
    mode_ = mode;
    reload();
}

// Starts a new animation from the lengths on screen, so that a change of mode or new data does not
// make the bars jump. A bar going from 0 to 118 that is caught with the curve at 0.5 carries on
// from 59. Lengths are matched by position and not by product, and extra rows start at 0.
// Afterwards from_ and to_ both have one entry for each row.
void ProductBarChart::reload() {
    const auto& list = rows();
    const std::int64_t maximum =
        mode_ == 0 ? analysisData().maxByCount() : analysisData().maxByMoney();
    const double now = animation_->value();
    // Must be the same curve as in paintEvent(), or the start lengths would differ from what is
    // drawn.
    const QEasingCurve curve(QEasingCurve::OutCubic);
    std::vector<double> shown(to_.size());
    for (std::size_t i = 0; i < to_.size(); ++i)
        shown[i] = from_[i] + (to_[i] - from_[i]) * curve.valueForProgress(now);
    from_.assign(list.size(), 0);
    for (std::size_t i = 0; i < list.size() && i < shown.size(); ++i)
        from_[i] = shown[i];
    to_.clear();
    for (const auto& row : list)
        to_.push_back(analysis::productBarLength(row.number, maximum, list.size()));
    selector_->move(UiScale::px(FutuAccountAnalysisView::kChartWidth - 140 - 8), UiScale::px(8));
    selector_->setVisible(!list.empty());
    if (list.empty() && !empty_) {
        // Made at the first empty list and kept from then on. setParent() hides a widget, so the
        // setVisible() below is needed to show it.
        empty_ = NoDataWidget::noDataUI();
        empty_->setParent(this);
        empty_->setGeometry(0, UiScale::px(kHeader),
                            UiScale::px(FutuAccountAnalysisView::kChartWidth), UiScale::px(200));
    }
    if (empty_) empty_->setVisible(list.empty());
    // Room for at least six rows is kept, 40 + 6 × 32 = 232 units, even when the list is shorter.
    setMinimumHeight(
        UiScale::px(kHeader + kRow * static_cast<double>(std::max<std::size_t>(list.size(), 6))));
    // The reset has to come after the old progress was read into `now`, otherwise the bars would
    // restart from their old start lengths.
    animation_->setValue(0);
    animation_->forward();
    update();
}

void ProductBarChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setFont(pixelFont(14, true));
    p.setPen(SkinMgr::Font());
    const QString unit = mode_ == 0 ? text("unitHand") : text("unitYuan");
    p.drawText(QRectF(0, 0, UiScale::pxF(300), UiScale::pxF(kHeader)), Qt::AlignVCenter,
               text("risk_Analysis13") + QStringLiteral("/") + unit);
    const auto& list = rows();
    const QEasingCurve curve(QEasingCurve::OutCubic);
    const double t = curve.valueForProgress(animation_->value());
    p.setFont(pixelFont(14));
    // The second bound covers a list that has grown since the last reload(), when from_ and to_
    // have no entry for the new rows yet.
    for (std::size_t i = 0; i < list.size() && i < to_.size(); ++i) {
        const double top = UiScale::pxF(kHeader + kRow * static_cast<double>(i));
        const double mid = top + UiScale::pxF(kRow) / 2;
        p.setPen(SkinMgr::Font());
        p.drawText(QRectF(0, top, UiScale::pxF(110), UiScale::pxF(kRow)), Qt::AlignVCenter,
                   QString::fromStdString(list[i].name));
        const QRectF track(UiScale::pxF(120), mid - UiScale::pxF(6), UiScale::pxF(kTrack),
                           UiScale::pxF(12));
        p.setPen(Qt::NoPen);
        p.setBrush(SkinMgr::Line());
        p.drawRoundedRect(track, UiScale::pxF(6), UiScale::pxF(6));
        const double length = from_[i] + (to_[i] - from_[i]) * t;
        p.setBrush(QColor::fromRgba(kOrange));
        p.drawRoundedRect(QRectF(track.left(), track.top(), UiScale::pxF(length), track.height()),
                          UiScale::pxF(6), UiScale::pxF(6));
        p.setPen(SkinMgr::Font());
        p.drawText(
            QRectF(track.right() + UiScale::pxF(8), top, UiScale::pxF(80), UiScale::pxF(kRow)),
            Qt::AlignVCenter | Qt::AlignRight, QString::number(list[i].number));
    }
}

// ---- Risk ----

RiskBarChart::RiskBarChart(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("riskBarChart"));
    setFixedWidth(UiScale::px(FutuAccountAnalysisView::kChartWidth));
    // This is 40 + 3 × 58 = 214 units, against 228 for the volume chart's header and scroll area
    // (40 + 176 + 12).
    setMinimumHeight(UiScale::px(kHeader + 3 * kRiskBlock));
}

// Reads the risk data afresh at each paint, so a plain update() is enough to show new figures.
void RiskBarChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setFont(pixelFont(14, true));
    p.setPen(SkinMgr::Font());
    p.drawText(QRectF(0, 0, UiScale::pxF(300), UiScale::pxF(kHeader)), Qt::AlignVCenter,
               text("risk_Analysis0"));
    // Only the first entry is used. Without one, the frequency block shows low and the ratio block
    // its "0%0%" text.
    const auto& risk = analysisData().risk();
    const std::optional<TradeaRiskModel> first =
        risk.empty() ? std::nullopt : std::optional(risk.front());
    int level = 0;
    // std::stoi throws on an empty, non-numeric or too large code. The exception must not leave a
    // Qt event handler, so such a code counts as level 0, which is low.
    try {
        level = std::stoi(FuturesPositions::GetInstance().getLevelRisk().code);
    } catch (const std::exception&) {
        level = 0;
    }
    // The ratio flag marks the block whose bar is split by share; the others have three fixed bars
    // of equal width.
    struct Block {
        QString label;
        analysis::RiskMarker marker;
        bool ratio;
    };
    const std::vector<Block> blocks = {
        {text("risk_Analysis2"), analysis::forceMarker(level), false},
        {text("risk_Analysis3"),
         analysis::frequencyMarker(first ? std::optional(first->frequency) : std::nullopt), false},
        {text("risk_Analysis4"), analysis::ratioMarker(first), true},
    };
    const double part = kBlock / 4;
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        const Block& block = blocks[b];
        const double top = kHeader + kRiskBlock * static_cast<double>(b);
        // The marker: a box with its text and an arrow under it.
        const QRectF box(UiScale::pxF(block.marker.left), UiScale::pxF(top),
                         UiScale::pxF(block.marker.width), UiScale::pxF(26));
        p.setPen(QPen(toneColor(block.marker.tone), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box, UiScale::pxF(3), UiScale::pxF(3));
        QFont font = pixelFont(14);
        // Tries 14, then 13, then 12 pixels until the text fits the box with 4 pixels to spare.
        // What is still too wide at 12 is cut with an ellipsis below.
        for (double size = 14;
             size > 12 && QFontMetricsF(font).horizontalAdvance(
                              QString::fromStdString(block.marker.text)) > box.width() - 4;
             size -= 1)
            font = pixelFont(size - 1);
        p.setFont(font);
        p.setPen(block.ratio ? QColor::fromRgba(kRed) : toneColor(block.marker.tone));
        const QFontMetricsF metrics(font);
        p.drawText(box, Qt::AlignCenter,
                   metrics.elidedText(QString::fromStdString(block.marker.text), Qt::ElideRight,
                                      box.width() - 4));
        const double ax = box.center().x();
        QPolygonF arrow;
        // The arrow ends 26 + 5 = 31 units below the block's top, clear of the bar row at 36.
        arrow << QPointF(ax - UiScale::pxF(4), box.bottom())
              << QPointF(ax + UiScale::pxF(4), box.bottom())
              << QPointF(ax, box.bottom() + UiScale::pxF(5));
        p.setPen(Qt::NoPen);
        p.setBrush(toneColor(block.marker.tone));
        p.drawPolygon(arrow);
        // The bar row: the label, then the bars.
        const double rowTop = UiScale::pxF(top + 36);
        p.setPen(SkinMgr::LightFont());
        p.setFont(pixelFont(12));
        p.drawText(QRectF(0, rowTop - UiScale::pxF(4), UiScale::pxF(part), UiScale::pxF(20)),
                   Qt::AlignVCenter, block.label);
        p.setPen(Qt::NoPen);
        if (!block.ratio) {
            // Green, orange and red from left to right must match the places forceMarker() and
            // frequencyMarker() give to low, middle and high. Each bar is 2 units short of its
            // part, which leaves a gap.
            const QRgb colours[] = {kGreen, kOrange, kRed};
            for (int i = 0; i < 3; ++i) {
                p.setBrush(QColor::fromRgba(colours[i]));
                p.drawRect(QRectF(UiScale::pxF(part * (i + 1)), rowTop, UiScale::pxF(part - 2),
                                  UiScale::pxF(12)));
            }
        } else {
            // One twelfth of the three parts is 313.5 / 12 = 26.125 units. With 9 red parts, red
            // takes 235.125 and green the remaining 78.375. A side with no parts is not drawn.
            const double unit = (kBlock - part) / 12;
            const int red = block.marker.redParts;
            p.setBrush(QColor::fromRgba(kRed));
            if (red > 0)
                p.drawRect(
                    QRectF(UiScale::pxF(part), rowTop, UiScale::pxF(unit * red), UiScale::pxF(12)));
            p.setBrush(QColor::fromRgba(kGreen));
            if (red < 12)
                p.drawRect(QRectF(UiScale::pxF(part + unit * red), rowTop,
                                  UiScale::pxF(unit * (12 - red)), UiScale::pxF(12)));
        }
    }
}

// ---- Volume ----

namespace {
constexpr double kCanvasHeight = 176;
constexpr double kStrip = 18;
// The plot's five rows are 140 / 5 = 28 units each. With the label strip of 18 below, its top line
// lies at 176 - 18 - 140 = 18.
constexpr double kPlot = 140;
constexpr double kAxis = 30;
}  // namespace

// The scrolled surface, which leaves all drawing to its chart. The reference stays valid because
// the canvas sits inside the chart's widget tree and is deleted with it.
class VolumeBarChartTest::Canvas : public QWidget {
  public:
    explicit Canvas(VolumeBarChartTest& chart) : QWidget(&chart), chart_(chart) {
        setObjectName(QStringLiteral("volumeCanvas"));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        chart_.drawCanvas(p, size());
    }

  private:
    VolumeBarChartTest& chart_;
};

VolumeBarChartTest::VolumeBarChartTest(std::function<void(int)> onPeriod, QWidget* parent)
    : QWidget(parent), onPeriod_(std::move(onPeriod)) {
    setObjectName(QStringLiteral("volumeBarChart"));
    setFixedWidth(UiScale::px(FutuAccountAnalysisView::kChartWidth));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QHBoxLayout;
    title_ = titleLabel(QString(), this);
    header->addWidget(title_, 1);
    auto* mode = new SegmentLabelbtn(
        {text("risk_Analysis8"), text("risk_Analysis9")}, text("risk_Analysis8"),
        [this](int index) {
            LogUtils::i(fmt::format("分析按数量资金tag----{}", index));
            // Both lists are already in the data manager, so a change of mode rebuilds the bars
            // without a query.
            mode_ = index;
            createAnimationController();
        },
        this);
    mode->setObjectName(QStringLiteral("volumeMode"));
    mode->setFixedWidth(UiScale::px(140));
    header->addWidget(mode);
    header->addSpacing(UiScale::px(20));
    auto* period = new SegmentLabelbtn(
        {text("Week_7"), text("risk_Analysis11"), text("month")}, text("Week_7"),
        [this](int index) {
            LogUtils::i(fmt::format("日周月----{}", index));
            // Only passes the choice on. The old bars stay until the view rebuilds the chart.
            if (onPeriod_) onPeriod_(index);
        },
        this);
    period->setObjectName(QStringLiteral("volumePeriod"));
    period->setFixedWidth(UiScale::px(90));
    header->addWidget(period);
    auto* headerBox = new QWidget(this);
    headerBox->setFixedHeight(UiScale::px(kHeader));
    headerBox->setLayout(header);
    column->addWidget(headerBox);
    auto* body = new QHBoxLayout;
    body->setSpacing(0);
    axis_ = new QWidget(this);
    axis_->setFixedSize(UiScale::size(kAxis, kCanvasHeight));
    body->addWidget(axis_, 0, Qt::AlignTop);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The 12 units beyond the canvas leave room for the horizontal scroll bar, since vertical
    // scrolling is off.
    scroll_->setFixedHeight(UiScale::px(kCanvasHeight + 12));
    canvas_ = new Canvas(*this);
    scroll_->setWidget(canvas_);
    body->addWidget(scroll_, 1, Qt::AlignTop);
    column->addLayout(body);
    column->addStretch(1);
    // The order to the end of the constructor matters: createAnimationController() stops this
    // animation first, and the connection below has to exist before the canvas gets its first
    // size, so that the view starts at the newest bar.
    animation_ = std::make_shared<AnimationController>(3000);
    animation_->addListener([this] { canvas_->update(); });
    // The newest bars show first.
    connect(scroll_->horizontalScrollBar(), &QScrollBar::rangeChanged, this,
            [this](int, int max) { scroll_->horizontalScrollBar()->setValue(max); });
    createAnimationController();
}

// Uses the same limit of 10000 as the axis labels and the values over the bars, so the unit fits
// both. maxValue_ must be up to date before the call.
QString VolumeBarChartTest::unitText() const {
    if (mode_ == 0) return maxValue_ >= 10000 ? text("unitWanHand") : text("unitHand");
    return maxValue_ >= 10000 ? text("unitWanYuan") : text("unitYuan");
}

// Rebuilds everything that depends on the list or the mode: values, title, canvas width and axis.
// The bars then grow from zero again, unlike those of ProductBarChart, which go on from where they
// are.
void VolumeBarChartTest::createAnimationController() {
    animation_->stop();
    const auto& list = mode_ == 0 ? analysisData().volumeByCount() : analysisData().volumeByMoney();
    values_.clear();
    labels_.clear();
    maxValue_ = 0;
    for (const auto& m : list) {
        values_.push_back(static_cast<double>(m.value));
        labels_.push_back(m.label);
        maxValue_ = std::max(maxValue_, static_cast<double>(m.value));
    }
    title_->setText(text("risk_Analysis7") + QStringLiteral("/") + unitText());
    const bool bars = !values_.empty();
    axis_->setVisible(bars);
    scroll_->setVisible(bars);
    // Each bar takes 58 units, with 60 more for the margins: 7 bars make 466, and the last one
    // spans 368 to 391.
    canvas_->setFixedSize(UiScale::px(static_cast<double>(values_.size()) * 58 + 60),
                          UiScale::px(kCanvasHeight));
    // The axis labels, top value first.
    delete axis_->layout();
    for (QObject* child : axis_->children())
        delete child;
    auto* labels = new QVBoxLayout(axis_);
    labels->setContentsMargins(0, 0, 0, 0);
    labels->setSpacing(0);
    const analysis::AxisDesc desc = analysis::getDataYDesc(maxValue_);
    for (auto it = desc.labels.rbegin(); it != desc.labels.rend(); ++it) {
        auto* cell = new QLabel(QString::fromStdString(*it), axis_);
        cell->setFont(pixelFont(10));
        // The cell height equals the 28 units between two grid lines, so labels and lines keep the
        // same spacing.
        cell->setFixedHeight(UiScale::px(28));
        cell->setAlignment(Qt::AlignBottom | Qt::AlignLeft);
        labels->addWidget(cell);
    }
    labels->addStretch(1);
    animation_->setValue(0);
    animation_->forward();
    canvas_->update();
}

// Draws from the bottom up: the baseline is the canvas height less the label strip, and the grid
// lines and bars are measured from it.
void VolumeBarChartTest::drawCanvas(QPainter& p, QSize size) const {
    p.setRenderHint(QPainter::Antialiasing, true);
    const double strip = UiScale::pxF(kStrip);
    const double bottom = size.height() - strip;
    const double row = UiScale::pxF(kPlot / 5);
    p.setPen(QPen(SkinMgr::Line(), 1));
    for (int i = 0; i <= 5; ++i)
        p.drawLine(QPointF(0, bottom - row * i), QPointF(size.width(), bottom - row * i));
    if (values_.empty()) return;
    // The same call made the axis labels, so bars and labels share one scale. The top is above the
    // maximum, which keeps a full-grown bar inside the plot: 350 under a top of 500 is 140 × 350 /
    // 500 = 98 units high.
    const analysis::AxisDesc desc = analysis::getDataYDesc(maxValue_);
    const double t = QEasingCurve(QEasingCurve::InOutCubic).valueForProgress(animation_->value());
    p.setFont(pixelFont(10));
    const QFontMetricsF metrics(p.font());
    for (std::size_t i = 0; i < values_.size(); ++i) {
        const double shown = values_[i] * t;
        double height = UiScale::pxF(kPlot) * shown / desc.top;
        // A zero value, or any bar at the start of the animation, still shows as a line of one
        // pixel.
        if (height <= 0) height = 1;
        const double x = UiScale::pxF(20 + 58 * static_cast<double>(i));
        const QRectF bar(x, bottom - height, UiScale::pxF(23), height);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgba(kOrange));
        p.drawRect(bar);
        p.setPen(SkinMgr::Font());
        // The text is made from the animated value, so the number counts up with its bar.
        const QString value =
            QString::fromStdString(analysis::volumeValueText(shown, maxValue_, mode_ == 1));
        // The box starts two text lines above the bar and is one line high, which leaves a line
        // free between number and bar.
        const double top = bar.top() - 2 * metrics.height();
        p.drawText(
            QRectF(bar.center().x() - UiScale::pxF(29), top, UiScale::pxF(58), metrics.height()),
            Qt::AlignCenter, value);
        // The last bar's label is orange to mark the newest one.
        p.setPen(i + 1 == values_.size() ? QColor::fromRgba(kOrange) : SkinMgr::LightFont());
        p.drawText(QRectF(bar.center().x() - UiScale::pxF(29), bottom, UiScale::pxF(58), strip),
                   Qt::AlignCenter, QString::fromStdString(labels_[i]));
    }
}

// ---- View ----

FutuAccountAnalysisView::FutuAccountAnalysisView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("futuAccountAnalysisView"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(UiScale::margins(16, 0, 16, 0));
    line->setSpacing(UiScale::px(kGap));
    product_ = new ProductBarChart(row);
    risk_ = new RiskBarChart(row);
    volume_ = new VolumeBarChartTest([this](int kind) { clickVolumeBack(kind); }, row);
    line->addWidget(product_, 0, Qt::AlignTop);
    line->addWidget(risk_, 0, Qt::AlignTop);
    line->addWidget(volume_, 0, Qt::AlignTop);
    line->addStretch(1);
    scroll->setWidget(row);
    CustomPopupMenuButtonOptions options;
    // The menu has one entry, so the handler below ignores which value was chosen.
    options.menuItemsBuilder = [](QWidget*) {
        MenuItemList items;
        auto* entry = new QLabel(text("QRCodeR"));
        items.push_back(std::make_unique<CustomPopupMenuItem>(
            0, entry, CustomPopupMenuItem::Options{.height = 36}));
        return items;
    };
    options.onMenuSelected = [this](const QVariant&) { refresh(); };
    options.dPopSize = QSizeF(130, 36);
    outer->addWidget(new CustomPopupMenuButton(scroll, std::move(options), this));
    // The subscription comes before the first refresh(), so that no answer can arrive unheard. The
    // charts must exist too, as updateUI() uses all three.
    analysis_ = observe(topics::kFutuAnalysis, this, [this](int code) { updateUI(code); });
    refresh();
}

// Only sends the requests; the charts change later, when updateUI() is called. The volume query
// repeats the period chosen last.
void FutuAccountAnalysisView::refresh() {
    FuturesOrderPoints& queries = FuturesOrderPoints::GetInstance();
    queries.sendQryTradePreference();
    queries.sendQryRiskAnalysis();
    queries.sendQryHisTradeAmount(iPeriodKind_);
}

// The product and risk charts are renewed on any code, as that costs them no visible jump. The
// volume chart is rebuilt on code 3 only, because its bars would otherwise start from zero again
// with each answer.
void FutuAccountAnalysisView::updateUI(int code) {
    product_->reload();
    risk_->update();
    if (code == 3) volume_->createAnimationController();
}

void FutuAccountAnalysisView::clickVolumeBack(int kind) {
    // Kept so that a later refresh() asks for the same period.
    iPeriodKind_ = kind;
    FuturesOrderPoints::GetInstance().sendQryHisTradeAmount(kind);
}

}  // namespace quillon
