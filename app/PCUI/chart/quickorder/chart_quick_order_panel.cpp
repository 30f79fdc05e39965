/*
 * Draws a small order form for a chart's instrument and hands the finished order to the
 * confirmation dialog. A tab switch or a change of instrument leads to rebuild(), which settles
 * channel, unit and order type and then lets buildFields() replace everything below the tabs. What
 * the trader types lives in strNum and strPrice, not in the fields, so it survives that
 * replacement and is what an order is made from. Quote notices, order presses and the link call
 * follow() first, so that they act on the instrument the form is drawn for.
 */
#include "app/PCUI/chart/quickorder/chart_quick_order_panel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/DataBase/trading/futures/futures_contracts.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/DataBase/trading/simulated/simulated_cache.h"
#include "app/DataBase/trading/transaction_manager.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/font.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/chart/side/quote_side_common.h"
#include "app/PCUI/shell/shell_widgets.h"
#include "app/PCUI/trading/simulated/transaction_entry.h"
#include "app/PCUI/watchlist/watch_widgets.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/inputs/box_input_fields.h"
#include "app/generated/l10n.h"

namespace quillon {
namespace {

constexpr char32_t kBuyGlyph = 0xE59E;
constexpr char32_t kSellGlyph = 0xE5B5;
constexpr char32_t kLinkGlyph = 0xE52E;
constexpr int kPadding = 8;
constexpr double kLinkSize = 12;
constexpr int kMaxLength = 10;

// Indexed by the OrderType value, so the entries must stay in the order of that enum: market at 0,
// limit at 1.
constexpr const char* kTypeKeys[] = {"TThostFtdcOrderPriceTypeType_1",
                                     "TThostFtdcOrderPriceTypeType_2"};

bool isAShare(const StockInfo& stock) {
    return stock.strMarket == "SH" || stock.strMarket == "SZ";
}

QLabel* smallLabel(const QString& text, QColor color, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = Font::Font_SmallSize_NormalWeight().font();
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color:%1;").arg(color.name(QColor::HexArgb)));
    return label;
}

}  // namespace

// Returns message keys, not texts. The channel decides first: futuresSimulated counts only when
// simulated is false, and aShare only when it is true. For example (true, true, false) gives
// simulatedBuy and a null sell key, for which buildFields() makes no sell button.
ChartQuickOrderPanel::Captions ChartQuickOrderPanel::captions(bool simulated, bool aShare,
                                                              bool futuresSimulated) {
    if (!simulated)
        return futuresSimulated ? Captions{"nTransactionTitle_8", "nTransactionTitle_9"}
                                : Captions{"nTransactionTitle_6", "nTransactionTitle_7"};
    // A-shares are only bought here, at the market or at a limit alike.
    if (aShare) return {"simulatedBuy", nullptr};
    return {"simulatedLong", "simulatedShort"};
}

std::vector<ChartQuickOrderPanel::OrderType> ChartQuickOrderPanel::orderTypes() {
    return {kMarket, kLimit};
}

// Builds the parts that stay for the panel's life, the title row and the tab strip; the rest comes
// from the rebuild() at the end, which needs column_ and tabs_ to exist.
ChartQuickOrderPanel::ChartQuickOrderPanel(KLineParse& chart, QWidget* parent)
    : BasePopupPanel(parent), BasePageState(this), chart_(chart), live_(chart.live()) {
    setObjectName("chartQuickOrderPanel");
    // As tall as its rows: the host gives the rest of its room to the other pages.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    // The title row: the panel's name, and the link to the full order form.
    auto* title = new QWidget(this);
    title_ = title;
    title->setObjectName("quickOrderTitle");
    // The filter reports the title's resizes, on which fitTitle() decides again whether the link's
    // words fit.
    title->installEventFilter(this);
    title->setFixedHeight(UiScale::px(32));
    auto* titleRow = new QHBoxLayout(title);
    titleRow->setContentsMargins(UiScale::px(kPadding), 0, UiScale::px(kPadding), 0);
    auto* name = new QLabel(S().fastOrder(), title);
    name_ = name;
    name->setObjectName("quickOrderName");
    name->setFont(Font::Font_DefaultSize_BoldWeight().font());
    // fitTitle() reads this minimum as the room reserved for the name, so it has to be set before
    // the first call below.
    name->setMinimumWidth(name->fontMetrics().horizontalAdvance(name->text()));
    titleRow->addWidget(name);
    titleRow->addStretch(1);
    const QString linkText = S().detailOrderSetting();
    auto* pro = new TapBox(
        linkText,
        {.textColor = SkinMgr::LightFont(),
         .fontSize = kLinkSize,
         .glyph = kLinkGlyph,
         .glyphSize = kLinkSize,
         .glyphColor = SkinMgr::LightFont()},
        [this] { fastOrder(); }, title);
    pro->setObjectName("quickPro");
    pro_ = pro;
    pro->setFixedHeight(UiScale::px(24));
    fitTitle();
    pro->setCursor(Qt::PointingHandCursor);
    titleRow->addWidget(pro);
    column_->addWidget(title);
    tabs_ = new TabStrip(
        {.selected =
             [] {
                 QFont f = Font::Font_DefaultSize_BoldWeight().font();
                 return f;
             }(),
         .normal = Font::Font_DefaultSize_BoldWeight().font(),
         .underlineWidth = 30,
         .spacing = 12},
        [this](int i) { selectTradeType(i); }, this);
    tabs_->setObjectName("quickOrderTypes");
    tabs_->setFixedHeight(UiScale::px(24));
    tabs_->setContentsMargins(UiScale::px(kPadding), 0, 0, 0);
    column_->addWidget(tabs_);
    column_->addWidget(lineWidget(this, SkinMgr::Line()));
    // Notices of other instruments are dropped. follow() runs before refreshQuote() because it may
    // replace the ask and bid labels, and the prices must land in the new ones.
    addNotify(topics::kAdvQuote, [this](StockInfo* s) {
        if (!s || s != chart_.pStockInfo) return;
        follow();
        refreshQuote();
    });
    initState();
    rebuild();
}

StockInfo* ChartQuickOrderPanel::stock() const {
    return chart_.pStockInfo;
}

// Typed texts are cleared only on a real change of instrument: at the first drawing strLastCode is
// still empty and nothing is reset. Recording the code here is also what makes the next follow()
// find nothing to do.
void ChartQuickOrderPanel::onChangeCode() {
    const StockInfo* s = stock();
    if (!s) return;
    if (!strLastCode.empty() && strLastCode != s->strCodeMarket) resetText();
    strLastCode = s->strCodeMarket;
}

void ChartQuickOrderPanel::follow() {
    // The chart may have opened another instrument since the last drawing: the channel, captions,
    // steps and entries are those of the old one until the panel is drawn again.
    if (const StockInfo* s = stock(); s && s->strCodeMarket != strLastCode) rebuild();
}

// Clears the stored texts as well as the fields, since orders are made from the texts. Either
// field can be null: there is no price field for a market order, and neither exists before the
// first buildFields().
void ChartQuickOrderPanel::resetText() {
    strNum.clear();
    strPrice.clear();
    if (price_) price_->updateText({}, false);
    if (num_) num_->updateText({}, false);
}

// The index is a position in types_, not an order type. An index out of range or the type already
// chosen changes nothing, so typed texts stay.
void ChartQuickOrderPanel::selectTradeType(int index) {
    if (index < 0 || index >= static_cast<int>(types_.size())) return;
    const int type = types_[static_cast<std::size_t>(index)];
    if (type == iOrderType) return;
    iOrderType = type;
    // Focus is taken from a field of this panel before rebuild() discards that field.
    if (QWidget* focused = focusWidget(); focused && isAncestorOf(focused)) focused->clearFocus();
    resetText();
    rebuild();
}

// The order of steps matters: the channel and the instrument change are settled before
// buildFields(), which reads bSimulate and copies strNum and strPrice into the new fields. Without
// an instrument it returns early and leaves the panel as it was.
void ChartQuickOrderPanel::rebuild() {
    StockInfo* s = stock();
    if (!s) return;
    bSimulate = !FuturesContracts::GetInstance().isFutuTrade(s);
    strUnit =
        (s->eAccountType == StockAccountType::StockAccountType_SHSZ ? S().share() : S().hand())
            .toStdString();
    onChangeCode();
    types_ = orderTypes();
    // A type the instrument does not offer falls back to the market order.
    if (std::find(types_.begin(), types_.end(), iOrderType) == types_.end()) {
        iOrderType = kMarket;
        resetText();
    }
    std::vector<QString> titles;
    int selected = 0;
    for (std::size_t i = 0; i < types_.size(); ++i) {
        titles.push_back(S().messageByName(kTypeKeys[types_[i]]));
        if (types_[i] == iOrderType) selected = static_cast<int>(i);
    }
    tabs_->setTabs(std::move(titles), selected);
    buildFields();
    updateGeometry();
}

// A panel destroyed while one of its buttons is hovered would otherwise leave the chart shaded.
ChartQuickOrderPanel::~ChartQuickOrderPanel() {
    if (shading_) shade(KLineLongShortAreaType::normal);
}

// The chart may end before its panels (a closing window hides them after its charts went).
void ChartQuickOrderPanel::shade(KLineLongShortAreaType area) {
    if (KLineParse* chart = live_.get()) chart->showLongShortArea(area);
}

// Shows the link's words only if they fit whole beside the name. At a scale of 1 and a panel 148
// wide, a name of 60 leaves 148 - 16 - 60 = 72; words of 48 need 48 + 22 = 70 and are shown, while
// words of 60 need 82, so the link shrinks to its glyph, 14 wide.
void ChartQuickOrderPanel::fitTitle() {
    const QString words = S().detailOrderSetting();
    QFont linkFont = Font::Font_DefaultSize_NormalWeight().font();
    linkFont.setPixelSize(UiScale::px(kLinkSize));
    const int whole =
        QFontMetrics(linkFont).horizontalAdvance(words) + UiScale::px(kLinkSize + 8 + 2);
    const int room = title_->width() - 2 * UiScale::px(kPadding) - name_->minimumWidth();
    const bool fits = room >= whole;
    pro_->setText(fits ? words : QString());
    pro_->setToolTip(fits ? QString() : words);
    pro_->setFixedWidth(fits ? whole : UiScale::px(kLinkSize + 2));
}

bool ChartQuickOrderPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == title_ && event->type() == QEvent::Resize) fitTitle();
    const bool enter = event->type() == QEvent::Enter;
    // Hide counts like Leave, because a button that vanishes under the pointer must end the
    // shading too.
    if (enter || event->type() == QEvent::Leave || event->type() == QEvent::Hide) {
        const bool over = enter && (watched == buy_ || watched == sell_);
        // The chart is called only when a button is entered or a shading has to end; shading_
        // remembers that state, so a Leave or Hide without shading costs nothing.
        if (over || shading_)
            shade(!over             ? KLineLongShortAreaType::normal
                  : watched == buy_ ? KLineLongShortAreaType::long_
                                    : KLineLongShortAreaType::short_);
        shading_ = over;
    }
    return BasePopupPanel::eventFilter(watched, event);
}

// Needs a non-null stock(), which rebuild() has checked, and bSimulate, types and texts already up
// to date.
void ChartQuickOrderPanel::buildFields() {
    StockInfo& s = *stock();
    const S t;
    if (shading_) {
        // The hovered button goes with the old fields.
        shading_ = false;
        shade(KLineLongShortAreaType::normal);
    }
    // The old body is hidden at once but deleted later, since this can run inside a press on one
    // of its own buttons, through showCupertinoDialog() and follow(). Deleting it directly would
    // destroy the button while its handler is still running.
    if (body_) {
        column_->removeWidget(body_);
        body_->hide();
        body_->deleteLater();
    }
    body_ = new QWidget(this);
    auto* body = new QVBoxLayout(body_);
    body->setContentsMargins(UiScale::margins(kPadding, kPadding, kPadding, kPadding));
    body->setSpacing(0);
    // These pointers belong to the discarded body. refreshQuote() and resetText() test them for
    // null to learn which rows the present order type has.
    ask_ = bid_ = nullptr;
    price_ = nullptr;
    if (iOrderType == kMarket) {
        const std::pair<const char*, QLabel**> rows[] = {{"quoteAskPrice", &ask_},
                                                         {"quoteBidPrice", &bid_}};
        for (const auto& [key, label] : rows) {
            auto* row = new QHBoxLayout;
            row->setContentsMargins(0, 0, 0, UiScale::px(4));
            row->addWidget(smallLabel(t.messageByName(key), SkinMgr::LightFont(), body_));
            row->addStretch(1);
            *label = smallLabel({}, SkinMgr::Font(), body_);
            (*label)->setObjectName(label == &ask_ ? "quickAsk" : "quickBid");
            row->addWidget(*label);
            body->addLayout(row);
        }
        // Fills the new labels now; otherwise they would stay blank until the next quote notice.
        refreshQuote();
    } else {
        // Only the futures channel looks up the contract's price tick; in the practice channel the
        // step passed on is 0.
        const double tick =
            bSimulate ? 0 : FuturesContracts::GetInstance().getContractDataByPriceTick(s.strCode);
        price_ = new BoxCenterInputField(
            static_cast<int>(s.getDecimalTypeNuber()),
            [this](const QString& text) { strPrice = text.toStdString(); }, t.transactionTitle_9(),
            {.hintTextStyle = Font::TipFont_SmallSize_NormalWeight(),
             .iBase = tick,
             .iMaxLength = kMaxLength,
             .key = QStringLiteral("quickPrice")},
            body_);
        price_->setObjectName("quickPrice");
        // Puts the stored text back, so a redraw for the same instrument and order type keeps what
        // was typed; the quantity below does the same.
        price_->updateText(QString::fromStdString(strPrice), false);
        body->addSpacing(UiScale::px(kPadding));
        body->addWidget(price_);
        body->addSpacing(UiScale::px(4));
    }
    body->addWidget(smallLabel(t.Quantity(), SkinMgr::LightFont(), body_));
    body->addSpacing(UiScale::px(kPadding));
    num_ = new BoxCenterInputField(
        SimulatedCache::getDecimal(s), [this](const QString& text) { strNum = text.toStdString(); },
        t.businessOpen_title_9(),
        {.hintTextStyle = Font::TipFont_SmallSize_NormalWeight(),
         .iBase = SimulatedCache::getInputBase(s.eAccountType),
         .iMaxLength = kMaxLength,
         .key = QStringLiteral("quickNum")},
        body_);
    num_->setObjectName("quickNum");
    num_->updateText(QString::fromStdString(strNum), false);
    body->addWidget(num_);
    const Captions c = captions(bSimulate, isAShare(s), FuturesManager::GetInstance().isSimulated);
    // An alpha of 25 out of 255 is about a tenth, so practice buttons get a pale ground with
    // coloured text, and those of the futures channel a solid ground with white text.
    const auto button = [&](const char* key, bool isBuy) {
        const QColor colour = isBuy ? SkinMgr::KLineRed() : SkinMgr::KLineGreen();
        QColor faint = colour;
        faint.setAlpha(25);
        auto* b = new TapBox(
            t.messageByName(key),
            {.fill = bSimulate ? faint : colour,
             .textColor = bSimulate ? colour : QColor(Qt::white),
             .radius = 4,
             .glyph = isBuy ? kBuyGlyph : kSellGlyph,
             .glyphSize = 20,
             .glyphColor = bSimulate ? colour : QColor(Qt::white)},
            [this, isBuy] { showCupertinoDialog(isBuy); }, body_);
        b->setObjectName(isBuy ? "quickBuy" : "quickSell");
        // Enter, Leave and Hide of the button reach eventFilter() only through this.
        b->installEventFilter(this);
        b->setFixedHeight(UiScale::px(40));
        body->addSpacing(UiScale::px(kPadding));
        body->addWidget(b);
        return b;
    };
    buy_ = button(c.buy, true);
    sell_ = c.sell ? button(c.sell, false) : nullptr;
    column_->addWidget(body_);
}

// Does nothing for a limit order, whose form has no ask and bid labels.
void ChartQuickOrderPanel::refreshQuote() {
    const StockInfo* s = stock();
    if (!s || !ask_ || !bid_) return;
    ask_->setText(QString::fromStdString(s->strAsk));
    bid_->setText(QString::fromStdString(s->strBid));
}

void ChartQuickOrderPanel::showCupertinoDialog(bool isBuy) {
    // A press after a switch that no notice brought sends nothing of the old instrument.
    follow();
    StockInfo* s = stock();
    if (!s) return;
    // The order is a copy of the form at the moment of the press, so typing or switching tabs
    // afterwards does not alter it. A market order carries an empty price.
    const ConfirmOrder order{.isBuy = isBuy,
                             .isMarket = iOrderType == kMarket,
                             .isSimulated = bSimulate,
                             .quantity = strNum,
                             .sendPrice = iOrderType == kMarket ? std::string() : strPrice};
    // The confirmation uses the instrument and texts of this moment, the instrument found again
    // by its code when the trader confirms.
    TransactionEntry::showCupertinoDialog(
        this, *s, order, QString::fromStdString(strUnit), false, [key = s->strCodeMarket, order] {
            if (const StockInfo* target = StockData::GetInstance().getStock(key))
                TransactionManager::onConfirmOrder(*target, order);
        });
}

// follow() may rebuild the panel, and with it bSimulate, so the form that opens is that of the
// current instrument's channel.
void ChartQuickOrderPanel::fastOrder() {
    follow();
    if (StockInfo* s = stock()) TransactionEntry::fastOrder(this, bSimulate, *s);
}

void ChartQuickOrderPanel::paintEvent(QPaintEvent*) {
    quote_side::paintColumnGround(*this);
}

}  // namespace quillon
