// The order form's price kinds and checks without its widgets: the prices each kind shows per
// market, the confirmation's price line, and the inputs that get the form's message and send
// nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/quotes/added_info.h"
#include "app/DataBase/quotes/added_info_data.h"
#include "app/DataBase/quotes/advanced_quote.h"
#include "app/DataBase/trading/futures/futures_order_requests.h"
#include "app/DataBase/trading/futures/futures_placement.h"
#include "app/DataBase/trading/futures/futures_positions.h"
#include "app/DataBase/trading/futures/futures_selection.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/DataBase/trading/futures_records.h"
#include "app/NetModule/tests/net_test_support.h"
#include "app/PCUI/tests/trading_dock/sent_orders.h"
#include "app/PCUI/trading/dock/futu_order_interface.h"
#include "app/PCUI/trading/dock/trading_table.h"
#include "engine/core/ports.h"

namespace quillon {
namespace {

std::string text(const char* key) {
    return NScrollControl::text(key).toStdString();
}

using dock_test::SentOrders;

class OrderForm : public net_test::Windows {
  protected:
    void SetUp() override {
        scope_.emplace(open("main"));
        sent_ = std::make_shared<SentOrders>();
        engine::PortRegistry::current().install<FuturesOrderRequests>(sent_);
        FuturesManager& m = FuturesManager::GetInstance();
        m.brokerID = "9999";
        m.investorID = "0815";
        m.futuresLoginStatus = FuturesLoginStatus::FAccountOLogIn;
        StockData::GetInstance().setLoaded(true);
        FuturesPositions::GetInstance().positionsReady = true;
    }
    void TearDown() override {
        scope_.reset();
        Windows::TearDown();
    }
    // A quoted contract: last 3500, bid 3499, ask 3501, high 3550, low 3450.
    static StockInfo& contract(const std::string& code, const std::string& market,
                               bool option = false, bool limits = true) {
        StockInfo& stock =
            StockData::GetInstance().addStock(std::make_unique<StockInfo>(code, market, "合约"));
        stock.iDecimal = 1;
        stock.strNType = option ? "OPTION" : "FUTURES";
        stock.isOption = option;
        auto quote = std::make_shared<AdvancedQuote>();
        quote->fPrice = 3500;
        quote->fBid = 3499;
        quote->fAsk = 3501;
        quote->fHigh = 3550;
        quote->fLow = 3450;
        stock.tAdvQuote = quote;
        if (limits) {
            auto info = std::make_shared<H5AddedInfo>();
            info->iLimitUp = 3800'000'000;
            info->iLimitDown = 3200'000'000;
            H5FutureData::GetInstance().updateInfo(stock.strCodeMarket, info);
        }
        return stock;
    }
    FuturesOrderForm& select(StockInfo& stock) {
        FuturesSelection::GetInstance().selectStockInfo(&stock);
        form_.refreshData();
        return form_;
    }

    std::optional<engine::Engine::Scope> scope_;
    std::shared_ptr<SentOrders> sent_;
    FuturesOrderForm form_;
};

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
        form_.priceType = c.kind;
        select(stock);
        EXPECT_EQ(form_.showPrice.buy, c.buy);
        EXPECT_EQ(form_.showPrice.sell, c.sell);
        EXPECT_EQ(form_.showPrice.close, "--");
        EXPECT_EQ(FutuOrderInterface::marketPriceShow(stock, true), text(c.marketKey) + c.limit);
    }
}

TEST_F(OrderForm, TypingAPriceAndClearingItSwitchKinds) {
    select(contract("m2505", "DCE"));
    form_.resetPricePriceType("对手价", 1);
    EXPECT_EQ(form_.getPriceHintText(), "对手价");
    form_.strInputPrice = "3520";
    form_.resetDefaultPricePriceType(false);
    form_.refreshData();
    EXPECT_EQ(form_.priceType, -1);
    EXPECT_EQ(form_.showPrice.buy, "3520");
    EXPECT_EQ(form_.showPrice.sell, "3520");
    EXPECT_EQ(form_.getPriceHintText(), text("inputPrice"));
    form_.strInputPrice.clear();
    form_.resetDefaultPricePriceType(true);
    EXPECT_EQ(form_.priceType, 3);
    EXPECT_EQ(form_.getPriceHintText(), text("LatestPrice"));
    // Without limit prices a market order of SHF carries the last price.
    StockInfo& bare = contract("rb2601", "SHF", false, false);
    EXPECT_DOUBLE_EQ(FuturesPlacement::getOrderStopAndProfitPrice(bare, true), 3500);
    EXPECT_TRUE(FutuOrderInterface::showMarketTipos(true, &bare));
    EXPECT_STREQ(FutuOrderInterface::marketTipsKey(&bare), "SHETips");
}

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
    };
    StockInfo& stock = contract("m2505", "DCE");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form_.priceType = 3;
        form_.strInputPrice.clear();
        if (c.price) {
            form_.strInputPrice = c.price;
            form_.resetDefaultPricePriceType(false);
        }
        form_.strHand = c.hands;
        select(stock);
        for (bool isLong : {true, false}) {
            auto outcome = isLong ? form_.tapLong() : form_.tapShort();
            const auto* toast = std::get_if<FuturesOrderForm::Toast>(&outcome);
            ASSERT_NE(toast, nullptr);
            EXPECT_EQ(toast->key, c.toast);
        }
    }
    form_.strHand = "1";
    FuturesSelection::GetInstance().clearSelect();
    form_.refreshData();
    auto none = form_.tapLong();
    ASSERT_NE(std::get_if<FuturesOrderForm::Toast>(&none), nullptr);
    EXPECT_EQ(std::get<FuturesOrderForm::Toast>(none).key, "infoNull");
    EXPECT_TRUE(sent_->orders.empty());
}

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
    form_.resetStream([&] { ++heard; });
    stock.tAdvQuote->fPrice = 3510;
    form_.refreshData();
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(form_.getDialogPricerShow(true, false, false),
              text("transactionLimitPrice") + " 3510");
    ASSERT_TRUE(confirm->send());
    ASSERT_EQ(sent_->orders.size(), 1u);
    EXPECT_DOUBLE_EQ(sent_->orders[0].LimitPrice, 3510);
    EXPECT_EQ(sent_->orders[0].Volume, 2);
    EXPECT_EQ(sent_->orders[0].Direction, '0');
}

}  // namespace
}  // namespace quillon
