// The mini-quote window as its process runs it: the shared watch list file, its skin file, the
// subscription it sends and the request a row press leaves for the main window.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/quotes/quote_subscribe.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/handle_msg.h"
#include "app/PCData/NetModule/socket_helper.h"
#include "app/PCData/config.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/global_files.h"
#include "app/PCData/global_processes.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCData/tests/support/fake_http.h"
#include "app/PCData/user_default.h"
#include "app/PCUI/home/min_quote_request.h"
#include "app/PCUI/minquote/min_quote_window.h"
#include "app/UI/common/pictures/image_mgr.h"
#include "app/generated/tests/l10n/screen_language_check.h"
#include "app/packages/multi_window/multi_window.h"
#include "engine/core/application.h"
#include "engine/core/engine_window.h"
#include "engine/core/ports.h"
#include "engine/tests/engine_test_util.h"
#include "sandbox/gateway.h"
#include "sandbox/services/market/market_service.h"

namespace quillon {
namespace {

using engine::testing::drainEvents;

// Every test gets its own "minQuote" engine, a temporary writable folder, a fake HTTP layer and a
// loaded catalogue of three instruments. Most tests then follow one path: share() writes a file as
// the main process would, open() builds the window and lets it read the files, and a later
// reloadList() stands for the window's next check. The engine's scope is left and entered again
// around event handling, so the test body and the window's own events do not run nested in it.
class MinQuoteWindowTest : public ::testing::Test {
  protected:
    // The order matters: the engine and its scope come before the first GetInstance call, and the
    // writable path is set before UserDefault::Init and before a test shares a file. The catalogue
    // is marked loaded last, once its three entries are in, so a window opened later finds it
    // complete.
    void SetUp() override {
        engine_ = &engine::Application::instance()->createEngine({.key = "minQuote"});
        scope_.emplace(*engine_);
        MultiWindow::init(std::vector<std::string>{R"({"key":"minQuote","index":0})"});
        GlobalStartup::setWritablePath(dir_.path().toStdString());
        UserDefault::Init();
        http_ = testing::FakeHttp::install();
        // addStock takes over each StockInfo and hands back a reference, so the three pointers
        // kept here are borrowed from the catalogue and must not be deleted.
        StockData& stocks = StockData::GetInstance();
        dxy_ = &stocks.addStock(std::make_unique<StockInfo>("DXY", "NYF", "美元指数"));
        cl_ = &stocks.addStock(std::make_unique<StockInfo>("CL", "NYM", "美原油"));
        gc_ = &stocks.addStock(std::make_unique<StockInfo>("GC", "CMX", "美黄金"));
        stocks.setLoaded(true);
        // Stands in for starting a real program: it records the path, checks that no arguments are
        // passed and reports success. It captures this, so it must not outlive the fixture.
        GlobalProcesses::setProgramStarter(
            [this](const std::string& program, const std::vector<std::string>& args) {
                started.push_back(program);
                EXPECT_TRUE(args.empty());
                return true;
            });
    }
    // Takes things down in reverse: the starter that points at this fixture, the window, the
    // events its deletion may leave, the scope, and last the engine the scope was entered on.
    void TearDown() override {
        GlobalProcesses::setProgramStarter({});
        // Null in a test that never opened a window or has deleted it itself and cleared the
        // pointer; deleting null does nothing.
        delete window_;
        drainEvents();
        scope_.reset();
        delete engine_;
    }
    // Writes under the path set in SetUp, in place of the main process. The window learns of the
    // new text at its next reloadList().
    void share(const std::string& name, const std::string& text) {
        GlobalFiles::SaveToString(name, text);
    }
    // The window, built as the process builds it; its catalogue is there already, so it reads
    // the shared files once the events have run.
    MinQuoteWindow& open() {
        // Overwrites window_ without deleting what it held, so a test that opens a second window
        // has to delete the first one beforehand.
        window_ = new MinQuoteWindow(&engine_->window());
        window_->setGeometry(0, 0, 320, 380);
        engine_->window().resize(320, 380);
        engine_->window().show();
        run();
        return *window_;
    }
    // Runs the pending events with the fixture's scope left, then enters it again so the caller
    // can go on using GetInstance.
    void run() {
        scope_.reset();
        drainEvents();
        scope_.emplace(*engine_);
    }

    // Declared first and so destroyed last among the members: the folder is still there while the
    // others go.
    QTemporaryDir dir_;
    engine::Engine* engine_ = nullptr;
    // Optional, so that a test can leave the scope with reset() and enter it again with emplace().
    std::optional<engine::Engine::Scope> scope_;
    std::shared_ptr<testing::FakeHttp> http_;
    MinQuoteWindow* window_ = nullptr;
    StockInfo* dxy_ = nullptr;
    StockInfo* cl_ = nullptr;
    StockInfo* gc_ = nullptr;
    // The program paths handed to the starter installed in SetUp, in the order of the calls.
    std::vector<std::string> started;
};

// XX.NONE is not in the catalogue, so it is dropped and the other two keep their order in the
// file.
TEST_F(MinQuoteWindowTest, TheSharedWatchListIsShownInFileOrderAndRebuiltOnlyWhenItChanges) {
    share("favoriteUser", R"(["CL.NYM","XX.NONE","GC.CMX"])");
    MinQuoteWindow& w = open();
    EXPECT_EQ(w.stocks(), (std::vector<StockInfo*>{cl_, gc_}));
    // Opening has already built the rows, so the count is taken as a base and the checks below
    // look only at the difference.
    const int built = w.rebuildCount();
    w.reloadList();
    EXPECT_EQ(w.rebuildCount(), built) << "the same text is not read again";
    // The main window added one: the newest entry comes first.
    share("favoriteUser", R"(["DXY.NYF","CL.NYM","GC.CMX"])");
    w.reloadList();
    EXPECT_EQ(w.stocks(), (std::vector<StockInfo*>{dxy_, cl_, gc_}));
    EXPECT_EQ(w.rebuildCount(), built + 1);
    ASSERT_NE(w.findChild<QWidget*>("minQuoteRow_DXY.NYF"), nullptr);
}

// Reads the setting back through SettingData, since that shared object and not the window holds
// the swap.
TEST_F(MinQuoteWindowTest, TheColourSwapTheMainProcessSavedIsSeenAtTheNextCheck) {
    MinQuoteWindow& w = open();
    ASSERT_FALSE(SettingData::GetInstance().inverColor);
    const auto mainProcessSaves = [&](bool inverted) {
        // The whole present table is written with one key changed, so the reload sees a difference
        // in that key alone.
        nlohmann::ordered_json table = SettingData::GetInstance().toJson();
        table["inverColor"] = inverted;
        // The "setting" entry holds the table as JSON text inside the outer JSON, hence the inner
        // dump(). Written as a nested object it would be a different file format from the one the
        // window is given here.
        share("shared_preferences.json",
              nlohmann::ordered_json{{"autoLogin", true}, {"setting", table.dump()}}.dump());
    };
    mainProcessSaves(true);
    const int built = w.rebuildCount();
    w.reloadList();
    EXPECT_TRUE(SettingData::GetInstance().inverColor);
    EXPECT_EQ(w.rebuildCount(), built + 1);
    w.reloadList();
    EXPECT_EQ(w.rebuildCount(), built + 1) << "an unchanged table rebuilds nothing";
    mainProcessSaves(false);
    w.reloadList();
    EXPECT_FALSE(SettingData::GetInstance().inverColor);
    // A damaged file changes nothing.
    share("shared_preferences.json", "{not json");
    // The damaged text leaves both the value and the rows alone: the count stays at built + 2, one
    // rebuild for the swap on and one for the swap off.
    w.reloadList();
    EXPECT_FALSE(SettingData::GetInstance().inverColor);
    EXPECT_EQ(w.rebuildCount(), built + 2);
}

// The header's tooltips follow the language the main process saved, at 100 % and 150 %.
TEST_F(MinQuoteWindowTest, TheHeaderReadsInTheLanguageTheMainProcessSaved) {
    for (const int language : {0, 2}) {
        for (const double scale : {1.0, 1.5}) {
            SCOPED_TRACE(std::to_string(language) + " at " + std::to_string(scale));
            std::optional<GlobalStartup::ScopedScale> scoped(scale);
            // The window of the pass before goes first, as open() would lose the pointer to it. In
            // the first pass this deletes null.
            delete window_;
            MinQuoteWindow& w = open();
            // Taken after open(), so the table carries whatever the window has loaded, with only
            // the language replaced.
            nlohmann::ordered_json table = SettingData::GetInstance().toJson();
            table["language"] = language;
            share("shared_preferences.json",
                  nlohmann::ordered_json{{"setting", table.dump()}}.dump());
            w.reloadList();
            run();
            intl::ScreenLanguageCheck check(language);
            ASSERT_TRUE(check.ready());
            // Gathers the findings of all four buttons, so a failure lists each button at once
            // instead of stopping at the first.
            std::string faults;
            for (const char* name :
                 {"minQuoteSkin", "minQuotePin", "minQuoteExpand", "minQuoteClose"}) {
                auto* button = w.findChild<QWidget*>(name);
                ASSERT_NE(button, nullptr) << name;
                // A missing tooltip is checked for by itself, so that an absent text cannot pass
                // for one in the right language.
                EXPECT_FALSE(button->toolTip().isEmpty()) << name;
                faults += check.faults(*button, QString::fromUtf8(name));
            }
            EXPECT_EQ(faults, "");
            scoped.reset();
        }
    }
}

// The user's own rise colour, chosen in the main window, reaches the rows at the next check, as
// the window's ports of the running process recolour the catalogue.
TEST_F(MinQuoteWindowTest, TheUsersOwnRiseColourTheMainProcessSavedRecoloursTheRows) {
    // One object serves as both ports. klineColors() reads the colours afresh from SettingData at
    // each call, and recolorInstruments() makes the catalogue work out its row colours again, so a
    // newly loaded setting can travel from the file to tColor.
    struct Colors final : KLineColorSource, InstrumentRecolor {
        SkinMgr::KLineColorSettings klineColors() override {
            const SettingData& s = SettingData::GetInstance();
            return {s.inverColor, static_cast<QRgb>(s.KLineRed.get()),
                    static_cast<QRgb>(s.KLineGreen.get()),
                    static_cast<QRgb>(s.KLineForecast.get())};
        }
        void recolorInstruments() override { StockData::GetInstance().updateColor(); }
    };
    const auto colors = std::make_shared<Colors>();
    engine::PortRegistry::current().install<KLineColorSource>(colors);
    engine::PortRegistry::current().install<InstrumentRecolor>(colors);
    share("favoriteUser", R"(["CL.NYM"])");
    MinQuoteWindow& w = open();
    // A change of 1.5 counts as rising, so the instrument first takes the default rise colour;
    // without this there would be no rising row to recolour.
    cl_->updateColor(1.5);
    ASSERT_EQ(cl_->tColor.rgba(), 0xFFD94C58u);
    nlohmann::ordered_json table = SettingData::GetInstance().toJson();
    // The colour is stored as a plain positive number, 0xFF8A2BE2 = 4287245282, which is too large
    // for a signed 32-bit int. klineColors() casts it back to the 32-bit QRgb without loss.
    table["KLineRed"] = 0xFF8A2BE2LL;
    share("shared_preferences.json", nlohmann::ordered_json{{"setting", table.dump()}}.dump());
    const int built = w.rebuildCount();
    w.reloadList();
    EXPECT_EQ(SkinMgr::KLineRedCustom().rgba(), 0xFF8A2BE2u);
    EXPECT_EQ(cl_->tColor.rgba(), 0xFF8A2BE2u) << "the rising row takes the user's colour";
    EXPECT_EQ(w.rebuildCount(), built + 1);
    w.reloadList();
    EXPECT_EQ(w.rebuildCount(), built + 1) << "an unchanged table rebuilds nothing";
    table["KLineRed"] = 0xFFD94C58LL;
    share("shared_preferences.json", nlohmann::ordered_json{{"setting", table.dump()}}.dump());
    // Saving the former colour takes the same path back, so the row does not keep the user's
    // colour once it is no longer set.
    w.reloadList();
    EXPECT_EQ(cl_->tColor.rgba(), 0xFFD94C58u);
}

// Uses no fixture and opens no window: parseList needs just a text and a catalogue, so a bare
// engine is enough.
TEST(MinQuoteList, FileTextsAsTheWindowReadsThem) {
    engine::Engine& engine = engine::Application::instance()->createEngine({.key = "minQuote"});
    {
        // The scope lives in an inner block, so it has ended before the engine is deleted below.
        engine::Engine::Scope scope(engine);
        MultiWindow::init(std::vector<std::string>{R"({"key":"minQuote","index":0})"});
        StockData& stocks = StockData::GetInstance();
        StockInfo& cl = stocks.addStock(std::make_unique<StockInfo>("CL", "NYM", "美原油"));
        stocks.setLoaded(true);
        // Entries count only when they are strings naming a known instrument: ["CL.NYM",7,null]
        // gives CL alone. An object gives nothing even when its key is a known code, and broken
        // text gives an empty list instead of an exception.
        struct Case {
            const char* text;
            std::vector<StockInfo*> list;
        } cases[] = {
            {R"(["CL.NYM"])", {&cl}}, {R"(["XX.NONE"])", {}}, {R"(["CL.NYM",7,null])", {&cl}},
            {R"({"CL.NYM":1})", {}},  {"not json", {}},
        };
        for (const Case& c : cases)
            EXPECT_EQ(MinQuoteWindow::parseList(c.text, stocks), c.list) << c.text;
    }
    delete &engine;
}

// The fallback is checked in two states: with no list file at all at opening, and later when a
// list that had an entry becomes an empty text.
TEST_F(MinQuoteWindowTest, AnEmptyOrMissingListShowsTheDollarIndex) {
    MinQuoteWindow& w = open();
    EXPECT_EQ(w.stocks(), std::vector<StockInfo*>{dxy_});
    share("favoriteUser", R"(["GC.CMX"])");
    w.reloadList();
    EXPECT_EQ(w.stocks(), std::vector<StockInfo*>{gc_});
    share("favoriteUser", "");
    w.reloadList();
    EXPECT_EQ(w.stocks(), std::vector<StockInfo*>{dxy_});
}

// Skin 0 is taken only when the file says so. A missing key, an empty text and an array instead of
// an object all end in skin 1.
TEST_F(MinQuoteWindowTest, TheSkinFileIsReadOnceTheCatalogueIsThereAndASwitchWritesIt) {
    struct Case {
        const char* text;
        int skin;
    } cases[] = {{R"({"skin":0})", 0}, {R"({"skin":1})", 1}, {"{}", 1}, {"", 1}, {"[1]", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        share("minQuote", c.text);
        // Starts each case from skin 0, so a result of 1 must come from opening the window and not
        // from the case before.
        SkinMgr::setSkinIndex(0);
        open();
        EXPECT_EQ(SkinMgr::s_iSkinIndex(), c.skin);
        delete window_;
        // Cleared because TearDown deletes window_ too, and a stale pointer would be deleted
        // twice.
        window_ = nullptr;
    }
    MinQuoteWindow& w = open();
    // The last case's file is still there, so the window opens with skin 1; the click turns it to
    // 1 - 1 = 0 and the file becomes {"skin":0}.
    const int before = SkinMgr::s_iSkinIndex();
    QTest::mouseClick(w.findChild<QWidget*>("minQuoteSkin"), Qt::LeftButton);
    EXPECT_EQ(SkinMgr::s_iSkinIndex(), 1 - before);
    EXPECT_EQ(GlobalFiles::GetFileString("minQuote"),
              "{\"skin\":" + std::to_string(1 - before) + "}");
}

TEST_F(MinQuoteWindowTest, TheRowsAskForTheirQuotesAndTheSetGoesOnlyWhenItChanges) {
    share("favoriteUser", R"(["CL.NYM","GC.CMX"])");
    open();
    QuoteSubscribeRegistry& registry = QuoteSubscribeRegistry::GetInstance();
    // joinShort() gathers what the rows on show ask for; setShortSubscribe() then makes that the
    // last set sent, kept in vtLastShortQuote.
    EXPECT_EQ(registry.joinShort().items(), (std::vector<std::string>{"CL.NYM", "GC.CMX"}));
    MinQuoteWindow::setShortSubscribe();
    EXPECT_EQ(registry.vtLastShortQuote.items(), (std::vector<std::string>{"CL.NYM", "GC.CMX"}));
    share("favoriteUser", R"(["GC.CMX"])");
    window_->reloadList();
    // Lets the rebuild's events run before the set is joined again, so the row that went no longer
    // counts towards it.
    drainEvents();
    MinQuoteWindow::setShortSubscribe();
    EXPECT_EQ(registry.vtLastShortQuote.items(), std::vector<std::string>{"GC.CMX"});
}

TEST_F(MinQuoteWindowTest, ARowPressLeavesTheRequestAndStartsTheMainWindowWhenNoneRuns) {
    share("favoriteUser", R"(["CL.NYM","GC.CMX"])");
    MinQuoteWindow& w = open();
    auto* row = w.findChild<QWidget*>("minQuoteRow_GC.CMX");
    ASSERT_NE(row, nullptr);
    // The press is delivered and handled with the test's scope left. It is entered again before
    // the request is looked at.
    scope_.reset();
    QTest::mouseClick(row, Qt::LeftButton);
    drainEvents();
    scope_.emplace(*engine_);
    // The request goes through the shared writable folder and not through a call: take() reads it
    // from the same path SetUp gave to GlobalStartup.
    EXPECT_EQ(MinQuoteRequest::take(dir_.path().toStdString()), "GC.CMX");
    ASSERT_EQ(started.size(), 1u) << "no main window runs in this process";
    EXPECT_FALSE(started.front().empty());
}

// The port is split off at the last colon, so "::1:9001" gives host "::1" and port 9001. An entry
// without a port, an empty list, a bare string in place of the list and an array as the whole body
// all give no server.
TEST_F(MinQuoteWindowTest, TheServerListNamesTheQuoteServer) {
    struct Case {
        const char* body;
        std::optional<std::pair<std::string, int>> server;
    } cases[] = {
        {R"({"server":["q1.example:9001"]})", std::pair<std::string, int>{"q1.example", 9001}},
        {R"({"server":["::1:9001"]})", std::pair<std::string, int>{"::1", 9001}},
        {R"({"server":["q1.example"]})", std::nullopt},
        {R"({"server":[]})", std::nullopt},
        {R"({"server":"q1.example:9001"})", std::nullopt},
        {"[]", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MinQuoteWindow::pickServer(c.body), c.server) << c.body;
    open();
    // Opening the window sends the request for the server list at once. It is marked to repeat and
    // to show no tip on failure.
    ASSERT_FALSE(http_->sent.empty());
    EXPECT_TRUE(http_->sent.front().request.repeat);
    EXPECT_FALSE(http_->sent.front().request.showTip);
}

// Over loopback against a short-quote gateway of the sandbox, which keys the socket at accept.
TEST_F(MinQuoteWindowTest, ItsRowsQuoteLiveOverItsOwnConnection) {
    sandbox::GatewaySettings settings;
    settings.keyMode = sandbox::KeyMode::OnAccept;
    sandbox::Gateway gateway(settings);
    sandbox::MarketService market(gateway);
    // The address must be set and the scripted answer queued before open(), because opening
    // already sends the request.
    Config::GetInstance().set("shortQuote", "http://quotes.test/config/shortQuote.txt");
    const nlohmann::ordered_json servers = {
        {"server", {"127.0.0.1:" + std::to_string(gateway.port())}}};
    // The answer is chosen by a piece of the address, "shortQuote.txt", and points the window at
    // the gateway's port on this machine.
    http_->script.push_back({"shortQuote.txt", testing::FakeHttp::answer(200, servers.dump())});
    share("favoriteUser", R"(["CL.NYM"])");
    const std::string before = cl_->strPrice;
    open();
    // The scope is left while the connection's events are pumped, and the condition enters it for
    // just the moment it reads the catalogue.
    scope_.reset();
    const bool quoted = engine::testing::pumpUntil(
        [&] {
            engine::Engine::Scope scope(*engine_);
            return cl_->strPrice != before && cl_->tShortQuote.iCurPrice > 0;
        },
        std::chrono::milliseconds(5000));
    scope_.emplace(*engine_);
    EXPECT_TRUE(quoted) << "no short quote reached the mini-quote rows";
    // findSingleton looks without creating, so null proves that nothing in this run asked for the
    // handler.
    EXPECT_EQ(engine_->findSingleton<HandleMsg>(), nullptr)
        << "the main window's handler must not take the mini-quote process's messages";
    // The socket and its waiting packets are dropped inside the test, while the local gateway
    // still stands; the gateway goes at the end of this body, before TearDown.
    SocketHelper::freeClientSocket(SocketHelper::kQuoteSocketId);
    SocketHelper::clearMsgPacket(SocketHelper::kQuoteSocketId);
}

// A picture for a person to look at, when QUILLON_SHOT_DIR names a folder.
TEST_F(MinQuoteWindowTest, PicturesOfBothSkins) {
    const QString folder = qEnvironmentVariable("QUILLON_SHOT_DIR");
    if (folder.isEmpty()) GTEST_SKIP() << "QUILLON_SHOT_DIR is not set";
    QDir().mkpath(folder);
    // The pictures of the image pack beside the executable, as the process has them.
    struct PackImages final : ImageLoader {
        QPixmap pixmap(const std::string& name) override { return ImageMgr::pixmap(name); }
    };
    // Installed before the window opens, so its pictures come from the pack and not from whatever
    // loader stood there before.
    engine::PortRegistry::current().install<ImageLoader>(std::make_shared<PackImages>());
    ImageMgr::load([](bool loaded) { EXPECT_TRUE(loaded); });
    share("favoriteUser", R"(["CL.NYM","GC.CMX","DXY.NYF"])");
    cl_->strPrice = "71.25";
    cl_->strPercent = "+0.85%";
    MinQuoteWindow& w = open();
    for (int skin : {1, 0}) {
        SkinMgr::setSkinIndex(skin);
        w.reloadList();
        // Day gets another order than night, so the text differs from the one last read and the
        // rows are built again in the new skin. The same text would not be read again.
        share("favoriteUser",
              skin ? R"(["CL.NYM","GC.CMX","DXY.NYF"])" : R"(["GC.CMX","CL.NYM","DXY.NYF"])");
        w.reloadList();
        run();
        EXPECT_TRUE(
            w.grab().save(QDir(folder).filePath(skin ? "minquote_night.png" : "minquote_day.png")));
    }
}

}  // namespace
}  // namespace quillon
