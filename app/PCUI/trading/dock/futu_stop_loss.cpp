/*
 * Runs a popup in which a take-profit and a stop-loss order for one position are typed, checked,
 * confirmed and sent. Each change of a field writes its text into the state, which re-estimates
 * both results, and rebuild then copies the state into the labels; order and quote events take the
 * same path. OK asks the state for either a refusal or the rows of a confirmation, and the orders
 * go out only after the dialog answers true. An empty price text means that this order is not
 * wanted, and the checks, the confirmation and the sending all key on that.
 */
#include "app/PCUI/trading/dock/futu_stop_loss.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cctype>
#include <cmath>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/trading/futures/futures_contracts.h"
#include "app/DataBase/trading/futures/futures_placement.h"
#include "app/DataBase/trading/futures/futures_selection.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/events/topics.h"
#include "app/PCData/font.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/trading/dock/trading_table.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/dialogs/futu_tra_dialog.h"
#include "app/UI/common/inputs/box_input_fields.h"
#include "app/generated/own_texts.h"

namespace quillon {
namespace {

// Before scaling, side margins of 16 leave 348 of it; the caption's 110, the hands' 100 and two
// gaps of 10 leave 118 for the price field.
constexpr double kWidth = 380;
const QColor kOrange("#FE7241");

QString msg(const char* key) {
    return NScrollControl::text(key);
}
QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// Hands as the digits-only field gives them; none for anything else.
std::optional<std::int64_t> parseHands(const std::string& text) {
    // At most ten digits keep std::stoll in range, since 9999999999 fits in 64 bits. The lambda
    // takes unsigned char because std::isdigit is undefined for most negative values. "007" gives
    // 7 and "0" gives 0, so zero is a number here, not a failure.
    if (text.empty() || text.size() > 10 ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
        return std::nullopt;
    return std::stoll(text);
}

enum class PriceText { ok, invalid, tooPrecise, offTick };

// A typed trigger: digits with at most one point, above 0, no more decimals than the contract
// and, where its tick is known, a whole number of ticks.
PriceText checkPrice(const std::string& text, int decimals, double tick = 0) {
    const auto point = text.find('.');
    const bool digitsOnly = std::all_of(
        text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) || c == '.'; });
    // Must come before std::stod, which throws on "" or "." and would quietly stop at the second
    // point of "1.2.3". "5." and ".5" pass.
    if (text.empty() || !digitsOnly || std::count(text.begin(), text.end(), '.') > 1 || text == ".")
        return PriceText::invalid;
    if (!(std::stod(text) > 0)) return PriceText::invalid;
    if (point != std::string::npos) {
        std::string fraction = text.substr(point + 1);
        // Trailing zeros carry no precision: with one decimal allowed, "1.50" shrinks to the
        // fraction "5" and passes, while "1.25" keeps two digits and is too precise.
        while (!fraction.empty() && fraction.back() == '0')
            fraction.pop_back();
        if (static_cast<int>(fraction.size()) > decimals) return PriceText::tooPrecise;
    }
    if (tick > 0) {
        // The tolerance is needed because binary fractions are often inexact: 0.3 / 0.1 comes out
        // just below 3 and must pass. With a tick of 0.25, 10.5 gives 42 and passes, while 10.3
        // gives 41.2 and is off tick.
        const double ticks = std::stod(text) / tick;
        if (std::abs(ticks - std::round(ticks)) > 1e-6) return PriceText::offTick;
    }
    return PriceText::ok;
}

double priceOf(const std::string& text) {
    // -1 stands for an order that is not set; no checked price can equal it, since checkPrice
    // demands more than 0. Other texts must have passed checkPrice first, because std::stod throws
    // on a text that is no number.
    return text.empty() ? -1 : std::stod(text);
}

QLabel* label(const QString& text, const QColor& colour) {
    auto* l = new QLabel(text);
    l->setStyleSheet(QString("color:%1;").arg(colour.name(QColor::HexArgb)));
    return l;
}

}  // namespace

FutuStopLossPanelState::FutuStopLossPanelState(std::string code, std::string positionKey)
    : code_(std::move(code)), positionKey_(std::move(positionKey)) {}

StockInfo* FutuStopLossPanelState::contract() const {
    // Looked up by code on each call instead of being kept as a pointer; onLossProfitOk allows for
    // a null result.
    return FuturesContracts::getCodeInfo(code_);
}

void FutuStopLossPanelState::updatePLShow() {
    // This runs while texts are half typed, so nothing is refused here: hands that do not parse
    // count as 0, and so do invalid prices.
    const auto hands = [](const std::string& t) { return parseHands(t).value_or(0); };
    const auto price = [](const std::string& t) {
        // More lenient than OK, with up to 10 decimals and no tick, so a price can be estimated
        // here and still be refused there.
        return checkPrice(t, 10) == PriceText::ok ? std::stod(t) : 0.0;
    };
    const auto estimates = FuturesSelection::GetInstance().estimatedProfitAndLoss(
        hands(profitHands), price(profitPrice), hands(lossHands), price(lossPrice), positionKey_,
        code_);
    profitEstimate = estimates[0];
    lossEstimate = estimates[1];
}

std::array<std::string, 3> FutuStopLossPanelState::hints() const {
    return FuturesSelection::GetInstance().getOrderProfitShow(positionKey_, contract());
}

std::string FutuStopLossPanelState::closeTips() const {
    return FuturesSelection::GetInstance().getCloseTips(positionKey_);
}

std::variant<FutuStopLossPanelState::Refusal, FutuStopLossPanelState::Confirm>
FutuStopLossPanelState::onLossProfitOk() const {
    // The checks go from missing to malformed to rejected by the placement, and the first failure
    // is returned. Only a side with a price counts: hands typed beside an empty price are ignored.
    const bool profitSet = !profitPrice.empty();
    const bool stopSet = !lossPrice.empty();
    if (!profitSet && !stopSet) return Refusal{Own().futuresStopPricesEmpty().toStdString()};
    if (profitSet && profitHands.empty())
        return Refusal{Own().futuresProfitLotsEmpty().toStdString()};
    if (stopSet && lossHands.empty()) return Refusal{Own().futuresStopLotsEmpty().toStdString()};
    // Typed texts that are no price or no whole number of hands go no further: a negative
    // price would read as "not set" and a text that is no number would pass every check.
    StockInfo* stock = contract();
    // Without a contract no decimals are allowed, so "12.5" is refused as too precise while "12"
    // goes on to the tick test.
    const int decimals = stock ? static_cast<int>(stock->getDecimalTypeNuber()) : 0;
    const double tick = FuturesContracts::GetInstance().getContractDataByPriceTick(code_);
    for (const std::string* price : {&profitPrice, &lossPrice}) {
        if (price->empty()) continue;
        const PriceText check = checkPrice(*price, decimals, tick);
        if (check == PriceText::invalid)
            return Refusal{Own().futuresStopPricesInvalid().toStdString()};
        if (check == PriceText::tooPrecise) return Refusal{msg("futuPriceDecimals").toStdString()};
        if (check == PriceText::offTick) return Refusal{msg("futuPriceTick").toStdString()};
    }
    // An unset side yields an optional holding 0, which keeps it apart from std::nullopt for hands
    // that do not parse. With a take-profit of "105" for "2" hands and no stop-loss, the placement
    // check receives stop price -1, volumes 2 and 0, and profit price 105.
    const auto profitVolume = profitSet ? parseHands(profitHands) : std::optional<std::int64_t>(0);
    const auto stopVolume = stopSet ? parseHands(lossHands) : std::optional<std::int64_t>(0);
    if (!profitVolume) return Refusal{msg("futuPLNumberErr0").toStdString()};
    if (!stopVolume) return Refusal{msg("futuPLNumberErr1").toStdString()};
    if (!FuturesPlacement::judgeFuturesOrderLossProfit(code_, priceOf(lossPrice), *profitVolume,
                                                       *stopVolume, positionKey_,
                                                       priceOf(profitPrice)))
        return Refusal{};

    Confirm confirm;
    // The title and caption keys are bare pointers, so they must point at string literals or other
    // storage that outlives the returned Confirm.
    confirm.titleKey = profitSet && stopSet ? "stopProfitSettings"
                       : profitSet          ? "profitSettings"
                                            : "stopSettings";
    const QString unit = " " + msg("nTransactionTitle_17");
    confirm.rows.push_back(
        {"accountName",
         msg(FuturesManager::GetInstance().isSimulated ? "futuSimAccount" : "futuAccount"),
         std::nullopt});
    confirm.rows.push_back({"quoteName", q(stock ? stock->strName : code_), std::nullopt});
    if (stopSet) {
        confirm.rows.push_back({"recordTitle_2_12", q(lossPrice), SkinMgr::KLineGreen()});
        confirm.rows.push_back({"recordTitle_1_5", q(lossHands) + unit, std::nullopt});
    }
    if (profitSet) {
        confirm.rows.push_back({"recordTitle_2_13", q(profitPrice), SkinMgr::KLineRed()});
        confirm.rows.push_back({"recordTitle_1_5", q(profitHands) + unit, std::nullopt});
    }
    return confirm;
}

void FutuStopLossPanelState::send() const {
    // The checks are not repeated here, so this belongs after an onLossProfitOk that returned
    // Confirm. The bool tells the orders apart, false for the take-profit and true for the
    // stop-loss.
    if (!profitPrice.empty())
        FuturesPlacement::sendFuturesOrderLossProfit(
            code_, false, parseHands(profitHands).value_or(0), positionKey_, priceOf(profitPrice));
    if (!lossPrice.empty())
        FuturesPlacement::sendFuturesOrderLossProfit(code_, true, parseHands(lossHands).value_or(0),
                                                     positionKey_, priceOf(lossPrice));
}

// ---- The popup ------------------------------------------------------------------------------

FutuStopLossPanel::FutuStopLossPanel(StockInfo& stock, std::string positionKey, QWidget* parent)
    : BasePopupPanel(parent), BasePageState(this), state_(stock.strCode, std::move(positionKey)) {
    setObjectName("futuStopLossPanel");
    // Read once: the price fields keep this number of decimals, whereas OK asks the contract
    // again. The reference to the stock is not kept either, only its code in the state.
    const int decimals = static_cast<int>(stock.getDecimalTypeNuber());
    auto* content = new QWidget;
    content->setFixedWidth(UiScale::px(kWidth));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(UiScale::px(16), UiScale::px(12), UiScale::px(16), UiScale::px(16));
    column->setSpacing(UiScale::px(10));

    auto* titleRow = new QHBoxLayout;
    auto* title = label(msg("businessModify_title_0"), SkinMgr::Font());
    title->setFont(Font::Font_BigSize_NormalWeight().font());
    titleRow->addWidget(title, 1);
    auto* close = new QPushButton(QString::fromUtf8("✕"));
    close->setObjectName("futuStopLossClose");
    close->setFixedSize(UiScale::size(24, 24));
    close->setFlat(true);
    close->setStyleSheet(QString("color:%1;border:none;").arg(SkinMgr::LightFont().name()));
    connect(close, &QPushButton::clicked, this, [this] { tapCancel(); });
    titleRow->addWidget(close);
    column->addLayout(titleRow);
    auto* code = new QLabel;
    code->setTextFormat(Qt::RichText);
    // The label renders rich text, so texts are escaped lest a < or & be read as markup. The
    // four-argument arg() substitutes in one pass, so a "%1" inside a text is not replaced again.
    code->setText(QString("<span style='color:%1'>%2: </span><span style='color:%3'>%4</span>")
                      .arg(SkinMgr::Font().name(), msg("futures_tips_16").toHtmlEscaped(),
                           SkinMgr::LightFont().name(), q(stock.strCode).toHtmlEscaped()));
    column->addWidget(code);

    // One section per order: caption with its hint, trigger price, hands; then its estimate.
    auto section = [&](const char* captionKey, QLabel*& hint, BoxRBtnInputField* price,
                       BoxRBtnInputField* hands, QLabel*& estimate, QLabel*& limit) {
        // The label members are filled through the reference parameters, and rebuild()
        // dereferences them, so both sections must have run before it. The two input fields come
        // in as plain pointers and must already exist.
        auto* row = new QHBoxLayout;
        row->setSpacing(UiScale::px(10));
        auto* caption = new QHBoxLayout;
        caption->setSpacing(0);
        caption->addWidget(label(msg(captionKey), SkinMgr::Font()));
        hint = label({}, SkinMgr::LightFont());
        caption->addWidget(hint);
        auto* captionBox = new QWidget;
        captionBox->setLayout(caption);
        captionBox->setFixedWidth(UiScale::px(110));
        caption->setContentsMargins(0, 0, 0, 0);
        row->addWidget(captionBox);
        row->addWidget(price, 1);
        auto* handsBox = new QHBoxLayout;
        handsBox->setSpacing(UiScale::px(4));
        handsBox->addWidget(hands, 1);
        handsBox->addWidget(label(msg("nTransactionTitle_17"), SkinMgr::Font()));
        auto* handsCell = new QWidget;
        handsCell->setLayout(handsBox);
        handsBox->setContentsMargins(0, 0, 0, 0);
        handsCell->setFixedWidth(UiScale::px(100));
        row->addWidget(handsCell);
        column->addLayout(row);
        auto* estimateRow = new QHBoxLayout;
        estimateRow->addStretch(1);
        estimate = label({}, kOrange);
        estimateRow->addWidget(estimate);
        limit = label({}, kOrange);
        // As wide as the hands cell above it, so the limit sits under the hands.
        limit->setFixedWidth(UiScale::px(100));
        limit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        estimateRow->addWidget(limit);
        column->addLayout(estimateRow);
    };
    profitPrice_ = field(&FutuStopLossPanelState::profitPrice, "futures_tips_60", decimals);
    profitPrice_->setObjectName("futuStopLossProfitPrice");
    profitHands_ = field(&FutuStopLossPanelState::profitHands, "recordTitle_1_5", 0);
    profitHands_->setObjectName("futuStopLossProfitHands");
    section("recordTitle_2_13", profitHint_, profitPrice_, profitHands_, profitEstimate_,
            profitLimit_);
    lossPrice_ = field(&FutuStopLossPanelState::lossPrice, "futures_tips_60", decimals);
    lossPrice_->setObjectName("futuStopLossLossPrice");
    lossHands_ = field(&FutuStopLossPanelState::lossHands, "recordTitle_1_5", 0);
    lossHands_->setObjectName("futuStopLossLossHands");
    section("recordTitle_2_12", lossHint_, lossPrice_, lossHands_, lossEstimate_, lossLimit_);

    ok_ = new QPushButton(msg("ok"));
    ok_->setObjectName("futuStopLossOk");
    ok_->setFixedHeight(UiScale::px(30));
    ok_->setStyleSheet(
        "QPushButton{background:#FE7241;color:white;border:none;border-radius:4px;}");
    connect(ok_, &QPushButton::clicked, this, [this] { onLossProfitOk(); });
    column->addWidget(ok_);
    closeTips_ = label({}, SkinMgr::LightFont());
    closeTips_->setAlignment(Qt::AlignCenter);
    column->addWidget(closeTips_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(contentsMargins());
    layout->addWidget(createAnimation(BaseControl::singleBg(content)));
    initState();
    // The hints read the position and the last price afresh as they move: the bounds follow
    // the quotes that OK checks the triggers against.
    observers_.push_back(
        observe(topics::kUpdateFOrder, this, [this](const topics::CustomEventData& change) {
            if (change.tag != 0) return;
            state_.updatePLShow();
            rebuild();
        }));
    observers_.push_back(observe(topics::kAdvQuote, this, [this](StockInfo* quoted) {
        // Comparing codes first spares the catalogue lookup for other instruments. The pointer
        // test then admits only the object the catalogue returns for this code, not another one
        // with the same strCode.
        if (!quoted || quoted->strCode != state_.code() || quoted != state_.contract()) return;
        state_.updatePLShow();
        rebuild();
    }));
    // The first fill ends the constructor because rebuild() needs every label to exist, closeTips_
    // included.
    state_.updatePLShow();
    rebuild();
}

// Prices take the contract's decimals, hands digits only; every change re-estimates.
BoxRBtnInputField* FutuStopLossPanel::field(std::string FutuStopLossPanelState::*text,
                                            const char* hintKey, int decimals) {
    BoxRBtnInputField::Options options;
    options.hintText = msg(hintKey);
    options.digits = decimals;
    options.height = 30;
    // The member pointer names which of the state's four strings this field writes, so one
    // callback serves them all. The estimates must be recomputed before rebuild(), which only
    // displays what the state holds.
    options.onChanged = [this, text](const QString& typed) {
        state_.*text = typed.toStdString();
        state_.updatePLShow();
        rebuild();
    };
    return new BoxRBtnInputField(options);
}

void FutuStopLossPanel::rebuild() {
    // Writes to labels only, not to the input fields, so a quote that arrives during typing leaves
    // the typed text alone and cannot set off onChanged.
    const auto hints = state_.hints();
    lossHint_->setText(q(hints[0]));
    profitHint_->setText(q(hints[1]));
    const QString estimate = msg("futu_pl_tips_0") + ": ";
    profitEstimate_->setText(estimate + q(state_.profitEstimate));
    lossEstimate_->setText(estimate + q(state_.lossEstimate));
    // Both orders show the same bound, the position's hands: if hints[2] is "3", both labels read
    // "<= 3".
    const QString limit = "<= " + q(hints[2]);
    profitLimit_->setText(limit);
    lossLimit_->setText(limit);
    closeTips_->setText(q(state_.closeTips()));
}

void FutuStopLossPanel::onLossProfitOk() {
    auto outcome = state_.onLossProfitOk();
    if (const auto* refusal = std::get_if<FutuStopLossPanelState::Refusal>(&outcome)) {
        // The check of the placement showed its own warning.
        if (!refusal->text.empty()) GlobalDialogs::showWarnWidget(refusal->text);
        return;
    }
    const auto& confirm = std::get<FutuStopLossPanelState::Confirm>(outcome);
    std::vector<QWidget*> rows;
    for (const auto& r : confirm.rows) {
        auto* line = new QLabel;
        line->setTextFormat(Qt::RichText);
        line->setText(QString("<span style='color:%1'>%2：</span><span style='color:%3'>%4</span>")
                          .arg(SkinMgr::LightFont().name(), msg(r.captionKey).toHtmlEscaped(),
                               r.colour.value_or(SkinMgr::Font()).name(), r.value.toHtmlEscaped()));
        rows.push_back(line);
    }
    // The answer comes through a callback, by which time the popup may be destroyed; the QPointer
    // then reads null and nothing is sent.
    QPointer<FutuStopLossPanel> self(this);
    FutuTraDialog::showCDialog(rows, this, msg(confirm.titleKey)).then([self](const auto& result) {
        // The result's value is itself an optional: an empty one and false both differ from true,
        // so only an explicit yes sends the orders.
        if (!self || !result.ok() || result.value() != std::optional<bool>(true)) return;
        self->state_.send();
        self->tapCancel();
    });
}

void FutuStopLossPanel::tapCancel() {
    hide();
}

FutuStopLossPanel* FutuStopLoss::open(QWidget* context, StockInfo& stock,
                                      const std::string& positionKey) {
    auto* panel = new FutuStopLossPanel(stock, positionKey);
    // Centres on the whole window rather than on the context widget: a window of 1200 by 800 gives
    // the point (600, 400).
    const QWidget* window = context->window();
    panel->show(context, QPointF(window->width() / 2.0, window->height() / 2.0), 0, 0,
                BasePopupPanel::kCenter);
    return panel;
}

}  // namespace quillon
