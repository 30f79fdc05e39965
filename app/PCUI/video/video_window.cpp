/*
 * Runs the separate video window: it restores the stored skin, takes messages from the main window
 * and plays the address they carry. VideoWindow and VideoPlayController do not call each other for
 * playback; they meet on the kPlayVideo topic, where a message either names a video or says stop.
 * Once shown, the window announces itself with "initOtherWindow", and the main window answers with
 * the current video. The closing paths shown here post the stop message, so sound does not run on
 * behind a closed window.
 */
#include "app/PCUI/video/video_window.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QLabel>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QStackedLayout>
#include <QUrl>
#include <QVBoxLayout>
#include <QVideoWidget>

#include "app/DataBase/settings/setting_data.h"
#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/events/video_topics.h"
#include "app/PCData/font.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/shell/caption_panel.h"
#include "app/generated/l10n.h"
#include "app/generated/own_texts.h"
#include "app/packages/multi_window/data_event.h"
#include "app/packages/multi_window/multi_window.h"
#include "app/packages/platform/target_platform.h"
#include "app/packages/window_size/window_size_utils.h"
#include "engine/core/application.h"
#include "engine/core/bound.h"
#include "engine/core/engine.h"
#include "engine/core/engine_window.h"
#include "engine/core/unawaited.h"

namespace quillon {
namespace {

using Json = nlohmann::json;

// onPlayVideo() stops only on a boolean false under "play"; a "restore" message has no such field
// and is read as a video to start.
const Json kStop = {{"play", false}};

// A missing field and one that is not a string both give an empty text, so callers can compare the
// result directly and a malformed message does not throw.
std::string member(const Json& message, const char* key) {
    const auto it = message.find(key);
    return it != message.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Whether a player in this state has had data from its source.
bool sentData(QMediaPlayer::MediaStatus status) {
    return status != QMediaPlayer::NoMedia && status != QMediaPlayer::LoadingMedia &&
           status != QMediaPlayer::InvalidMedia;
}

}  // namespace

// ---- Player area ----

VideoPlayController::VideoPlayController(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("videoPlayController"));
    // The surface may be a native window that covers its siblings: the failure note takes its
    // place rather than standing over it.
    pages_ = new QStackedLayout(this);
    pages_->setContentsMargins(0, 0, 0, 0);
    video_ = new QVideoWidget(this);
    video_->setObjectName(QStringLiteral("videoSurface"));
    pages_->addWidget(video_);
    failure_ = new QLabel(this);
    failure_->setObjectName(QStringLiteral("videoFailure"));
    failure_->setTextFormat(Qt::PlainText);
    failure_->setAlignment(Qt::AlignCenter);
    failure_->setWordWrap(true);
    failure_->setFont(Font::Font_DefaultSize_NormalWeight().font());
    failure_->setStyleSheet(QStringLiteral("color: %1").arg(SkinMgr::LightFont().name()));
    pages_->addWidget(failure_);
    // Owned by this widget, like the surface and the sound output it feeds.
    player_ = new QMediaPlayer(this);
    player_->setVideoOutput(video_);
    // No sound device (a server, a test display): the video still plays, silently.
    if (!QMediaDevices::audioOutputs().isEmpty()) {
        audio_ = new QAudioOutput(this);
        player_->setAudioOutput(audio_);
    }
    // The player reports from its own machinery, outside every engine.
    engine::connectBound(player_, &QMediaPlayer::positionChanged, this, [this](qint64 position) {
        // The position is reported again and again, and may be 0 before anything plays. The first
        // value above 0 shows the clip really runs, and the flag keeps the log to one line per
        // start.
        if (reported_ || position <= 0) return;
        reported_ = true;
        LogUtils::i("video: playing \"" + title_ + "\"");
    });
    // Data came from the source: a later failure is the clip's, not the network's.
    engine::connectBound(
        player_, &QMediaPlayer::mediaStatusChanged, this,
        [this](QMediaPlayer::MediaStatus status) { arrived_ |= sentData(status); });
    // Puts the failure note in place of the picture, where it stays until onPlayVideo() accepts
    // another video.
    engine::connectBound(
        player_, &QMediaPlayer::errorOccurred, this,
        [this](QMediaPlayer::Error error, const QString& text) {
            if (error == QMediaPlayer::NoError) return;
            LogUtils::e("video: cannot play: " + text.toStdString());
            // A clip this machine cannot decode would stay a black window;
            // the network is blamed only when the clip did not arrive.
            arrived_ |= sentData(player_->mediaStatus());
            // An address that fails while still loading leaves arrived_ false and gives the
            // general failure text. A clip that reached LoadedMedia and then failed gives the text
            // about this machine, as does a FormatError at any time.
            const bool undecodable = error == QMediaPlayer::FormatError || arrived_;
            failure_->setText(undecodable ? Own().videoCannotPlayHere() : S().videoPlayFail());
            pages_->setCurrentWidget(failure_);
        });
    plays_ = observe(topics::kPlayVideo, this, [this](const Json& m) { onPlayVideo(m); });
}

// Null unless the note is the page on view, so a caller can use the result as the test for a
// failure.
QLabel* VideoPlayController::failure() const {
    return pages_->currentWidget() == failure_ ? failure_ : nullptr;
}

VideoPlayController::~VideoPlayController() {
    // Stops in the destructor's body, while the surface and the sound output still exist; Qt
    // deletes the children only afterwards.
    player_->stop();
}

void VideoPlayController::onPlayVideo(const Json& message) {
    const auto play = message.find("play");
    // An absent "play", or one that is true or not a boolean, falls through to the address.
    if (play != message.end() && play->is_boolean() && !play->get<bool>()) {
        player_->stop();
        LogUtils::i("video: stopped");
        return;
    }
    const QUrl url(QString::fromStdString(member(message, "url")));
    // A missing address gives an empty, invalid URL. A path such as C:/clips/a.mp4 parses with the
    // scheme "c" and is refused too. A refused message returns before the player is touched, so a
    // running video goes on.
    if (!url.isValid() || (url.scheme() != u"http" && url.scheme() != u"https")) {
        LogUtils::e("video: no playable address in the message");
        return;
    }
    title_ = member(message, "title");
    // The main window may send the same video twice, on opening and again on "initOtherWindow";
    // the repeat must not restart it. A video that is stopped, finished or failed does start
    // again.
    if (player_->source() == url && player_->playbackState() == QMediaPlayer::PlayingState) return;
    // Both flags belong to one clip and are cleared before setSource(), which may already report a
    // new status.
    reported_ = false;
    arrived_ = false;
    pages_->setCurrentWidget(video_);
    player_->setSource(url);
    player_->play();
}

// ---- Window ----

void VideoWindow::init(std::span<const std::string>) {
    // This window never shows the login page, where the main window takes the stored scale.
    GlobalStartup::initGlobalScale();
}

VideoWindow::VideoWindow(QWidget* parent) : BasePopupPanel(parent), BasePageState(this) {
    setObjectName(QStringLiteral("videoWindow"));
    // Settings and skin come before any child is built, because the children read their colours
    // while being constructed.
    SettingData::GetInstance().loadDataFromLocal();
    SkinMgr::setSkinIndex(static_cast<int>(SettingData::GetInstance().skin.get()));
    // Null when this code does not run inside a MultiWindow; the page is then built without a
    // message stream.
    if (MultiWindow* window = MultiWindow::current()) {
        auto stream = window->events();
        if (stream.ok())
            events_ = stream->listen([this](const DataEvent& event) { onWindowEvent(event); });
        else
            LogUtils::e("video window: no window messages: " + stream.failure().message);
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new CaptionPanel(this));
    play_ = new VideoPlayController(this);
    column->addWidget(play_, 1);
    QPalette ground = palette();
    ground.setColor(QPalette::Window, SkinMgr::Panel());
    setPalette(ground);
    setAutoFillBackground(true);
    initState();
}

VideoWindow::~VideoWindow() = default;

void VideoWindow::showEvent(QShowEvent* event) {
    BasePopupPanel::showEvent(event);
    // Qt sends a show event each time the window reappears. A second pass would move a window the
    // user has placed and announce it again.
    if (shown_) return;
    shown_ = true;
    // Windows opens the window where the main window asked; elsewhere the platform places it
    // (on a bare X server at the screen's corner): it comes up over the main window's centre.
    if (!TargetPlatform::GetInstance().isWindows()) {
        const engine::Application* app = engine::Application::instance();
        if (engine::Engine* main = app ? app->engine("main") : nullptr) {
            QWidget* top = window();
            // With the main window at (100, 50) and 1200 by 800, QRect gives the centre (699,
            // 449), so a 960 by 600 window goes to (219, 149). Without a main engine it stays
            // where the platform put it.
            top->move(main->window().geometry().center() -
                      QPoint(top->width() / 2, top->height() / 2));
        }
    }
    // The main window holds the first video until this window listens.
    engine::singleShot(0, this, [] {
        if (MultiWindow* running = MultiWindow::current())
            engine::leaveUnawaited(running->emit(Json{{"op", "initOtherWindow"}}.dump()),
                                   "video window ready");
    });
}

void VideoWindow::onWindowEvent(const DataEvent& event) {
    const std::string* text = event.data.as<std::string>();
    // Parsing runs with exceptions off: broken text gives a discarded value, which is not an
    // object and is dropped by the next test, like a payload that is no string.
    const Json message = text ? Json::parse(*text, nullptr, false) : Json(nullptr);
    if (!message.is_object()) return;
    if (event.type == DataEventType::system) {
        if (member(message, "event") == "windowClose") post(topics::kPlayVideo, kStop);
        return;
    }
    // Messages from "video" can only stop playback; "restore" and "closeChild" are obeyed from
    // "main" alone. A message with another sender, or none, is ignored.
    if (event.from == std::optional<std::string>("video")) {
        if (member(message, "op") == "close" || member(message, "event") == "windowClose")
            post(topics::kPlayVideo, kStop);
        return;
    }
    if (event.from == std::optional<std::string>("main")) onOperation(message);
}

void VideoWindow::onOperation(const Json& message) {
    const std::string op = member(message, "op");
    if (op == "restore") {
        const std::string title = member(message, "title");
        // The title is stored before the caption is told to rebuild, so that the rebuild can pick
        // up the new text. The native window title is set separately.
        CaptionPanel::strTitle() = title;
        post(topics::kRebuildCaption);
        engine::leaveUnawaited(window_size::setWindowTitle(title), "video window title");
        // Passes the whole message on: the player reads "url" and "title" from it.
        post(topics::kPlayVideo, message);
    } else if (op == "closeChild") {
        // Close() runs later from the event loop, not while this message is still being delivered.
        engine::singleShot(kCloseDelayMs, this, [] { VideoWindowManager::GetInstance().Close(); });
    }
}

void VideoWindowManager::Close() {
    if (MultiWindow* running = MultiWindow::current()) {
        // Sent before close(), while the window can still speak: VideoWindowOpener forgets the
        // window on "close", and its next play() opens a new one.
        engine::leaveUnawaited(running->emit(Json{{"op", "close"}}.dump()), "video window close");
        engine::leaveUnawaited(running->close(), "close the video window");
    }
    // Outside the test, so playback stops even when there is no MultiWindow to close.
    post(topics::kPlayVideo, kStop);
}

}  // namespace quillon
