#pragma once

#include <QColor>
#include <QCursor>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/UI/common/buttons/ink_splash.h"
#include "engine/core/bound.h"

namespace quillon {

// States a surface's cursor may depend on.
struct InkCursorStates {
    bool disabled = false;
    bool hovered = false;
    bool focused = false;
};

// What an ink surface does with its input and how it colours its ink; every field is optional.
struct InkResponseConfig {
    std::function<void()> onTap;
    std::function<void()> onDoubleTap;
    std::function<void()> onSecondaryTap;
    std::function<void(bool)> onHighlightChanged;
    std::function<void(bool)> onHover;
    std::function<void(bool)> onFocusChange;
    std::function<Qt::CursorShape(InkCursorStates)> mouseCursor;
    InkShape customBorder;
    std::optional<QColor> focusColor;
    std::optional<QColor> hoverColor;
    std::optional<QColor> highlightColor;
    std::optional<QColor> splashColor;
    bool enableFeedback = true;
    // False for surfaces that must not take the window's first focus (tabs): the focus a
    // window hands out on activation goes back, so the page's own keyboard node keeps it.
    bool takesInitialFocus = true;
};

// A pressable surface around one child: turns mouse input on the child into callbacks and
// paints a hover, pressed and focus highlight and a splash from the press point, all inside its
// own box. Ink lies under the child, which paints on top of it.
class InkResponse : public QWidget {
    Q_OBJECT

  public:
    enum class HighlightType { pressed, hover, focus };

    using Config = InkResponseConfig;

    explicit InkResponse(QWidget* child = nullptr, Config config = {}, QWidget* parent = nullptr);
    ~InkResponse() override;

    // Takes the new configuration the way a rebuild of the surface would.
    void setConfig(Config config);
    const Config& config() const { return _config; }
    void setChild(QWidget* child);
    QWidget* child() const { return _child; }

    bool enabled() const;
    // True while the highlight of that type is on (not fading out).
    bool highlightActive(HighlightType type) const;
    // Current opacity 0..1 of a highlight, 0 when there is none.
    double highlightOpacity(HighlightType type) const;
    bool highlightsExist() const;
    const std::vector<InkSplashFeature*>& splashes() const { return _splashView; }
    InkSplashFeature* currentSplash() const { return _currentSplash; }
    bool hasFocusInside() const { return _hasFocus; }

    // The ink colours after the theme fills in what the configuration leaves open.
    QColor getHighlightColorForType(HighlightType type) const;
    QColor splashColor() const;

    void updateHighlight(HighlightType type, bool value, bool callOnHover = true);
    void markChildInkResponsePressed(InkResponse* child, bool value);
    // Keyboard activation and accessibility taps: a splash from the centre, then the tap.
    void simulateTap();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    // A child whose size hint changed asks here for a new layout: the surface sizes itself by
    // its child, so its own parent's layout hears of it.
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    // Reads the reason of a focus that lands on a widget inside.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    struct Highlight {
        std::unique_ptr<QVariantAnimation> fade;
        bool active = false;
        QColor color;
    };

    InkResponse* _parentState() const;
    bool _anyChildInkResponsePressed() const { return !_pressedChildren.empty(); }
    void _handleTapDown(QPointF localPos);
    void _handleTap();
    void _handleTapCancel();
    void _handleDoubleTap();
    void _handleMouseEnter();
    void _handleMouseExit();
    void _handleHoverChange();
    void _handleFocusUpdate(bool hasFocus);
    void _updateFocusHighlights();
    bool _shouldShowFocus() const;
    void _startSplash(QPointF localPos);
    void _sweepSplashes();
    void _deactivate();
    void _updateCursor();
    int _fadeDurationFor(HighlightType type) const;

    Config _config;
    QPointer<QWidget> _child;
    std::optional<std::vector<std::unique_ptr<InkSplashFeature>>> _splashes;
    std::vector<InkSplashFeature*> _splashView;
    InkSplashFeature* _currentSplash = nullptr;
    bool _hovering = false;
    bool _hasFocus = false;
    // The focus came by keyboard navigation; only then is the focus highlight shown.
    bool _keyboardFocus = false;
    bool _focusedBefore = false;
    void _takeFocusReason(Qt::FocusReason reason);
    std::array<std::optional<Highlight>, 3> _highlights;
    std::vector<InkResponse*> _pressedChildren;
    QPointer<InkResponse> _reportedParent;
    // The primary press in progress: where it went down, and whether it still counts as a tap.
    std::optional<QPointF> _pressPos;
    bool _secondaryDown = false;
    bool _secondTap = false;
    // With a double-tap callback, a tap waits for the double-click interval first.
    engine::Timer _pendingTap;
    engine::Subscription _focusWatch;
};

}  // namespace quillon
