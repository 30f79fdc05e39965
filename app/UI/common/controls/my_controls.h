#pragma once

#include <QColor>
#include <QFont>
#include <QMarginsF>
#include <QPointF>
#include <QPointer>
#include <QWidget>
#include <limits>
#include <optional>
#include <vector>

#include "app/PCData/font.h"
#include "app/UI/common/controls/my_underline_tab_indicator.h"

class QLabel;
class QPainter;

namespace quillon {

// Sizes given to the My-controls are design units (as at 100 %); each control
// multiplies them by the window's UI scale once, when it is constructed, and
// keeps the products unrounded. Only the lengths named per control are scaled:
// colours, decoration (its borders and radii), constraints and alignment pass
// through as given.

struct BoxShadow {
    QColor color;
    QPointF offset;
    double blurRadius = 0;
    bool operator==(const BoxShadow&) const = default;
};

// A rounded box: fill, one border side on all four edges, one circular radius
// on every corner and at most one shadow (the only kind the screens use).
struct BoxDecoration {
    std::optional<QColor> color;
    std::optional<BorderSide> border;
    double borderRadius = 0;
    std::optional<BoxShadow> boxShadow;
    bool operator==(const BoxDecoration&) const = default;
};

struct BoxConstraints {
    static constexpr double kInfinity = std::numeric_limits<double>::infinity();
    double minWidth = 0;
    double maxWidth = kInfinity;
    double minHeight = 0;
    double maxHeight = kInfinity;
    bool operator==(const BoxConstraints&) const = default;
};

// Paints a decoration filling `box`; the border lies inside the box.
void paintBoxDecoration(QPainter& painter, const QRectF& box, const BoxDecoration& decoration);

// The window's UI scale applied to design-unit lengths, unrounded.
QMarginsF scaledInsets(const QMarginsF& insets);
std::optional<double> scaledLength(std::optional<double> length);

// A text style whose family is "HanSans" unless another is given. Font sizes
// are taken as they come: callers pass the pre-scaled sizes of the Font set.
struct MyTextStyle {
    std::optional<QColor> color;
    std::optional<double> fontSize;
    std::optional<int> fontWeight;
    // Line height as a multiple of the size.
    std::optional<double> height;
    QString fontFamily = QStringLiteral("HanSans");
    // Whether unset fields come from the surrounding style.
    bool inherit = true;

    // Fields left unset are taken from `base` (the default style of the Font set
    // when inherit).
    TextStyle resolve(const TextStyle& base) const;
    TextStyle resolve() const;
    QFont font() const { return resolve().font(); }

    // A label drawn in a text style: its font and its colour.
    static QLabel* label(const QString& text, const TextStyle& style);
};

// One circular radius for every corner, scaled.
struct MyBorderRadius {
    static double circular(double radius);
};

// An offset whose two components are scaled.
struct MyOffset : QPointF {
    MyOffset(double dx, double dy);
};

// The same border side on all four edges, its width scaled.
struct MyBorder : BorderSide {
    MyBorder(QColor color, double width);
};

// A box of the given width and height (scaled) around an optional child; a
// dimension left absent follows the child (or is free without one).
class MySizedBox : public QWidget {
  public:
    struct Options {
        std::optional<double> width;
        std::optional<double> height;
    };
    explicit MySizedBox(Options options, QWidget* child = nullptr, QWidget* parent = nullptr);

    std::optional<double> boxWidth() const { return width_; }
    std::optional<double> boxHeight() const { return height_; }
    QWidget* child() const { return child_; }

  private:
    std::optional<double> width_;
    std::optional<double> height_;
    QPointer<QWidget> child_;
};

// The toolkit's container: margin outside a decorated box, padding inside it, the child aligned
// in what is left (or filling it when no alignment is given; filling the axis an alignment
// leaves out).
class MyContainer : public QWidget {
  public:
    struct Options {
        // The object name, by which owners find the control.
        QString key;
        std::optional<Qt::Alignment> alignment;
        std::optional<QMarginsF> padding;
        // A plain fill; ignored when a decoration is given.
        std::optional<QColor> color;
        std::optional<BoxDecoration> decoration;
        std::optional<double> width;
        std::optional<double> height;
        std::optional<BoxConstraints> constraints;
        std::optional<QMarginsF> margin;
    };

    explicit MyContainer(Options options, QWidget* child = nullptr, QWidget* parent = nullptr);

    // The scaled values the control was built with.
    std::optional<double> boxWidth() const { return width_; }
    std::optional<double> boxHeight() const { return height_; }
    QMarginsF padding() const { return padding_; }
    QMarginsF margin() const { return margin_; }
    const std::optional<BoxConstraints>& constraints() const { return constraints_; }
    const std::optional<BoxDecoration>& decoration() const { return decoration_; }
    std::optional<Qt::Alignment> alignment() const { return alignment_; }
    QWidget* child() const { return child_; }
    // Replaces the child; the old one is deleted.
    void setChild(QWidget* child);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The decorated box inside the margin.
    QRectF boxRect() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

  private:
    QSizeF boxSizeFor(QSizeF childSize) const;
    // Padding plus the border width.
    QMarginsF innerInsets() const;
    void layoutChild();

    std::optional<Qt::Alignment> alignment_;
    QMarginsF padding_;
    QMarginsF margin_;
    std::optional<BoxDecoration> decoration_;
    std::optional<double> width_;
    std::optional<double> height_;
    std::optional<BoxConstraints> constraints_;
    QPointer<QWidget> child_;
};

// Insets (scaled on all four sides) around a child.
class MyPadding : public QWidget {
  public:
    MyPadding(QMarginsF padding, QWidget* child, QWidget* parent = nullptr);
    QMarginsF padding() const { return padding_; }

  private:
    QMarginsF padding_;
};

// A child placed in its parent by distances from the parent's edges (all
// scaled), kept in place as the parent resizes. A width follows from left and
// right together, else from the child.
class MyPositioned : public QWidget {
  public:
    struct Options {
        std::optional<double> left;
        std::optional<double> top;
        std::optional<double> right;
        std::optional<double> bottom;
        std::optional<double> height;
    };
    MyPositioned(QWidget* child, Options options, QWidget* parent);

    const Options& scaled() const { return options_; }
    // Places itself in the parent's current rectangle.
    void place();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    Options options_;
    QPointer<QWidget> child_;
};

enum class WrapAlignment { start, end, center, spaceBetween, spaceAround, spaceEvenly };
enum class WrapCrossAlignment { start, end, center };
struct WrapOptions {
    QString key;
    Qt::Orientation direction = Qt::Horizontal;
    WrapAlignment alignment = WrapAlignment::start;
    double spacing = 0;
    double runSpacing = 0;
    WrapCrossAlignment crossAxisAlignment = WrapCrossAlignment::start;
};

// Children in runs: left to right (or top to bottom), wrapping to a new run
// when the next one does not fit. Spacing between children and between runs is
// scaled.
class MyWrap : public QWidget {
  public:
    using Options = WrapOptions;
    explicit MyWrap(std::vector<QWidget*> children, Options options = {},
                    QWidget* parent = nullptr);

    double spacing() const { return spacing_; }
    double runSpacing() const { return runSpacing_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return direction_ == Qt::Horizontal; }
    int heightForWidth(int width) const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    // Lays the children out in `extent` along the main axis; returns the
    // cross-axis size used. With apply false nothing moves.
    int doLayout(int extent, bool apply) const;

    Qt::Orientation direction_;
    WrapAlignment alignment_;
    WrapCrossAlignment crossAlignment_;
    double spacing_;
    double runSpacing_;
    std::vector<QPointer<QWidget>> children_;
};

}  // namespace quillon
