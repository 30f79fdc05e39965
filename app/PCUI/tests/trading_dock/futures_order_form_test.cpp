// The order form's price kinds and checks without its widgets: the prices each kind shows per
// market, the confirmation's price line, and the inputs that get the form's message and send
// nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/quotes/added_info.h"
#include "app/DataBase/quotes/added_info_data.h"
#include "app/DataBase/quotes/advanced_quote.h"
#include "app/DataBase/trading/futures/futures_contracts.h"
#include "app/DataBase/trading/futures/futures_order_books.h"
#include "app/DataBase/trading/futures/futures_order_requests.h"
#include "app/DataBase/trading/futures/futures_placement.h"
#include "app/DataBase/trading/futures/futures_positions.h"
#include "app/DataBase/trading/futures/futures_selection.h"
#include "app/DataBase/trading/futures/futures_transfer_requests.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/DataBase/trading/futures_records.h"
#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/tests/net_test_support.h"
#include "app/PCData/remind_data.h"
#include "app/PCUI/tests/trading_dock/dock_test_support.h"
#include "app/PCUI/tests/trading_dock/sent_orders.h"
#include "app/PCUI/trading/dock/futu_condition_form.h"
#include "app/PCUI/trading/dock/futu_order_interface.h"
#include "app/PCUI/trading/dock/trading_table.h"
#include "app/generated/l10n.h"
#include "app/generated/l10n/language_switch.h"
#include "app/generated/l10n/locale_id.h"
#include "engine/core/ports.h"

namespace quillon {
namespace {

// Looks the key up in the language loaded at the moment of the call, so an expectation built with
// it follows the wording of the string table instead of fixing a phrase in the test.
std::string text(const char* key) {
    return NScrollControl::text(key).toStdString();
}

using dock_test::SentOrders;

// Runs the form against a recorder put in place of the order port. A confirmation's send() ends in
// sent_, where a test reads the fields of the order. form_ lives for the whole test, so what one
// table row writes into it stays for the next row unless the row sets it again.
class OrderForm : public net_test::Windows {
  protected:
    void SetUp() override {
        // Opened before the port and the singletons below are touched, and kept open for the whole
        // test body.
        scope_.emplace(open("main"));
        sent_ = std::make_shared<SentOrders>();
        // The registry and the fixture share this one recorder. A test can therefore read it after
        // a send, empty it, or switch its isOnline flag and have the next send see the change.
        engine::PortRegistry::current().install<FuturesOrderRequests>(sent_);
        FuturesManager& m = FuturesManager::GetInstance();
        m.brokerID = "9999";
        m.investorID = "0815";
        m.futuresLoginStatus = FuturesLoginStatus::FAccountOLogIn;
        StockData::GetInstance().setLoaded(true);
        // Sends depend on this flag: the modify test further down sets it to false, and a
        // confirmation that was still offered then returns false from send().
        FuturesPositions::GetInstance().positionsReady = true;
    }
    void TearDown() override {
        // The scope was made from the window's engine, so it is closed before the base class tears
        // the windows down.
        scope_.reset();
        Windows::TearDown();
    }
    // A quoted contract: last 3500, bid 3499, ask 3501, high 3550, low 3450.
    static StockInfo& contract(const std::string& code, const std::string& market,
                               bool option = false, bool limits = true) {
        // The catalogue takes ownership through the unique_ptr and hands back a reference to the
        // entry. The tests keep that reference and change the quote or the decimals through it.
        StockInfo& stock =
            StockData::GetInstance().addStock(std::make_unique<StockInfo>(code, market, "合约"));
        // One decimal decides which check a typed price meets: 3500.25 has two decimals and is
        // refused for that, while 3800.1 has one, passes, and is then refused for lying above the
        // limit of 3800.
        stock.iDecimal = 1;
        stock.strNType = option ? "OPTION" : "FUTURES";
        stock.isOption = option;
        // The quote is a separate object for this contract, so a test moves the market by writing
        // fPrice in place, with no effect on the other contracts.
        auto quote = std::make_shared<AdvancedQuote>();
        quote->fPrice = 3500;
        quote->fBid = 3499;
        quote->fAsk = 3501;
        quote->fHigh = 3550;
        quote->fLow = 3450;
        stock.tAdvQuote = quote;
        // With limits set to false nothing is stored, and nothing stored earlier under the same
        // code is removed. Tests that need unknown limits therefore use a code that has not been
        // given any.
        if (limits) {
            auto info = std::make_shared<H5AddedInfo>();
            // Limits are integers scaled by 1,000,000, so 3800'000'000 stands for 3800. The scaled
            // figure is beyond a signed 32-bit integer.
            info->iLimitUp = 3800'000'000;
            info->iLimitDown = 3200'000'000;
            H5FutureData::GetInstance().updateInfo(stock.strCodeMarket, info);
        }
        return stock;
    }
    // Selecting changes the shared selection, and refreshData then makes the form take the
    // contract up and recompute its prices. The kind and the hands written to form_ before the
    // call are kept, which the table tests rely on.
    FuturesOrderForm& select(StockInfo& stock) {
        FuturesSelection::GetInstance().selectStockInfo(&stock);
        form_.refreshData();
        return form_;
    }

    // Optional, so that it can be opened in SetUp and closed in TearDown at a chosen moment
    // instead of when the fixture is destroyed.
    std::optional<engine::Engine::Scope> scope_;
    std::shared_ptr<SentOrders> sent_;
    FuturesOrderForm form_;
};

// Kind 0 shows the day's high and low, 3550 and 3450, where the market line names a market price,
// and the limits 3800 and 3200 where it names the limit. Kind 1 buys at the ask 3501 and sells at
// the bid 3499, kind 2 swaps the two, and kind 3 gives the last price 3500 to both sides.
TEST_F(OrderForm, EachPriceKindShowsItsPricesPerMarket) {
    struct Case {
        const char* code;
        const char* market;
        bool option;
        int kind;
        const char* buy;
        const char* sell;
        const char* marketKey;  // the confirmation's line of a market buy
        const char* limit;      // and the limit price after it
    };
    // The market alone does not decide the limit rows: on GFEX the future si2505 shows 3550 and
    // 3450, but the option si2505C9000 shows 3800 and 3200. A new exchange rule needs a row for
    // futures and one for options.
    const Case cases[] = {
        {"m2505", "DCE", false, 0, "3550", "3450", "transactionMarketPrice", ""},
        {"rb2505", "SHF", false, 0, "3800", "3200", "limitHigh", " 3800"},
        {"sc2505", "INE", false, 0, "3800", "3200", "limitHigh", " 3800"},
        {"IF2505", "CF", false, 0, "3550", "3450", "TThostFtdcOrderPriceTypeType_G", ""},
        {"si2505", "GFEX", false, 0, "3550", "3450", "transactionMarketPrice", ""},
        {"si2505C9000", "GFEX", true, 0, "3800", "3200", "limitHigh", " 3800"},
        {"m2509", "DCE", false, 1, "3501", "3499", "transactionMarketPrice", ""},
        {"m2601", "DCE", false, 2, "3499", "3501", "transactionMarketPrice", ""},
        {"m2603", "DCE", false, 3, "3500", "3500", "transactionMarketPrice", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " kind " + std::to_string(c.kind));
        StockInfo& stock = contract(c.code, c.market, c.option);
        // Set before select(), because the refresh inside it computes showPrice from the kind in
        // force at that moment.
        form_.priceType = c.kind;
        select(stock);
        EXPECT_EQ(form_.showPrice.buy, c.buy);
        EXPECT_EQ(form_.showPrice.sell, c.sell);
        // No position row is selected in this test, and the close side then shows a placeholder
        // instead of a price.
        EXPECT_EQ(form_.showPrice.close, "--");
        // This line comes from the contract and the side, not from the form. The rows of kinds 1
        // to 3 therefore expect the market wording of DCE too, although the form itself is on
        // another kind.
        EXPECT_EQ(FutuOrderInterface::marketPriceShow(stock, true), text(c.marketKey) + c.limit);
    }
}

TEST_F(OrderForm, TypingAPriceAndClearingItSwitchKinds) {
    select(contract("m2505", "DCE"));
    // The first argument is the label that getPriceHintText gives back while this kind is in
    // force, the second is the kind.
    form_.resetPricePriceType("对手价", 1);
    EXPECT_EQ(form_.getPriceHintText(), "对手价");
    form_.strInputPrice = "3520";
    // False turns the form to kind -1, the typed price. Writing strInputPrice does not do that by
    // itself, and showPrice is recomputed by the refresh that follows.
    form_.resetDefaultPricePriceType(false);
    form_.refreshData();
    EXPECT_EQ(form_.priceType, -1);
    EXPECT_EQ(form_.showPrice.buy, "3520");
    // A typed price has no buy and sell variant: 3520 stands on both sides, whatever the bid and
    // the ask are.
    EXPECT_EQ(form_.showPrice.sell, "3520");
    EXPECT_EQ(form_.getPriceHintText(), text("inputPrice"));
    form_.strInputPrice.clear();
    // True returns the form to kind 3, the latest price. The kind and the hint have changed as
    // soon as the call returns, without a refresh in between.
    form_.resetDefaultPricePriceType(true);
    EXPECT_EQ(form_.priceType, 3);
    EXPECT_EQ(form_.getPriceHintText(), text("LatestPrice"));
    // Without limit prices a market order of SHF carries the last price.
    StockInfo& bare = contract("rb2601", "SHF", false, false);
    // The contract was built with limits set to false, so there is no limit-up to use for the buy
    // and the price falls back to the quote's 3500.
    EXPECT_DOUBLE_EQ(FuturesPlacement::getOrderStopAndProfitPrice(bare, true), 3500);
    EXPECT_TRUE(FutuOrderInterface::showMarketTipos(true, &bare));
    EXPECT_STREQ(FutuOrderInterface::marketTipsKey(&bare), "SHETips");
}

// The rows pair one bad field with otherwise good ones, so the key tells which check answered. An
// empty hands field has its own message, while 0, negatives, fractions and text share
// futuHandInvalid. 3000000000 is a whole number but exceeds 2,147,483,647, the largest signed
// 32-bit value, and gets the message for too many lots.
TEST_F(OrderForm, BadInputGetsTheFormsMessageAndSendsNothing) {
    struct Case {
        const char* name;
        const char* hands;
        const char* price;  // typed; nullptr keeps the latest price
        const char* toast;
    };
    const Case cases[] = {
        {"no hands", "", nullptr, "handEmpty"},
        {"zero hands", "0", nullptr, "futuHandInvalid"},
        {"negative hands", "-2", nullptr, "futuHandInvalid"},
        {"part of a hand", "1.5", nullptr, "futuHandInvalid"},
        {"hands not a number", "nan", nullptr, "futuHandInvalid"},
        {"more hands than the wire carries", "3000000000", nullptr, "futuHandTooMany"},
        {"zero price", "1", "0", "futuPriceInvalid"},
        {"negative price", "1", "-3500", "futuPriceInvalid"},
        {"price not a number", "1", "nan", "futuPriceInvalid"},
        {"price too precise", "1", "3500.25", "futuPriceDecimals"},
        {"price above the limit-up 3800", "1", "3800.1", "orderError_14"},
        {"price below the limit-down 3200", "1", "3000", "orderError_14"},
    };
    StockInfo& stock = contract("m2505", "DCE");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The form still holds the previous row's price and kind. Without this reset a row that
        // means the latest price would be judged on the price typed in the row before it.
        form_.priceType = 3;
        form_.strInputPrice.clear();
        if (c.price) {
            form_.strInputPrice = c.price;
            form_.resetDefaultPricePriceType(false);
        }
        form_.strHand = c.hands;
        select(stock);
        // Long and short are separate entry points, so both are pressed to show that the checks
        // hold on either side.
        for (bool isLong : {true, false}) {
            // Kept in a named variable because get_if returns a pointer into it. The pointer is
            // valid as long as this outcome lives and is not assigned again.
            auto outcome = isLong ? form_.tapLong() : form_.tapShort();
            const auto* toast = std::get_if<FuturesOrderForm::Toast>(&outcome);
            ASSERT_NE(toast, nullptr);
            EXPECT_EQ(toast->key, c.toast);
        }
    }
    // The hands are made good again, so the refusal below can be put down to the missing contract
    // and not to what the last row left in the field.
    form_.strHand = "1";
    FuturesSelection::GetInstance().clearSelect();
    form_.refreshData();
    auto none = form_.tapLong();
    ASSERT_NE(std::get_if<FuturesOrderForm::Toast>(&none), nullptr);
    EXPECT_EQ(std::get<FuturesOrderForm::Toast>(none).key, "infoNull");
    // Nothing empties the recorder during this test, so one look at the end covers the presses of
    // all the rows and the one without a contract.
    EXPECT_TRUE(sent_->orders.empty());
}

// No kind is set here: a new form starts on the latest price, which is why the line reads 3500.
// The press returns a Confirmation, and the order leaves when its send() is called, at the price
// the form shows then.
TEST_F(OrderForm, TheOrderCarriesThePriceShownAtConfirmation) {
    StockInfo& stock = contract("m2505", "DCE");
    form_.strHand = "2";
    select(stock);
    auto outcome = form_.tapLong();
    auto* confirm = std::get_if<FuturesOrderForm::Confirmation>(&outcome);
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(form_.getDialogPricerShow(true, false, false),
              text("transactionLimitPrice") + " 3500");
    // The market moves while the dialog is open; its line follows and the order takes it.
    int heard = 0;
    // The listener is called by refreshData, once for the single refresh below. This is how an
    // open dialog learns that its price line has to be read again.
    form_.resetStream([&] { ++heard; });
    // Changing the quote does not touch the form's line. The refresh after it recomputes the line,
    // and the confirmation taken before the move then sends 3510 instead of 3500.
    stock.tAdvQuote->fPrice = 3510;
    form_.refreshData();
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(form_.getDialogPricerShow(true, false, false),
              text("transactionLimitPrice") + " 3510");
    ASSERT_TRUE(confirm->send());
    ASSERT_EQ(sent_->orders.size(), 1u);
    EXPECT_DOUBLE_EQ(sent_->orders[0].LimitPrice, 3510);
    EXPECT_EQ(sent_->orders[0].Volume, 2);
    // Direction is '0' for a buy, and '1' for a sell in the tests below.
    EXPECT_EQ(sent_->orders[0].Direction, '0');
}

// A confirmation answered after the form went to another contract sends nothing: that
// contract's price is not the one confirmed for this one.
TEST_F(OrderForm, AConfirmationSendsNothingOnceTheFormWentToAnotherContract) {
    StockInfo& stock = contract("m2505", "DCE");
    StockInfo& other = contract("m2509", "DCE");
    other.tAdvQuote->fPrice = 2900;
    for (const bool isLong : {true, false}) {
        SCOPED_TRACE(isLong);
        form_.strHand = "1";
        // The previous round left the form on the other contract, so the selection is put back
        // before the next press.
        select(stock);
        auto outcome = isLong ? form_.tapLong() : form_.tapShort();
        auto* confirm = std::get_if<FuturesOrderForm::Confirmation>(&outcome);
        ASSERT_NE(confirm, nullptr);
        // The confirmation is still held while the form moves on, as when the dock changes
        // contract behind an open dialog. The confirmation must notice this itself, since nothing
        // withdraws it.
        select(other);
        EXPECT_FALSE(confirm->send());
        EXPECT_TRUE(sent_->orders.empty());
    }
}

// The limits are brought onto the tick towards the inside of the allowed range: the limit-up goes
// down, the limit-down goes up. 4034.799999 with a tick of 1 becomes 4034 and 3301.200001 becomes
// 3302. With a tick of 0.02, 560.01 becomes 560.00 and 480.01 becomes 480.02. Rounding the other
// way would give a price beyond the day's limits.
TEST_F(OrderForm, AMarketOrderWhereTheExchangeTakesNoneGoesOutAtTheConfirmedLimitOnTheTick) {
    struct Case {
        const char* code;
        const char* market;
        bool option;
        std::int64_t decimals;
        double tick;
        std::int64_t limitUp, limitDown;  // scaled by 1,000,000, off the tick
        const char* shownUp;
        const char* shownDown;
        double sentUp, sentDown;
    };
    const Case cases[] = {
        {"rb2409", "SHF", false, 0, 1, 4034'799'999, 3301'200'001, "4034", "3302", 4034, 3302},
        {"sc2409", "INE", false, 1, 0.1, 612'349'999, 501'150'001, "612.3", "501.2", 612.3, 501.2},
        {"au2409", "SHF", false, 2, 0.02, 560'010'000, 480'010'000, "560", "480.02", 560.00,
         480.02},
        {"si2409C9000", "GFEX", true, 1, 0.5, 812'340'000, 100'260'000, "812", "100.5", 812, 100.5},
        // Without a known tick the limit is only put in the instrument's decimals.
        {"ag2409", "SHF", false, 0, 0, 4034'799'999, 3301'200'001, "4035", "3301", 4035, 3301},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Built without the usual limits, because the row's own ones are stored under the same
        // code a few lines below.
        StockInfo& stock = contract(c.code, c.market, c.option, false);
        stock.iDecimal = c.decimals;
        auto info = std::make_shared<H5AddedInfo>();
        info->iLimitUp = c.limitUp;
        info->iLimitDown = c.limitDown;
        H5FutureData::GetInstance().updateInfo(stock.strCodeMarket, info);
        // A tick of 0 counts as unknown. The ag2409 row then rounds to the nearest value in its 0
        // decimals, so 4034.799999 gives 4035 and 3301.200001 gives 3301.
        FuturesContracts::GetInstance().futuContracts[c.code].priceTick = c.tick;
        form_.priceType = FuturesPlacement::kMarket;
        form_.strHand = "1";
        select(stock);
        for (const bool isLong : {true, false}) {
            SCOPED_TRACE(isLong ? "buy" : "sell");
            // Emptied for each side, so the count of one and the index 0 below speak of this press
            // and not of the buy before it.
            sent_->orders.clear();
            auto outcome = isLong ? form_.tapLong() : form_.tapShort();
            auto* confirm = std::get_if<FuturesOrderForm::Confirmation>(&outcome);
            ASSERT_NE(confirm, nullptr);
            // The second argument asks for the market wording. The line names the limit and its
            // price, so the trader confirms the figure that is sent.
            EXPECT_EQ(
                form_.getDialogPricerShow(isLong, true, false),
                text(isLong ? "limitHigh" : "limitLow") + " " + (isLong ? c.shownUp : c.shownDown));
            ASSERT_TRUE(confirm->send());
            ASSERT_EQ(sent_->orders.size(), 1u);
            const InputOrder& o = sent_->orders[0];
            // The form is on the market kind, yet the order goes out with the code of a limit
            // price. On DCE, in the stop-loss test below, the same kind goes out as '1' with a
            // price of 0.
            EXPECT_EQ(o.OrderPriceType, '2');
            // The very double a typed price of the confirmed text would give.
            EXPECT_EQ(o.LimitPrice, isLong ? c.sentUp : c.sentDown);
        }
    }
}

// ---- Cloud condition orders -----------------------------------------------------------------

class ConditionForms : public OrderForm {
  protected:
    // Of the review states tried in these tests, 2 is the one that lets stop-loss and condition
    // orders through. The base SetUp runs first because it opens the window and its scope before
    // the manager is touched.
    void SetUp() override {
        OrderForm::SetUp();
        FuturesManager::GetInstance().profitRiskTag = 2;
    }
    // Moves the same shared selection as select() does, but refreshes condition_ and not form_. A
    // test that uses both forms on a new contract has to refresh each of them.
    FuturesConditionForm& selectCondition(StockInfo& stock) {
        FuturesSelection::GetInstance().selectStockInfo(&stock);
        condition_.refreshData();
        return condition_;
    }
    // Works for forms whose tapOrder returns a FutuCloudOutcome. A confirmation or a silent
    // refusal comes back as "(none)", so a failed comparison prints a readable word instead of
    // reading through a null pointer.
    template <class Form>
    static std::string toastOf(Form& form) {
        auto outcome = form.tapOrder();
        const auto* toast = std::get_if<FutuCloudOutcome::Toast>(&outcome);
        return toast ? toast->key : std::string("(none)");
    }
    FuturesConditionForm condition_;
};

// Five kinds, three offsets and two sides make 30 sends. Kinds 1 and 2 trade their codes when the
// side changes: a buy of kind 1 carries '8' and a sell 'C', and for kind 2 it is the reverse. The
// offset must not swap them again, so a buy that closes still gets the code of a buy.
TEST_F(ConditionForms, OpponentAndQueueCodesFollowTheSideWhateverTheOffset) {
    struct Case {
        int kind;
        char buy;
        char sell;
    };
    const Case cases[] = {
        {0, '1', '1'}, {1, '8', 'C'}, {2, 'C', '8'}, {3, '4', '4'}, {-1, '2', '2'}};
    StockInfo& stock = contract("m2505", "DCE");
    for (const Case& c : cases)
        for (int offset : {0, 1, 2})
            for (bool isBuy : {true, false}) {
                SCOPED_TRACE("kind " + std::to_string(c.kind) + " offset " +
                             std::to_string(offset) + (isBuy ? " buy" : " sell"));
                selectCondition(stock);
                condition_.priceType = c.kind;
                // Kind -1 needs a price in the field or the press is refused with
                // inputPriceAndStyle. For the other kinds the field is emptied, so a price of an
                // earlier round cannot linger.
                condition_.strInputPrice = c.kind == -1 ? "3490" : "";
                condition_.directionIndex = isBuy ? 0 : 1;
                condition_.offsetIndex = offset;
                condition_.strHand = "1";
                condition_.strConditionPrice = "3510";
                // The fields above were written directly, after the refresh inside
                // selectCondition, so the form is refreshed again before the press.
                condition_.refreshData();
                auto outcome = condition_.tapOrder();
                auto* confirm = std::get_if<FutuCloudOutcome::Confirmation>(&outcome);
                ASSERT_NE(confirm, nullptr);
                ASSERT_TRUE(confirm->send());
                // The recorder is not emptied between rounds, so the order just sent is the last
                // one in the list.
                const InputOrder& sent = sent_->orders.back();
                EXPECT_EQ(sent.OrderPriceType, isBuy ? c.buy : c.sell);
                // The list index is not the code: index 0 goes out as '0', 1 as '1', but 2 as '3'.
                EXPECT_EQ(sent.OffsetFlag, offset == 0 ? '0' : offset == 1 ? '1' : '3');
                // For the kinds other than the typed one the code alone tells the price and
                // LimitPrice stays 0. The typed kind carries its 3490.
                EXPECT_DOUBLE_EQ(sent.LimitPrice, c.kind == -1 ? 3490 : 0);
                EXPECT_EQ(sent.Direction, isBuy ? '0' : '1');
                // conditionIndex is left at its initial value here, which goes out as '6'. The
                // tests below pair index 3 with '7' and index 1 with '8'.
                EXPECT_EQ(sent.ContingentCondition, '6');
                EXPECT_DOUBLE_EQ(sent.StopPrice, 3510);
                EXPECT_EQ(sent.ExchangeID, "DCE");
                // The modify dialog reads the kind back from the code.
                EXPECT_EQ(FuturesConditionForm::priceKindOf(sent.OrderPriceType, isBuy), c.kind);
            }
}

// The messages are not those of the order form in every row. Hands of 0 count as empty here, and a
// typed price that is missing, 0, negative or no number gets inputPriceAndStyle. The trigger has
// checks of its own, including the limits: 9000 lies above 3800 and 1 below 3200.
TEST_F(ConditionForms, BadInputGetsTheFormsMessageAndSendsNothing) {
    struct Case {
        const char* name;
        const char* hands;
        const char* price;  // typed; nullptr: the latest price
        const char* trigger;
        const char* toast;
    };
    const Case cases[] = {
        {"no typed price", "1", "", "3510", "inputPriceAndStyle"},
        {"zero price", "1", "0", "3510", "inputPriceAndStyle"},
        {"negative price", "1", "-3500", "3510", "inputPriceAndStyle"},
        {"price not a number", "1", "nan", "3510", "inputPriceAndStyle"},
        {"price too precise", "1", "3500.25", "3510", "futuPriceDecimals"},
        {"no hands", "", nullptr, "3510", "handEmpty"},
        {"zero hands", "0", nullptr, "3510", "handEmpty"},
        {"negative hands", "-1", nullptr, "3510", "futuHandInvalid"},
        {"part of a hand", "0.5", nullptr, "3510", "futuHandInvalid"},
        {"hands not a number", "nan", nullptr, "3510", "futuHandInvalid"},
        {"more hands than the wire carries", "3000000000", nullptr, "3510", "futuHandTooMany"},
        {"no trigger", "1", nullptr, "", "conditionNull"},
        {"zero trigger", "1", nullptr, "0", "futuPriceInvalid"},
        {"negative trigger", "1", nullptr, "-1", "futuPriceInvalid"},
        {"trigger not a number", "1", nullptr, "nan", "futuPriceInvalid"},
        {"trigger too precise", "1", nullptr, "3510.25", "futuPriceDecimals"},
        {"price below the limit-down", "1", "3000", "3510", "orderError_14"},
        {"trigger above the limit-up", "1", nullptr, "9000", "orderError_14"},
        {"trigger below the limit-down", "1", nullptr, "1", "orderError_14"},
    };
    StockInfo& stock = contract("m2505", "DCE");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        selectCondition(stock);
        // The kind is set outright for each row, -1 for a typed price and 3 for the latest, so it
        // does not depend on the row before.
        condition_.resetPricePriceType("", c.price ? -1 : 3);
        condition_.strInputPrice = c.price ? c.price : "";
        condition_.strHand = c.hands;
        condition_.strConditionPrice = c.trigger;
        condition_.refreshData();
        EXPECT_EQ(toastOf(condition_), c.toast);
    }
    // The hands and trigger of the last row are left in the form, and its trigger was refused a
    // moment ago. With no contract selected the answer is infoNull instead.
    FuturesSelection::GetInstance().clearSelect();
    condition_.refreshData();
    EXPECT_EQ(toastOf(condition_), "infoNull");
    EXPECT_TRUE(sent_->orders.empty());
}

// A parked order and a condition order leave the same form but end in different lists of the
// recorder. The test goes from one kind to the other on a single form to show what setKind resets,
// and ends with the review states that stop the press.
TEST_F(ConditionForms, ParkedOrdersNeedNoTriggerAndTheReviewGatesEverything) {
    StockInfo& stock = contract("m2505", "DCE");
    selectCondition(stock);
    condition_.strHand = "2";
    // Validity and trigger are given values that setKind(1) has to overwrite, so the checks after
    // it cannot pass by accident.
    condition_.validIndex = 0;
    condition_.strConditionPrice = "3510";
    condition_.setKind(1);
    // Parked: the trigger emptied, valid for the day.
    EXPECT_TRUE(condition_.strConditionPrice.empty());
    // Validity index 1 goes out below as TimeCondition '3', while index 0 goes out as '5'.
    EXPECT_EQ(condition_.validIndex, 1);
    condition_.resetPricePriceType("", 3);
    condition_.refreshData();
    auto outcome = condition_.tapOrder();
    auto* confirm = std::get_if<FutuCloudOutcome::Confirmation>(&outcome);
    ASSERT_NE(confirm, nullptr);
    EXPECT_TRUE(confirm->isParked);
    ASSERT_TRUE(confirm->send());
    // A parked order is recorded apart from the condition orders, and that list must stay empty.
    ASSERT_EQ(sent_->parked.size(), 1u);
    EXPECT_EQ(sent_->parked[0].Volume, 2);
    EXPECT_EQ(sent_->parked[0].TimeCondition, '3');
    EXPECT_TRUE(sent_->orders.empty());

    // A price condition order until cancelled goes with "5".
    condition_.setKind(0);
    condition_.validIndex = 0;
    condition_.strConditionPrice = "3490";
    // Index 3 of the condition list goes out as '7'.
    condition_.conditionIndex = 3;
    // Assigning to outcome replaces what confirm pointed into, so the old pointer is dropped and
    // the confirmation is fetched anew.
    outcome = condition_.tapOrder();
    ASSERT_NE(std::get_if<FutuCloudOutcome::Confirmation>(&outcome), nullptr);
    ASSERT_TRUE(std::get<FutuCloudOutcome::Confirmation>(outcome).send());
    EXPECT_EQ(sent_->orders.back().TimeCondition, '5');
    EXPECT_EQ(sent_->orders.back().ContingentCondition, '7');

    // Each of these states stops the press before a confirmation exists. The answer is Nothing and
    // not a Toast, so the caller has no message key to show.
    for (int review : {0, 1, 3, 7}) {
        FuturesManager::GetInstance().profitRiskTag = review;
        auto refused = condition_.tapOrder();
        EXPECT_NE(std::get_if<FutuCloudOutcome::Nothing>(&refused), nullptr) << review;
    }
    // The one order is the price condition sent above; the four refused presses added none.
    EXPECT_EQ(sent_->orders.size(), 1u);
}

// A sell of 3 lots whose status 'b' counts as still waiting. The tests below replace it with 'c'
// or '5' to make it triggered or cancelled. Its trigger 3490.5 has one decimal and lies on a tick
// of 0.5, so it passes both checks unchanged.
OrderRtn waitingOrder(const std::string& id) {
    OrderRtn o;
    o.OrderID = id;
    o.InstrumentID = "m2505";
    o.ExchangeID = "DCE";
    o.Direction = '1';
    o.OffsetFlag = '3';
    o.LimitPrice = 3480;
    o.Volume = 3;
    o.OrderPriceType = '2';
    o.TimeCondition = '5';
    o.ContingentCondition = '8';
    o.StopPrice = 3490.5;
    o.OrderStatus = 'b';
    o.OrderSubmitStatus = '3';
    return o;
}

// Goes the whole way round: codes of a stored order to list positions, an edit, and back to codes
// in the change request. The request repeats the fields that were not edited, so a wrong reading
// on loading would alter the order without the trader touching it.
TEST_F(ConditionForms, TheModifyDialogStartsFromTheOrderAndChangesIt) {
    StockInfo& stock = contract("m2505", "DCE");
    FuturesCommissionManager::GetInstance().addCommissionData(waitingOrder("C1"), true);
    FuturesConditionModifyForm modify;
    // An order the book no longer holds fills nothing.
    EXPECT_FALSE(modify.loadOrder(&stock, "gone"));
    ASSERT_TRUE(modify.loadOrder(&stock, "C1"));
    // Loading turns the codes back into list positions: condition '8' gives 1, validity '5' gives
    // 0, offset '3' gives 2, direction '1' gives 1, and price code '2' gives the typed kind -1.
    EXPECT_EQ(modify.conditionIndex, 1);
    EXPECT_EQ(modify.validIndex, 0);
    EXPECT_EQ(modify.offsetIndex, 2);
    EXPECT_EQ(modify.directionIndex, 1);
    EXPECT_EQ(modify.priceType, -1);
    // Prices are written with the contract's decimals, here one, so 3480 appears as 3480.0.
    EXPECT_EQ(modify.strInputPrice, "3480.0");
    EXPECT_EQ(modify.strConditionPrice, "3490.5");
    EXPECT_EQ(modify.strHand, "3");

    modify.strConditionPrice = "3495.0";
    // The order becomes a buy before kind 1 is chosen, and the code expected below is '8'. Had it
    // stayed a sell, the same kind would go out as 'C'.
    modify.directionIndex = 0;
    modify.resetPricePriceType(text("OpponentPrice"), 1);
    auto outcome = modify.tapModify();
    auto* confirm = std::get_if<FutuCloudOutcome::Confirmation>(&outcome);
    ASSERT_NE(confirm, nullptr);
    EXPECT_STREQ(confirm->titleKey, "modify_condition");
    ASSERT_TRUE(confirm->send());
    ASSERT_EQ(sent_->changes.size(), 1u);
    const UpdatePLCondReq& change = sent_->changes[0];
    EXPECT_EQ(change.OrderID, "C1");
    EXPECT_EQ(change.ActionFlag, '0');
    EXPECT_DOUBLE_EQ(change.StopPrice, 3495);
    EXPECT_EQ(change.Direction, '0');
    EXPECT_EQ(change.OffsetFlag, '3');
    EXPECT_EQ(change.OrderPriceType, '8');
    // The loaded order had a typed price of 3480. After the change to kind 1 that price must not
    // travel along, so the request carries 0.
    EXPECT_DOUBLE_EQ(change.LimitPrice, 0);
    EXPECT_EQ(change.Volume, 3);
    EXPECT_EQ(change.TimeCondition, '5');
    EXPECT_EQ(change.ContingentCondition, '8');

    // Bad input is refused here too; a change that cannot go is not dropped in silence.
    modify.strHand = "0";
    auto refused = modify.tapModify();
    ASSERT_NE(std::get_if<FutuCloudOutcome::Toast>(&refused), nullptr);
    EXPECT_EQ(std::get<FutuCloudOutcome::Toast>(refused).key, "handEmpty");
    modify.strHand = "3";
    // The press still offers a confirmation without ready positions. The refusal comes from
    // send(), and its false is what tells the caller that the change did not go.
    FuturesPositions::GetInstance().positionsReady = false;
    outcome = modify.tapModify();
    ASSERT_NE(std::get_if<FutuCloudOutcome::Confirmation>(&outcome), nullptr);
    EXPECT_FALSE(std::get<FutuCloudOutcome::Confirmation>(outcome).send());
    modify.setKind(1);
    outcome = modify.tapModify();
    ASSERT_NE(std::get_if<FutuCloudOutcome::Confirmation>(&outcome), nullptr);
    EXPECT_FALSE(std::get<FutuCloudOutcome::Confirmation>(outcome).send());
    // Still the single change sent at the start; none of the refused attempts was recorded.
    EXPECT_EQ(sent_->changes.size(), 1u);
}

// The change goes only for an order still waiting, looked up at the press and again when the
// confirmation sends: one triggered, cancelled or gone meanwhile gets nothing sent.
TEST_F(ConditionForms, TheModifyDialogSendsNothingForAnOrderNoLongerWaiting) {
    StockInfo& stock = contract("m2505", "DCE");
    FuturesCommissionManager& orders = FuturesCommissionManager::GetInstance();
    // Builds the action that replaces C1 in the book by the same order with another status. The
    // status is captured by value because the inner function runs after this call has returned.
    // The book is captured by reference.
    const auto becomes = [&orders](char status) {
        return [&orders, status] {
            OrderRtn o = waitingOrder("C1");
            o.OrderStatus = status;
            orders.addCommissionData(o, true);
        };
    };
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"triggered", becomes('c')},
        {"cancelled", becomes('5')},
        {"gone",
         [&orders] {
             orders.clearItemCommissionData();
             orders.addCommissionData(std::nullopt, true);
         }},
    };
    for (const Case& c : cases)
        for (const bool atPress : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (atPress ? " before the press" : " at the send"));
            // The round before may have left C1 changed or removed, so the book is emptied and the
            // waiting order is put in again.
            orders.clearItemCommissionData();
            orders.addCommissionData(waitingOrder("C1"), true);
            FuturesConditionModifyForm modify;
            ASSERT_TRUE(modify.loadOrder(&stock, "C1"));
            // The form was filled while the order still waited, so its fields look valid. The
            // lookup at the press is what finds the change and answers tradingRowChanged.
            if (atPress) c.change();
            auto outcome = modify.tapModify();
            if (atPress) {
                const auto* toast = std::get_if<FutuCloudOutcome::Toast>(&outcome);
                ASSERT_NE(toast, nullptr);
                EXPECT_EQ(toast->key, "tradingRowChanged");
                continue;
            }
            auto* confirm = std::get_if<FutuCloudOutcome::Confirmation>(&outcome);
            ASSERT_NE(confirm, nullptr);
            // Here the press has succeeded and the order changes behind the open confirmation. The
            // second lookup, inside send(), has to catch it.
            c.change();
            EXPECT_FALSE(confirm->send());
        }
    EXPECT_TRUE(sent_->changes.empty());
}

// One press yields a single record that holds the opening order and the orders attached to it. The
// test covers the input checks, a buy with both prices on SHF, and a sell with a take-profit alone
// on DCE, where the attached order is built differently.
TEST_F(ConditionForms, TheStopLossOpenFormChecksItsPricesAndSendsOneRecord) {
    struct Case {
        const char* name;
        const char* hands;
        const char* stop;
        const char* profit;
        const char* toast;
    };
    // A price of 0 counts as not given: 0 in both fields, or 0 beside an empty field, is answered
    // with profitNull. Hands of 0 get futuHandInvalid as in the order form, not handEmpty as in
    // the condition form.
    const Case cases[] = {
        {"no prices", "1", "", "", "profitNull"},
        {"both prices 0", "1", "0", "0", "profitNull"},
        {"a stop of 0 and no profit", "1", "0", "", "profitNull"},
        {"no hands", "", "3400", "", "handEmpty"},
        {"zero hands", "0", "3400", "", "futuHandInvalid"},
        {"negative hands", "-1", "3400", "", "futuHandInvalid"},
        {"stop not a number", "1", "nan", "", "futuPriceInvalid"},
        {"negative profit", "1", "", "-3600", "futuPriceInvalid"},
        {"profit too precise", "1", "", "3600.25", "futuPriceDecimals"},
    };
    StockInfo& stock = contract("rb2505", "SHF");
    FuturesStopLossForm form;
    // The form is a local object, yet it finds its contract through the shared selection once it
    // is refreshed in the loop.
    FuturesSelection::GetInstance().selectStockInfo(&stock);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form.strHand = c.hands;
        form.strStopPrice = c.stop;
        form.strProfitPrice = c.profit;
        form.refreshData();
        auto outcome = form.tapLong();
        const auto* toast = std::get_if<FutuCloudOutcome::Toast>(&outcome);
        ASSERT_NE(toast, nullptr);
        EXPECT_EQ(toast->key, c.toast);
    }

    // A stop-loss of a buy at or above the last price is refused by the send.
    form.strHand = "2";
    // The last price is 3500, so a stop of exactly 3500 is already reached and counts as the wrong
    // side. The press still offers a confirmation, and send() returns false.
    form.strStopPrice = "3500";
    form.strProfitPrice = "";
    auto wrongSide = form.tapLong();
    ASSERT_NE(std::get_if<FutuCloudOutcome::Confirmation>(&wrongSide), nullptr);
    EXPECT_FALSE(std::get<FutuCloudOutcome::Confirmation>(wrongSide).send());
    EXPECT_TRUE(sent_->plOrders.empty());

    // For the buy at 3500 the stop of 3400 lies below and the take-profit of 3600 above, so both
    // are accepted.
    form.strStopPrice = "3400";
    form.strProfitPrice = "3600";
    auto both = form.tapLong();
    ASSERT_NE(std::get_if<FutuCloudOutcome::Confirmation>(&both), nullptr);
    ASSERT_TRUE(std::get<FutuCloudOutcome::Confirmation>(both).send());
    ASSERT_EQ(sent_->plOrders.size(), 1u);
    const InputPLOrder& pl = sent_->plOrders[0];
    EXPECT_EQ(pl.Open.Direction, '0');
    EXPECT_EQ(pl.Open.OffsetFlag, '0');
    EXPECT_EQ(pl.Open.OrderPriceType, '2');
    EXPECT_DOUBLE_EQ(pl.Open.LimitPrice, 3500);
    EXPECT_EQ(pl.Open.Volume, 2);
    // The opening order carries condition '1'. The attached ones carry '2' for the stop and '3'
    // for the take-profit, in that order in the list.
    EXPECT_EQ(pl.Open.ContingentCondition, '1');
    ASSERT_EQ(pl.Attached.size(), 2u);
    struct Attached {
        char contingent;
        double trigger;
    };
    const Attached expected[] = {{'2', 3400}, {'3', 3600}};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const InputOrder& o = pl.Attached[i];
        EXPECT_EQ(o.ContingentCondition, expected[i].contingent);
        EXPECT_DOUBLE_EQ(o.StopPrice, expected[i].trigger);
        // It sells what the buy opened, today's position of SHF, at the limit-down price.
        EXPECT_EQ(o.Direction, '1');
        // On SHF the attached orders close with offset '3', and their price is the limit-down of
        // 3200. On DCE further down the offset is '1' and the price code '1'.
        EXPECT_EQ(o.OffsetFlag, '3');
        EXPECT_EQ(o.TimeCondition, '3');
        EXPECT_EQ(o.OrderPriceType, '2');
        EXPECT_DOUBLE_EQ(o.LimitPrice, 3200);
        EXPECT_EQ(o.ExchangeID, "SHF");
        EXPECT_EQ(o.Volume, 2);
    }

    // A sell with a take-profit alone on DCE: one attached buy at any price, until cancelled.
    StockInfo& dce = contract("m2509", "DCE");
    FuturesSelection::GetInstance().selectStockInfo(&dce);
    form.strStopPrice.clear();
    // For a sell the profit lies below the market, so 3400 is on the right side of the last price
    // 3500.
    form.strProfitPrice = "3400";
    form.resetPricePriceType("", 0);
    form.refreshData();
    auto sell = form.tapShort();
    ASSERT_NE(std::get_if<FutuCloudOutcome::Confirmation>(&sell), nullptr);
    // The confirmation says itself that this is a market order, after kind 0 was chosen above.
    EXPECT_TRUE(std::get<FutuCloudOutcome::Confirmation>(sell).isMarket);
    ASSERT_TRUE(std::get<FutuCloudOutcome::Confirmation>(sell).send());
    const InputPLOrder& taken = sent_->plOrders.back();
    EXPECT_EQ(taken.Open.OrderPriceType, '1');
    EXPECT_DOUBLE_EQ(taken.Open.LimitPrice, 0);
    // The stop field is empty, so there is one attached order and not two with a blank trigger.
    ASSERT_EQ(taken.Attached.size(), 1u);
    EXPECT_EQ(taken.Attached[0].ContingentCondition, '3');
    EXPECT_EQ(taken.Attached[0].Direction, '0');
    EXPECT_EQ(taken.Attached[0].OffsetFlag, '1');
    EXPECT_EQ(taken.Attached[0].TimeCondition, '5');
    EXPECT_EQ(taken.Attached[0].OrderPriceType, '1');

    // The review state is read at the press. The same form that has just sent two records now gets
    // Nothing.
    FuturesManager::GetInstance().profitRiskTag = 1;
    auto refused = form.tapLong();
    EXPECT_NE(std::get_if<FutuCloudOutcome::Nothing>(&refused), nullptr);
    EXPECT_EQ(sent_->plOrders.size(), 2u);
}

// The stop-loss open form sends the price its confirmation shows at the yes, as the order
// form does, and nothing when the dock has gone to another contract meanwhile.
TEST_F(ConditionForms, TheStopLossOpenFormSendsThePriceShownAtConfirmation) {
    StockInfo& stock = contract("rb2505", "SHF");
    FuturesStopLossForm form;
    FuturesSelection::GetInstance().selectStockInfo(&stock);
    form.strHand = "2";
    form.strStopPrice = "3400";
    form.refreshData();
    auto outcome = form.tapLong();
    auto* confirm = std::get_if<FutuCloudOutcome::Confirmation>(&outcome);
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(form.getDialogPricerShow(true, false), text("transactionLimitPrice") + " 3500");
    // The market moves while the dialog is open; its line follows and the order takes it.
    stock.tAdvQuote->fPrice = 3510;
    // Without this refresh the form would keep the line computed at 3500. The confirmation already
    // held then sends the refreshed 3510.
    form.refreshData();
    EXPECT_EQ(form.getDialogPricerShow(true, false), text("transactionLimitPrice") + " 3510");
    ASSERT_TRUE(confirm->send());
    ASSERT_EQ(sent_->plOrders.size(), 1u);
    EXPECT_DOUBLE_EQ(sent_->plOrders[0].Open.LimitPrice, 3510);
    EXPECT_EQ(sent_->plOrders[0].Open.InstrumentID, "rb2505");
    EXPECT_EQ(sent_->plOrders[0].Open.Volume, 2);

    // A confirmation of rb2505 after the dock selected another contract sends nothing.
    outcome = form.tapLong();
    // The new press replaced the outcome, which ended the earlier pointer, so the confirmation is
    // fetched again before the contract changes.
    confirm = std::get_if<FutuCloudOutcome::Confirmation>(&outcome);
    ASSERT_NE(confirm, nullptr);
    FuturesSelection::GetInstance().selectStockInfo(&contract("m2505", "DCE"));
    form.refreshData();
    EXPECT_FALSE(confirm->send());
    EXPECT_EQ(sent_->plOrders.size(), 1u);
}

// Typed prices go out in whole ticks of the contract: the price, the trigger prices.
TEST_F(ConditionForms, TypedPricesOffTheContractsTickAreRefused) {
    StockInfo& stock = contract("m2505", "DCE");
    // One decimal and a tick of 0.5 are separate rules. 3500.2 has one decimal and passes the
    // first, but it is 7000.4 ticks and fails the second; 3500.5 is 7001 ticks and passes both.
    FuturesContracts::GetInstance().futuContracts["m2505"].priceTick = 0.5;
    FuturesSelection::GetInstance().selectStockInfo(&stock);
    struct Case {
        const char* price;
        const char* stop;
        const char* toast;  // nullptr: the confirmation
    };
    const Case cases[] = {
        {"3500.5", "3400", nullptr},
        {"3500.2", "3400", "futuPriceTick"},
        {"", "3400.5", nullptr},
        {"", "3400.3", "futuPriceTick"},
    };
    FuturesStopLossForm form;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.price) + " / " + c.stop);
        form.strHand = "1";
        form.strInputPrice = c.price;
        // An empty price field puts the form on the latest price, a filled one on the typed kind.
        // The last two rows therefore test the stop alone.
        form.resetDefaultPricePriceType(form.strInputPrice.empty());
        form.strStopPrice = c.stop;
        form.refreshData();
        auto outcome = form.tapLong();
        const auto* toast = std::get_if<FutuCloudOutcome::Toast>(&outcome);
        if (c.toast) {
            ASSERT_NE(toast, nullptr);
            EXPECT_EQ(toast->key, c.toast);
        } else {
            EXPECT_NE(std::get_if<FutuCloudOutcome::Confirmation>(&outcome), nullptr);
        }
    }
    // The modify dialog's trigger likewise.
    FuturesCommissionManager::GetInstance().addCommissionData(waitingOrder("C1"), true);
    FuturesConditionModifyForm modify;
    ASSERT_TRUE(modify.loadOrder(&stock, "C1"));
    EXPECT_EQ(modify.strConditionPrice, "3490.5");
    // 3490.4 is 6980.8 ticks of 0.5, while the loaded 3490.5 is 6981.
    modify.strConditionPrice = "3490.4";
    auto refused = modify.tapModify();
    ASSERT_NE(std::get_if<FutuCloudOutcome::Toast>(&refused), nullptr);
    EXPECT_EQ(std::get<FutuCloudOutcome::Toast>(refused).key, "futuPriceTick");
    EXPECT_TRUE(sent_->plOrders.empty());
    EXPECT_TRUE(sent_->changes.empty());
}

// The modify dialog shows what the funds allow in the order's own contract, whatever the dock
// has selected, and does not bound a condition order, which fires later, by today's funds.
TEST_F(ConditionForms, TheModifyDialogShowsTheLotsOfTheOrdersOwnContractWithoutBoundingThem) {
    // 35000 available; a lot of m2505 takes 3500 of margin, of m2509 17500.
    StockInfo& own = contract("m2505", "DCE");
    StockInfo& docked = contract("m2509", "DCE");
    // Margin of a lot is the last price times the multiplier times the ratio: 3500 x 10 x 0.1
    // gives 3500, and with a ratio of 0.5 it gives 17500. The two contracts then allow 10 and 2
    // lots from the same funds, so a figure taken from the wrong one shows.
    for (const auto& [code, ratio] : {std::pair{"m2505", 0.1}, std::pair{"m2509", 0.5}}) {
        FContractData& row = FuturesContracts::GetInstance().futuContracts[code];
        row.InstrumentID = code;
        row.volumeMultiple = 10;
        InstrumentMarginRate rate;
        rate.InstrumentID = code;
        rate.LongMarginRatio = rate.ShortMarginRatio = ratio;
        row.marginRate = rate;
    }
    FuturesPositions::GetInstance().tradingAccount.Available = 35000;
    FuturesSelection::GetInstance().selectStockInfo(&docked);
    OrderRtn open = waitingOrder("C2");
    // Turned into an opening buy, since an order that closes is not bounded by the funds and would
    // not tell the two cases apart.
    open.OffsetFlag = '0';
    open.Direction = '0';
    open.Volume = 5;
    FuturesCommissionManager::GetInstance().addCommissionData(open, true);
    FuturesConditionModifyForm modify;
    // The contract is handed in and not read from the selection, which stands on m2509 at this
    // point.
    ASSERT_TRUE(modify.loadOrder(&own, "C2"));
    auto outcome = modify.tapModify();
    EXPECT_NE(std::get_if<FutuCloudOutcome::Confirmation>(&outcome), nullptr)
        << "5 lots of m2505 fit the funds";
    EXPECT_EQ(modify.handLongNum, "≤ 10");
    EXPECT_EQ(modify.stockInfo, &own);
    // One lot more than the 10 shown is still confirmed: the number informs and does not refuse.
    modify.strHand = "11";
    outcome = modify.tapModify();
    EXPECT_NE(std::get_if<FutuCloudOutcome::Confirmation>(&outcome), nullptr)
        << "the funds of the trigger's moment decide";
    // The dock's own form still bounds by its contract.
    select(docked);
    // 35000 over 17500 gives 2, so the shared selection and the order form were not changed by the
    // dialog.
    EXPECT_EQ(form_.longHands, 2);
}

// Orders that open now are bounded by the lots the known funds carry, 0 included; while the
// funds or the margin are unknown, and for orders that fire later or close, nothing bounds them.
TEST_F(ConditionForms, OnlyOrdersOpeningNowAreBoundedByTheFundsKnown) {
    StockInfo& stock = contract("m2605", "DCE");
    FContractData& row = FuturesContracts::GetInstance().futuContracts["m2605"];
    row.InstrumentID = "m2605";
    row.volumeMultiple = 10;
    struct Case {
        const char* name;
        bool fundsKnown;
        bool marginKnown;
        double available;
        const char* hands;
        bool orderRefused;  // the order form's and the stop-loss open form's 做多
    };
    // A lot takes 3500 of margin.
    const Case cases[] = {
        {"two lots carried, two asked", true, true, 7000, "2", false},
        {"two lots carried, three asked", true, true, 7000, "3", true},
        {"no lot carried", true, true, 100, "1", true},
        {"funds not known yet", false, true, 100, "1", false},
        {"margin not known yet", true, false, 100, "1", false},
    };
    // 7000 over 3500 carries two lots, so 2 pass and 3 are refused; 100 carries none, so even 1 is
    // refused. An unknown value must not be taken for 0, or the last two rows would be refused as
    // well.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FuturesPositions& positions = FuturesPositions::GetInstance();
        // The funds of the row before are forgotten here. positionsReady is set again right after,
        // so the rows differ in funds and margin and not in readiness.
        positions.clearSession();
        positions.positionsReady = true;
        // Skipping callTotalData is what leaves the funds unknown. The 100 in that row is then not
        // passed on at all.
        if (c.fundsKnown) {
            TradingAccount account;
            account.Available = c.available;
            positions.callTotalData(account);
        }
        // The contract row outlives the loop round, so a margin set by an earlier case has to be
        // taken away.
        row.marginRate.reset();
        if (c.marginKnown) {
            InstrumentMarginRate rate;
            rate.InstrumentID = "m2605";
            rate.LongMarginRatio = rate.ShortMarginRatio = 0.1;
            row.marginRate = rate;
        }
        // The order form and the cloud forms return different outcome types with a Toast of their
        // own, and the branch is picked at compile time. An empty string means that no message
        // came.
        const auto toastKey = [](const auto& outcome) {
            using O = std::decay_t<decltype(outcome)>;
            if constexpr (std::is_same_v<O, FuturesOrderForm::Outcome>) {
                const auto* t = std::get_if<FuturesOrderForm::Toast>(&outcome);
                return t ? t->key : std::string();
            } else {
                const auto* t = std::get_if<FutuCloudOutcome::Toast>(&outcome);
                return t ? t->key : std::string();
            }
        };
        const std::string refused = c.orderRefused ? "futuHandTooMany" : "";
        form_.strHand = c.hands;
        select(stock);
        EXPECT_EQ(toastKey(form_.tapLong()), refused);
        FuturesStopLossForm stopLoss;
        stopLoss.strHand = c.hands;
        stopLoss.strStopPrice = "3400";
        stopLoss.refreshData();
        EXPECT_EQ(toastKey(stopLoss.tapLong()), refused);
        FuturesConditionForm& condition = selectCondition(stock);
        condition.strHand = c.hands;
        condition.strConditionPrice = "3400";
        condition.resetPricePriceType("", FuturesPlacement::kLatest);
        condition.refreshData();
        // The condition form is pressed with the same hands and answers without a message in each
        // row, even where the other two refuse.
        EXPECT_EQ(toastKey(condition.tapOrder()), "");
    }
}

// A stop that fires later carries the day's far limit where the exchange takes no market
// orders; with the limits unknown it is refused, never sent at the placement's last price.
TEST_F(ConditionForms, AStopWithoutTheDaysLimitsIsRefusedWhereItMustCarryThem) {
    struct Case {
        const char* code;
        const char* market;
        bool option;
        bool limits;
        bool sent;
    };
    const Case cases[] = {
        {"rb2611", "SHF", false, false, false},      {"sc2611", "INE", false, false, false},
        {"si2611C9000", "GFEX", true, false, false}, {"rb2612", "SHF", false, true, true},
        {"m2611", "DCE", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        *sent_ = SentOrders();
        StockInfo& stock = contract(c.code, c.market, c.option, c.limits);
        // The tap must yield a confirmation in all five rows. Whether the limits are needed and
        // known is settled in send(), so the row's expectation is compared with its result.
        FuturesSelection::GetInstance().selectStockInfo(&stock);
        FuturesStopLossForm form;
        form.strHand = "1";
        form.strStopPrice = "3400";
        form.refreshData();
        auto outcome = form.tapLong();
        auto* confirm = std::get_if<FutuCloudOutcome::Confirmation>(&outcome);
        ASSERT_NE(confirm, nullptr);
        EXPECT_EQ(confirm->send(), c.sent);
        EXPECT_EQ(sent_->plOrders.size(), c.sent ? 1u : 0u);
        if (c.sent && c.limits) {
            // The stop of a buy is a sell, so its far limit is the limit-down of 3200. The DCE row
            // has no limits stored and is sent all the same, so there is no such price to compare.
            EXPECT_DOUBLE_EQ(sent_->plOrders[0].Attached[0].LimitPrice, 3200);
        }

        // A position's own stop-loss, from its dialog, likewise.
        InvestorPosition held = dock_test::longPosition(c.code, 2);
        held.ExchangeID = c.market;
        FuturesPositions::GetInstance().addPositionData(held, true);
        EXPECT_EQ(FuturesPlacement::sendFuturesOrderLossProfit(c.code, true, 1,
                                                               FPositionData::makeKey(held), 3400),
                  c.sent);
        // This way records a plain order, not a record with attached orders, so the other list is
        // counted.
        EXPECT_EQ(sent_->orders.size(), c.sent ? 1u : 0u);
    }
}

// The rates the transfer port is asked for, kept instead of sent.
class SentRates final : public FuturesTransferRequests {
  public:
    // The interface's other requests are accepted and dropped, so the list holds rate requests
    // alone.
    void send(const ReqTransfer&, bool) override {}
    void send(const QryHisTransferFlow&) override {}
    void send(const ExecOrderInsert&) override {}
    void send(const ExecOrderAction&) override {}
    // The word before the code tells the kinds of request apart, and the one list keeps the order
    // in which they were asked.
    void send(const QryOptionInstrTradeCost& r) override {
        asked.push_back("cost " + r.InstrumentID);
    }
    void send(const QryOptionInstrCommRate& r) override {
        asked.push_back("option " + r.InstrumentID);
    }
    void send(const QryInstrumentMarginRate& r) override {
        asked.push_back("margin " + r.InstrumentID);
    }
    void send(const QryInstrumentCommissionRate& r) override {
        asked.push_back("commission " + r.InstrumentID);
    }
    std::vector<std::string> asked;
};

// A contract new to the form has its rates asked once, so the lots the funds carry can be
// known: without its margin every contract read "≤ 0" whatever the funds.
TEST_F(OrderForm, ANewContractsRatesAreAskedOnceAndItsLotsFollowTheMargin) {
    auto rates = std::make_shared<SentRates>();
    // Installed before the contract is selected, because taking up a new contract is what asks for
    // the rates.
    engine::PortRegistry::current().install<FuturesTransferRequests>(rates);
    StockInfo& stock = contract("m2607", "DCE");
    StockInfo& option = contract("m2607-C-3300", "DCE", true);
    TradingAccount account;
    account.Available = 997000;
    FuturesPositions::GetInstance().callTotalData(account);
    select(stock);
    // select() has refreshed the form once already. This second refresh must leave the list at two
    // entries, or the port would be asked again with each refresh.
    form_.refreshData();
    EXPECT_EQ(rates->asked, (std::vector<std::string>{"margin m2607", "commission m2607"}));
    EXPECT_EQ(form_.handLongNum, "≤ 0");
    InstrumentMarginRate rate;
    rate.InstrumentID = "m2607";
    // The two ratios differ, so a mix-up of the sides would show in the lots.
    rate.LongMarginRatio = 0.1;
    rate.ShortMarginRatio = 0.2;
    // The multiplier enters the margin: 3500 x 10 x 0.1 gives 3500 a lot for a buy, and with 0.2
    // it gives 7000 for a sell.
    FuturesContracts::GetInstance().futuContracts["m2607"].volumeMultiple = 10;
    FuturesContracts::GetInstance().callContractInfo(rate);
    form_.refreshData();
    // 997,000 over 3,500 and over 7,000 of margin a lot.
    EXPECT_EQ(form_.handLongNum, "≤ 284");
    // 997000 over 7000 is 142.4 and is cut to 142: a part of a lot is not offered.
    EXPECT_EQ(form_.handShortNum, "≤ 142");
    rates->asked.clear();
    // An option asks for its trade cost and its option rate in place of the margin and commission
    // requests of a future.
    select(option);
    EXPECT_EQ(rates->asked, (std::vector<std::string>{"cost m2607-C-3300", "option m2607-C-3300"}));
}

// The risk confirmation's refusals and answers read in the trader's language.
TEST_F(ConditionForms, TheRiskConfirmationsWarningsUseTheirTextsInTheLanguageShown) {
    // Declared before the subscription that writes into it, so it is destroyed after it.
    std::vector<std::string> warned;
    engine::Subscription heard = NotifyCenter::GetInstance().observeRaw(
        topics::kAddRemindInfo, [&warned](const NotifyData& d) {
            // any_cast needs the exact type that was published, a shared pointer to RemindData;
            // another type would throw.
            warned.push_back(std::any_cast<std::shared_ptr<RemindData>>(d)->strMsg);
        });
    intl::applyLanguage(0);
    const auto english = [](const char* key) { return S().messageByName(key).toStdString(); };
    // Makes sure that the switch took effect. If the key still gave the Chinese text, the
    // comparisons below would prove nothing about the language.
    ASSERT_NE(english("futuAuthKey_5"), "请登录手机端，完成损盈单/条件单风险通知书");
    struct Case {
        int tag;
        const char* refusal;  // of a stop-loss or condition order
        const char* answer;   // when the broker reports the state
    };
    // State 2 lets the trader through and has just an answer, 0 and 1 refuse and have no answer,
    // and 3 has both. A null pointer means that no warning may appear.
    const Case cases[] = {{0, "futuAuthKey_5", nullptr},
                          {1, "futuAuthKey_0", nullptr},
                          {2, nullptr, "futuAuthKey_1"},
                          {3, "futuAuthKey_3", "futuAuthKey_2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        warned.clear();
        FuturesManager::GetInstance().profitRiskTag = c.tag;
        // The verdict and the warning come from the same call: it returns true exactly in the row
        // that has no refusal text.
        EXPECT_EQ(FuturesSelection::GetInstance().judgeFutuProfitRisk(), c.refusal == nullptr);
        EXPECT_EQ(warned, c.refusal ? std::vector<std::string>{english(c.refusal)}
                                    : std::vector<std::string>{});
        // Emptied again, so the warning of the refusal is not counted as the answer to the
        // reported state.
        warned.clear();
        FuturesManager::GetInstance().callAuthStatus(c.tag);
        EXPECT_EQ(warned, c.answer ? std::vector<std::string>{english(c.answer)}
                                   : std::vector<std::string>{});
    }
    intl::applyLanguage(1);
}

// An order confirmed while the futures channel is down is refused on the spot and said so,
// of every kind: nothing is logged as sent and no overlay waits for a reply.
TEST_F(ConditionForms, AnOrderConfirmedWhileTheChannelIsDownIsToldNotSent) {
    // The warning below is compared with a fixed Chinese sentence, so this locale has to be loaded
    // first.
    S::load(intl::supportedLocales()[1]);
    std::vector<std::string> warned;
    engine::Subscription heard = NotifyCenter::GetInstance().observeRaw(
        topics::kAddRemindInfo, [&warned](const NotifyData& d) {
            warned.push_back(std::any_cast<std::shared_ptr<RemindData>>(d)->strMsg);
        });
    StockInfo& stock = contract("m2609", "DCE");
    form_.strHand = "1";
    select(stock);
    FuturesStopLossForm stopLoss;
    stopLoss.strHand = "1";
    stopLoss.strStopPrice = "3400";
    stopLoss.refreshData();
    FuturesConditionForm& condition = selectCondition(stock);
    condition.strHand = "1";
    condition.strConditionPrice = "3400";
    condition.resetPricePriceType("", FuturesPlacement::kLatest);
    // The confirmations are made while the channel is still up. This places the loss of the
    // connection between the press and the yes.
    auto open = form_.tapLong();
    auto stop = stopLoss.tapLong();
    auto triggered = condition.tapOrder();
    // Switching to parked empties the trigger field, yet the condition order confirmed just before
    // still goes out at the end.
    condition.setKind(1);
    auto parked = condition.tapOrder();
    // The four send functions are gathered under one type, so the opening, stop-loss, condition
    // and parked orders go through the same checks.
    const std::vector<std::function<bool()>> sends{
        std::get<FuturesOrderForm::Confirmation>(open).send,
        std::get<FutuCloudOutcome::Confirmation>(stop).send,
        std::get<FutuCloudOutcome::Confirmation>(triggered).send,
        std::get<FutuCloudOutcome::Confirmation>(parked).send};
    sent_->isOnline = false;
    for (std::size_t i = 0; i < sends.size(); ++i) {
        SCOPED_TRACE(i);
        // Emptied before each send, so the comparison also shows that the warning comes once and
        // not twice.
        warned.clear();
        EXPECT_FALSE(sends[i]());
        EXPECT_EQ(warned, std::vector<std::string>{"期货服务连接中断，订单未发送，请稍后再试"});
    }
    EXPECT_TRUE(sent_->orders.empty());
    EXPECT_TRUE(sent_->plOrders.empty());
    EXPECT_TRUE(sent_->parked.empty());
    // Back online, the same confirmations go out.
    sent_->isOnline = true;
    // A refused send does not use the confirmation up: the same functions are called again and now
    // return true.
    for (const auto& send : sends)
        EXPECT_TRUE(send());
    // One order for each of the four confirmations, counted over the three lists, so none was kept
    // from the failed round and sent twice.
    EXPECT_EQ(sent_->orders.size() + sent_->plOrders.size() + sent_->parked.size(), 4u);
}

}  // namespace
}  // namespace quillon
