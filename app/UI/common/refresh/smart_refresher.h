#pragma once

#include <QPointer>
#include <algorithm>
#include <QString>
#include <QWidget>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace quillon {

class MotionController;
class SmartRefresher;

// The status of a refresh header.
enum class RefreshStatus {
    idle,
    canRefresh,
    refreshing,
    completed,
    failed,
    canTwoLevel,
    twoLevelOpening,
    twoLeveling,
    twoLevelClosing
};
// How the header moves with the content.
enum class RefreshStyle { Follow, UnFollow, Behind, Front };

QString toString(RefreshStatus status);
QString toString(RefreshStyle style);

// The top of a header of height `height` for a content whose top lies at `contentTop` (the
// pull distance plus the header's layout extent).
double refreshHeaderTop(RefreshStyle style, double contentTop, double height);

// The scroll position of a refresher's content: pixels below 0 pull the content down past its
// start; the current activity says whether a finger drags it, it settles by itself, or it is
// driven by an animation.
class RefreshScrollPosition {
  public:
    enum class Activity { idle, hold, drag, ballistic, driven };
    using Id = std::int64_t;
    using Done = std::function<void()>;
    static constexpr std::chrono::milliseconds kSettle{400};

    explicit RefreshScrollPosition(QObject* owner);
    ~RefreshScrollPosition();

    double pixels() const { return pixels_; }
    double minScrollExtent() const { return 0; }
    double maxScrollExtent() const { return max_; }
    void setMaxScrollExtent(double max) { max_ = std::max(0.0, max); }
    bool outOfRange() const { return pixels_ < 0 || pixels_ > max_; }
    Activity activity() const { return activity_; }
    bool isBallistic() const { return activity_ == Activity::ballistic; }

    Id addListener(std::function<void()> listener);
    void removeListener(Id id);
    // Hears every start and end of a scroll activity.
    Id addActivityListener(std::function<void()> listener);
    void removeActivityListener(Id id);

    void jumpTo(double pixels);
    // Moves by a correction without a change of activity (a header taking or giving room).
    void correctBy(double delta);
    void beginDrag();
    void dragBy(double pixels);
    void endDrag();
    // Settles back into range from where it stands; idle when already there.
    void goBallistic();
    // Driven to a target; `done` runs when it arrives or is interrupted.
    void animateTo(double target, std::chrono::milliseconds duration, Done done = {});
    // The current activity takes the new extents: a settle restarts, drags and drives stay.
    void applyNewDimensions();

  private:
    void setActivity(Activity activity);
    void setPixels(double pixels);
    double pixels_ = 0;
    double max_ = 0;
    Activity activity_ = Activity::idle;
    std::unique_ptr<MotionController> motion_;
    std::pair<double, double> tween_;
    std::map<Id, std::function<void()>> listeners_;
    std::map<Id, std::function<void()>> activityListeners_;
    Id next_ = 1;
};

// Holds a header's status (and the position it watches); it outlives the headers.
class RefreshController {
  public:
    using Id = std::int64_t;
    static constexpr std::chrono::milliseconds kTwoLevelClose{500};

    std::optional<RefreshStatus> headerStatus() const { return status_; }
    // Listeners hear a change of value, not a set to the same value.
    void setHeaderStatus(RefreshStatus status);
    Id addStatusListener(std::function<void()> listener);
    void removeStatusListener(Id id);

    void onPositionUpdated(RefreshScrollPosition* position);
    RefreshScrollPosition* position() const { return position_; }
    // Closes the second floor: the content returns to 0 over 500 ms, then idle.
    void twoLevelComplete();
    // Reports the running refresh's outcome.
    void refreshCompleted() { setHeaderStatus(RefreshStatus::completed); }
    void refreshFailed() { setHeaderStatus(RefreshStatus::failed); }

  private:
    void listenScrollEnd();
    std::optional<RefreshStatus> status_;
    std::map<Id, std::function<void()>> listeners_;
    Id next_ = 1;
    RefreshScrollPosition* position_ = nullptr;
    RefreshScrollPosition::Id activityListener_ = -1;
};

// The settings every header finds above itself.
struct RefreshConfiguration {
    double headerTriggerDistance = 80;
    double closeTwoLevelDistance = 80;
    bool enableScrollWhenTwoLevel = true;
    bool enableScrollWhenRefreshCompleted = false;
};

// The state every refresh header shares: it turns the pull distance and the kind of scroll
// activity into status changes, and hands the header its hooks.
class RefreshIndicator : public QWidget {
  public:
    struct Config {
        RefreshStyle style = RefreshStyle::Follow;
        double height = 60;
        std::chrono::milliseconds completeDuration{600};
    };
    RefreshIndicator(Config config, QWidget* parent = nullptr);
    ~RefreshIndicator() override;

    const Config& config() const { return config_; }
    std::optional<RefreshStatus> mode() const;
    void setMode(RefreshStatus status);
    bool floating() const { return floating_; }
    // The layout extent the header takes in the scroll view.
    double layoutExtent() const;
    // The pull distance the header sees: e − pixels.
    double offset() const;
    SmartRefresher* refresher() const { return refresher_; }

    // Finds the refresher's controller and position and listens to them.
    void attach(SmartRefresher* refresher);
    void disposeListener();

  protected:
    // The header's hooks.
    virtual void onOffsetChange(double) {}
    virtual void onModeChange(RefreshStatus) {}
    virtual void readyToRefresh(std::function<void()> done) { done(); }
    virtual void endRefresh(std::function<void()> done) { done(); }
    virtual void resetValue() {}
    void setFloating(bool floating);

  private:
    void handleOffsetChange();
    void dispatchModeByOffset(double offset);
    void handleModeChange();
    void afterFrame(std::function<void()> call);

    Config config_;
    bool floating_ = false;
    QPointer<SmartRefresher> refresher_;
    RefreshController* controller_ = nullptr;
    RefreshScrollPosition* position_ = nullptr;
    RefreshController::Id statusListener_ = -1;
    RefreshScrollPosition::Id offsetListener_ = -1;
};

// A scroll view with a refresh header above its first row: pulling the content down past its
// start far enough and letting go starts a refresh.
class SmartRefresher : public QWidget {
  public:
    // Pulling past the start moves the content at this share of the pointer.
    static constexpr double kOverscrollFriction = 0.5;

    SmartRefresher(RefreshController* controller, RefreshIndicator* header, QWidget* content,
                   std::function<void()> onRefresh, RefreshConfiguration configuration = {},
                   QWidget* parent = nullptr);
    ~SmartRefresher() override;

    RefreshController* controller() const { return controller_; }
    const RefreshConfiguration& configuration() const { return configuration_; }
    RefreshScrollPosition& position() { return *position_; }
    RefreshIndicator* header() const { return header_; }
    QWidget* content() const { return content_; }
    double viewportExtent() const { return height(); }
    bool canDrag() const { return canDrag_; }
    void setCanDrag(bool canDrag) { canDrag_ = canDrag; }
    void refresh();
    // Places header and content for the current position.
    void layoutChildren();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    friend class RefreshIndicator;
    void pointerPress(QPointF global);
    bool pointerMove(QPointF global);
    bool pointerRelease();
    void watch(QWidget* widget);

    RefreshController* controller_;
    RefreshIndicator* header_;
    QWidget* content_;
    std::function<void()> onRefresh_;
    RefreshConfiguration configuration_;
    std::unique_ptr<RefreshScrollPosition> position_;
    RefreshScrollPosition::Id layoutListener_ = -1;
    bool canDrag_ = true;
    std::optional<QPointF> press_;
    QPointF last_;
    bool dragging_ = false;
};

}  // namespace quillon
