#pragma once

#include <QPointer>
#include <QScrollBar>
#include <QVariantAnimation>
#include <QWidget>
#include <optional>
#include "engine/core/bound.h"

class QAbstractScrollArea;
class QScrollArea;

namespace quillon {

struct ScrollbarOptions {
    // Keeps the thumb shown without scrolling.
    std::optional<bool> thumbVisibility;
    std::optional<double> thickness;
    Qt::Orientation orientation = Qt::Vertical;
    // The scroll position followed; the child's own bar of that orientation when not given.
    QScrollBar* controller = nullptr;
};

// The thin thumb drawn over the content's edge: skin outline colour in every state, no track,
// shown while the content scrolls and fading 600 ms after it stops; dragging the thumb and
// clicking the track (a page) scroll the content.
class _MaterialScrollbar : public QScrollBar {
    Q_OBJECT

  public:
    static constexpr int kFadeMs = 300;
    static constexpr int kTimeToFadeMs = 600;
    static constexpr double kMinThumbLength = 48;
    static constexpr double kDefaultThickness = 4;
    static constexpr double kRadius = 8;
    static constexpr double kCrossAxisMargin = 2;

    _MaterialScrollbar(Qt::Orientation orientation, QScrollBar* controller,
                       ScrollbarOptions options, QWidget* parent);

    bool dragged() const { return _dragged; }
    bool hovered() const { return _hovered; }
    bool showScrollbar() const { return _options.thumbVisibility.value_or(false); }
    bool enableGestures() const { return !_useAndroidScrollbar; }
    double _thickness() const;
    QColor _thumbColor() const;
    // The thumb in this bar's coordinates; empty when there is nothing to scroll.
    QRectF thumbRect() const;
    double thumbOpacity() const;
    // Width of the strip the bar takes at the content's edge.
    int crossExtent() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    void _onScrolled();
    void _fadeTo(double opacity);
    double _trackLength() const;
    double _thumbLength() const;
    double _mainOf(QPointF point) const;
    void handleThumbPressStart(QPointF local);
    void handleThumbPressEnd();
    void handleHover(QPointF local);
    void handleHoverExit();
    // The content under the strip, which takes the clicks the bar does not; a press given to it
    // has its moves and release follow.
    QWidget* _underneath(QPointF local);
    bool _takesPress(const QMouseEvent* event) const;
    bool _forward(QWidget* target, QMouseEvent* event);

    QPointer<QScrollBar> _controller;
    QPointer<QWidget> _forwarded;
    ScrollbarOptions _options;
    bool _useAndroidScrollbar;
    bool _dragged = false;
    bool _hovered = false;
    double _dragGrab = 0;
    QVariantAnimation _fade;
    engine::Timer _fadeTimer;
};

// A frameless area scrolling `rows` up and down, through which the panel's own colour shows.
QScrollArea* transparentScrollArea(QWidget* rows, QWidget* parent = nullptr);

// Puts the thumb over a scrolling list's edge: `new MyScrollbar(list, {.thumbVisibility = true})`.
class MyScrollbar : public QWidget {
    Q_OBJECT

  public:
    explicit MyScrollbar(QAbstractScrollArea* child, ScrollbarOptions options = {},
                         QWidget* parent = nullptr);

    _MaterialScrollbar* bar() const { return _bar; }
    QAbstractScrollArea* child() const { return _child; }
    QSize sizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    QAbstractScrollArea* _child;
    _MaterialScrollbar* _bar;
};

}  // namespace quillon
