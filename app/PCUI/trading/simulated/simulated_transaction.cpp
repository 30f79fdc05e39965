/*
 * Builds the simulated order form and turns what is typed into an order. SimulatedTransactionShow
 * keeps the instrument, the order type and the typed texts, and refresh derives the visible state
 * from them and from the largest quantity allowed. A direction button opens a confirmation dialog;
 * confirming it sends the order through SimulatedManager and then runs the close call.
 * SimulatedTransaction is the pop-up around the form and supplies its own hide as that call. The
 * order type is a number used across the form: 0 market, 1 limit, 2 breakthrough.
 */
#include "app/PCUI/trading/simulated/simulated_transaction.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/trading/futures/transaction_def.h"
#include "app/DataBase/trading/simulated/simulated_cache.h"
#include "app/DataBase/trading/simulated/simulated_manager.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/font.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/shell/shell_widgets.h"
#include "app/PCUI/trading/simulated/simulated_sel_code_button.h"
#include "app/PCUI/trading/simulated/transaction_entry.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/inputs/box_input_fields.h"
#include "app/generated/l10n.h"

namespace quillon {

// A direction button: label over the quote in its colour, framed and lightly filled.
class SimDirectionButton : public TapWidget {
  public:
    SimDirectionButton(QColor colour, std::function<void()> onTap, QWidget* parent)
        : TapWidget(std::move(onTap), parent), colour_(colour) {
        setMinimumHeight(UiScale::px(56));
        setCursor(Qt::PointingHandCursor);
    }
    // An empty quote is a valid state: the label is then centred in the whole button. refresh uses
    // this for orders that are not at market price.
    void setTexts(QString label, QString quote) {
        label_ = std::move(label);
        quote_ = std::move(quote);
        update();
    }
    const QString& label() const { return label_; }
    const QString& quote() const { return quote_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = colour_;
        // 25 of 255, about a tenth opaque, so the same colour can be used for the text on top.
        fill.setAlpha(25);
        p.setBrush(fill);
        p.setPen(QPen(colour_, UiScale::pxF(0.5)));
        // The inset of half a pixel keeps the frame inside the widget, where its outer edge is not
        // clipped.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        p.setPen(colour_);
        p.setFont(Font::Font_DefaultSize_NormalWeight().font());
        if (quote_.isEmpty()) {
            p.drawText(rect(), Qt::AlignCenter, label_);
            return;
        }
        // The label sits at the bottom of the upper half and the quote at the top of the lower
        // half, so they stay together around the middle at any button height.
        const QRect top(0, 0, width(), height() / 2);
        p.drawText(top.adjusted(0, UiScale::px(6), 0, 0), Qt::AlignHCenter | Qt::AlignBottom,
                   label_);
        p.setFont(Font::Font_BigSize_NormalWeight().font());
        p.drawText(QRect(0, height() / 2, width(), height() / 2).adjusted(0, 0, 0, -UiScale::px(6)),
                   Qt::AlignHCenter | Qt::AlignTop, quote_);
    }

  private:
    QColor colour_;
    QString label_;
    QString quote_;
};

// One order-type segment: orange while chosen.
class SimSegment : public TapWidget {
  public:
    SimSegment(QString text, std::function<void()> onTap, QWidget* parent)
        : TapWidget(std::move(onTap), parent), text_(std::move(text)) {
        setCursor(Qt::PointingHandCursor);
    }
    // A tap does not call this directly. selectOrderType changes iOrderType and refresh then sets
    // all three segments, which keeps exactly one of them chosen.
    void setChosen(bool chosen) {
        chosen_ = chosen;
        update();
    }
    bool chosen() const { return chosen_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(chosen_ ? SkinMgr::Orange() : SkinMgr::Line(), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        p.setPen(chosen_ ? SkinMgr::Orange() : SkinMgr::Font());
        p.setFont(Font::Font_DefaultSize_NormalWeight().font());
        p.drawText(rect(), Qt::AlignCenter, text_);
    }

  private:
    QString text_;
    bool chosen_ = false;
};

namespace {

// Goes by the market code, whereas the unit in refresh goes by the account type. The result
// decides the wording of the buy button and whether the sell button is shown.
bool isStockMarket(const StockInfo& s) {
    return s.strMarket == "SH" || s.strMarket == "SZ";
}

// Reads the leading number and ignores the rest, as std::stod does: "12.5x" gives 12.5. Empty,
// unreadable and out-of-range texts give 0, so the callers cannot tell them from a typed zero.
double numberOf(const std::string& text) {
    if (text.empty()) return 0;
    try {
        return std::stod(text);
    } catch (...) {
        return 0;
    }
}

// The fixed title width lines up the inputs of the quantity, profit and stop rows. Adding the
// input to the layout makes row its parent, whatever parent it was created with.
QWidget* labelledRow(const QString& label, QWidget* input, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* title = styledLabel(label, Font::Font_DefaultSize_NormalWeight(), row);
    title->setFixedWidth(UiScale::px(56));
    layout->addWidget(title);
    layout->addWidget(input, 1);
    return row;
}

}  // namespace

SimulatedTransactionShow::SimulatedTransactionShow(StockInfo& stock,
                                                   std::function<void()> closeCall, QWidget* parent)
    : QWidget(parent), pStockInfo(&stock), closeCall_(std::move(closeCall)) {
    setObjectName("simulatedTransactionShow");
    setFixedWidth(UiScale::px(kWidth));
    constract();
    quoteObserver_ = observe(topics::kAdvQuote, this, [this](StockInfo* s) { onShortQuote(s); });
    build();
    // Must follow build, because it ends in refresh, which uses the widgets. It works out fMaxLots
    // at once, so the first limit does not have to wait for a quote.
    onShortQuote(pStockInfo);
}

SimulatedTransactionShow::~SimulatedTransactionShow() {
    release();
}

// For other account types refresh hides the third segment. onChangeInfo goes back to type 0, so a
// breakthrough order cannot stay chosen for an instrument that does not offer it.
bool SimulatedTransactionShow::offersBreakthrough(const StockInfo& stock) {
    return stock.eAccountType == StockAccountType::StockAccountType_FXSpot ||
           stock.eAccountType == StockAccountType::StockAccountType_FnFut;
}

// Defined after SimDirectionButton because the conversion to QWidget* needs the complete class.
QWidget* SimulatedTransactionShow::shortButton() const {
    return short_;
}
QWidget* SimulatedTransactionShow::longButton() const {
    return long_;
}
// Returns what the button displays, which is empty unless the order type is market.
QString SimulatedTransactionShow::quoteOf(bool isLong) const {
    return (isLong ? long_ : short_)->quote();
}

void SimulatedTransactionShow::build() {
    const S s;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(UiScale::px(16), 0, UiScale::px(16), UiScale::px(16));
    column->setSpacing(UiScale::px(10));
    picker_ = new SimulatedSelCodeButton(
        *pStockInfo, true, [this](StockInfo& next) { onChangeInfo(next); }, this);
    column->addWidget(picker_);
    auto* line = new QWidget(this);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background:%1;").arg(SkinMgr::Line().name()));
    column->addWidget(line);
    segmentRow_ = new QWidget(this);
    auto* segments = new QHBoxLayout(segmentRow_);
    segments->setContentsMargins(0, 0, 0, 0);
    const QString labels[] = {s.transactionMarketPrice(), s.transactionLimitPrice(),
                              s.breakthroughOrder()};
    // The loop index is the order type itself. The labels, iOrderType and the codes in
    // onConfirmOrder share this order, so a type added or moved here must change there as well.
    for (int i = 0; i < 3; ++i) {
        auto* segment = new SimSegment(
            labels[i], [this, i] { selectOrderType(i); }, segmentRow_);
        segment->setObjectName(QStringLiteral("simOrderType%1").arg(i));
        segment->setFixedHeight(UiScale::px(30));
        segments->addWidget(segment, 1);
        segments_.push_back(segment);
    }
    column->addWidget(segmentRow_);
    price_ = new BoxCenterInputField(
        static_cast<int>(pStockInfo->getDecimalTypeNuber()),
        [this](const QString& t) { strPrice = t.toStdString(); }, s.transactionTitle_9(),
        {.key = QStringLiteral("simPrice")}, this);
    column->addWidget(price_);
    num_ = new BoxCenterInputField(
        SimulatedCache::getDecimal(*pStockInfo),
        [this](const QString& t) {
            // Only the quantity is followed by refresh, since the two tips below the field depend
            // on it. The price, profit and stop texts are just stored until the order is
            // confirmed.
            strNum = t.toStdString();
            refresh();
        },
        s.businessOpen_title_9(),
        {.iBase = SimulatedCache::getInputBase(pStockInfo->eAccountType),
         .key = QStringLiteral("simNum")},
        this);
    column->addWidget(labelledRow(s.Quantity(), num_, this));
    auto* lotsRow = new QHBoxLayout;
    lots_ = styledLabel({}, Font::LightFont_SmallSize_NormalWeight(), this);
    lots_->setObjectName("simLots");
    overTip_ =
        styledLabel(s.numErrTips(), Font::Font_SmallSize_NormalWeight(), this, SkinMgr::Red());
    overTip_->setObjectName("simOverTip");
    emptyTip_ = styledLabel(s.businessModify_err_1(), Font::Font_SmallSize_NormalWeight(), this,
                            SkinMgr::Red());
    emptyTip_->setObjectName("simEmptyTip");
    lotsRow->addWidget(lots_);
    lotsRow->addStretch(1);
    lotsRow->addWidget(overTip_);
    lotsRow->addWidget(emptyTip_);
    column->addLayout(lotsRow);
    profit_ = new BoxCenterInputField(
        static_cast<int>(pStockInfo->getDecimalTypeNuber()),
        [this](const QString& t) { strProfit = t.toStdString(); }, s.businessOpen_title_9(),
        {.key = QStringLiteral("simProfit")}, this);
    column->addWidget(labelledRow(s.NB_TITLE_0_7(), profit_, this));
    stop_ = new BoxCenterInputField(
        static_cast<int>(pStockInfo->getDecimalTypeNuber()),
        [this](const QString& t) { strStop = t.toStdString(); }, s.businessOpen_title_9(),
        {.key = QStringLiteral("simStop")}, this);
    column->addWidget(labelledRow(s.NB_TITLE_0_6(), stop_, this));
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(UiScale::px(16));
    long_ = new SimDirectionButton(
        SkinMgr::KLineRed(), [this] { showCupertinoDialog(true); }, this);
    long_->setObjectName("simLong");
    short_ = new SimDirectionButton(
        SkinMgr::KLineGreen(), [this] { showCupertinoDialog(false); }, this);
    short_->setObjectName("simShort");
    buttons->addWidget(long_, 1);
    buttons->addWidget(short_, 1);
    column->addLayout(buttons);
    auto* note =
        styledLabel(s.transactionErrorTip(), Font::LightFont_SmallSize_NormalWeight(), this);
    note->setWordWrap(true);
    column->addWidget(note);
    refresh();
}

// Has to be called after any change to pStockInfo, iOrderType, strNum or fMaxLots, as nothing else
// updates the widgets that depend on them. It also sets strUnit, which the confirmation dialog
// shows later.
void SimulatedTransactionShow::refresh() {
    const S s;
    const StockInfo& stock = *pStockInfo;
    strUnit = stock.eAccountType == StockAccountType::StockAccountType_SHSZ ? s.share() : s.hand();
    const bool breakthrough = offersBreakthrough(stock);
    segments_[2]->setVisible(breakthrough);
    for (int i = 0; i < 3; ++i)
        segments_[static_cast<std::size_t>(i)]->setChosen(i == iOrderType);
    // A market order takes no typed price, so the field is hidden and leaves the focus order.
    // strPrice is kept, and switching back to a limit order finds the earlier text again.
    price_->setVisible(iOrderType != 0);
    price_->field()->setFocusPolicy(iOrderType != 0 ? Qt::StrongFocus : Qt::NoFocus);
    const double quantity = numberOf(strNum);
    lots_->setText(s.lotsNumber() +
                   QString::fromStdString(TransactionDef::getDoubleString(fMaxLots)) +
                   QStringLiteral(" ") + strUnit);
    // The two tips exclude each other. With fMaxLots at 5, a quantity of 6 shows the first, 5
    // shows neither, and an empty or zero quantity shows the second.
    overTip_->setVisible(quantity != 0 && quantity > fMaxLots);
    emptyTip_->setVisible(quantity == 0);
    const bool market = iOrderType == 0;
    // A buy takes the ask and a sell the bid.
    long_->setTexts(isStockMarket(stock) ? s.simulatedBuy() : s.simulatedLong(),
                    market ? QString::fromStdString(stock.strAsk) : QString());
    short_->setTexts(s.simulatedShort(), market ? QString::fromStdString(stock.strBid) : QString());
    // Stocks are only bought here.
    short_->setVisible(!isStockMarket(stock));
    update();
}

void SimulatedTransactionShow::getAdvQuote(CodeSet& codes) {
    // Reads the current instrument at each call, so after onChangeInfo the next collection asks
    // for the new one.
    codes.insert(pStockInfo->strCodeMarket);
}

// Fed by the kAdvQuote topic and called once by the constructor. Notices for other instruments are
// dropped by code, not by pointer. The largest quantity is worked out again on each match, so the
// tips can change without any typing.
void SimulatedTransactionShow::onShortQuote(StockInfo* stock) {
    if (!stock || stock->strCodeMarket != pStockInfo->strCodeMarket) return;
    fMaxLots = SimulatedManager::GetInstance().getLotsNumber(*pStockInfo);
    refresh();
}

void SimulatedTransactionShow::selectOrderType(int type) {
    if (type == iOrderType) return;
    iOrderType = type;
    // The price field may be about to disappear, so the keyboard focus is taken away before
    // refresh hides it.
    if (QWidget* focused = focusWidget()) focused->clearFocus();
    refresh();
}

void SimulatedTransactionShow::onChangeInfo(StockInfo& stock) {
    // The picker button also reports an instrument that was chosen again; returning here keeps
    // what the user has typed.
    if (&stock == pStockInfo) return;
    pStockInfo = &stock;
    // Another instrument starts a fresh order: nothing typed for the last one carries over.
    iOrderType = 0;
    strPrice.clear();
    strNum.clear();
    strProfit.clear();
    strStop.clear();
    const S s;
    const int decimals = static_cast<int>(stock.getDecimalTypeNuber());
    // The number of decimals and the input base belong to the instrument, so all four fields are
    // set up again with the same keys and hints as in build.
    price_->setOptions(decimals, s.transactionTitle_9(), {.key = QStringLiteral("simPrice")});
    num_->setOptions(SimulatedCache::getDecimal(stock), s.businessOpen_title_9(),
                     {.iBase = SimulatedCache::getInputBase(stock.eAccountType),
                      .key = QStringLiteral("simNum")});
    profit_->setOptions(decimals, s.businessOpen_title_9(), {.key = QStringLiteral("simProfit")});
    stop_->setOptions(decimals, s.businessOpen_title_9(), {.key = QStringLiteral("simStop")});
    // The stored texts and the texts in the fields are separate, so both have to be emptied.
    for (BoxCenterInputField* input : {price_, num_, profit_, stop_})
        input->updateText(QString(), false);
    // Comes before refresh, which compares the quantity with this limit.
    fMaxLots = SimulatedManager::GetInstance().getLotsNumber(stock);
    refresh();
}

QString SimulatedTransactionShow::getDialogPricerShow() const {
    return QString::fromStdString(
        TransactionManager::getDialogPricerShow(iOrderType == 0, strPrice, iOrderType == 2));
}

void SimulatedTransactionShow::showCupertinoDialog(bool isLong) {
    // The dialog gets copies of the typed texts. The two flags are both false for a limit order,
    // which is how type 1 is expressed here.
    ConfirmOrder order{.isBuy = isLong,
                       .isMarket = iOrderType == 0,
                       .isBreakthrough = iOrderType == 2,
                       .quantity = strNum,
                       .sendPrice = strPrice};
    QPointer<SimulatedTransactionShow> self(this);
    TransactionEntry::showCupertinoDialog(this, *pStockInfo, order, strUnit, true, [self, isLong] {
        // The form may be gone by the time the dialog is confirmed, and then nothing is sent.
        // Otherwise the order goes out first and the close call comes last, because it hides the
        // pop-up that holds the form.
        if (!self) return;
        self->onConfirmOrder(isLong);
        if (self->closeCall_) self->closeCall_();
    });
}

void SimulatedTransactionShow::onConfirmOrder(bool isLong) {
    const StockInfo& stock = *pStockInfo;
    // A market order carries the price of the latest advanced quote, or 0 when there is none yet.
    // Other types carry the typed price: type 1 with "3120.5" sends 3120.5 and the code "1".
    const double price =
        iOrderType == 0 ? (stock.tAdvQuote ? stock.tAdvQuote->fPrice : 0) : numberOf(strPrice);
    // Indexed by iOrderType, so the positions matter: market sends "0", limit "1" and breakthrough
    // "4".
    static constexpr const char* kTypes[] = {"0", "1", "4"};
    // Profit and stop fields left empty are sent as 0, because numberOf turns an empty text into
    // 0.
    SimulatedManager::GetInstance().sendSimlatedOrder(
        SimulatedCache::changeNumber(strNum, stock), stock, price, numberOf(strProfit),
        numberOf(strStop), isLong ? "B" : "S", kTypes[iOrderType]);
}

SimulatedTransaction::SimulatedTransaction(StockInfo& stock)
    : PopupPanel({.isDimissible = false, .isNoBarrier = true, .settings = kRouteName}),
      stock_(&stock) {}

QWidget* SimulatedTransaction::singleContainer(QWidget* context) {
    // The close call captures this panel, so the panel has to outlive the form. Confirming an
    // order therefore ends in hide.
    show_ = new SimulatedTransactionShow(*stock_, [this] { hide(); });
    return TransactionEntry::column(context, "simulatedTransaction", singleMoveTop(S().addOrder()),
                                    show_);
}

}  // namespace quillon
