#pragma once

#include <QPixmap>

#include "app/UI/DrawTool/draw_tool_base.h"

namespace quillon {

// A one-point mark painted around its anchor; the base of the arrows and the flag.
class DrawToolLeftArrow : public DrawToolBase {
  public:
    explicit DrawToolLeftArrow(DrawToolManager& manager,
                               DrawingType type = DrawingType::eDrawingType_leftArrow)
        : DrawToolBase(manager, type, 1) {}
    void paint(QPainter& canvas, const QSizeF& size) override;
    bool checkVisible(const QSizeF& size) override;
    // The marks' 30 px rule, shared with the text kinds.
    static bool nearCanvas(const QPointF& centre, const QSizeF& size);

  protected:
    bool placed() const { return placedCount >= 1 && isVisible; }
    void paintArrow(QPainter& canvas, std::span<const QPointF> offsets);
};

class DrawToolUpArrow final : public DrawToolLeftArrow {
  public:
    explicit DrawToolUpArrow(DrawToolManager& manager)
        : DrawToolLeftArrow(manager, DrawingType::eDrawingType_upArrow) {}
    void paint(QPainter& canvas, const QSizeF& size) override;
};

class DrawToolRightArrow final : public DrawToolLeftArrow {
  public:
    explicit DrawToolRightArrow(DrawToolManager& manager)
        : DrawToolLeftArrow(manager, DrawingType::eDrawingType_rightArrow) {}
    void paint(QPainter& canvas, const QSizeF& size) override;
};

class DrawToolDownArrow final : public DrawToolLeftArrow {
  public:
    explicit DrawToolDownArrow(DrawToolManager& manager)
        : DrawToolLeftArrow(manager, DrawingType::eDrawingType_downArrow) {}
    void paint(QPainter& canvas, const QSizeF& size) override;
};

// The flag picture in the drawing's colour.
class DrawToolFlag final : public DrawToolLeftArrow {
  public:
    explicit DrawToolFlag(DrawToolManager& manager);
    void paint(QPainter& canvas, const QSizeF& size) override;
    // The window's decoded flag picture; null until it is loaded.
    static QPixmap& pImageTag();
    static QPixmap loadPicture();
    // The picture's shape in a colour at alpha 150, in the 30 x 30 square around a centre;
    // the notes show it too.
    static void paintPicture(QPainter& canvas, QPointF centre, const QColor& color);
};

// A callout showing the price at its anchor.
class DrawToolPriceLabel final : public DrawToolBase {
  public:
    explicit DrawToolPriceLabel(DrawToolManager& manager);
    void paint(QPainter& canvas, const QSizeF& size) override;
    bool checkCustomSel(const QPointF& point) override;
    bool checkVisible(const QSizeF& size) override;

    int iDecimal;
    double textWidth = 0;
    double textHeight = 0;
    std::vector<QPointF> labelOutline;
};

}  // namespace quillon
