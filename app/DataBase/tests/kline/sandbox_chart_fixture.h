/*
 * Connects a real main window to an in-process sandbox: the market feeds the quote gateway, and
 * the history service offers the same market's finished bars over HTTP. SetUp starts the servers,
 * then installs the network ports and writes the addresses into the window's configuration. A
 * derived fixture enters the engine's scope again, connects and subscribes, since SetUp does none
 * of this for the test itself.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/kline/chart_manager.h"
#include "app/DataBase/tests/kline/kline_test_support.h"
#include "app/NetModule/handle_msg.h"
#include "sandbox/gateway.h"
#include "sandbox/services/history/history_service.h"
#include "sandbox/services/http/http_services.h"
#include "sandbox/services/market/market_service.h"
#include "sandbox/wire.h"

namespace quillon::kline_test {

// The main window against the sandbox's quote gateway and history store, with CL.NYM in its
// catalogue and the gateway's address set; nothing is connected yet.
class SandboxCharts : public net_test::Windows {
  protected:
    static constexpr const char* kCode = "CL.NYM";

    static sandbox::MarketService::Settings marketSettings() {
        sandbox::MarketService::Settings settings;
        // Three steps close a 1-minute bar.
        settings.market.stepSeconds = 20;
        return settings;
    }
    void SetUp() override {
        gateway_ = std::make_unique<sandbox::Gateway>();
        // The services are built on one another: the market on the gateway, the history on the
        // market.
        market_ = std::make_unique<sandbox::MarketService>(*gateway_, marketSettings());
        history_ = std::make_unique<sandbox::HistoryService>(*market_);
        history_->mount(http_.server());
        // The server has to run before its base address is asked for below. A failure ends only
        // this SetUp, so a derived one must check HasFatalFailure before going on.
        ASSERT_TRUE(http_.start());
        engine_ = &open("main");
        // Lasts only until the end of SetUp; a test that uses the window's singletons has to enter
        // a scope of its own.
        engine::Engine::Scope scope(*engine_);
        engine::PortRegistry::current().install<KLineNetwork>(klineNetwork());
        engine::PortRegistry::current().install<HttpTransport>(makeClientHttpTransport());
        Config::GetInstance().set("oss", history_->configOverride(http_.baseUrl())["oss"]);
        StockData::GetInstance().addStock(std::make_unique<StockInfo>("CL", "NYM"));
        StockData::GetInstance().setLoaded(true);
        HandleMsg& handler = HandleMsg::GetInstance();
        handler.m_strGatewayIp = "127.0.0.1";
        handler.m_iGatewayPort = gateway_->port();
    }
    void TearDown() override {
        market_.reset();
        Windows::TearDown();
        http_.stop();
        // The gateway goes last, after the market that was built on it and the windows that
        // connect to it.
        gateway_.reset();
    }
    // The home page's tick: the registry's items as one subscription.
    static void subscribe() {
        // A set, so charts that share an instrument and period lead to one subscription.
        std::set<std::string> codes;
        ChartManager::GetInstance().getKlineQuote(codes);
        std::vector<KLineQuoteItem> items;
        for (const auto& code : codes)
            items.emplace_back(std::string_view(code));
        HandleMsg::GetInstance().requestAllKlineQuote(items);
    }
    // Gateway logins so far.
    int logins() const {
        int n = 0;
        for (const auto& r : gateway_->received())
            if (sandbox::opcodeOf(r.body) == 21100) ++n;
        return n;
    }

    std::unique_ptr<sandbox::Gateway> gateway_;
    std::unique_ptr<sandbox::MarketService> market_;
    std::unique_ptr<sandbox::HistoryService> history_;
    sandbox::HttpServices http_;
    engine::Engine* engine_ = nullptr;
};

}  // namespace quillon::kline_test
