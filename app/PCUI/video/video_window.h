#pragma once

#include <QWidget>
#include <memory>
#include <span>
#include <string>

#include <nlohmann/json.hpp>

#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"
#include "engine/async/stream.h"
#include "engine/core/singleton.h"

class QMediaPlayer;
class QAudioOutput;
class QVideoWidget;
class QLabel;
class QStackedLayout;

namespace quillon {

struct DataEvent;

// The player area of the video window: plays the address of a "restore" message and stops on
// {"play": false}. Without a sound device the video plays silently.
class VideoPlayController : public QWidget {
  public:
    explicit VideoPlayController(QWidget* parent = nullptr);
    ~VideoPlayController() override;

    void onPlayVideo(const nlohmann::json& message);
    QMediaPlayer* player() const { return player_; }
    // The note that takes the surface's place when the video cannot be played, else null.
    QLabel* failure() const;

  private:
    QMediaPlayer* player_ = nullptr;
    QAudioOutput* audio_ = nullptr;
    QVideoWidget* video_ = nullptr;
    QStackedLayout* pages_ = nullptr;
    QLabel* failure_ = nullptr;
    std::string title_;
    bool reported_ = false;
    // Whether the current clip's source sent anything.
    bool arrived_ = false;
    engine::Subscription plays_;
};

// The root of the "video" window: the caption bar over the player area. It follows the user's
// skin and obeys the main window's "restore" (show a video with a title) and "closeChild".
class VideoWindow : public BasePopupPanel, public BasePageState {
  public:
    static constexpr int kCloseDelayMs = 10;

    explicit VideoWindow(QWidget* parent = nullptr);
    ~VideoWindow() override;

    // The entry routine's call for the "video" window, before its first view: takes the stored
    // UI scale; the descriptor holds nothing more for it.
    static void init(std::span<const std::string> args);
    void onWindowEvent(const DataEvent& event);
    VideoPlayController* playArea() const { return play_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void onOperation(const nlohmann::json& message);

    VideoPlayController* play_ = nullptr;
    engine::Subscription events_;
    bool shown_ = false;
};

// Closes the video window and tells the main window.
class VideoWindowManager : public engine::Singleton<VideoWindowManager> {
  public:
    void Close();
};

}  // namespace quillon
