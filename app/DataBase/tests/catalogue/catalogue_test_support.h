/*
 * Gives the catalogue tests a window of their own and a small symbol file to load into it. The
 * fixture creates an engine, enters its scope, points the configuration URLs at a made-up host and
 * installs scripted HTTP; a test then queues answers, calls the catalogue and looks at its
 * instruments or at the requests sent. The free functions build the symbol file as JSON, which a
 * test may extend before compressing it into the form the catalogue parses. Answers have to be
 * queued before the call that asks for them.
 */
#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/DataBase/catalogue/stock_data.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/config.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/tests/support/fake_http.h"
#include "app/PCData/user_default.h"
#include "app/packages/multi_window/multi_window.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/tests/engine_test_util.h"
#include "sandbox/services/catalogue/catalogue_generator.h"

namespace quillon::catalogue_test {

using Json = nlohmann::ordered_json;

// A window with its own writable directory; HTTP answers come from a script.
class CatalogueWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        // The engine is created and entered first, so the set-up calls below already run inside
        // its scope.
        engine_ = &engine::Application::instance()->createEngine({.key = "main", .index = 0});
        scope_ = std::make_unique<engine::Engine::Scope>(*engine_);
        GlobalStartup::setWritablePath(dir_.path().toStdString());
        UserDefault::Init();
        MultiWindow::init({});
        // Each URL ends in its own key, which is what answer() and requestsFor() match on.
        for (const char* key :
             {"StockList", "sortMatch", "updateCodeName", "FutuRecode", "FutuNight", "futuTip"})
            Config::GetInstance().set(key, std::string("http://files.test/") + key);
        // Each scripted answer serves one request; a request with none gets no response at all.
        http_ = testing::FakeHttp::install();
    }
    // The scope was built on the engine, so it ends before the engine is deleted. The last drain
    // handles events still queued at that point, so they are not left for the next test.
    void TearDown() override {
        scope_.reset();
        delete engine_;
        engine::testing::drainEvents();
    }

    // Copies the text byte for byte, for answers sent as plain JSON; symbol files go through
    // gzipped() instead.
    static std::vector<std::uint8_t> bytes(const std::string& text) {
        return {text.begin(), text.end()};
    }
    // The key must be one of those set in SetUp(), without the slash. Any status and body may be
    // scripted, and the body is moved into the script.
    void answer(const std::string& key, int status, std::vector<std::uint8_t> body) {
        http_->script.push_back({"/" + key, HttpTransport::Answer{status, std::move(body)}, true});
    }
    // Counts requests sent so far, answered or not. The slash in the comparison makes the whole
    // last path part match: "Tip" does not count a request for "/futuTip".
    int requestsFor(const std::string& key) const {
        int n = 0;
        for (const auto& sent : http_->sent)
            if (sent.request.url.ends_with("/" + key)) ++n;
        return n;
    }
    StockData& data() { return StockData::GetInstance(); }
    // The code keys a search for the keyword lists, in order.
    std::vector<std::string> searchKeys(const std::string& keyword) {
        std::vector<StockInfo*> result;
        data().sortList(result, keyword);
        std::vector<std::string> out;
        for (const StockInfo* s : result)
            out.push_back(s->strCodeMarket);
        return out;
    }
    // A missing key fails the test without stopping it and yields a blank record, so that callers
    // can go on reading fields without a null check.
    StockInfo& stock(const std::string& key) {
        StockInfo* found = data().getStock(key);
        EXPECT_TRUE(found) << key;
        // Shared by all calls in the process: a write through the returned reference would still
        // be there at the next missing key.
        static StockInfo none;
        return found ? *found : none;
    }

    // Outlives TearDown(), since members are destroyed after it; the directory is removed with the
    // fixture.
    QTemporaryDir dir_;
    // Owned here and deleted by hand in TearDown(), after scope_ has been reset.
    engine::Engine* engine_ = nullptr;
    std::unique_ptr<engine::Engine::Scope> scope_;
    std::shared_ptr<testing::FakeHttp> http_;
};

// The code comes before the name in the parameters but after it in the JSON. Only these four
// fields are written; callers add the optional ones.
inline Json instrument(const char* m, const char* c, const char* n, const char* t) {
    return Json{{"m", m}, {"n", n}, {"c", c}, {"t", t}};
}

// A small symbol file: two categories, twins, a type no show-list names, an exchange missing
// from "all_exchange", optional fields left out or of the wrong type.
inline Json fixtureDocument() {
    // The order of the pushes is the file order, which category lists follow: rb2410 comes before
    // rb888.
    Json stocks = Json::array();
    Json rb = instrument("SHF", "rb2410", "螺纹钢2410", "FUTURES");
    rb["d"] = 0;
    rb["tr"] = 1;
    // Indexes into the "subclass" names of a show-list: under 上期所, 2 is 钢材 and 0 is 黑色.
    rb["s"] = {2, 0};
    stocks.push_back(rb);
    Json main = instrument("SHF", "rb888", "螺纹钢主连", "FUTURES");
    main["d"] = 0;
    main["s"] = {0, 2};
    stocks.push_back(main);
    Json sr = instrument("CZC", "SR405", "白糖405", "FUTURES");
    sr["tr"] = "1";  // text, not the integer 1
    sr["s"] = {1};
    stocks.push_back(sr);
    stocks.push_back(instrument("CZC", "SR000", "白糖指数", "FUTURES"));
    Json td = instrument("ICBCM", "Au(T+D)", "黄金T+D", "METAL");
    // A null "e" reads as no event, whereas the twin below has one. Both share the key
    // "Au(T+D).ICBCM"; the first becomes the main record and the second is reached through its
    // vtSameKey.
    td["e"] = nullptr;
    stocks.push_back(td);
    Json twin = instrument("ICBCM", "Au(T+D)", "黄金T+D", "FUTURES_GOODS");
    twin["e"] = 1;
    stocks.push_back(twin);
    stocks.push_back(instrument("SHF", "rb2410-spread", "螺纹价差", "SPREAD"));  // unlisted type
    stocks.push_back(instrument("XXX", "Q1", "无名", "FUTURES"));  // exchange not listed
    Json usdjpy = instrument("FX", "USDJPY", "美元日元", "FOREX");
    usdjpy["r"] = "JPY";
    stocks.push_back(usdjpy);
    stocks.push_back(instrument("FX", "EURUSD", "欧元美元", "FOREX"));
    // Without "c" there is no code to build a key from.
    stocks.push_back(Json{{"n", "no code"}});
    stocks.push_back(instrument("SH", "600519", "贵州茅台", "STOCK"));
    // An "exchange" entry joins market and type, so "SHF-FUTURES" takes in rb2410 and rb888 but
    // not the SPREAD instrument of the same market. 主力 and 夜盘 name no exchange and so match
    // nothing by this rule.
    Json types = Json::array({Json{{"name", "国内期货"},
                                   {"recommand", {"rb888.SHF"}},
                                   {"list",
                                    {Json{{"showname", "主力"},
                                          {"icon", ""},
                                          {"exchange", Json::array()},
                                          {"subclass", {"黑色", "农产品", "钢材"}}},
                                     Json{{"showname", "夜盘"},
                                          {"icon", ""},
                                          {"exchange", Json::array()},
                                          {"subclass", Json::array()}},
                                     Json{{"showname", "上期所"},
                                          {"icon", "x"},
                                          {"exchange", {"SHF-FUTURES"}},
                                          {"subclass", {"黑色", "农产品", "钢材"}}},
                                     Json{{"showname", "郑商所"},
                                          {"icon", "x"},
                                          {"exchange", {"CZC-FUTURES"}},
                                          {"subclass", {"黑色", "农产品"}}}}}},
                              Json{{"name", "其他"},
                                   {"recommand", Json::array()},
                                   {"list",
                                    {Json{{"showname", "银行T+D"},
                                          {"icon", ""},
                                          {"exchange", {"ICBCM-METAL", "ICBCM-FUTURES_GOODS"}},
                                          {"subclass", Json::array()}},
                                     Json{{"showname", "外汇"},
                                          {"icon", ""},
                                          {"exchange", {"FX-FOREX"}},
                                          {"subclass", Json::array()}},
                                     Json{{"showname", "股票"},
                                          {"icon", ""},
                                          {"exchange", {"SH-STOCK"}},
                                          {"subclass", Json::array()}}}}}});
    Json exchanges = Json::array();
    for (auto [cn, name] : {std::pair{"上期所", "SHF"},
                            {"郑商所", "CZC"},
                            {"工商银行", "ICBCM"},
                            {"外汇", "FX"},
                            {"上交所", "SH"}})
        exchanges.push_back(Json{{"cn", cn}, {"name", name}});
    return Json{
        {"sim", Json::array({Json{{"index", 0}, {"name", "期货"}, {"data", Json::array()}}})},
        {"all_type", types},
        {"all_exchange", exchanges},
        {"curexchange", {{"JPY", "USDJPY.FX"}, {"EUR", "EURUSD.FX"}}},
        {"all_stock", stocks}};
}

inline std::vector<std::uint8_t> gzipped(const Json& document) {
    return sandbox::gzipBytes(document.dump());
}

}  // namespace quillon::catalogue_test
