#include "app/PCUI/video/video_opener.h"

#include <QPoint>
#include <QRect>
#include <QSizeF>

#include <nlohmann/json.hpp>

#include "app/PCData/log_utils.h"
#include "app/packages/multi_window/data_event.h"
#include "app/packages/multi_window/multi_window.h"
#include "engine/core/engine.h"
#include "engine/core/engine_window.h"
#include "engine/core/unawaited.h"

namespace quillon {
namespace {

using Json = nlohmann::json;

// A window's message names its operation in "op"; the platform names its events in "event"
// ({"event":"windowClose"} when the system closed the window).
std::string op(const DataEvent& event) {
    const std::string* text = event.data.as<std::string>();
    if (!text) return {};
    const Json message = Json::parse(*text, nullptr, false);
    if (!message.is_object()) return {};
    const char* field = event.type == DataEventType::system ? "event" : "op";
    const auto it = message.find(field);
    return it != message.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

void VideoWindowOpener::play(const std::string& url, const std::string& title) {
    current_ = Json{{"op", "restore"}, {"title", title}, {"url", url}}.dump();
    pending_ = current_;
    if (open_) {
        sendPending();
        return;
    }
    if (opening_) return;
    opening_ = true;
    ready_ = false;
    // Centred over the window it is opened from, not at the screen's corner (where Windows
    // takes the place from here; elsewhere the video window centres itself).
    QPoint at;
    if (engine::Engine* here = engine::Engine::current()) {
        const QRect frame = here->window().geometry();
        at = frame.center() - QPoint(qRound(kWidth / 2), qRound(kHeight / 2));
    }
    const MultiWindow::CreateArgs args{
        .key = "video",
        .index = kIndex,
        .data = Json{{"key", "video"}, {"index", kIndex}}.dump(),
        .size = QSizeF(kWidth, kHeight),
        .title = title,
        .x = at.x(),
        .y = at.y(),
    };
    MultiWindow::create(args).then(
        [this](const engine::Result<std::shared_ptr<MultiWindow>>& made) {
            opening_ = false;
            if (!made.ok()) {
                LogUtils::e("video window: cannot open: " + made.failure().message);
                pending_.reset();
                return;
            }
            events_ = {};
            window_ = made.value();
            open_ = true;
            auto stream = window_->events();
            if (stream.ok())
                events_ = stream->listen([this](const DataEvent& event) { onEvent(event); });
            // The window may be listening already, having said so before this side listened.
            ready_ = true;
            sendPending();
        });
}

void VideoWindowOpener::onEvent(const DataEvent& event) {
    const std::string name = op(event);
    if (name == "initOtherWindow") {
        // Said once the window listens: it gets the video again, which it keeps playing when
        // it had it already.
        ready_ = true;
        pending_ = current_;
        sendPending();
    } else if (name == "close" || name == "windowClose") {
        forget();
    }
}

void VideoWindowOpener::sendPending() {
    if (!open_ || !ready_ || !pending_ || pending_->empty()) return;
    engine::leaveUnawaited(window_->emit(*pending_), "video restore");
    pending_.reset();
}

void VideoWindowOpener::closeChild() {
    if (open_)
        engine::leaveUnawaited(window_->emit(Json{{"op", "closeChild"}}.dump()),
                               "video closeChild");
}

void VideoWindowOpener::forget() {
    open_ = false;
    ready_ = false;
    pending_.reset();
}

}  // namespace quillon
