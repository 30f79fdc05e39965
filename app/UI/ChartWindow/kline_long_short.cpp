/*
 * Draws the long and short percentages of the chart's instrument as a vertical two-colour bar and
 * explains them in a pop-up on a left click. rebuild turns the area height and the current
 * percentages into a cached layout, which both painting and clicking consult. The two printed
 * figures are read afresh at each paint, whereas the segment heights change only through rebuild.
 * Nothing shows until setAreaHeight has supplied at least kMinHeight.
 */
#include "app/UI/ChartWindow/kline_long_short.h"

#include <fmt/printf.h>

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/PCData/font.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/skin_mgr.h"
#include "app/generated/l10n.h"

namespace quillon {
namespace {

QFont percentFont() {
    QFont font = Font::Font_SmallerSize_NormalWeight().font();
    font.setFamily("HanSans");
    return font;
}

// The explanation: an arrow pointing at the bar, then the text in a box.
class LongShortExplanation : public BasePopupPanel {
  public:
    // The font has to be set before textBox measures with it, and the fixed size comes from that
    // measurement. The text cannot change afterwards, so new figures need a new pop-up.
    explicit LongShortExplanation(QString text) : text_(std::move(text)) {
        setObjectName("longShortExplanation");
        font_ = Font::Font_DefaultSize_NormalWeight().font();
        font_.setFamily("HanSans");
        const QSize box = textBox().size().toSize();
        // A text box lower than the arrow still leaves room for the whole arrow.
        setFixedSize(box.width() + kArrowWidth, std::max(box.height(), kArrowHeight));
    }
    const QString& text() const { return text_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = textBox().translated(kArrowWidth, 0);
        // The arrow's tip at the middle of its left edge, its base along its right edge.
        QPainterPath arrow;
        arrow.moveTo(0, kArrowHeight / 2.0);
        arrow.lineTo(kArrowWidth, 0);
        arrow.lineTo(kArrowWidth, kArrowHeight);
        arrow.closeSubpath();
        p.fillPath(arrow, SkinMgr::BarsColor());
        QPainterPath background;
        background.addRoundedRect(box, 4, 4);
        p.fillPath(background, SkinMgr::BarsColor());
        p.setFont(font_);
        p.setPen(SkinMgr::Font());
        p.drawText(box.adjusted(kPadding, kPadding, -kPadding, -kPadding), Qt::AlignLeft, text_);
    }

  private:
    static constexpr int kArrowWidth = 12;
    static constexpr int kArrowHeight = 20;
    static constexpr int kPadding = 8;

    // Measured at the origin; paintEvent moves it right by the arrow's width. No word-wrap flag is
    // passed, so lines break only where the text itself has line breaks.
    QRectF textBox() const {
        const QRectF text =
            QFontMetricsF(font_).boundingRect(QRectF(0, 0, 1000, 1000), Qt::AlignLeft, text_);
        return QRectF(0, 0, text.width() + 2 * kPadding, text.height() + 2 * kPadding);
    }

    QString text_;
    QFont font_;
};

}  // namespace

bool KLineLongShort::IsShow() {
    return SettingData::GetInstance().showLongShort && !UserData::GetInstance().isVisitor();
}

// The two segments share what the margins, both text lines and the divider leave over. With h 200,
// textHeight 14 and percentages 60 and 40, 131 is free: 78.6 for long and 52.4 for short. Below
// kMinHeight the result keeps its defaults, hidden with zero heights.
LongShortLayout KLineLongShort::layoutOf(double h, std::int64_t longPercent,
                                         std::int64_t shortPercent, double textHeight) {
    LongShortLayout l;
    if (h < kMinHeight) return l;
    l.shown = true;
    // A tall font can use up a small area: h 80 with textHeight 20 would give -1, hence the floor
    // at zero.
    l.freeHeight = std::max(0.0, h - 2 * kSpacing - 2 * textHeight - kDivider);
    // Dividing by the sum rather than by 100 fills the bar even when the figures don't add up to
    // 100; negative ones count as zero.
    const std::int64_t total =
        std::max<std::int64_t>(0, longPercent) + std::max<std::int64_t>(0, shortPercent);
    // No figures yet split the bar evenly.
    const double longShare =
        total > 0 ? static_cast<double>(std::max<std::int64_t>(0, longPercent)) / total : 0.5;
    l.longHeight = l.freeHeight * longShare;
    // Taken as the remainder so that the two segments together fill the free height.
    l.shortHeight = l.freeHeight - l.longHeight;
    return l;
}

// A localised format that doesn't fit the two numbers makes sprintf throw; the raw text is then
// shown instead.
QString KLineLongShort::explanation(std::int64_t longPercent, std::int64_t shortPercent) {
    const std::string format = S().emptyPercentage().toStdString();
    try {
        return QString::fromStdString(fmt::sprintf(format, longPercent, shortPercent));
    } catch (const std::exception&) {
        return QString::fromStdString(format);
    }
}

KLineLongShort::KLineLongShort(KLineParse& chart, QWidget* parent)
    : BasePopupPanel(parent), BasePageState(this), chart_(chart) {
    setObjectName("klineLongShort");
    setCursor(Qt::PointingHandCursor);
    constractLongShortSubscribe();
    // The notification carries the instrument it concerns; those for any instrument but the
    // chart's current one are ignored.
    addNotify(topics::kLongShortPercent, [this](StockInfo* stock) {
        if (stock && stock == chart_.pStockInfo) rebuild();
    });
    initState();
    const QFontMetrics metrics(percentFont());
    // Wide enough for the longest usual label, since the text can be wider than the bar, which is
    // centred in the widget.
    setFixedWidth(std::max(static_cast<int>(kBarWidth), metrics.horizontalAdvance("100%")));
}

KLineLongShort::~KLineLongShort() {
    hideExplanation();
    releaseLongShortSubscribe();
}

std::string KLineLongShort::longShortCodeMarket() const {
    return chart_.pStockInfo ? chart_.pStockInfo->strCodeMarket : std::string();
}

// Without an instrument both sides report 50, which gives an even bar.
std::int64_t KLineLongShort::longPercent() const {
    return chart_.pStockInfo ? chart_.pStockInfo->iLongPercent : 50;
}

std::int64_t KLineLongShort::shortPercent() const {
    return chart_.pStockInfo ? chart_.pStockInfo->iShortPercent : 50;
}

double KLineLongShort::textHeight() const {
    return QFontMetricsF(percentFont()).height();
}

void KLineLongShort::setAreaHeight(double h) {
    areaHeight_ = h;
    rebuild();
}

void KLineLongShort::rebuild() {
    layout_ = layoutOf(areaHeight_, longPercent(), shortPercent(), textHeight());
    // A negative area height collapses the widget to zero; fractions are cut off.
    setFixedHeight(static_cast<int>(std::max(0.0, areaHeight_)));
    update();
}

void KLineLongShort::paintEvent(QPaintEvent*) {
    if (!layout_.shown) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont font = percentFont();
    const double th = textHeight();
    const double w = width();
    const double x = (w - kBarWidth) / 2;
    double y = kSpacing;
    p.setFont(font);
    p.setPen(SkinMgr::Font());
    p.drawText(QRectF(0, y, w, th), Qt::AlignCenter, QString("%1%").arg(longPercent()));
    y += th;
    // Captures y by reference, so y must be moved past each part before the next one is drawn.
    const auto segment = [&](double height, QColor color, bool top) {
        if (height <= 0) return;
        const QRectF r(x, y, kBarWidth, height);
        QLinearGradient gradient(r.topLeft(), r.bottomLeft());
        QColor from = color;
        QColor to = color;
        // Both segments are faint at the outer end and strongest at the divider.
        from.setAlpha(top ? 80 : 200);
        to.setAlpha(top ? 200 : 80);
        gradient.setColorAt(0, from);
        gradient.setColorAt(1, to);
        // Rounded at the outer end only.
        QPainterPath path;
        const double radius = std::min(kBarWidth / 2, height);
        path.addRoundedRect(r, radius, radius);
        // A plain rectangle over the inner half squares off the corners that meet the divider.
        const QRectF square =
            top ? r.adjusted(0, height / 2, 0, 0) : r.adjusted(0, 0, 0, -height / 2);
        QPainterPath straight;
        straight.addRect(square);
        p.fillPath(path.united(straight), gradient);
    };
    segment(layout_.longHeight, SkinMgr::KLineRed(), true);
    y += layout_.longHeight;
    p.fillRect(QRectF(x, y, kBarWidth, kDivider), Qt::white);
    y += kDivider;
    segment(layout_.shortHeight, SkinMgr::KLineGreen(), false);
    y += layout_.shortHeight;
    p.setPen(SkinMgr::Font());
    p.drawText(QRectF(0, y, w, th), Qt::AlignCenter, QString("%1%").arg(shortPercent()));
}

void KLineLongShort::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && layout_.shown) showExplanation();
    BasePopupPanel::mouseReleaseEvent(event);
}

void KLineLongShort::showExplanation() {
    // One explanation at a time. The guarded pointer turns null when the pop-up is destroyed, so a
    // later click can open another.
    if (popup_) return;
    auto* popup = new LongShortExplanation(explanation(longPercent(), shortPercent()));
    popup_ = popup;
    QWidget* top = window();
    const QPoint at = mapTo(top, QPoint(0, 0));
    // A release outside it closes it.
    popup->show(this, QPointF(at.x() + 30, at.y() + 0.4 * height()));
}

void KLineLongShort::hideExplanation() {
    if (popup_) popup_->removeOverlay();
    // Cleared at once, so showExplanation works again without waiting for the old pop-up to be
    // destroyed.
    popup_ = nullptr;
}

}  // namespace quillon
