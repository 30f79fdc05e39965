#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>
#include <optional>

namespace quillon {

// One glyph of the icon font "MyTTF" in a colour. A given size is scaled; without one the icon
// takes the icon theme's 24, unscaled.
class MyIcon : public QWidget {
  public:
    static constexpr double kThemeSize = 24;

    MyIcon(char32_t glyph, QColor color, std::optional<double> size = std::nullopt,
           QWidget* parent = nullptr);

    char32_t glyph() const { return glyph_; }
    QColor color() const { return color_; }
    // The scaled size when one was given.
    std::optional<double> iconSize() const { return size_; }
    void setColor(QColor color);
    void setGlyph(char32_t glyph);

    QSize sizeHint() const override;
    // The glyph drawn at a logical size for a device pixel ratio.
    static QPixmap pixmap(char32_t glyph, QColor color, double size, double pixelRatio = 1.0);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    char32_t glyph_;
    QColor color_;
    std::optional<double> size_;
};

}  // namespace quillon
