/*
 * Draws the card of a fired alert and runs its life from opening to closing. showWarn() turns away
 * alerts it cannot show and starts the route; the constructor then fixes the instrument, colour
 * and time, and works out the card's height and the button's place. Everything but the button is
 * painted by hand in paintEvent(), which walks down the same gaps and font heights as the
 * constructor, so the two must be changed together. The button posts the instrument and closes the
 * card, and the destructor silences the sound.
 */
#include "app/PCUI/chart/warn_tip_dialog.h"

#include <fmt/format.h>

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

#include "app/DataBase/alerts/st_warn.h"
#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/catalogue/time_zone_data.h"
#include "app/DataBase/economic_calendar/calendar_date_model.h"
#include "app/DataBase/quotes/advanced_quote.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/font.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/dialogs/custom_dialog.h"
#include "app/generated/l10n.h"
#include "app/generated/own_texts.h"
#include "app/packages/sdl2/sound_mgr.h"
#include "engine/core/unawaited.h"

namespace quillon {
namespace {

// Most of these are multiplied by the global scale where they are used, but kNameGap and kLineGap
// are added as plain pixels. The constructor and paintEvent() both follow this, and scaling one in
// a single place would shift the text against the button.
constexpr double kTopGap = 60;
constexpr double kNameGap = 4;
constexpr double kCodeGap = 16;
constexpr double kPriceGap = 20;
constexpr double kIndent = 78;
constexpr double kLineGap = 4;
constexpr double kRemarkWidth = 140;
constexpr double kButtonGap = 14;
constexpr double kBottomGap = 28;
constexpr double kButtonWidth = 164;
constexpr double kButtonHeight = 40;

// Only the family is replaced; the size and weight of the style stay.
QFont hanSans(const TextStyle& style) {
    QFont font = style.font();
    font.setFamily("HanSans");
    return font;
}

QFont priceFont() {
    return TextStyle{.family = "HanSans", .fontSize = Font::FONT_SIZE_20(), .fontWeight = 700}
        .font();
}

}  // namespace

QColor WarnTipDialog::startColorOf(const STWarn& warn) {
    // Time alerts, and a value outside the listed kinds, leave the switch and take the orange
    // below.
    switch (warn.eType()) {
        case WarnType::eWarnType_more:
            return QColor(0xFF, 0x41, 0x51);
        case WarnType::eWarnType_less:
            return QColor(0x00, 0xB3, 0x95);
        case WarnType::eWarnType_time:
            break;
    }
    return SkinMgr::Orange();
}

void WarnTipDialog::showWarn(QWidget* context, std::shared_ptr<STWarn> warn) {
    // The constructor dereferences the alert without a test, so a null one has to be stopped here.
    if (!warn || !StockData::GetInstance().getStock(warn->strCodeMarket)) return;
    // The builder shares ownership of the alert, which keeps it alive until the dialog holds its
    // own pointer.
    engine::leaveUnawaited(
        DialogRoute::show(context, [warn] { return new WarnTipDialog(warn); },
                          {.barrierDismissible = true, .barrierColor = Qt::transparent})
            .map([](const QVariant&) { return engine::Unit{}; }),
        "alert dialog");
}

WarnTipDialog::WarnTipDialog(std::shared_ptr<STWarn> warn, QWidget* parent)
    : BasePopupPanel(parent), BasePageState(this), warn_(std::move(warn)) {
    setObjectName("warnTipDialog");
    // This can be null when the dialog is constructed without showWarn(), so the text methods and
    // paintEvent() each test it.
    pStockInfo_ = StockData::GetInstance().getStock(warn_->strCodeMarket);
    startColor_ = startColorOf(*warn_);
    // The moment the card is built, on the server's clock in the display time zone.
    time_ = displayNow().toString("yyyy/MM/dd HH:mm:ss");
    auto* button = new QPushButton(S().viewDetails(), this);
    button->setObjectName("warnDetail");
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(Font::Font_DefaultSize_NormalWeight().font());
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; "
                                         "border-radius: 4px; }")
                              .arg(SkinMgr::PrimaryBg().name(), SkinMgr::Font().name()));
    button->setMinimumSize(UiScale::size(kButtonWidth, kButtonHeight));
    QObject::connect(button, &QPushButton::clicked, this, [this] { onDetail(); });
    detail_ = button;
    initState();

    const double s = GlobalStartup::sGlobalScale();
    const QFontMetricsF name(Font::Font_MaxSize_BoldWeight().font());
    const QFontMetricsF code(Font::TipFont_DefaultSize_NormalWeight().font());
    const QFontMetricsF price(priceFont());
    const QFontMetricsF line(hanSans(Font::LightFont_DefaultSize_NormalWeight()));
    // Adds up the rows in the order paintEvent() draws them: name, code, price, alert line, time.
    // At scale 1 the gaps here come to 60 + 4 + 16 + 20 + 4 = 104 pixels, plus five font heights.
    double h = (kTopGap * s) + name.height() + kNameGap + code.height() + kCodeGap * s +
               price.height() + kPriceGap * s + line.height() + kLineGap + line.height();
    if (!remarkText().isEmpty())
        h += kLineGap + std::min(3.0, 1.0 + remarkText().size() / 10) * line.height();
    h += kButtonGap * s;
    // Taken before the button's own height and the bottom gap are added, so it marks the button's
    // upper edge.
    const int buttonTop = static_cast<int>(h);
    h += kButtonHeight * s + kBottomGap * s;
    // The size is fixed first because the centring below reads width(). At scale 1 the button
    // starts at (320 - 164) / 2 = 78.
    setFixedSize(static_cast<int>(kWidth * s), static_cast<int>(h));
    button->setGeometry(static_cast<int>((width() - kButtonWidth * s) / 2), buttonTop,
                        static_cast<int>(kButtonWidth * s), static_cast<int>(kButtonHeight * s));
}

WarnTipDialog::~WarnTipDialog() {
    // Every close stops the sound, also while other alert cards stay open.
    if (auto* sound = engine::Engine::current()
                          ? engine::Engine::current()->findSingleton<SoundMgr>()
                          : nullptr)
        sound->stopPlay();
}

QWidget* WarnTipDialog::detailButton() const {
    return detail_;
}

// The price comes from the quote kept with the alert, not from the instrument, so it does not move
// while the card is open. Without a quote it is 0, and without an instrument it has 2 decimals:
// "0.00".
QString WarnTipDialog::priceText() const {
    const int decimals = pStockInfo_ ? static_cast<int>(pStockInfo_->getDecimalTypeNuber()) : 2;
    const double last = warn_->tQuote ? warn_->tQuote->fPrice : 0;
    // The inner braces take the number of decimals from the second argument, so 1900.5 with 2
    // gives "1900.50".
    return QString::fromStdString(fmt::format("{:.{}f}", last, decimals));
}

QString WarnTipDialog::warnText() const {
    if (!pStockInfo_) return {};
    // The alert's line ("提醒：价格 >= 1900.00", "时间预警：09:30:00  (1/3)") in the window's
    // language.
    const S s;
    const QString colon = Own().labelColon();
    const QString value = QString::fromStdString(
        warn_->singleDataShow(*pStockInfo_, TimeZoneData::iTimeDiffSecond()));
    // A time alert has no direction, so it returns before isMore() picks the comparison sign.
    if (warn_->isTime()) return s.earlyText14() + colon + value;
    return s.warnningTime() + colon + s.stockTickTitle16() +
           (warn_->isMore() ? QStringLiteral(" >= ") : QStringLiteral(" <= ")) + value;
}

QString WarnTipDialog::remarkText() const {
    return QString::fromStdString(warn_->remark());
}

void WarnTipDialog::onDetail() {
    // Posted before the close, while the dialog and its member are certain to exist.
    post(topics::kOpenStockInfoInExist, pStockInfo_);
    DialogRoute::close(this);
}

void WarnTipDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = GlobalStartup::sGlobalScale();
    const QRectF card(0, 0, width(), height());
    QPainterPath shape;
    shape.addRoundedRect(card, 8, 8);
    p.fillPath(shape, SkinMgr::Panel());
    // The alert's colour fades from a quarter opacity at the top edge to nothing at kBandHeight,
    // so the band's rounded lower corners do not stand out against the card.
    QLinearGradient band(0, 0, 0, kBandHeight * s);
    QColor top = startColor_;
    top.setAlphaF(0.25);
    QColor bottom = startColor_;
    bottom.setAlpha(0);
    band.setColorAt(0, top);
    band.setColorAt(1, bottom);
    QPainterPath bandShape;
    bandShape.addRoundedRect(QRectF(0, 0, width(), kBandHeight * s), 8, 8);
    p.fillPath(bandShape, band);

    double y = kTopGap * s;
    // Each call draws at the current y and then moves y down by the font's height, so the order of
    // the calls is the layout.
    const auto centred = [&](const QString& text, const QFont& font, const QColor& color) {
        p.setFont(font);
        p.setPen(color);
        const double h = QFontMetricsF(font).height();
        p.drawText(QRectF(0, y, width(), h), Qt::AlignHCenter | Qt::AlignTop, text);
        y += h;
    };
    const StockInfo* stock = pStockInfo_;
    const TextStyle& nameStyle = Font::Font_MaxSize_BoldWeight();
    const TextStyle& codeStyle = Font::TipFont_DefaultSize_NormalWeight();
    // An unknown instrument draws empty texts but still advances y, which keeps the rows below in
    // line with the button's fixed place.
    centred(stock ? QString::fromStdString(stock->strName) : QString(), nameStyle.font(),
            nameStyle.color);
    y += kNameGap;
    centred(stock ? QString::fromStdString(stock->strCode) : QString(), codeStyle.font(),
            codeStyle.color);
    y += kCodeGap * s;
    centred(priceText(), priceFont(), SkinMgr::Red());
    y += kPriceGap * s;

    const QFont lineFont = hanSans(Font::LightFont_DefaultSize_NormalWeight());
    const double lh = QFontMetricsF(lineFont).height();
    p.setFont(lineFont);
    p.setPen(SkinMgr::LightFont());
    const double left = kIndent * s;
    // The right margin is a quarter of the left one: at scale 1 the rows run from 78 to 320 - 19.5
    // = 300.5.
    const double right = width() - left / 4;
    p.drawText(QRectF(left, y, right - left, lh), Qt::AlignLeft | Qt::AlignTop, warnText());
    y += lh + kLineGap;
    p.drawText(QRectF(left, y, right - left, lh), Qt::AlignLeft | Qt::AlignTop,
               S().stockTickTitle1() + Own().labelColon() + time_);
    y += lh + kLineGap;
    if (const QString remark = remarkText(); !remark.isEmpty()) {
        const QString prefix = S().earlyText15() + Own().labelColon();
        const double prefixWidth = QFontMetricsF(lineFont).horizontalAdvance(prefix);
        p.drawText(QRectF(left, y, prefixWidth, lh), Qt::AlignLeft | Qt::AlignTop, prefix);
        // The remark wraps in a column of its own beside the prefix, so its second and third rows
        // are indented too. Text beyond three rows is clipped by the rectangle.
        p.drawText(QRectF(left + prefixWidth, y, kRemarkWidth * s, 3 * lh),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, remark);
    }
}

}  // namespace quillon
