#pragma once

#include <QString>
#include <QWidget>
#include <memory>
#include <string>

namespace quillon {

class UiTimer;

// The floating bar that records the screen into "cap.mp4" in the writable directory: start and
// stop, the elapsed time and a close button. A stop asks where to save and moves the file there
// once the recorder has finished it. The bar floats at the bottom centre of its window and
// catches no clicks outside itself.
class ScreenRecordPanel : public QWidget {
  public:
    static constexpr int kLongest = 3600;

    explicit ScreenRecordPanel(QWidget* window);
    ~ScreenRecordPanel() override;

    // Shows the window's bar, making it when there is none.
    static ScreenRecordPanel* showEx(QWidget* context);

    bool recording() const { return recording_; }
    int elapsed() const { return elapsed_; }
    QString statusText() const;
    const std::string& tempPath() const { return tempPath_; }
    void onPressPlay();
    void onPressClose();
    void tick();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void stopAndSave();
    void place();
    QRectF playRect() const;
    QRectF closeRect() const;

    bool recording_ = false;
    bool starting_ = false;
    bool closed_ = false;
    int elapsed_ = 0;
    std::string tempPath_;
    std::unique_ptr<UiTimer> timer_;
};

}  // namespace quillon
