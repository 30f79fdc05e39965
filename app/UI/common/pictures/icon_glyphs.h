#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace quillon {

// The application's icon font "MyTTF", drawn as our own vector shapes: each code point the
// screens name maps to a drawing in a 24 x 24 design box, scaled to the requested box. A code
// point without a drawing shows an outlined box, as a font shows a missing glyph.
class IconGlyphs {
  public:
    static constexpr const char* kFontFamily = "MyTTF";
    static bool has(char32_t code);
    static void paint(QPainter& painter, char32_t code, const QRectF& box, const QColor& color);
};

}  // namespace quillon
