#pragma once

#include <QFont>

#include "app/UI/DrawTool/draw_tool_base.h"

namespace quillon {

// The user's text beside its anchor. The base of the note and the anchored kinds; the text is
// entered in the text input, which opens when the anchor is placed and on a double click.
class DrawToolText : public DrawToolBase {
  public:
    static constexpr double kWrapWidth = 300;

    explicit DrawToolText(DrawToolManager& manager,
                          DrawingType type = DrawingType::eDrawingType_text)
        : DrawToolBase(manager, type, 1) {}

    void paint(QPainter& canvas, const QSizeF& size) override;
    bool addDrawPoint(std::int64_t time, double price, bool bTip = true) override;
    bool checkForSelect(const QPointF& point) override;
    bool checkVisible(const QSizeF& size) override;
    void onDoubleTap() override { showTextInput(); }

    // The font of the texts: its size follows the line weight.
    QFont textFont() const;
    double fontSize() const;
    // Lays the text out and keeps its size for the next pick.
    QRectF layOutText();
    // Where the text block's top-left corner stands.
    virtual QPointF textOrigin() const;

    double textWidth = 0;
    double textHeight = 0;

  protected:
    void paintText(QPainter& canvas);
    int textFlags() const;
};

// A flag icon; its text shows above it while the note is selected.
class DrawToolNote final : public DrawToolText {
  public:
    explicit DrawToolNote(DrawToolManager& manager);
    void paint(QPainter& canvas, const QSizeF& size) override;
    QPointF textOrigin() const override;
};

// A text that keeps its place in the chart area, as fractions of its width and height,
// instead of following the bars and prices. The base of the anchored note.
class DrawToolTextAR : public DrawToolText {
  public:
    explicit DrawToolTextAR(DrawToolManager& manager,
                            DrawingType type = DrawingType::eDrawingType_anchoredText)
        : DrawToolText(manager, type) {}

    void paint(QPainter& canvas, const QSizeF& size) override;
    void updateCenterPos() override;
    void savePoints() override;
    void loadPoint(const DrawToolInfo& record) override;
    void loadFromSave(DrawToolInfo record) override;
    void changeArPos();

    std::optional<QPointF> arPos;
    std::optional<QSizeF> arSize;

  protected:
    // The painted area changed: the drawing keeps its relative place.
    void followArea(const QSizeF& size);
};

class DrawToolNoteAR final : public DrawToolTextAR {
  public:
    explicit DrawToolNoteAR(DrawToolManager& manager);
    void paint(QPainter& canvas, const QSizeF& size) override;
    QPointF textOrigin() const override;
};

}  // namespace quillon
