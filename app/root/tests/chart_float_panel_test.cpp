// A chart window as the main window opens it: its own engine in the process running the entry
// routine, its root reporting its subscription sets to the main window, its own receive queue in
// the socket library, and the main window's operations; closing it gives the queue back.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/kline/chart_manager.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/DataBase/quotes/quote_subscribe.h"
#include "app/DataBase/tests/windows/windows_test_support.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/NetModule/socket_helper.h"
#include "app/PCUI/chart/chart_float_panel.h"
#include "app/PCUI/chart/chart_panel_master.h"
#include "app/PCUI/shell/caption_panel.h"
#include "app/packages/multi_window/data_event.h"
#include "app/root/main_pc.h"
#include "app/root/my_app.h"
#include "sandbox/gateway.h"
#include "sandbox/services/market/market_bodies.h"
#include "sandbox/services/market/market_simulator.h"

namespace quillon {
namespace {

using engine::Engine;
using engine::testing::pumpUntil;
using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

bool hasItemOf(const std::vector<std::string>& items, const std::string& code) {
    return std::any_of(items.begin(), items.end(),
                       [&](const std::string& i) { return i.rfind(code, 0) == 0; });
}

class ChartFloatPanelTest : public windows_test::ChartWindowsBase {
  protected:
    void SetUp() override {
        dir_.emplace();
        const std::string path = dir_->path().toStdString();
        // The main window as the manager tests start it; a chart window runs the entry routine.
        engine::Application::instance()->setEngineStart([path](Engine& e) {
            Engine::Scope scope(e);
            GlobalStartup::setWritablePath(path);
            if (e.key() == "main") {
                TargetPlatform::GetInstance().setKind(TargetPlatform::Kind::linux);
                MultiWindow::init(e.arguments());
                UserDefault::Init();
                return;
            }
            appMain(e.arguments());
        });
        main_ = &engine::Application::instance()->createEngine({.key = "main"});
    }
    void TearDown() override {
        {
            Engine::Scope scope(*main_);
            SocketHelper::unregistMsgPacket(2);
            SocketHelper::freeClientSocket(SocketHelper::kQuoteSocketId);
            SocketHelper::clearMsgPacket(SocketHelper::kQuoteSocketId);
        }
        ChartWindowsBase::TearDown();
    }
    ChartFloatPanel* rootOf(Engine& chart) {
        auto* app = dynamic_cast<MyApp*>(chart.rootWidget());
        return app ? dynamic_cast<ChartFloatPanel*>(app->home()) : nullptr;
    }
    Engine& openChart() {
        auto opened = createWindow();
        EXPECT_TRUE(opened.ok() && opened.value());
        Engine* chart = engineOf("chart2");
        EXPECT_TRUE(chart);
        EXPECT_TRUE(pumpUntil([&] { return rootOf(*chart) != nullptr; }));
        return *chart;
    }
    // The chart window's catalogue gets an instrument and is ready; one chart shows it.
    StockInfo* loadWithInstrument(Engine& chart) {
        Engine::Scope scope(chart);
        StockData::GetInstance().setLoaded(true);
        StockInfo* stock =
            &StockData::GetInstance().addStock(std::make_unique<StockInfo>("CL", "NYM", "原油"));
        post(topics::kFinishSymbolList);
        post(topics::kOpenStockInfo, stock);
        return stock;
    }
    MultiWindow* windowInMain() {
        Engine::Scope scope(*main_);
        return manager().findWindow("chart2");
    }
};

TEST_F(ChartFloatPanelTest, TheWindowReportsItsSetsToTheMainWindowWhichJoinsThemUntilItCloses) {
    Engine& chart = openChart();
    ChartFloatPanel* root = rootOf(chart);
    ASSERT_NE(root, nullptr);
    {
        Engine::Scope scope(chart);
        EXPECT_FALSE(root->isLoaded());
        EXPECT_EQ(CaptionPanel::strTitle(), "澜策（分屏2）");
    }
    loadWithInstrument(chart);
    {
        Engine::Scope scope(chart);
        EXPECT_TRUE(root->isLoaded());
        EXPECT_NE(root->findChild<ChartPanelMaster*>("chartPanelMaster"), nullptr);
    }
    // Within a report or two the main window holds the chart window's sets.
    ASSERT_TRUE(pumpUntil(
        [&] {
            MultiWindow* w = windowInMain();
            return w && hasItemOf(w->klineQuoteCodes, "CL.NYM") &&
                   hasItemOf(w->shortQuoteCodes, "CL.NYM");
        },
        4000ms));
    {
        Engine::Scope scope(*main_);
        EXPECT_TRUE(QuoteSubscribeRegistry::GetInstance().joinShort().contains("CL.NYM"));
        EXPECT_TRUE(hasItemOf(QuoteSubscribeRegistry::GetInstance().joinKline().items(), "CL.NYM"));
    }
    chart.close();
    ASSERT_TRUE(pumpUntil([&] { return windowInMain() == nullptr; }));
    Engine::Scope scope(*main_);
    EXPECT_FALSE(QuoteSubscribeRegistry::GetInstance().joinShort().contains("CL.NYM"));
}

TEST_F(ChartFloatPanelTest, QuotesReachTheWindowThroughItsOwnReceiveQueue) {
    sandbox::GatewaySettings settings;
    settings.keyMode = sandbox::KeyMode::OnAccept;
    sandbox::Gateway gateway(settings);
    {
        Engine::Scope scope(*main_);
        SocketHelper::createClientSocket(SocketHelper::kQuoteSocketId, "127.0.0.1", gateway.port(),
                                         {});
    }
    Engine& chart = openChart();
    StockInfo* stock = loadWithInstrument(chart);
    // Once the connection is up a pushed short quote is copied into the window's queue.
    sandbox::SimQuote quote;
    quote.codeMarket = "CL.NYM";
    quote.last = 81230000;
    quote.prevClose = 80000000;
    int heard = 0;
    engine::Subscription observer;
    {
        Engine::Scope scope(chart);
        observer = observe(topics::kShortQuote, [&](StockInfo* s) { heard += s == stock; });
    }
    ASSERT_TRUE(pumpUntil(
        [&] {
            gateway.sendToAll(sandbox::market::shortQuoteBody(quote));
            std::this_thread::sleep_for(20ms);
            return heard > 0;
        },
        5000ms))
        << "no short quote reached the chart window";
    Engine::Scope scope(chart);
    EXPECT_GT(stock->tShortQuote.iCurPrice, 0);
}

TEST_F(ChartFloatPanelTest, TheMainWindowsReconnectReloadsTheWindowsCharts) {
    Engine& chart = openChart();
    ChartFloatPanel* root = rootOf(chart);
    ASSERT_NE(root, nullptr);
    StockInfo* stock = loadWithInstrument(chart);
    Engine::Scope scope(chart);
    std::vector<KLineParse*> reloaded;
    auto heard = observe(topics::kReconnect, [&](KLineParse* c) { reloaded.push_back(c); });
    DataEvent event;
    event.type = DataEventType::user;
    event.from = "main";
    event.data = engine::EncodableValue(Json{{"op", "reconnect"}}.dump());
    root->onWindowEvent(event);
    ASSERT_FALSE(reloaded.empty());
    for (KLineParse* c : reloaded)
        EXPECT_EQ(c->pStockInfo, stock);
}

TEST_F(ChartFloatPanelTest, OnlyTheMainWindowsMessagesAreCarriedOutAndCloseChildClosesLater) {
    Engine& chart = openChart();
    ChartFloatPanel* root = rootOf(chart);
    ASSERT_NE(root, nullptr);
    const auto message = [](const char* from, const std::string& op) {
        DataEvent event;
        event.type = DataEventType::user;
        event.from = from;
        event.data = engine::EncodableValue(Json{{"op", op}}.dump());
        return event;
    };
    {
        Engine::Scope scope(chart);
        MultiWindow::current()->isClosed = true;
        root->onWindowEvent(message("chart3", "restore"));
        EXPECT_TRUE(MultiWindow::current()->isClosed);
        root->onWindowEvent(message("main", "restore"));
        EXPECT_FALSE(MultiWindow::current()->isClosed);
        root->onWindowEvent(message("chart3", "closeChild"));
    }
    engine::testing::wait(200);
    ASSERT_NE(engineOf("chart2"), nullptr);
    {
        Engine::Scope scope(chart);
        root->onWindowEvent(message("main", "closeChild"));
    }
    EXPECT_NE(engineOf("chart2"), nullptr);
    ASSERT_TRUE(pumpUntil([&] { return engineOf("chart2") == nullptr; }, 3000ms));
}

}  // namespace
}  // namespace quillon
