#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "app/UI/DrawTool/draw_path_data.h"
#include "app/UI/DrawTool/draw_point.h"
#include "app/UI/DrawTool/draw_tool_info.h"
#include "app/UI/DrawTool/drawing_type.h"

class QPainter;
class QPen;
class QBrush;

namespace quillon {

class DrawToolManager;
class ByteDataWriter;

// How a pointer reaches a drawing that takes drags while being placed.
enum class TouchType { tap, move };

// The style defaults every new drawing of a window takes: the last colour, weight and dotted
// flag the user picked.
struct DrawToolDefaults {
    int colorIndex = 0;
    double lineWeight = 1;
    bool lineDotted = false;
};

// The base of every drawing kind: its anchors, style, selection and undo history, the shared
// parts of placing, hit-testing and moving, and the painting primitives. A drawing reaches its
// chart only through its manager.
class DrawToolBase {
  public:
    static constexpr int kPaletteSize = 12;
    static const std::array<QColor, kPaletteSize>& palette();
    // The window's style defaults.
    static DrawToolDefaults& defaults();
    // Palette position of a colour, -1 when it is not there.
    static int paletteIndex(const QColor& color);
    static QColor paletteColor(int index);

    DrawToolBase(DrawToolManager& manager, DrawingType type, int needCount);
    virtual ~DrawToolBase() = default;
    DrawToolBase(const DrawToolBase&) = delete;
    DrawToolBase& operator=(const DrawToolBase&) = delete;

    // ---- Overridable operations ----
    virtual void paint(QPainter& canvas, const QSizeF& size) = 0;
    virtual bool checkVisible(const QSizeF& size);
    virtual bool checkForSelect(const QPointF& point);
    virtual bool checkCenterPoint(const QPointF& point);
    virtual bool checkCtrlPoint(const QPointF& point);
    virtual bool checkCustomSel(const QPointF& /*point*/) { return false; }
    virtual bool checkForSelectFinish(const QPointF& /*point*/) { return false; }
    virtual bool isFinished() const { return placedCount >= needCount; }
    virtual bool isTempFinished() const { return false; }
    virtual bool addDrawPoint(std::int64_t time, double price, bool bTip = true);
    virtual bool addMoveDrawPoint(std::int64_t time, double price);
    virtual void moveSelectPoint(std::int64_t time, double price, bool isMoveCenter = false);
    virtual void updatePosX(double firstX, double spacing);
    virtual void updatePosY(double scaleY, double bottomOffset, double lowestPrice, double height);
    virtual void onFinishedUpdatePos(bool /*isX*/) {}
    // The low and high of the bars this drawing adds to the screen, if any.
    virtual std::optional<std::pair<double, double>> shownPriceRange(bool /*byClose*/) {
        return std::nullopt;
    }
    virtual void updateCenterPos();
    virtual void updatePointKIndex();
    virtual void finish();
    virtual void onDoubleTap() {}
    virtual void onDoubleTap2() {}
    virtual bool onDragCall(std::int64_t /*time*/, double /*price*/, const QPointF& /*point*/,
                            TouchType /*tag*/ = TouchType::move) {
        return false;
    }
    virtual void removeCall();
    virtual std::optional<std::vector<std::uint8_t>> saveHistoryCall() { return std::nullopt; }
    virtual int loadHistoryCall(std::span<const std::uint8_t> /*snapshot*/) { return 0; }
    virtual void afterRecover() {}

    // ---- Record ----
    // The record bytes; none when the drawing has no points, is not finished or cannot be
    // stored.
    virtual std::optional<std::vector<std::uint8_t>> saveToFile();
    virtual void savePoints();
    virtual void loadPoint(const DrawToolInfo& record);
    virtual void loadFromSave(DrawToolInfo record);
    void saveHeader();
    void saveLastFile();

    // ---- Points, selection, moving ----
    void newDrawPoint(std::int64_t time, double price);
    void newDrawPointEx(std::int64_t time, double price);
    void removeUnusePoint();
    void updatePos();
    void setSelCenter(bool grab, std::optional<QPointF> touchPos = std::nullopt);
    void setIsSelected(bool flag);
    // Moves the grabbed drawing so that its points keep their offsets from the canvas position.
    void moveCenterPoint(const QPointF& localPos);

    // Opens the text input with the drawing's text; its result goes to the manager, which
    // keeps, changes or (for an empty text) removes the drawing.
    void showTextInput();

    // ---- Undo ----
    // The record an undo snapshot holds: of a drawing being placed, its placed points.
    std::optional<std::vector<std::uint8_t>> historyRecord();
    void saveHistory();
    void checkHistoryChange();
    void recover();

    // ---- Painting primitives ----
    int drawCustomLine(QPainter& canvas, QPointF start, QPointF end, QPen pen,
                       std::optional<QSizeF> size, bool dotted = false,
                       std::vector<QPointF>* out = nullptr, int tag = 0);
    void drawCustomRect(QPainter& canvas, const QRectF& rect, QPen pen);
    void drawCustomPath(QPainter& canvas, const QPainterPath& path, QPen pen);
    void drawText(QPainter& canvas, const QString& text, QPointF anchor, int align,
                  std::optional<QColor> color = std::nullopt);
    static void drawTriangle(QPointF from, QPointF to, QPainter& canvas, bool fill);
    static void drawLineTriangle(QPointF from, QPointF to, QPainter& canvas, bool fill);
    void paintCtrlPoint(QPainter& canvas);
    void paintCenterPoint(QPainter& canvas);
    QPen linePen() const;

    static bool isPointInPoly(std::span<const QPointF> polygon, QPointF point);
    // Within the 20 px reach of a handle (squared distance below 400).
    static bool withinGrab(QPointF handle, QPointF point);
    // Arguments outside [-1, 1] are clamped: the bisection only ends for a real cosine.
    static double getArcCos(double c);

    // ---- Fields ----
    std::vector<DrawPoint> points;
    QPointF centerPos;
    DrawingType drawingType;
    int placedCount = 0;
    int needCount;
    bool isSelected = false;
    std::int64_t id = 0;
    // Index into points of the control point being dragged.
    std::optional<std::size_t> selPoint;
    bool isSelCenter = false;
    std::vector<QPointF> selOffsets;
    bool isLock = false;
    bool isVisible = true;
    std::string text;
    std::vector<std::vector<std::uint8_t>> history;
    DrawToolInfo info;
    QColor color;
    double lineWeight;
    bool isDotted;
    bool isFinish = false;
    bool isSave = true;
    bool isDragDraw = false;
    bool isExtend = false;
    DrawToolBarType barType = DrawToolBarType::None;
    DrawToolManager& manager;
    std::map<int, DrawPathData> pathCache;
    std::optional<QPainterPath> dashSource;
    QPainterPath dashPath;
    bool isDrawn = true;

  protected:
    // Selected by a hit on its body: no point to drag, not grabbed.
    void selectWithoutGrab();
    // The common placing step after the kind appended its anchor.
    bool placeStep(bool bTip);
    // The record bytes of the drawing as it stands, finished or not; none without points.
    std::optional<std::vector<std::uint8_t>> recordBytes();
    QPointF selectedPos() const;
};

}  // namespace quillon
