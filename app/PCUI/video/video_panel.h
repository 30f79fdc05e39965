#pragma once

#include <QWidget>
#include <cstdint>
#include <optional>

#include "app/DataBase/video/video_data_manager.h"
#include "engine/async/stream.h"

class QVBoxLayout;

namespace quillon {

// One video: its cover with the play symbol and its name; a tap runs the callback.
class VideoCell : public QWidget {
  public:
    VideoCell(VideoModel video, std::function<void(const VideoModel&)> onTap,
              QWidget* parent = nullptr);
    const VideoModel& video() const { return video_; }

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    VideoModel video_;
    std::function<void(const VideoModel&)> onTap_;
};

// The videos of one second-level category, under a back row.
class VideoMoreView : public QWidget {
  public:
    explicit VideoMoreView(const VideoSecondModel& category, QWidget* parent = nullptr);
    std::int64_t categoryId() const { return id_; }
    // Fetches the play address and plays it; a failure shows the service's message.
    static void playVideo(const VideoModel& video);
    static void onGetPlayUrl(const std::string& url, const std::string& title);
    void goBack();

  private:
    std::int64_t id_ = 0;
};

// The category list: the header with the close button, then every first-level category with
// its second-level rows; a loading indicator until the catalogue has categories.
class VideoHomeView2 : public QWidget {
  public:
    static constexpr char32_t kCloseGlyph = 58681;
    static constexpr char32_t kMoreGlyph = 58670;

    explicit VideoHomeView2(QWidget* parent = nullptr);
    void rebuild();
    void tapClose();
    bool loading() const { return loading_; }

  private:
    QVBoxLayout* body_ = nullptr;
    bool loading_ = false;
    engine::Subscription videos_;
    engine::Subscription theme_;
};

// The teaching-video side panel: the category list, covered by a category's videos while one
// is picked.
class VideoPanel : public QWidget {
  public:
    explicit VideoPanel(QWidget* parent = nullptr);
    VideoHomeView2* home() const { return home_; }
    VideoMoreView* more() const { return more_; }
    void show(std::optional<std::int64_t> categoryId);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void restyle();
    VideoHomeView2* home_ = nullptr;
    VideoMoreView* more_ = nullptr;
    engine::Subscription switch_;
    engine::Subscription theme_;
};

}  // namespace quillon
