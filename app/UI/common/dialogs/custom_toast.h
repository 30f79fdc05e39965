#pragma once

#include <QPointF>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

#include "app/UI/common/routes/route_animation.h"
#include "engine/core/engine.h"
#include "engine/core/singleton.h"

class QLabel;

namespace quillon {

class OverlayEntry;
class UiTimer;

// The trading panels' small dark toast over the main window: it fades in over 300 ms, stays
// 2 s from its start, fades out and goes, and lets every click through. A new one replaces
// the one on screen at once, so at most one exists.
class CustomToast : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kFadeMs = 300;
    static constexpr int kLifeMs = 2000;

    // x is the horizontal position of the box's centre, y its distance from the window's bottom
    // edge. Nothing before the home page exists (and so in other windows).
    static void showCenterTips(const QString& text, QPointF offset);
    // The toast on screen, or null.
    static CustomToast* current();

    CustomToast(const QString& text, QPointF offset, QWidget* parent = nullptr);
    ~CustomToast() override;

    QString text() const;
    QWidget* box() const { return box_; }
    AnimationController& fade() { return *fade_; }
    bool lifeTimerActive() const;
    // Places the box for the current window height.
    void place();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void fadeOut();
    void faded();

    QPointF offset_;
    QPointer<engine::Engine> engine_;
    QWidget* box_ = nullptr;
    QLabel* label_ = nullptr;
    std::shared_ptr<AnimationController> fade_;
    std::unique_ptr<UiTimer> life_;
};

// The window's one toast entry (the toast's shared holder).
struct CustomToastHolder : engine::Singleton<CustomToastHolder> {
    std::unique_ptr<OverlayEntry> _holder;
};

}  // namespace quillon
