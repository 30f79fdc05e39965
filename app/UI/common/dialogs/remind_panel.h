#pragma once

#include <QPointer>
#include <QWidget>
#include <map>
#include <memory>
#include <vector>

#include "app/PCData/remind_data.h"
#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"
#include "app/UI/common/routes/route_animation.h"

class QLabel;

namespace quillon {

class Overlay;
class OverlayEntry;
class UiTimer;

// One reminder card: the kind's icon and title, a close cross, the message and the action
// (for a live broadcast always the link to the live page). It slides into place when it first
// shows.
class RemindItem : public BasePopupPanel {
    Q_OBJECT

  public:
    static constexpr int kSlideMs = 300;

    explicit RemindItem(std::shared_ptr<RemindData> data, QWidget* parent = nullptr);

    const std::shared_ptr<RemindData>& data() const { return data_; }
    QLabel* title() const { return title_; }
    QLabel* message() const { return message_; }
    QWidget* closeButton() const { return close_; }
    // The action shown under the message, or null.
    QWidget* action() const { return action_; }
    // The colour of the card's kind.
    QColor kindColor() const { return color_; }

    // Title, colour of the kind.
    static QString titleOf(RemindType type);
    static QColor colorOf(RemindType type);

  protected:
    void paintEvent(QPaintEvent* event) override;
    // A card only tells: a click on it, away from its cross and its action, goes on to what
    // lies beneath, so a card over a button never takes that button's click.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    void passOn(QMouseEvent* event);

    std::shared_ptr<RemindData> data_;
    QPointer<QWidget> beneath_;
    QColor color_;
    QLabel* title_ = nullptr;
    QLabel* message_ = nullptr;
    QWidget* close_ = nullptr;
    QPointer<QWidget> action_;
    std::shared_ptr<AnimationController> slide_;
};

// The window's stack of reminder cards in its lower-left corner, fed by named notifications:
// "onAddRemindInfo" and "onRemoveRemindItem" (data: the std::shared_ptr<RemindData>),
// "onRemoveAllRemindInfo" and "onRemoveRemind". It holds at most 5 cards, the newest on top,
// and counts their lifetimes down in 2-second ticks; every addition restarts the tick. A new
// success replaces the success on screen, so successes never pile up. The stack stands above
// the areas marked with keepClearOf (the trading dock with its order form).
class RemindPanel : public BasePopupPanel, public BasePageState {
    Q_OBJECT

  public:
    static constexpr std::size_t kMaxReminders = 5;
    static constexpr int kTickMs = 2000;
    static constexpr double kWidth = 348;
    // The main window's left toolbar and status bar, which the stack stays clear of.
    static constexpr double kLeftToolbarWidth = 56;
    static constexpr double kStatusBarHeight = 28;

    explicit RemindPanel(QWidget* parent = nullptr);
    ~RemindPanel() override;

    // Installs the stack in the overlay of the window of `context`; once per panel object.
    void showEx(QWidget* context);
    // Marks an area of the window that cards never cover; the stack stands above it while it
    // shows.
    static void keepClearOf(QWidget* area);
    // The widget under a global point with the stack taken away.
    QWidget* beneath(QPointF global);
    bool installed() const { return entry_ != nullptr; }

    // Oldest first.
    const std::vector<std::shared_ptr<RemindData>>& reminders() const { return reminders_; }
    // Oldest first, as laid out from the bottom up.
    std::vector<RemindItem*> cards() const;
    bool tickRunning() const;
    QWidget* column() const { return column_; }

    void rebuild() override;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void onAdd(const std::shared_ptr<RemindData>& reminder);
    void onRemoveItem(const std::shared_ptr<RemindData>& reminder);
    void onRemoveAll();
    void onTick();
    void place();

    std::vector<std::shared_ptr<RemindData>> reminders_;
    std::map<const RemindData*, QPointer<RemindItem>> cards_;
    std::unique_ptr<UiTimer> tick_;
    std::unique_ptr<OverlayEntry> entry_;
    QPointer<Overlay> stackOverlay_;
    QWidget* column_ = nullptr;
};

}  // namespace quillon
