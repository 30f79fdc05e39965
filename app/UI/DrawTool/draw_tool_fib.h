#pragma once

#include <array>

#include "app/UI/DrawTool/draw_tool_shapes.h"

namespace quillon {

// Price levels at fixed fractions of the height between two anchors, with bands between the
// shown ones: the Fibonacci retracement (10 levels) and the percentage drawing (11).
class DrawToolLevels : public DrawToolRect {
  public:
    static const std::array<QColor, 12>& levelPalette();
    // A level value as labels and the settings show it: four decimals, trailing zeros and a
    // bare point dropped.
    static std::string levelText(double value);
    // The kind's default level values, in level order.
    const std::vector<double>& defaultValues() const { return kind_.values; }

    void paint(QPainter& canvas, const QSizeF& size) override;
    bool checkCustomSel(const QPointF& point) override;
    bool checkVisible(const QSizeF& size) override;
    std::optional<std::vector<std::uint8_t>> saveToFile() override;
    void loadFromSave(DrawToolInfo record) override;
    void onFinishedUpdatePos(bool isX) override;

    std::vector<FibData> levels;
    std::vector<QRectF> bandRects;
    std::optional<QSizeF> paintSize;

  protected:
    struct Kind {
        DrawingType type;
        std::vector<double> values;
        const char* colourKey;
        const char* shownKey;
        // Beyond the base test: the bands (Fibonacci) or the anchors' rectangle (percentage).
        bool visibleByBands;
    };
    DrawToolLevels(DrawToolManager& manager, const Kind& kind);
    // Resets a list of the kind's length to the default colours, values and shown flags.
    static void defaultLevels(std::vector<FibData>& list, const Kind& kind);
    std::vector<FibData> initialLevels() const;

    const Kind& kind_;
};

class DrawToolFibRetracement final : public DrawToolLevels {
  public:
    static const Kind& kind();
    explicit DrawToolFibRetracement(DrawToolManager& manager) : DrawToolLevels(manager, kind()) {}
    static void defaultData(std::vector<FibData>& list) { defaultLevels(list, kind()); }
};

class DrawToolPercentage final : public DrawToolLevels {
  public:
    static const Kind& kind();
    explicit DrawToolPercentage(DrawToolManager& manager) : DrawToolLevels(manager, kind()) {}
    static void defaultData(std::vector<FibData>& list) { defaultLevels(list, kind()); }
};

}  // namespace quillon
