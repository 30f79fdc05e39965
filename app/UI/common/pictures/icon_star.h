#pragma once

#include <QMarginsF>
#include <QString>
#include <QWidget>
#include <vector>

#include "app/UI/common/controls/my_controls.h"

namespace quillon {

class MyImage;

// An importance rating: a leading control (a flag or a small picture) in its padding, five stars
// (12 wide, scaled) of which the first `level` are lit, a 12 x 20 spacer and an optional trailing
// control. Lit stars keep their own colours below level 3 and turn red from 3 up.
class IconStar : public QWidget {
  public:
    static constexpr int kStars = 5;
    static constexpr double kStarWidth = 12;

    IconStar(int level, QWidget* leading, QMarginsF leadingPadding, QWidget* trailing = nullptr,
             QWidget* parent = nullptr);

    int litCount() const { return _lit; }
    const std::vector<MyImage*>& stars() const { return _stars; }

  private:
    int _lit;
    std::vector<MyImage*> _stars;
};

struct IconTextOptions {
    QMarginsF padding;
    // Merged over the surrounding default text style.
    MyTextStyle style;
    int maxLines = 10;
    // Horizontal at every use; it does not change the layout.
    Qt::Orientation direction = Qt::Horizontal;
};

// A glyph inline before a wrapping text, as one rich text: the glyph at the text's size + 1 (16
// without a size) in the text's colour, inside its padding; at most `maxLines` lines, the last
// cut with an ellipsis. With an empty text only the glyph in its padding shows, at its own size.
class IconText : public QWidget {
  public:
    using Options = IconTextOptions;

    IconText(const QString& text, char32_t glyph, Options options = {}, QWidget* parent = nullptr);

    const QString& text() const { return _text; }
    // The resolved style of the text.
    TextStyle effectiveStyle() const;
    // The glyph's logical size and the scaled padding around it.
    double glyphSize() const;
    QColor glyphColor() const;
    // Lines of text laid out for a width, at most maxLines, the last one elided when cut.
    QStringList linesFor(int width) const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    struct Line {
        QString text;
        double x = 0;
    };
    std::vector<Line> _layout(int width) const;
    double _glyphBoxWidth() const;
    double _lineHeight() const;
    QString _text;
    char32_t _glyph;
    Options _options;
    QMarginsF _padding;
};

}  // namespace quillon
