#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <functional>
#include <optional>

class QPainter;

namespace quillon {

// A glyph of an icon font: its code point and family.
struct IconData {
    char32_t codePoint = 0;
    QString fontFamily = QStringLiteral("MyTTF");
    bool operator==(const IconData&) const = default;
};

// One icon glyph laid out as a one-character text, ready to draw.
struct IconParagraph {
    IconData icon;
    QColor color;
    double fontSize = 0;
    double layoutWidth = 0;

    void paint(QPainter& painter, QPointF origin) const;
};

// A small tappable icon drawn on the chart canvas: overlay close buttons, indicator-title
// buttons. Owners place it (setPos) before every paint, so the hit rectangle is where it was
// last drawn.
class MyIconSprite {
  public:
    MyIconSprite(IconData icon, double size, QColor color);

    // Shows another glyph (a button's other state) without changing the sprite's own icon,
    // colour or size.
    void setIcon(const IconData& icon, std::optional<QColor> color = std::nullopt,
                 std::optional<double> size = std::nullopt);
    void setPos(QPointF p);
    // Left and top edges hit, right and bottom edges miss.
    bool onHitTest(QPointF p) const;
    // Whether the tap hit; a hit runs the tag callback.
    bool onTap(QPointF p);
    void paint(QPainter& painter) const;
    void setTagCallback(std::function<void()> callback) { tagCallback_ = std::move(callback); }

    const IconData& icon() const { return icon_; }
    double fSize() const { return fSize_; }
    QColor color() const { return color_; }
    QPointF pos() const { return pos_; }
    const QRectF& rect() const { return rect_; }
    const IconParagraph& paragraph() const { return paragraph_; }

  private:
    IconData icon_;
    double fSize_;
    QColor color_;
    QPointF pos_;
    QRectF rect_;
    IconParagraph paragraph_;
    std::function<void()> tagCallback_;
};

}  // namespace quillon
