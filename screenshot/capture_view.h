#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "screenshot/screen_grab.h"

class QLabel;
class QPushButton;

namespace quillon::screenshot {

enum class CaptureOutcome { Running, Captured, Cancelled, NoScreenGrab };

// The capture interface: the grabbed desktop over the whole of it, the terminal's capturable
// areas outlined (the one under the pointer highlighted), a selection made by dragging or by
// clicking an area, and copy, save and cancel. Coordinates are logical pixels of the desktop.
class CaptureView : public QWidget {
    Q_OBJECT

  public:
    // Grabs the screens at once, before anything of this program is on them.
    CaptureView(const std::vector<std::string>& arguments, ScreenGrabber& grabber,
                QWidget* parent = nullptr);
    ~CaptureView() override;

    // The areas of a later start replace these; false when its list cannot be read.
    bool takeArguments(const std::vector<std::string>& arguments);

    CaptureOutcome outcome() const { return outcome_; }
    QRect desktop() const { return desktop_; }
    const std::vector<QRect>& areas() const { return areas_; }
    int hoveredArea() const { return hovered_; }
    std::optional<QRect> selection() const { return selection_; }
    // The selected pixels at the screens' own resolution; null without a selection.
    QImage selectedPicture() const;

    // Each ends the capture when it succeeds.
    bool copySelection();
    bool saveSelection();
    void cancel();

    // "桌面/澜策截图", where saved pictures go.
    static QString saveFolder();

  Q_SIGNALS:
    void finished(quillon::screenshot::CaptureOutcome outcome);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void setAreas(const std::vector<QRectF>& deviceAreas);
    void coverDesktop();
    void finish(CaptureOutcome outcome);
    QPoint toDesktop(QPointF local) const;
    int areaAt(QPoint point) const;
    void select(std::optional<QRect> selection);
    void placeToolbar();

    std::vector<ScreenGrab> grabs_;
    QRect desktop_;
    std::vector<QRect> areas_;
    int hovered_ = -1;
    std::optional<QRect> selection_;
    std::optional<QPoint> pressedAt_;
    bool dragging_ = false;
    CaptureOutcome outcome_ = CaptureOutcome::Running;
    QWidget* toolbar_ = nullptr;
    QLabel* hint_ = nullptr;
};

}  // namespace quillon::screenshot
