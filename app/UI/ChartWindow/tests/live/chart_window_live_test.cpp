// A chart body over the sandbox: history over HTTP and first and real-time bars from the quote
// gateway through the real socket library; every real-time bar repaints the canvas.
#include <gtest/gtest.h>

#include <QWidget>
#include <set>
#include <string>
#include <vector>

#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/kline/chart_manager.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/DataBase/tests/kline/kline_test_support.h"
#include "app/NetModule/handle_msg.h"
#include "app/PCData/NetModule/socket_helper.h"
#include "app/UI/ChartWindow/chart_canvases.h"
#include "app/UI/ChartWindow/chart_window.h"
#include "app/UI/ChartWindow/kline_candle_widget.h"
#include "app/UI/ChartWindow/my_custom_paint.h"
#include "app/UI/Indicator/kline_indicator_chart.h"
#include "engine/core/engine_window.h"
#include "engine/tests/engine_test_util.h"
#include "sandbox/gateway.h"
#include "sandbox/services/history/history_service.h"
#include "sandbox/services/http/http_services.h"
#include "sandbox/services/market/market_service.h"
#include "sandbox/wire.h"

namespace quillon::kline_test {
namespace {

using engine::testing::pumpUntil;
constexpr const char* kCode = "CL.NYM";

sandbox::MarketService::Settings marketSettings() {
    sandbox::MarketService::Settings settings;
    settings.market.stepSeconds = 20;
    return settings;
}

class ChartWindowLive : public net_test::Windows {
  protected:
    void SetUp() override {
        gateway_ = std::make_unique<sandbox::Gateway>();
        market_ = std::make_unique<sandbox::MarketService>(*gateway_, marketSettings());
        history_ = std::make_unique<sandbox::HistoryService>(*market_);
        history_->mount(http_.server());
        ASSERT_TRUE(http_.start());
        engine_ = &open("main");
        engine::Engine::Scope scope(*engine_);
        engine::PortRegistry::current().install<KLineNetwork>(klineNetwork());
        engine::PortRegistry::current().install<HttpTransport>(makeClientHttpTransport());
        Config::GetInstance().set("oss", history_->configOverride(http_.baseUrl())["oss"]);
        StockData::GetInstance().addStock(std::make_unique<StockInfo>("CL", "NYM"));
        StockData::GetInstance().setLoaded(true);
        HandleMsg& handler = HandleMsg::GetInstance();
        handler.m_strGatewayIp = "127.0.0.1";
        handler.m_iGatewayPort = gateway_->port();
        chart_ = ChartManager::GetInstance().chartAt(0);
        installIndicatorManager(*chart_);
        ChartCanvases::GetInstance().install(*chart_);
        handler.connectGateway();
    }
    void TearDown() override {
        market_.reset();
        Windows::TearDown();
        http_.stop();
        gateway_.reset();
    }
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
    KLineParse* chart_ = nullptr;
};

TEST_F(ChartWindowLive, TheCanvasRepaintsWhenARealTimeBarArrives) {
    ASSERT_TRUE(pumpUntil([&] { return logins() > 0; }));
    ChartWindow* body = nullptr;
    {
        engine::Engine::Scope scope(*engine_);
        ASSERT_EQ(SocketHelper::m_eQuoteSocketState(), SocketState::eSocketState_connected);
        chart_->eQuoteType = QuoteType::QuoteType_MINUTE;
        ChartManager::GetInstance().setStockInfo(chart_, StockData::GetInstance().getStock(kCode));
        engine_->window().resize(800, 500);
        engine_->window().show();
        body = new ChartWindow(*chart_, &engine_->window());
        body->setGeometry(0, 0, 800, 500);
        body->show();
        std::set<std::string> codes;
        ChartManager::GetInstance().getKlineQuote(codes);
        std::vector<KLineQuoteItem> items;
        for (const auto& code : codes)
            items.emplace_back(std::string_view(code));
        HandleMsg::GetInstance().requestAllKlineQuote(items);
    }
    ASSERT_TRUE(pumpUntil([&] { return chart_->bLoadFinish && chart_->bFirstKLine; },
                          std::chrono::seconds(15)));
    EXPECT_EQ(chart_->fChartWidth, 800);
    ASSERT_FALSE(chart_->vtDrawNode.empty());
    // The newest bar is on the canvas.
    EXPECT_EQ(chart_->vtDrawNode.back(), chart_->vtKLineNode.size() - 1);

    const MyCustomPaint* paint = body->candle()->customPaint();
    for (int tick = 0; tick < 3; ++tick) {
        SCOPED_TRACE(tick);
        const std::uint64_t marks = paint->markCount();
        const KLineNode before = chart_->vtKLineNode.back();
        market_->step();
        ASSERT_TRUE(pumpUntil([&] {
            const KLineNode& now = chart_->vtKLineNode.back();
            return now.iTime != before.iTime || now.fClose != before.fClose ||
                   now.iVolume != before.iVolume;
        })) << "no real-time bar arrived";
        // The frame of the new bar is painted, at the latest at the end of the cap's interval.
        ASSERT_TRUE(
            pumpUntil([&] { return paint->markCount() > marks && !paint->hasTrailingRepaint(); }));
        EXPECT_EQ(chart_->vtDrawNode.back(), chart_->vtKLineNode.size() - 1);
    }
}

}  // namespace
}  // namespace quillon::kline_test
