// The dock's forms in their host: the default contracts they open on, the contract picker, the
// redraws a quote costs, the marks of tables with new entries and the titles in the language
// of the moment.
#include <gtest/gtest.h>

#include <QPushButton>
#include <memory>
#include <optional>
#include <string>

#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/quotes/advanced_quote.h"
#include "app/DataBase/trading/futures/futures_contracts.h"
#include "app/DataBase/trading/futures/futures_positions.h"
#include "app/DataBase/trading/futures/futures_selection.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/events/topics.h"
#include "app/NetModule/tests/net_test_support.h"
#include "app/PCData/global_files.h"
#include "app/PCUI/trading/dock/futures_dock.h"
#include "app/PCUI/trading/dock/futures_order_panel.h"
#include "app/UI/common/inputs/box_input_fields.h"
#include "engine/core/engine_window.h"

namespace quillon {
namespace {

class DockForms : public net_test::Windows {
  protected:
    void SetUp() override {
        engine::Engine& e = open("main");
        engine::Engine::Scope scope(e);
        e.window().resize(1600, 900);
        StockData::GetInstance().setLoaded(true);
        FuturesManager::GetInstance().futuresLoginStatus = FuturesLoginStatus::FAccountOLogIn;
    }
    engine::Engine& window() { return *engines_.front(); }

    struct Listed {
        bool tradable = true;
        bool listed = true;
        bool main = false;
        bool option = false;
    };
    // An instrument of the Zhengzhou market as the catalogue lists it, in the broker's list or
    // not.
    static StockInfo& czc(const std::string& code, Listed how) {
        StockData& catalogue = StockData::GetInstance();
        StockInfo& stock = catalogue.addStock(std::make_unique<StockInfo>(code, "CZC", code));
        stock.strNType = how.option ? "OPTION" : "FUTURES";
        stock.isOption = how.option;
        stock.isTradable = how.tradable;
        stock.isMain = how.main;
        stock.tAdvQuote = std::make_shared<AdvancedQuote>();
        stock.tAdvQuote->fPrice = 5800;
        catalogue.mapMarket["CZC"].strCode = "CZC";
        catalogue.mapMarket["CZC"].vtStock.push_back(&stock);
        if (how.listed) {
            FContractData row;
            row.InstrumentID = code;
            row.ExchangeID = "CZCE";
            row.volumeMultiple = 5;
            row.priceTick = 2;
            (how.option ? FuturesContracts::GetInstance().optionContracts
                        : FuturesContracts::GetInstance().futuContracts)[code] = row;
        }
        return stock;
    }
    static FuturesOrderPanel* orderForm(QWidget& host) {
        return dynamic_cast<FuturesOrderPanel*>(host.findChild<QWidget*>("futuresOrderPanel"));
    }
};

TEST_F(DockForms, TheOrderFormsOpenOnTheFirstFittingZhengzhouContracts) {
    engine::Engine::Scope scope(window());
    // Each of the first ones misses one condition of the default.
    czc("SR409", {.tradable = false, .main = true});
    czc("SR410", {.main = false});
    czc("SR411", {.listed = false, .main = true});
    czc("SR409C6500", {.tradable = false, .option = true});
    czc("SR409C6600", {.listed = false, .option = true});
    StockInfo& future = czc("TA409", {.main = true});
    StockInfo& option = czc("TA409C5800", {.option = true});
    czc("MA409", {.main = true});
    FuturesSelection& s = FuturesSelection::GetInstance();
    {
        FuturesFuncPanel forms(&window().window());
        EXPECT_EQ(s.selFutuStockInfo, future.strCodeMarket);
        EXPECT_EQ(s.selOptionStockInfo, option.strCodeMarket);
        EXPECT_EQ(s.tempQuoteCodes.size(), 2u);
        EXPECT_TRUE(s.tempQuoteCodes.contains(future.strCodeMarket));
        EXPECT_TRUE(s.tempQuoteCodes.contains(option.strCodeMarket));
        ASSERT_NE(orderForm(forms), nullptr);
        EXPECT_EQ(orderForm(forms)->codeField()->text(), "TA409");
        EXPECT_TRUE(orderForm(forms)->longButton()->text().startsWith("5800"));
        // The options mode shows its own default.
        s.switchOptions(true);
        EXPECT_EQ(orderForm(forms)->codeField()->text(), "TA409C5800");
        s.switchOptions(false);
    }
    // A contract the user chose stays chosen at the next set-up.
    StockInfo& chosen = czc("MA410", {});
    s.selectStockInfo(&chosen);
    FuturesFuncPanel again(&window().window());
    EXPECT_EQ(s.selFutuStockInfo, chosen.strCodeMarket);
    EXPECT_EQ(orderForm(again)->codeField()->text(), "MA410");
}

TEST_F(DockForms, WithoutTheZhengzhouMarketNoContractIsChosen) {
    engine::Engine::Scope scope(window());
    FuturesSelection& s = FuturesSelection::GetInstance();
    EXPECT_FALSE(s.judgeCache());
    EXPECT_TRUE(s.selFutuStockInfo.empty());
    StockData::GetInstance().mapMarket["CZC"].strCode = "CZC";
    EXPECT_FALSE(s.judgeCache());
    FuturesFuncPanel forms(&window().window());
    EXPECT_EQ(orderForm(forms)->codeField()->text(), "");
    EXPECT_EQ(orderForm(forms)->limitLine()->text().count("--"), 2);
}

TEST_F(DockForms, AContractListThatArrivesAfterTheLoginGivesTheDefault) {
    engine::Engine::Scope scope(window());
    StockInfo& future = czc("TA409", {.listed = false, .main = true});
    FuturesFuncPanel forms(&window().window());
    EXPECT_EQ(orderForm(forms)->codeField()->text(), "");
    // The list kept from an earlier run is read first.
    const std::string list =
        "InstrumentID,ExchangeID,ExchangeInstID,InstrumentName,ProductClass,"
        "VolumeMultiple,PriceTick,ProductID\nTA409,CZCE,TA409,PTA409,1,5,2,TA\n";
    GlobalFiles::SaveToFile(
        std::span(reinterpret_cast<const std::uint8_t*>(list.data()), list.size()), "futu.csv");
    FuturesContracts::GetInstance().downloadFile();
    EXPECT_EQ(FuturesSelection::GetInstance().selFutuStockInfo, future.strCodeMarket);
    EXPECT_EQ(orderForm(forms)->codeField()->text(), "TA409");
}

}  // namespace
}  // namespace quillon
