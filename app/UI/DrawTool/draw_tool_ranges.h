#pragma once

#include "app/UI/DrawTool/draw_tool_shapes.h"

namespace quillon {

// The rectangle labelled with its bar count and time span.
class DrawToolDataRange : public DrawToolRect {
  public:
    explicit DrawToolDataRange(DrawToolManager& manager,
                               DrawingType type = DrawingType::eDrawingType_dataRange)
        : DrawToolRect(manager, type) {}
    void paint(QPainter& canvas, const QSizeF& size) override;
    // "3 bars, 2d 5h"; empty under a minute.
    static std::string timeText(double kIndex0, double kIndex1, std::int64_t time0,
                                std::int64_t time1);
};

// The rectangle labelled with its price difference and percentage.
class DrawToolPriceRange : public DrawToolRect {
  public:
    explicit DrawToolPriceRange(DrawToolManager& manager,
                                DrawingType type = DrawingType::eDrawingType_priceRange);
    void paint(QPainter& canvas, const QSizeF& size) override;
    // "-12.5(-0.35%)".
    static std::string priceText(double price0, double price1, int decimals);
    int iDecimal;
};

class DrawToolDataPriceRange final : public DrawToolPriceRange {
  public:
    explicit DrawToolDataPriceRange(DrawToolManager& manager)
        : DrawToolPriceRange(manager, DrawingType::eDrawingType_dataPriceRange) {}
    void paint(QPainter& canvas, const QSizeF& size) override;
};

// A circle on the diameter of its two anchors, or, from a stored record, an ellipse whose third
// anchor holds the second half-axis.
class DrawToolCircle final : public DrawToolRect {
  public:
    explicit DrawToolCircle(DrawToolManager& manager)
        : DrawToolRect(manager, DrawingType::eDrawingType_circle) {}
    void paint(QPainter& canvas, const QSizeF& size) override;
    bool checkCustomSel(const QPointF& point) override;
    bool checkVisible(const QSizeF& size) override;
    void updateCenterPos() override;
    void onFinishedUpdatePos(bool isX) override;
    void loadFromSave(DrawToolInfo record) override;
    std::optional<std::vector<std::uint8_t>> saveToFile() override;

    bool isCircle = true;
    QPointF halfAxes;
    bool justLoaded = false;

  private:
    double diameter() const;
};

}  // namespace quillon
