/*
 * Gives the quote list tests a window, a small catalogue and an HTTP transport that records
 * requests instead of sending them. QuoteListWindow opens the engine scope and installs that
 * transport; a test then loads a catalogue, calls a store and answers the recorded request by its
 * index. Tests that want real HTTP call wireHttpClient after SetUp, which wires the application's
 * services into the current engine.
 */
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/quotes/data_http.h"
#include "app/DataBase/quotes/global_market_data.h"
#include "app/DataBase/quotes/relate_data.h"
#include "app/DataBase/quotes/tc_point_data.h"
#include "app/NetModule/apis.h"
#include "app/NetModule/tests/net_test_support.h"
#include "app/PCData/config.h"
#include "app/PCData/tests/support/fake_http.h"
#include "app/root/window_wiring.h"
#include "engine/core/engine.h"
#include "engine/core/ports.h"
#include "sandbox/services/catalogue/catalogue_generator.h"

namespace quillon::quotelist_test {

using Json = nlohmann::ordered_json;
using engine::testing::pumpUntil;
using net_test::Posts;

inline std::vector<std::uint8_t> bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// The stores' requests over the application's HTTP client, as a window wires them; `answered`
// counts the answers after the stores have handled them.
inline void wireHttpClient(std::shared_ptr<int> answered = nullptr) {
    // Requires a current engine, so a window scope must already be open.
    installWindowServices(engine::Engine::requireCurrent());
    // Comes after the window services, so that counting applies to the client they install.
    // Without a counter this step is skipped.
    if (answered) testing::CountingHttp::install(std::move(answered));
}

// The code keys of the instruments, in order.
inline std::vector<std::string> codes(const std::vector<StockInfo*>& stocks) {
    std::vector<std::string> out;
    for (const StockInfo* one : stocks)
        out.push_back(one->strCodeMarket);
    return out;
}

// The code also serves as the name. `s` is left out when no subclass is given; its numbers line up
// with positions in the subclass names of the show-lists, so the 1 of rb2410 is 黑色系.
inline Json stockItem(const char* market, const char* code, const char* type,
                      std::vector<int> subclass = {}) {
    Json item = {{"m", market}, {"n", code}, {"c", code}, {"t", type}, {"d", 2}};
    if (!subclass.empty()) item["s"] = subclass;
    return item;
}

inline Json showList(const char* name, std::vector<std::string> exchange,
                     std::vector<std::string> subclass = {}) {
    return Json{{"showname", name}, {"icon", ""}, {"exchange", exchange}, {"subclass", subclass}};
}

// A small symbol file: domestic futures, domestic options by exchange and one FX list.
inline Json fixtureDocument() {
    // An exchange entry joins market and type: SHF-FUTURES stands for items with `m` SHF and `t`
    // FUTURES. 主力 and 中金所 name no exchange.
    const Json types = Json::array(
        {Json{{"name", "国内期货"},
              {"recommand", Json::array()},
              {"list",
               {showList("主力", {}, {"贵金属", "黑色系"}),
                showList("上期所", {"SHF-FUTURES"}, {"贵金属", "黑色系"}),
                showList("大商所", {"DCE-FUTURES"}, {"农产品", "黑色系"})}}},
         Json{{"name", "国内期权"},
              {"recommand", Json::array()},
              {"list",
               {showList("中金所", {}), showList("大商所", {"DCE-OPTION"}, {"豆类", "玉米"}),
                showList("上期所", {"SHF-OPTION", "INE-OPTION"}, {"有色", "能源"})}}},
         Json{{"name", "外汇"},
              {"recommand", Json::array()},
              {"list", {showList("全部", {"FX-FOREX"})}}}});
    Json exchanges = Json::array();
    // Spelling out std::pair once lets the loop deduce its element type; the other braced pairs
    // are converted to it.
    for (const auto& [cn, name] : {std::pair{"上期所", "SHF"},
                                   {"上期能源", "INE"},
                                   {"大商所", "DCE"},
                                   {"外汇", "FX"},
                                   {"上交所", "SH"}})
        exchanges.push_back(Json{{"cn", cn}, {"name", name}});
    // ag2406 occurs twice on SHF, as SPOT and as FUTURES, so market and code alone do not tell
    // these two apart. No show-list names the market of 000300.
    const Json stocks = Json::array({
        stockItem("SHF", "au2406", "FUTURES", {0}),
        stockItem("SHF", "au2408", "FUTURES", {0}),
        stockItem("SHF", "rb2410", "FUTURES", {1}),
        stockItem("SHF", "au888", "FUTURES", {0}),
        stockItem("SHF", "ag2406", "SPOT"),
        stockItem("SHF", "ag2406", "FUTURES", {0}),
        stockItem("DCE", "a2405", "FUTURES", {0}),
        stockItem("DCE", "i2409", "FUTURES", {1}),
        stockItem("DCE", "m2409-C-3300", "OPTION", {0}),
        stockItem("DCE", "c2409-C-2400", "OPTION", {1}),
        stockItem("DCE", "m2409-P-3300", "OPTION", {0}),
        stockItem("SHF", "cu2408C78000", "OPTION", {0}),
        stockItem("INE", "sc2409C600", "OPTION", {1}),
        stockItem("FX", "EURUSD", "FOREX"),
        stockItem("FX", "USDJPY", "FOREX"),
        stockItem("SH", "000300", "INDEX"),
    });
    return Json{{"sim", Json::array()},
                {"all_type", types},
                {"all_exchange", exchanges},
                {"all_stock", stocks}};
}

// One main window whose catalogue holds the fixture; the stores' requests wait in `sent_`
// until the test answers them.
class QuoteListWindow : public net_test::Windows {
  protected:
    void SetUp() override {
        // Must come before the next line, which installs into the port registry of the current
        // engine.
        scope_.emplace(open("main"));
        engine::PortRegistry::current().install<HttpTransport>(fakeHttp_);
        // The catalogue's own files have no address here: only the stores' requests are sent.
        for (const char* key :
             {"StockList", "sortMatch", "updateCodeName", "FutuRecode", "FutuNight", "futuTip"})
            Config::GetInstance().set(key, std::string());
    }
    void TearDown() override {
        // Recorded requests are dropped while the window is still open; its scope closes next, and
        // the base class cleans up last.
        sent_.clear();
        scope_.reset();
        Windows::TearDown();
    }

    // Compresses the document first, because parseSymbleList is given the symbol file in gzip
    // form. A refused document fails the test.
    void loadCatalogue(const Json& document = fixtureDocument()) {
        ASSERT_TRUE(
            StockData::GetInstance().parseSymbleList(sandbox::gzipBytes(document.dump()), false));
    }
    static void configure(std::initializer_list<std::pair<const char*, const char*>> keys) {
        for (const auto& [key, value] : keys)
            Config::GetInstance().set(key, std::string(value));
    }
    static GlobalMarketData& model() { return GlobalMarketData::GetInstance(); }
    // An unknown key is recorded as a failure, yet the null pointer is still returned, so
    // dereference the result only for keys the loaded catalogue holds.
    StockInfo* stock(const std::string& key) {
        StockInfo* found = StockData::GetInstance().getStock(key);
        EXPECT_TRUE(found) << key;
        return found;
    }
    // Answers the n-th request sent so far.
    void reply(std::size_t n, int status, const std::string& body) {
        // `n` starts at 0, and after sent_.clear() the next request is number 0 again.
        ASSERT_LT(n, sent_.size());
        fakeHttp_->reply(n, status, body);
    }

    std::optional<engine::Engine::Scope> scope_;
    const std::shared_ptr<testing::FakeHttp> fakeHttp_ = std::make_shared<testing::FakeHttp>();
    // A reference into fakeHttp_, which therefore has to be declared, and so initialised, before
    // it.
    std::vector<testing::FakeHttp::Sent>& sent_ = fakeHttp_->sent;
};

}  // namespace quillon::quotelist_test
