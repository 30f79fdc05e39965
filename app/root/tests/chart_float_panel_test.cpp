// A chart window as the main window opens it: its own engine in the process running the entry
// routine, its root reporting its subscription sets to the main window, its own receive queue in
// the socket library, and the main window's operations; closing it gives the queue back.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <cmath>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/kline/chart_manager.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/DataBase/quotes/quote_subscribe.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/DataBase/tests/windows/windows_test_support.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/DataBase/trading/simulated/simulated_manager.h"
#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/handle_msg_quote.h"
#include "app/PCData/NetModule/msg_packet.h"
#include "app/PCData/NetModule/socket_helper.h"
#include "app/PCData/font.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/global_startup.h"
#include "app/PCUI/chart/chart_float_panel.h"
#include "app/PCUI/chart/chart_panel_master.h"
#include "app/PCUI/chart/popups/chart_menu_panel.h"
#include "app/PCUI/home/home_page.h"
#include "app/PCUI/home/home_subscribe.h"
#include "app/PCUI/shell/caption_panel.h"
#include "app/UI/ChartWindow/Painter/candle_painter.h"
#include "app/UI/ChartWindow/Painter/cross_painter.h"
#include "app/UI/ChartWindow/chart_viewport.h"
#include "app/UI/Indicator/IndicatorData/Setting/indicator_temp_data.h"
#include "app/UI/common/dialogs/remind_panel.h"
#include "app/packages/multi_window/data_event.h"
#include "app/packages/window_size/platform_window.h"
#include "app/root/main_pc.h"
#include "app/root/my_app.h"
#include "engine/core/engine_window.h"
#include "sandbox/gateway.h"
#include "sandbox/services/market/market_bodies.h"
#include "sandbox/services/market/market_simulator.h"

namespace quillon {
namespace {

using engine::Engine;
using engine::testing::pumpUntil;
using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

// Compares the beginning only, because an item may carry more text after its code. A longer code
// with the same beginning would match as well.
bool hasItemOf(const std::vector<std::string>& items, const std::string& code) {
    return std::any_of(items.begin(), items.end(),
                       [&](const std::string& i) { return i.rfind(code, 0) == 0; });
}

// The full-quote subscriptions the main window sends, as the bytes of their messages.
class AdvQuoteBytes final : public SubscriptionGateway {
  public:
    void sendShortQuote(const std::vector<std::string>&) override {}
    void sendAdvQuote(const std::vector<std::string>& codes) override {
        // Builds the real message without sending it and keeps one entry per call, so a test can
        // check both the number of messages and their bytes.
        sent.push_back(HandleMsgQuote::buildAdvQuote(codes).getUint8Content());
    }
    void sendKlineQuote(const std::vector<KLineQuoteItem>&) override {}
    void sendLongShort(const std::vector<std::string>&) override {}
    bool tradeConnected() override { return false; }
    std::vector<std::vector<std::uint8_t>> sent;
};

// A full-quote registrant of the main window itself.
class MainWindowAdvQuote final : public BaseAdvQuoteSubscribe {
  public:
    void getAdvQuote(CodeSet& codes) override { codes.insert("GC.CMX"); }
};

// The main window's side of a visitor's login request, counted.
class CountingVisitorLogin final : public VisitorLoginRequest {
  public:
    // Counts and does nothing else, so the user state stays as the test set it.
    void setVisitorLogin() override { ++asked; }
    int asked = 0;
};

// Runs a main window and its chart windows as engines of one process. Code that uses a singleton
// therefore has to enter the scope of the engine it means, which is why the tests open and close
// scopes so often.
class ChartFloatPanelTest : public windows_test::ChartWindowsBase {
  protected:
    void SetUp() override {
        dir_.emplace();
        const std::string path = dir_->path().toStdString();
        // The main window as the manager tests start it; a chart window runs the entry routine.
        engine::Application::instance()->setEngineStart([path](Engine& e) {
            Engine::Scope scope(e);
            GlobalStartup::setWritablePath(path);
            // The main engine gets only the platform kind, the window list and the stored
            // defaults, not the whole entry routine, so no home page is built; chart windows go on
            // to appMain().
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
            // The scope ends before the base class tears down, so no scope of the main engine is
            // left open while the engines go. The socket and its queued messages are dropped so
            // that the next test does not meet them.
            Engine::Scope scope(*main_);
            SocketHelper::unregistMsgPacket(2);
            SocketHelper::freeClientSocket(SocketHelper::kQuoteSocketId);
            SocketHelper::clearMsgPacket(SocketHelper::kQuoteSocketId);
        }
        ChartWindowsBase::TearDown();
    }
    ChartFloatPanel* rootOf(Engine& chart) {
        // Null until the window's root is built and its home is a chart panel, so it doubles as
        // the condition to wait for after opening a window.
        auto* app = dynamic_cast<MyApp*>(chart.rootWidget());
        return app ? dynamic_cast<ChartFloatPanel*>(app->home()) : nullptr;
    }
    // Returns once the root exists, which is before the instrument list is there. The checks are
    // EXPECTs because an ASSERT cannot be used in a function that returns a value.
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
        // The catalogue is marked loaded and holds the instrument before the posts: the first
        // tells the window that its list is ready, and the second opens the chart on the stock.
        // The returned pointer still belongs to the catalogue.
        StockData::GetInstance().setLoaded(true);
        StockInfo* stock =
            &StockData::GetInstance().addStock(std::make_unique<StockInfo>("CL", "NYM", "原油"));
        post(topics::kFinishSymbolList);
        post(topics::kOpenStockInfo, stock);
        return stock;
    }
    MultiWindow* windowInMain() {
        // Looked up anew at each call, because the entry disappears when the window closes; null
        // means that the main window no longer lists it.
        Engine::Scope scope(*main_);
        return manager().findWindow("chart2");
    }
};

// Follows one instrument all the way: shown in the chart window, reported to the main window,
// joined into the main window's own subscription sets, and gone from them after the close.
TEST_F(ChartFloatPanelTest, TheWindowReportsItsSetsToTheMainWindowWhichJoinsThemUntilItCloses) {
    Engine& chart = openChart();
    ChartFloatPanel* root = rootOf(chart);
    ASSERT_NE(root, nullptr);
    {
        Engine::Scope scope(chart);
        // Opening the window is not enough to load it; only the finished instrument list in
        // loadWithInstrument() does that.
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
        // The registry belongs to the main window, so it is read in that scope. Finding the code
        // here shows that the reported sets take part in the join and are not merely stored with
        // the window.
        Engine::Scope scope(*main_);
        EXPECT_TRUE(QuoteSubscribeRegistry::GetInstance().joinShort().contains("CL.NYM"));
        EXPECT_TRUE(hasItemOf(QuoteSubscribeRegistry::GetInstance().joinKline().items(), "CL.NYM"));
    }
    chart.close();
    ASSERT_TRUE(pumpUntil([&] { return windowInMain() == nullptr; }));
    Engine::Scope scope(*main_);
    EXPECT_FALSE(QuoteSubscribeRegistry::GetInstance().joinShort().contains("CL.NYM"));
}

TEST_F(ChartFloatPanelTest, TheWindowLoadsTheLastUsedIndicatorSettingsWhenItsCatalogueIsThere) {
    Engine& chart = openChart();
    {
        Engine::Scope scope(chart);
        EXPECT_TRUE(IndicatorTempData::GetInstance().mapTemp.empty());
        // Written while the settings in memory are still empty, so the later comparison can
        // succeed only if the window reads the file once its catalogue is ready.
        ASSERT_TRUE(IndicatorTempData::saveToFile(R"({"3":[{"period":7}]})"));
    }
    loadWithInstrument(chart);
    Engine::Scope scope(chart);
    EXPECT_EQ(IndicatorTempData::GetInstance().mapTemp.dump(), R"({"3":[{"period":7}]})");
}

TEST_F(ChartFloatPanelTest, TheWindowsFullQuotesJoinTheMainWindowsFullQuoteSubscription) {
    Engine& chart = openChart();
    loadWithInstrument(chart);
    // Returns a copy taken inside the main window's scope, so the result can still be used after
    // the scope has ended.
    const auto reported = [&] {
        Engine::Scope scope(*main_);
        const auto& windows = manager().mapWindow();
        return windows.empty() ? std::vector<std::string>{} : windows.front().advQuoteCodes;
    };
    // The report comes on the chart window's own schedule, so the test waits for it before it
    // installs the recorder and asks for the subscription.
    ASSERT_TRUE(pumpUntil([&] { return !reported().empty(); }, 4000ms));
    EXPECT_EQ(reported(), std::vector<std::string>{"CL.NYM"});
    Engine::Scope scope(*main_);
    auto gateway = std::make_shared<AdvQuoteBytes>();
    engine::PortRegistry::current().install<SubscriptionGateway>(gateway);
    // An interval setting of 1 is what becomes the 1000 ms in the expected message.
    SettingData::GetInstance().quoteInterval2 = 1;
    MainWindowAdvQuote own;
    // Registers the main window's own request, so that the join has one code from each window to
    // combine.
    own.constract();
    HomeSubscribe::setAdvQuoteSubscribe(false);
    // Opcode 10003, 1000 ms, the chart window's "CL.NYM", then the main window's "GC.CMX".
    const std::vector<std::uint8_t> joined = {0x13, 0x27, 0xE8, 0x03, 0x00, 0x00, 0x02, 0x00,
                                              0x06, 0x00, 'C',  'L',  '.',  'N',  'Y',  'M',
                                              0x06, 0x00, 'G',  'C',  '.',  'C',  'M',  'X'};
    // One message has to carry both windows' codes; a message per window would give a count of
    // two.
    ASSERT_EQ(gateway->sent.size(), 1u);
    EXPECT_EQ(gateway->sent.front(), joined);
    // Taken off the registry while the object still exists, as it is a local of this test.
    own.release();
}

// The loading overlay of a chart window, recorded.
struct LoadingSteps final : DialogPresenter {
    void showToast(const QString&) override {}
    void showToastWidget(const QString&, const std::optional<std::string>&) override {}
    // Only the texts are kept. Dismissals are ignored, so an overlay that has already gone can
    // still be checked.
    void showLoading(const QString& text, bool) override { shown.push_back(text.toStdString()); }
    void dismissLoading() override {}
    void showSuccess(const QString&) override {}
    void showDialog(DialogRequest, std::function<void(std::optional<bool>)>) override {}
    std::vector<std::string> shown;
};

TEST_F(ChartFloatPanelTest, SavingShowsTheWindowsLoadingAndSigningOutClosesThem) {
    Engine& chart = openChart();
    auto loading = std::make_shared<LoadingSteps>();
    {
        Engine::Scope scope(chart);
        // Set in the chart window's scope, so the recorder sees that window's overlay and not one
        // of the main window.
        GlobalDialogs::setDialogPresenter(loading);
    }
    bool saved = false;
    {
        Engine::Scope scope(*main_);
        HomePage::closeToSave([&] { saved = true; });
    }
    // Two windows are involved and either may finish first, so the wait covers both the main
    // window's callback and the chart window's overlay.
    ASSERT_TRUE(pumpUntil([&] { return saved && !loading->shown.empty(); }, 3000ms));
    // The chart window reads Simplified Chinese, as the terminal starts.
    EXPECT_EQ(loading->shown, std::vector<std::string>{"加载中..."});
    {
        Engine::Scope scope(*main_);
        // The sign-out runs in the main window, yet the chart window has to close as a result,
        // which the wait below observes.
        HomePage::exitClean(true);
    }
    EXPECT_TRUE(pumpUntil([&] { return engineOf("chart2") == nullptr; }, 3000ms))
        << "the chart window stayed after the sign-out";
}

TEST_F(ChartFloatPanelTest, QuotesReachTheWindowThroughItsOwnReceiveQueue) {
    sandbox::GatewaySettings settings;
    settings.keyMode = sandbox::KeyMode::OnAccept;
    sandbox::Gateway gateway(settings);
    {
        Engine::Scope scope(*main_);
        // Only the main window opens the connection. The chart window gets its quotes from copies
        // in its own queue, which is what this test is about.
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
        // Compares pointers, so a quote for another instrument, or for another window's copy of
        // the same code, is not counted.
        observer = observe(topics::kShortQuote, [&](StockInfo* s) { heard += s == stock; });
    }
    // Sends again on each turn, because a quote pushed before the connection and the window's
    // queue are ready would be lost. The short sleep keeps the loop from flooding the socket.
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

// A chart window lays itself out at the interface scale stored for the application, as the
// main window does at its home page, in both skins; one opened after the stored scale changed
// (the restart that applies it opens the windows again) takes the new one.
TEST_F(ChartFloatPanelTest, TheWindowTakesTheApplicationsScaleAndANewOneOpensAtTheNextScale) {
    struct Case {
        // The stored setting is an index, not a factor: 1 stands for 125 % and 2 for 150 %. No
        // value means that nothing is stored and the window uses 100 %.
        std::optional<int> stored;
        double scale;
        int skin;
    };
    // The case without a stored scale has to come first, because the later ones write the key and
    // nothing here removes it again.
    const Case cases[] = {{std::nullopt, 1.0, 0}, {2, 1.5, 0}, {2, 1.5, 1}, {1, 1.25, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale << " skin " << c.skin);
        {
            Engine::Scope scope(*main_);
            if (c.stored) {
                ASSERT_TRUE(UserDefault::SetIntForKey("globalScale", *c.stored));
            }
            ASSERT_TRUE(UserDefault::SetStringForKey("setting", Json{{"skin", c.skin}}.dump()));
        }
        Engine& chart = openChart();
        loadWithInstrument(chart);
        ChartFloatPanel* root = rootOf(chart);
        ASSERT_NE(root, nullptr);
        ASSERT_TRUE(pumpUntil([&] { return root->isLoaded(); }));
        {
            Engine::Scope scope(chart);
            EXPECT_DOUBLE_EQ(GlobalStartup::sGlobalScale(), c.scale);
            // The font follows the scale as well: 13 becomes 19.5 at 150 % and 16.25 at 125 %.
            EXPECT_DOUBLE_EQ(Font::DEFAULT_FONT_SIZE(), 13 * c.scale);
            const auto* caption = root->findChild<QWidget*>("captionPanel");
            ASSERT_NE(caption, nullptr);
            // A widget's height is a whole number while the scaled height may be a fraction, so
            // the expected value is rounded before the comparison.
            EXPECT_EQ(caption->height(), std::lround(CaptionPanel::Height()));
            EXPECT_GT(caption->height(), 0);
            const QString dir = QDir::temp().filePath("quillon-chart-window");
            QDir().mkpath(dir);
            // Leaves a picture of each case in the temporary directory for viewing; nothing checks
            // it. Scale 1.5 with skin 1 gives chart-window-150-skin1.png.
            root->grab().save(QStringLiteral("%1/chart-window-%2-skin%3.png")
                                  .arg(dir)
                                  .arg(static_cast<int>(c.scale * 100))
                                  .arg(c.skin));
        }
        // Closed once it runs as a user sees it: its first report has reached the main window.
        ASSERT_TRUE(pumpUntil(
            [&] {
                MultiWindow* w = windowInMain();
                return w && hasItemOf(w->klineQuoteCodes, "CL.NYM");
            },
            4000ms));
        chart.close();
        // The next case opens a window under the same key, chart2, so this one has to be off the
        // list first.
        ASSERT_TRUE(pumpUntil([&] { return windowInMain() == nullptr; }));
    }
}

// However soon after its opening a window closes, the main window forgets it: its close may
// come before the main window listens to it, or before the window's first report.
TEST_F(ChartFloatPanelTest, AWindowClosedAsSoonAsItOpensLeavesTheMainWindowsList) {
    enum class CloseAt { opened, rootBuilt, firstFrame };
    // Three moments of closing, each later than the one before: right after the opening call, once
    // the root exists, and after the events pending at that point have been delivered. Twelve
    // rounds each give varying timings a chance to show.
    for (const CloseAt at : {CloseAt::opened, CloseAt::rootBuilt, CloseAt::firstFrame}) {
        for (int round = 0; round < 12; ++round) {
            SCOPED_TRACE(testing::Message()
                         << "close point " << static_cast<int>(at) << " round " << round);
            auto opened = createWindow();
            ASSERT_TRUE(opened.ok() && opened.value());
            Engine* chart = engineOf("chart2");
            ASSERT_NE(chart, nullptr);
            if (at != CloseAt::opened) {
                ASSERT_TRUE(pumpUntil([&] { return rootOf(*chart) != nullptr; }));
            }
            if (at == CloseAt::firstFrame) engine::testing::deliverPending();
            chart->close();
            ASSERT_TRUE(pumpUntil([&] { return windowInMain() == nullptr; }, 2000ms))
                << "the closed window stayed listed";
            // The list entry and the engine go separately. The next round needs both gone, because
            // it expects its new window to be chart2 again.
            ASSERT_TRUE(pumpUntil([&] { return engineOf("chart2") == nullptr; }));
            Engine::Scope scope(*main_);
            // The counter has to return to 0 as well; a close that is missed or counted twice
            // would leave another value.
            EXPECT_EQ(SettingData::GetInstance().iMulWindowCount.get(), 0);
        }
    }
}

// Above 100 % a window has the room it has at 100 % times the scale, within the visible area of
// its screen: it grows about its centre and stays on that area. Device pixels.
TEST(ChartWindowFrame, GrowsWithTheScaleWithinTheVisibleArea) {
    struct Case {
        const char* name;
        Rect frame;
        Rect visible;
        double scale;
        Rect expected;
    };
    const Rect screen = Rect::fromLTWH(0, 0, 1600, 1000);
    // The grown size comes from the visible area, not from the given frame. An opening share of
    // 0.8 (1280 of 1600) times 1.125 is 0.9, so the last case turns 200 by 100 into 3600 by 1800
    // of a 4000 by 2000 area, still centred on 2000, 1000. At 1.5 the product is 1.2, above the
    // whole area, and the result is cut to it.
    const Case cases[] = {
        {"100 % keeps the opening frame", Rect::fromLTWH(100, 50, 1280, 800), screen, 1.0,
         Rect::fromLTWH(100, 50, 1280, 800)},
        {"125 % of the opening share fills the area", Rect::fromLTWH(160, 100, 1280, 800), screen,
         1.25, screen},
        {"150 % is cut to the area below a top bar", Rect::fromLTWH(160, 114, 1280, 777),
         Rect::fromLTWH(0, 28, 1600, 972), 1.5, Rect::fromLTWH(0, 28, 1600, 972)},
        {"on a second screen it stays on that screen", Rect::fromLTWH(2000, 40, 1280, 800),
         Rect::fromLTWH(1920, 0, 2560, 1440), 1.25, Rect::fromLTWH(1920, 0, 2560, 1440)},
        {"a saved size larger than the need keeps its width", Rect::fromLTWH(0, 0, 3000, 900),
         Rect::fromLTWH(0, 0, 4000, 2000), 1.25, Rect::fromLTWH(0, 0, 4000, 2000)},
        {"a small grown one keeps its centre", Rect::fromLTWH(1900, 950, 200, 100),
         Rect::fromLTWH(0, 0, 4000, 2000), 1.125, Rect::fromLTWH(200, 100, 3600, 1800)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ChartFloatPanel::openingFrame(c.frame, c.visible, c.scale), c.expected);
    }
}

// A window that is not maximised opens at the main window's size at 100 % and grows to fill its
// screen's free area at 150 %.
TEST_F(ChartFloatPanelTest, AWindowOpensLargerAtALargerScaleWithinItsScreen) {
    for (const std::optional<int> stored : {std::optional<int>(), std::optional<int>(2)}) {
        SCOPED_TRACE(stored ? "150 %" : "100 %");
        {
            Engine::Scope scope(*main_);
            // Writes 0 for the 100 % case rather than leaving the key alone, so a scale stored
            // earlier cannot leak into it.
            ASSERT_TRUE(UserDefault::SetIntForKey("globalScale", stored.value_or(0)));
            // Not maximised and without a remembered width, so the window takes the opening size
            // and not one saved from an earlier run.
            ASSERT_TRUE(UserDefault::SetBoolForKey("chart2_windowMaxEx", false));
            ASSERT_TRUE(UserDefault::SetIntForKey("chart2_windowWidthEx", 0));
        }
        Engine& chart = openChart();
        const QRect free = chart.window().screen()->availableGeometry();
        if (stored) {
            // Growing may take place after the root is built, so the frame is polled until it
            // equals the screen's free area.
            EXPECT_TRUE(pumpUntil([&] { return chart.window().frameGeometry() == free; }))
                << "frame " << chart.window().frameGeometry().width() << "x"
                << chart.window().frameGeometry().height();
        } else {
            // Nothing is expected to change at 100 %, so there is no condition to wait for; the
            // pause gives an unwanted resize time to happen.
            engine::testing::wait(100);
            // The casts drop the fraction, so the expected size is the share of the free area
            // rounded down.
            const QSize share(static_cast<int>(free.width() * ChartFloatPanel::kOpeningShare),
                              static_cast<int>(free.height() * ChartFloatPanel::kOpeningShare));
            // The main window sizes the inside of the window, the frame comes around it.
            EXPECT_EQ(chart.window().geometry().size(), share);
        }
        chart.close();
        ASSERT_TRUE(pumpUntil([&] { return windowInMain() == nullptr; }));
    }
}

TEST_F(ChartFloatPanelTest, TheMainWindowsReconnectReloadsTheWindowsCharts) {
    Engine& chart = openChart();
    ChartFloatPanel* root = rootOf(chart);
    ASSERT_NE(root, nullptr);
    StockInfo* stock = loadWithInstrument(chart);
    Engine::Scope scope(chart);
    std::vector<KLineParse*> reloaded;
    // Collects the charts named by kReconnect in this window; the vector is declared before the
    // subscription that writes to it and so outlives it.
    auto heard = observe(topics::kReconnect, [&](KLineParse* c) { reloaded.push_back(c); });
    DataEvent event;
    event.type = DataEventType::user;
    event.from = "main";
    event.data = engine::EncodableValue(Json{{"op", "reconnect"}}.dump());
    root->onWindowEvent(event);
    // Without this check the loop below would pass on an empty list, that is, when no chart was
    // reloaded at all.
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
        // Used as a marker: a restore that is carried out sets it back to false, so the flag tells
        // whether a message was obeyed or ignored.
        MultiWindow::current()->isClosed = true;
        root->onWindowEvent(message("chart3", "restore"));
        EXPECT_TRUE(MultiWindow::current()->isClosed);
        root->onWindowEvent(message("main", "restore"));
        EXPECT_FALSE(MultiWindow::current()->isClosed);
        root->onWindowEvent(message("chart3", "closeChild"));
    }
    // A fixed wait, since the test has to show that nothing happens: the closeChild from chart3
    // must leave the window open.
    engine::testing::wait(200);
    ASSERT_NE(engineOf("chart2"), nullptr);
    {
        Engine::Scope scope(chart);
        root->onWindowEvent(message("main", "closeChild"));
    }
    // Right after the message the engine still exists. The handler runs inside the window it is to
    // close, so the close is put off until the handler has returned.
    EXPECT_NE(engineOf("chart2"), nullptr);
    ASSERT_TRUE(pumpUntil([&] { return engineOf("chart2") == nullptr; }, 3000ms));
}

// A message from the main window, as the window's stream brings it.
DataEvent fromMain(const Json& message) {
    // Carries the message as JSON text, the form in which onWindowEvent() receives it, with
    // \"main\" as the sender because messages from other windows are ignored.
    DataEvent event;
    event.type = DataEventType::user;
    event.from = "main";
    event.data = engine::EncodableValue(message.dump());
    return event;
}

Json loginOf(const Json& id, bool visitor) {
    return {{"op", "loginSuccess"}, {"userID", id}, {"isVisitor", visitor}, {"token", "t"}};
}

TEST_F(ChartFloatPanelTest, ALoginOfAnotherUserDropsTheTradingStateHandedOverForTheLast) {
    struct Case {
        const char* name;
        Json before;
        Json after;
        bool kept;
    };
    const Case cases[] = {
        {"a visitor logs in as a user", loginOf(0, true), loginOf(100001, false), false},
        {"a user logs in as another", loginOf(100001, false), loginOf(100002, false), false},
        {"the same user logs in again", loginOf(100001, false), loginOf(100001, false), true},
    };
    Engine& chart = openChart();
    ChartFloatPanel* root = rootOf(chart);
    ASSERT_NE(root, nullptr);
    // The state that the main window passes to a chart window: a futures login and one simulated
    // account. The status value 1 has to arrive as FAccountOLogIn, which is asserted before the
    // second login.
    const Json handOver = {{"op", "initCharWindow"},
                           {"futudata",
                            {{"futuresLoginStatus", 1},
                             {"brokerID", "9999"},
                             {"investorID", "0815"},
                             {"brokerData", {{"9999", "0815"}}}}},
                           {"simulateddata", {{"arrStockAccount", {{"5", "100001.FXSpot"}}}}}};
    // All cases share one window, so each begins with its own login and a fresh hand-over and does
    // not rely on what the case before left behind.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Scope scope(chart);
        root->onWindowEvent(fromMain(c.before));
        root->onWindowEvent(fromMain(handOver));
        FuturesManager& futures = FuturesManager::GetInstance();
        SimulatedManager& simulated = SimulatedManager::GetInstance();
        ASSERT_EQ(futures.futuresLoginStatus, FuturesLoginStatus::FAccountOLogIn);
        ASSERT_EQ(simulated.arrStockAccount.size(), 1u);
        root->onWindowEvent(fromMain(c.after));
        // Compares two truth values, so one line covers both outcomes: logged in when the state is
        // kept, and not logged in when it is dropped.
        EXPECT_EQ(futures.futuresLoginStatus == FuturesLoginStatus::FAccountOLogIn, c.kept);
        EXPECT_EQ(futures.investorID.empty(), !c.kept);
        EXPECT_EQ(simulated.arrStockAccount.size(), c.kept ? 1u : 0u);
    }
}

// The chart showing `stock` with bars and a size, so that its crosshair shows its buttons.
KLineParse& chartWithBars(StockInfo& stock) {
    // The one on show: a maximised chart hides the others.
    KLineParse* shown = nullptr;
    // Takes the first chart that shows the stock, but lets a maximised one replace it, whatever
    // their order in the list.
    for (KLineParse* chart : ChartManager::GetInstance().charts())
        if (chart->pStockInfo == &stock && (!shown || chart->max)) shown = chart;
    EXPECT_NE(shown, nullptr);
    // Minute bars: a new chart opens as a time-share chart of the trading day.
    shown->setKLineTimeType(QuoteType::QuoteType_MINUTE);
    // Sixty bars one minute apart. High and low lie 0.5 beyond close and open, so every bar is
    // well formed: the first opens at 80, closes at 80.3 and ranges from 79.5 to 80.8.
    std::vector<KLine> bars;
    for (int i = 0; i < 60; ++i) {
        KLine k;
        k.iTime = 1'700'000'000 + i * 60;
        k.fOpen = 80 + std::sin(i / 7.0);
        k.fClose = k.fOpen + 0.3;
        k.fHight = k.fClose + 0.5;
        k.fLow = k.fOpen - 0.5;
        k.volume = 1;
        bars.push_back(k);
    }
    shown->insertHistoryKLine(bars, 0);
    shown->bLoadFinish = true;
    ChartViewport* view = ChartViewport::of(*shown);
    view->setChartSize(500, 400);
    // Sixty bars at a spacing of 8 take 480 of the 500 set as the width, so with an offset of 0
    // they all fit into the view.
    shown->fSpaceX = 8;
    shown->scaleX = 8.0 / 3;
    view->fLineWidth = 8.0 / 3;
    shown->fOffsetX = 0;
    // Has to follow the size, spacing and offset set above, because it works out from them which
    // bars are drawn; the check below makes sure that there are some.
    view->getNeedDrawKLine();
    EXPECT_FALSE(shown->vtDrawNode.empty());
    return *shown;
}

// A press on the crosshair's add-alert button, as the pointer handling forwards it.
void tapAddAlert(KLineParse& chart) {
    ChartViewport& view = *ChartViewport::of(chart);
    CandlePainter painter(chart);
    // Places the crosshair and paints once into an off-screen image. The painting matters: the
    // button's rectangle is read from the painter afterwards, and a press is tested against what
    // was painted last.
    const auto crossAt = [&](QPointF p) {
        auto node = std::make_shared<CrossNode>();
        const std::int64_t index = view.getKlineIndexByPos(p.x());
        node->localPos = p;
        node->globalPos = p;
        // Snaps the vertical line to the bar under the pointer while the height follows the
        // pointer freely. With an offset of 0 and a spacing of 8, bar 25 gives x = 200.
        node->crossPos = QPointF(std::floor(chart.fOffsetX + index * chart.fSpaceX), p.y());
        node->iKLineTime = view.getKLineTimeByIndex(index);
        view.pCrossNode = node;
        view.bMouseIn = true;
        QImage image(500, 400, QImage::Format_ARGB32_Premultiplied);
        QPainter p2(&image);
        painter.paint(p2, QSizeF(500, 400));
    };
    crossAt({200, 150});
    const QPointF button = painter.crossPainter().addWarnRect().center();
    ASSERT_FALSE(painter.crossPainter().addWarnRect().isEmpty());
    // Painted a second time with the crosshair on the button, as it would be when the pointer has
    // moved there before the press.
    crossAt(button);
    painter.onTapUp(button);
    // Removes the crosshair, so that later painting of this chart does not show it at the button.
    view.pCrossNode.reset();
}

// Every row and sub-item of the chart menu, each from a menu of its own, as a tap picks it.
void walkChartMenu(KLineParse& chart, QWidget* root) {
    // A tap may close its menu or change the chart, so each pick gets a new menu instead of
    // reusing the last one. The root widget is the parent and owns them.
    const auto openMenu = [&] {
        auto* menu = new ChartMenuPanel(chart, QPointF(20, 20), root);
        menu->show(root, QPointF(0, 0));
        return menu;
    };
    // This menu is opened only to count the rows; the clean-up at the end removes it.
    const std::size_t rows = openMenu()->vtData().size();
    for (std::size_t row = 0; row < rows; ++row) {
        ChartMenuPanel* menu = openMenu();
        const ChartMenuItemData& data = menu->vtData()[row];
        SCOPED_TRACE(data.strLabel.toStdString());
        // Copied out, because the loop below moves on to other menus while the data is a reference
        // into this one.
        const std::size_t subs = data.vtMenu.size();
        if (subs == 0) {
            menu->onTapRow(static_cast<int>(row));
            continue;
        }
        for (std::size_t sub = 0; sub < subs; ++sub) {
            menu = openMenu();
            // The sub-menu has to be opened before one of its items can be picked, since
            // onTapSubItem() is given only the item's index and not its row.
            menu->onShowChartMenuItem(static_cast<int>(row));
            menu->onTapSubItem(static_cast<int>(sub));
        }
    }
    // Searches from the top-level window, so it also finds menus that a tap did not close. They
    // refer to the chart and must not stay behind into the next pass.
    for (ChartMenuPanel* menu : root->window()->findChildren<ChartMenuPanel*>())
        menu->removeOverlay();
}

TEST_F(ChartFloatPanelTest, EveryChartMenuRowAndCrosshairButtonWorksForVisitorsAndUsers) {
    auto logins = std::make_shared<CountingVisitorLogin>();
    {
        Engine::Scope scope(*main_);
        // Installed in the main window although the taps happen in the chart window: the count
        // rises only if the request crosses from one to the other.
        engine::PortRegistry::current().install<VisitorLoginRequest>(logins);
    }
    Engine& chart = openChart();
    StockInfo* stock = loadWithInstrument(chart);
    // The visitor comes first, and the counter is not reset between the passes, so the user's pass
    // has to find it still at 2.
    for (const bool visitor : {true, false}) {
        SCOPED_TRACE(visitor ? "visitor" : "user");
        std::vector<std::string> reminders;
        {
            Engine::Scope scope(chart);
            UserData::GetInstance().setIsVisitor(visitor);
            engine::Subscription heard = observe(
                topics::kAddRemindInfo,
                [&](const std::shared_ptr<RemindData>& r) { reminders.push_back(r->strMsg); });
            KLineParse& shown = chartWithBars(*stock);
            walkChartMenu(shown, rootOf(chart));
            // The menu's rows reload and clear the bars: the crosshair gets fresh ones.
            tapAddAlert(chartWithBars(*stock));
        }
        engine::testing::drainEvents();
        // Counts only the reminder that asks for a login, because the walk through the menu may
        // raise others as well.
        const auto asked = std::count(reminders.begin(), reminders.end(), "请在主屏登录!");
        // A visitor is sent to the main window's login twice: from the menu and the button.
        EXPECT_EQ(asked, visitor ? 2 : 0);
        // For the visitor the requests travel between windows and have to be waited for. For the
        // user the count is compared at once, after the pending events have been drained.
        if (visitor)
            EXPECT_TRUE(pumpUntil([&] { return logins->asked == 2; }));
        else
            EXPECT_EQ(logins->asked, 2);
    }
}

}  // namespace
}  // namespace quillon
