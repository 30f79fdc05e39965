#pragma once

#include <QColor>
#include <QEvent>
#include <QMargins>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>
#include <optional>
#include <utility>

#include "app/PCData/font.h"
#include "engine/core/bound.h"

namespace quillon {

struct TooltipDecoration {
    QColor color;
    double radius = 0;
};

struct ToolTipOptions {
    // Where the box sits from the control's centre, each of x and y in -1..1.
    QPointF alignment{0, -1};
    TooltipDecoration decoration;
    TextStyle textStyle;
    int waitDurationMs = 0;
    std::optional<int> showDurationMs;
    std::optional<double> height;
    std::optional<QMargins> padding;
    double verticalOffset = 20;
    double horizontalOffset = 0;
    bool preferBelow = false;
};

class _TooltipOverlay;

// A short message in a floating box beside a control, shown after the mouse rests on it for the
// wait duration or at once on a long press. The box lies in the control's window and is placed
// by the alignment from the control's centre, without keeping it inside the window.
class MyToolTip : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kFadeInMs = 150;
    static constexpr int kFadeOutMs = 75;
    static constexpr int kDefaultShowMs = 1500;
    static constexpr int kLongPressMs = 500;

    MyToolTip(QString message, QWidget* child, ToolTipOptions options = {},
              QWidget* parent = nullptr);
    ~MyToolTip() override;

    // Returns whether it created the box.
    bool ensureTooltipVisible();
    bool isShown() const { return _entry != nullptr; }
    // The box in its window's coordinates, empty when hidden.
    QRect tooltipGeometry() const;
    double opacity() const;
    const QString& message() const { return _message; }
    bool mouseIsConnected() const { return _mouseIsConnected; }
    // The mouse tracker's report: without a mouse only a long press shows the tip.
    void handleMouseTrackerChange(bool connected);

    QSize sizeHint() const override;

  Q_SIGNALS:
    // A long press that created the box: the platform's long-press feedback.
    void longPressFeedback();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void _showTooltip();
    void _hideTooltip(bool immediately = false);
    void _removeEntry();
    void _createNewEntry();
    void _handleStatusChanged();
    void _handleLongPress();
    void _fadeForward();
    void _fadeReverse();

    QString _message;
    QPointer<QWidget> _child;
    ToolTipOptions _options;
    QVariantAnimation _controller;
    // The shown box (a _TooltipOverlay), absent when hidden.
    QPointer<QWidget> _entry;
    engine::Timer _hideTimer;
    engine::Timer _showTimer;
    engine::Timer _longPressTimer;
    std::optional<QPointF> _pressPos;
    bool _mouseIsConnected;
    bool _longPressActivated = false;
    bool _filtering = false;
    std::optional<std::pair<QEvent::Type, quint64>> _lastPointer;
};

}  // namespace quillon
