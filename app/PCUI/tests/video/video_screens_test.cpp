// The video window as the main window drives it through window messages, and the video panel
// over a catalogue the test hands the store.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <QLabel>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include "app/DataBase/video/video_data_manager.h"
#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/events/video_topics.h"
#include "app/NetModule/tests/net_test_support.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/shell/caption_panel.h"
#include "app/PCUI/shell/left_panel.h"
#include "app/PCUI/video/video_opener.h"
#include "app/PCUI/video/video_panel.h"
#include "app/PCUI/video/video_window.h"
#include "app/generated/l10n.h"
#include "app/generated/l10n/language_switch.h"
#include "app/generated/l10n/text_format.h"
#include "app/generated/own_texts.h"
#include "app/generated/tests/l10n/screen_language_check.h"
#include "app/packages/multi_window/data_event.h"
#include "app/packages/multi_window/multi_window.h"
#include "engine/core/engine_window.h"
#include "engine/core/unawaited.h"
#include "engine/tests/engine_test_util.h"

namespace quillon {
namespace {

using engine::testing::drainEvents;
using engine::testing::pumpUntil;
using Json = nlohmann::json;

// Two engines, "main" and "video", joined by the application's own window messages. Tests send
// from the main side and read two records: the play requests posted inside the video window and
// the texts that came back to the main one.
class VideoWindowMessages : public net_test::Windows {
  protected:
    void SetUp() override {
        main_ = &open("main");
        video_ = &open("video", 6);
        {
            // The window and the observer are created in the video engine's scope, as notification
            // centres belong to an engine; observed from the main scope, the play messages would
            // not be seen.
            engine::Engine::Scope scope(*video_);
            window_ = new VideoWindow(&video_->window());
            plays_ = observe(topics::kPlayVideo, [this](const Json& m) { played_.push_back(m); });
        }
        engine::Engine::Scope scope(*main_);
        // Name and number match those the video window was opened with above.
        toVideo_ = std::make_shared<MultiWindow>("video", 6);
        auto stream = toVideo_->events();
        // Fatal, because the stream is dereferenced on the next line.
        ASSERT_TRUE(stream.ok());
        fromVideo_ = stream->listen([this](const DataEvent& e) {
            // Events that carry anything but text are left out of the record.
            if (const std::string* text = e.data.as<std::string>()) received_.push_back(*text);
        });
    }
    // Each subscription is dropped in the scope of the engine it was made in, and before the base
    // takes the windows down.
    void TearDown() override {
        {
            engine::Engine::Scope scope(*main_);
            fromVideo_ = {};
            toVideo_.reset();
        }
        // Null when the test has already seen the video window close.
        if (video_) {
            engine::Engine::Scope scope(*video_);
            plays_ = {};
        }
        Windows::TearDown();
    }
    // Returns before the message has arrived, so a test has to pump until it sees the effect.
    void send(const Json& message) {
        engine::Engine::Scope scope(*main_);
        engine::leaveUnawaited(toVideo_->emit(message.dump()), "test message");
    }
    bool received(const std::string& op) const {
        for (const std::string& text : received_) {
            // Parsing without exceptions gives a discarded value for text that is no JSON, and the
            // object check then skips it.
            const Json m = Json::parse(text, nullptr, false);
            if (m.is_object() && m.value("op", "") == op) return true;
        }
        return false;
    }
    // True once a recorded message carries "play": false. The key is looked for first, because a
    // const JSON object must not be indexed by a key it lacks.
    bool stopped() const {
        for (const Json& m : played_)
            if (m.contains("play") && m["play"] == false) return true;
        return false;
    }

    // Both engines are borrowed from the base fixture, which keeps the list of open windows.
    engine::Engine* main_ = nullptr;
    engine::Engine* video_ = nullptr;
    VideoWindow* window_ = nullptr;
    std::shared_ptr<MultiWindow> toVideo_;
    engine::Subscription fromVideo_;
    engine::Subscription plays_;
    std::vector<std::string> received_;
    std::vector<Json> played_;
};

TEST_F(VideoWindowMessages, RestoreSetsBothTitlesAndStartsThePlayer) {
    const Json restore = {
        {"op", "restore"}, {"title", "均线入门"}, {"url", "http://127.0.0.1:9/a"}};
    send(restore);
    ASSERT_TRUE(pumpUntil([&] { return !played_.empty(); }));
    // The whole message reaches the player, not just its address.
    EXPECT_EQ(played_.front(), restore);
    engine::Engine::Scope scope(*video_);
    EXPECT_EQ(CaptionPanel::strTitle(), "均线入门");
    // The system window's title is waited for, whereas the caption's title is already set when the
    // play request is seen.
    ASSERT_TRUE(pumpUntil([&] { return video_->window().windowTitle() == "均线入门"; }));
}

// Bytes that are no video, as an HTTP answer, to every connection.
class NotAVideo {
  public:
    // No port is given, so the system picks a free one and url() reads it back. The answer is well
    // formed HTTP with a video content type, so the transfer succeeds and the failure is left to
    // the decoder.
    NotAVideo() {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            // One signal may stand for several waiting connections, so the queue is emptied each
            // time.
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    socket->readAll();
                    const QByteArray body(4096, 'x');
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: video/mp4\r\nContent-Length: " +
                                  QByteArray::number(body.size()) + "\r\n\r\n" + body);
                    socket->disconnectFromHost();
                });
                // A socket frees itself once its connection has ended.
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    std::string url() const {
        return "http://127.0.0.1:" + std::to_string(server_.serverPort()) + "/clip.mp4";
    }

  private:
    QTcpServer server_;
};

// A clip that cannot be played says so in the window instead of staying black; the next
// video takes the surface back.
TEST_F(VideoWindowMessages, AVideoThatCannotBePlayedSaysSoInTheWindow) {
    // Lives through all the cases, as the first one's address points to it.
    NotAVideo garbage;
    const struct {
        const char* name;
        std::string url;
        bool undecodable;
    } cases[] = {{"no decoder reads it", garbage.url(), true},
                 {"nothing answers", "http://127.0.0.1:9/clip.mp4", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        send({{"op", "restore"}, {"title", "均线入门"}, {"url", c.url}});
        // The scope is taken inside the lambda, so it is left again before the loop runs on
        // between two looks.
        const auto note = [&]() -> QLabel* {
            engine::Engine::Scope scope(*video_);
            return window_->playArea()->failure();
        };
        // The wait is long because the player has to load the clip, or give up on it, before it
        // reports.
        ASSERT_TRUE(pumpUntil([&] { return note() != nullptr; }, std::chrono::seconds(10)));
        engine::Engine::Scope scope(*video_);
        VideoPlayController* area = window_->playArea();
        // Only a clip that did not arrive blames the network.
        EXPECT_EQ(area->failure()->text(),
                  c.undecodable ? Own().videoCannotPlayHere() : S().videoPlayFail());
        EXPECT_TRUE(area->failure()->isVisibleTo(window_));
        // The note must be gone as soon as the next video is asked for, before that one has loaded
        // or failed.
        area->onPlayVideo({{"url", "http://127.0.0.1:9/next.mp4"}});
        EXPECT_EQ(area->failure(), nullptr);
        // Stops that play, so that its own failure cannot be taken for the next case's.
        area->onPlayVideo({{"play", false}});
    }
}

TEST_F(VideoWindowMessages, CloseChildClosesAfterTheDelayAndTellsTheMainWindow) {
    // Watches the engine without owning it; the window's close destroys it during the pump.
    QPointer<engine::Engine> video(video_);
    send({{"op", "closeChild"}});
    ASSERT_TRUE(pumpUntil([&] { return received("close"); }));
    EXPECT_TRUE(stopped());
    // The window closes and its engine goes with it.
    ASSERT_TRUE(pumpUntil([&] { return video.isNull(); }));
    // The base still lists the destroyed engine, so it is taken out before teardown goes through
    // the windows.
    std::erase(engines_, video_);
    // Tells TearDown to leave the video side alone.
    video_ = nullptr;
    plays_.detach();  // its notification centre went with the engine
}

TEST_F(VideoWindowMessages, MessagesFromOtherSendersAreIgnored) {
    {
        engine::Engine::Scope scope(*video_);
        // The right request from the wrong window: only the sender differs from the message that
        // closes the window in the test above.
        DataEvent other{.to = "video",
                        .from = "chart2",
                        .data = R"({"op":"closeChild"})",
                        .type = DataEventType::user};
        window_->onWindowEvent(other);
        // The right sender with a request that must have no effect here.
        DataEvent unknown{.to = "video",
                          .from = "main",
                          .data = R"({"op":"bringToTop"})",
                          .type = DataEventType::user};
        window_->onWindowEvent(unknown);
    }
    // The condition is never met, so this simply runs the loop for 100 ms, time enough for a wrong
    // reaction to show.
    pumpUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_TRUE(played_.empty());
    EXPECT_FALSE(received("close"));
}

// The main window's opener, with the platform opening and closing the real "video" window.
class VideoOpenerWindows : public net_test::Windows {
  protected:
    void SetUp() override { main_ = &open("main"); }
    void TearDown() override {
        // The platform opened this window, not the fixture's open(), so it is closed here before
        // the base tears down.
        closeVideo();
        Windows::TearDown();
    }
    // Looked up by name at each call, so a closed window reads as null and no stale pointer is
    // kept.
    static engine::Engine* video() { return engine::Application::instance()->engine("video"); }
    void play(const std::string& title) {
        engine::Engine::Scope scope(*main_);
        VideoWindowOpener::GetInstance().play("http://127.0.0.1:9/" + title, title);
    }
    // Both sides have to agree: the opener's own flag and an engine that really exists.
    bool opened() const {
        engine::Engine::Scope scope(*main_);
        return VideoWindowOpener::GetInstance().isOpen() && video() != nullptr;
    }
    // As Alt+F4 or the taskbar would: the window closes without any message of the application.
    static void closeVideo() {
        // Without an open window this does nothing, so teardown can call it after any test.
        if (engine::Engine* shown = video()) shown->window().close();
        pumpUntil([] { return video() == nullptr; });
    }
    engine::Engine* main_ = nullptr;
};

TEST_F(VideoOpenerWindows, AVideoWindowClosedByTheSystemOpensAgainForTheNextVideo) {
    play("first");
    ASSERT_TRUE(pumpUntil([&] { return opened(); }));
    // The opener's call to listen to the window is still queued when it reads as open; a
    // system close comes long after it has landed.
    drainEvents();
    closeVideo();
    ASSERT_EQ(video(), nullptr);
    // The opener hears of the close through the event loop. Until it has, it would take the window
    // for open and the next play would not need to create one.
    ASSERT_TRUE(pumpUntil([&] {
        engine::Engine::Scope scope(*main_);
        return !VideoWindowOpener::GetInstance().isOpen();
    }));
    play("second");
    EXPECT_TRUE(pumpUntil([&] { return opened(); }));
}

TEST_F(VideoOpenerWindows, TheVideoWindowOpensCentredOverTheMainWindow) {
    {
        engine::Engine::Scope scope(*main_);
        // Set before the play, since the new window is placed by the main window's geometry.
        main_->window().setGeometry(200, 100, 1280, 720);
    }
    play("first");
    ASSERT_TRUE(pumpUntil([&] { return opened(); }));
    {
        // The window's root, as the terminal's root view shows it in the "video" window.
        engine::Engine::Scope scope(*video());
        auto* root = new VideoWindow(&video()->window());
        root->show();
    }
    engine::testing::drainEvents();
    const QRect shown = video()->window().geometry();
    EXPECT_EQ(shown.size(), QSize(960, 600));
    // A 960 by 600 window centred over this one starts at x 200 + (1280 - 960) / 2 = 360 and y 100
    // + (720 - 600) / 2 = 160. Whole-number centres may be off by a pixel on each axis, hence the
    // 2.
    EXPECT_LE((shown.center() - QRect(200, 100, 1280, 720).center()).manhattanLength(), 2)
        << shown.x() << "," << shown.y();
}

class VideoPanelScreens : public net_test::Windows {
  protected:
    void SetUp() override {
        engine_ = &open("main");
        engine::Engine::Scope scope(*engine_);
        // Records the tag of each tap on the left panel, which is how the video panel asks to be
        // closed.
        taps_ = observe(topics::kTapLeftPanel, [this](int tag) { tapped_.push_back(tag); });
    }
    void TearDown() override {
        {
            engine::Engine::Scope scope(*engine_);
            taps_ = {};
        }
        Windows::TearDown();
    }
    // Hands the store two answers as text, the categories 21 and 22 and then a list with one
    // video, and posts the notice that makes open panels read the store again.
    void fillCatalogue() {
        engine::Engine::Scope scope(*engine_);
        VideoDataManager& store = VideoDataManager::GetInstance();
        store.onCatalogue(R"({"all_type":[{"name":"分析","code":"a"}],
                              "a":[{"name":"K线","id":21},{"name":"指标","id":22}]})");
        store.onCategory(0, 1, 200, R"({"status":200,"data":{"list":[{"id":5,"title":"MACD"}]}})");
        post(topics::kUpateVideo);
    }
    // Counts the rows by object name, so it also works on a panel that has none yet.
    static int rows(QWidget* panel) {
        return static_cast<int>(panel->findChildren<QWidget*>("videoCategoryRow").size());
    }
    engine::Engine* engine_ = nullptr;
    engine::Subscription taps_;
    std::vector<int> tapped_;
};

TEST_F(VideoPanelScreens, LoadsUntilTheCatalogueComesAndShowsThePickedCategory) {
    VideoPanel* panel = nullptr;
    {
        engine::Engine::Scope scope(*engine_);
        panel = new VideoPanel(&engine_->window());
    }
    drainEvents();
    // The events are drained first, so this shows a panel that goes on waiting and not one that
    // has had no chance to load.
    EXPECT_TRUE(panel->home()->loading());
    fillCatalogue();
    ASSERT_TRUE(pumpUntil([&] { return !panel->home()->loading(); }));
    EXPECT_EQ(rows(panel), 2);

    // A category, back, then the other one: the other's videos, never the first's.
    for (const std::int64_t id : {21, 22}) {
        {
            engine::Engine::Scope scope(*engine_);
            EventDispatch::GetInstance().dispatch(events::kShowVideoList,
                                                  std::optional<std::int64_t>(id));
        }
        // The first half guards against a page that is not there yet; the second tells the wanted
        // category from one left over.
        ASSERT_TRUE(pumpUntil([&] { return panel->more() && panel->more()->categoryId() == id; }));
        {
            engine::Engine::Scope scope(*engine_);
            panel->more()->goBack();
        }
        // The page must be gone before the next category is asked for, or the next wait might look
        // at the old one.
        ASSERT_TRUE(pumpUntil([&] { return panel->more() == nullptr; }));
    }
    {
        engine::Engine::Scope scope(*engine_);
        EventDispatch::GetInstance().dispatch(events::kShowVideoList,
                                              std::optional<std::int64_t>(22));
    }
    ASSERT_TRUE(pumpUntil([&] { return panel->more() != nullptr; }));
    // One cell for the store's one video, although this is the third page opened on the same
    // panel.
    EXPECT_EQ(panel->more()->findChildren<QWidget*>("videoCell").size(), 1u);

    {
        engine::Engine::Scope scope(*engine_);
        panel->home()->tapClose();
    }
    drainEvents();
    EXPECT_EQ(tapped_, (std::vector<int>{kLeftVideo}));
}

// The category rows count their videos in the window's language at 100 % and 150 % in either
// skin; the catalogue's names are the service's and show as they come.
TEST_F(VideoPanelScreens, TheCategoryRowsCountTheirVideosInTheWindowsLanguage) {
    // Kept to be put back at the end, since the loops leave the last skin in force.
    int skinWas = 0;
    {
        engine::Engine::Scope scope(*engine_);
        skinWas = SkinMgr::s_iSkinIndex();
    }
    fillCatalogue();
    for (const int language : {0, 1, 2}) {
        for (const double scale : {1.0, 1.5}) {
            for (const int skin : {0, 1}) {
                SCOPED_TRACE(std::to_string(language) + " at " + std::to_string(scale) + " skin " +
                             std::to_string(skin));
                VideoPanel* panel = nullptr;
                {
                    engine::Engine::Scope scope(*engine_);
                    // Language and skin are set before the panel is built, so that it is made in
                    // them from the start.
                    intl::applyLanguage(language);
                    SkinMgr::setSkinIndex(skin);
                }
                {
                    engine::Engine::Scope scope(*engine_);
                    // The scale covers the building of the panel and the notice, and ends with
                    // this block.
                    GlobalStartup::ScopedScale scoped(scale);
                    panel = new VideoPanel(&engine_->window());
                    post(topics::kUpateVideo);
                }
                // The result is kept and checked below, so that the pump itself runs outside the
                // scope.
                const bool loaded = pumpUntil([&] { return !panel->home()->loading(); });
                engine::Engine::Scope scope(*engine_);
                EXPECT_TRUE(loaded);
                QStringList counts;
                for (const QLabel* label : panel->findChildren<QLabel*>())
                    counts << label->text();
                // The one video of the catalogue, put into the sentence of the language in force.
                EXPECT_TRUE(counts.contains(intl::formatText(Own().videoCount(), {1})))
                    << counts.join(QLatin1Char('|')).toStdString();
                intl::ScreenLanguageCheck check(language);
                EXPECT_TRUE(check.ready());
                check.allow({"分析", "K线", "线", "指标"});
                EXPECT_EQ(check.faults(*panel, "videos"), "");
                // Each of the 3 * 2 * 2 = 12 combinations gets a panel of its own.
                delete panel;
            }
        }
    }
    engine::Engine::Scope scope(*engine_);
    SkinMgr::setSkinIndex(skinWas);
    intl::applyLanguage(1);
}

// The panel outlives a skin change of the home page: it is drawn again in the new skin on the
// category that was open.
TEST_F(VideoPanelScreens, ASkinChangeKeepsTheOpenCategoryInTheNewColours) {
    VideoPanel* panel = nullptr;
    {
        engine::Engine::Scope scope(*engine_);
        SkinMgr::setSkinIndex(1);
        panel = new VideoPanel(&engine_->window());
    }
    fillCatalogue();
    ASSERT_TRUE(pumpUntil([&] { return !panel->home()->loading(); }));
    {
        engine::Engine::Scope scope(*engine_);
        EventDispatch::GetInstance().dispatch(events::kShowVideoList,
                                              std::optional<std::int64_t>(22));
    }
    ASSERT_TRUE(pumpUntil([&] { return panel->more() != nullptr; }));
    const QPointer<QWidget> before = panel->more();
    // The colour is copied now, because the page it comes from is replaced by the skin change.
    const QColor dark = panel->more()->palette().color(QPalette::Window);
    {
        engine::Engine::Scope scope(*engine_);
        SkinMgr::setSkinIndex(0);
        post(topics::kThemeMode);
    }
    // A new page differs from the old one even if it reuses its address: once the old page is
    // destroyed the QPointer yields null, which no shown page equals.
    ASSERT_TRUE(pumpUntil([&] { return panel->more() && panel->more() != before.data(); }));
    EXPECT_EQ(panel->more()->categoryId(), 22);
    EXPECT_EQ(panel->more()->findChildren<QWidget*>("videoCell").size(), 1u);
    EXPECT_NE(panel->more()->palette().color(QPalette::Window), dark);
    {
        engine::Engine::Scope scope(*engine_);
        // The expected colour depends on the skin in force, so it is read inside the engine's
        // scope.
        EXPECT_EQ(panel->more()->palette().color(QPalette::Window), SkinMgr::Panel());
        EXPECT_EQ(panel->palette().color(QPalette::Window), SkinMgr::Panel());
    }
}

}  // namespace
}  // namespace quillon
