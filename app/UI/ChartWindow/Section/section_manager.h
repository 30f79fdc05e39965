#pragma once

#include <QPainterPath>
#include <QPointF>
#include <limits>
#include <optional>

class QPainter;

namespace quillon {

class ChartViewport;

enum class SectionDragType { Drag_NONE, Drag_MOVE, Drag_LEFT_RESIZE, Drag_RIGHT_RESIZE };

// The interval selection of one chart: a dashed rubber band while the right button drags, then,
// fixed from the interval menu, a full-height band with two handles whose edges can be dragged
// or the whole band moved, kept within the shown bars.
class SectionManager {
  public:
    // A pointer this close to an edge grabs it.
    static constexpr double kGrabDistance = 10;

    explicit SectionManager(ChartViewport& viewport) : viewport_(viewport) {}

    void resetRightRect(std::optional<QPointF> start, std::optional<QPointF> end,
                        bool enable = false);
    // The statistics' band: the two x values ordered and limited to the shown bars, full height,
    // and the chart held still. False, with the selection cleared, when the stretch misses the
    // shown bars.
    bool fixToShownBars();
    void paint(QPainter& painter);
    void refreshPath(bool reset = false);
    // At a drag's start: whether the pointer grabs the band.
    bool checkResize(QPointF pointer);
    void onDrag(double x);
    void onDragEnd();
    void destroy() {}

    const std::optional<QPointF>& startPos() const { return startPos_; }
    const std::optional<QPointF>& endPos() const { return endPos_; }
    bool enable() const { return enable_; }
    SectionDragType dragType() const { return dragType_; }
    double fMoveLeft() const { return fMoveLeft_; }
    double fMoveRight() const { return fMoveRight_; }
    const std::optional<QPainterPath>& dashPath() const { return dashPath_; }
    // How often the dashed outline was built, to see the band's cache at work.
    int pathBuilds() const { return pathBuilds_; }

  private:
    ChartViewport& viewport_;
    std::optional<QPainterPath> dashPath_;
    double fPathHeight_ = std::numeric_limits<double>::infinity();
    bool bPathEnable_ = false;
    std::optional<QPointF> startPos_;
    std::optional<QPointF> endPos_;
    bool enable_ = false;
    SectionDragType dragType_ = SectionDragType::Drag_NONE;
    double fMoveLeft_ = 0;
    double fMoveRight_ = 0;
    int pathBuilds_ = 0;
};

}  // namespace quillon
