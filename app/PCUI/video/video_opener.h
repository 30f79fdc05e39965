#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/async/stream.h"
#include "engine/core/singleton.h"

namespace quillon {

class MultiWindow;
struct DataEvent;

// The main window's side of the "video" window: opens it on the first video, hands it each
// video to play once it listens, and forgets it when it closes.
class VideoWindowOpener : public engine::Singleton<VideoWindowOpener> {
  public:
    static constexpr int kIndex = 6;
    static constexpr double kWidth = 960;
    static constexpr double kHeight = 600;

    void play(const std::string& url, const std::string& title);
    // Asks an open video window to close (logout, exit).
    void closeChild();
    bool isOpen() const { return open_; }
    bool ready() const { return ready_; }

  private:
    void onEvent(const DataEvent& event);
    void sendPending();
    void forget();

    std::shared_ptr<MultiWindow> window_;
    engine::Subscription events_;
    // The window object stays until the next opening: its event may be delivering.
    bool open_ = false;
    bool opening_ = false;
    bool ready_ = false;
    std::optional<std::string> pending_;
    // The last video asked for.
    std::string current_;
};

}  // namespace quillon
