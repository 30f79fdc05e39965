/*
 * Builds the news side panel: a strip of channel tabs above a stack with one list page per
 * channel, plus a blank page and a no-network page for when there are no channels. The channel
 * list held by NewsDataManager drives it: when that changes, the pages are recreated and then the
 * strip, while a skin change redoes only the strip here. Swipes move the TabController rather than
 * the stack. The controller's change signal then leads to changeTabFun(), which stores the index,
 * switches the page and asks for data if that tab is empty.
 */
#include "app/PCUI/news/news_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>

#include "app/DataBase/news/news_data_manager.h"
#include "app/NetModule/events/news_topics.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/news/news_flash_view.h"
#include "app/PCUI/shell/left_panel.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/basics/ui_timer.h"
#include "app/UI/common/controls/my_tab_bar.h"
#include "app/UI/common/controls/my_underline_tab_indicator.h"
#include "app/UI/common/controls/no_data_widget.h"
#include "app/UI/common/controls/tab_controller.h"
#include "engine/core/bound.h"

namespace quillon {
namespace {

// Made afresh on each call, so it takes the skin colour and scale of that moment. Both the strip's
// options and underlineRect() use it, which keeps the reported box equal to the drawn one.
MyUnderlineTabIndicator underline() {
    return MyUnderlineTabIndicator({.color = SkinMgr::Orange(), .width = UiScale::pxF(2)}, {},
                                   NewsPageView::kUnderlineWidth);
}

TabBarOptions tabOptions() {
    const int pad = UiScale::px(10);
    return {.indicator = std::make_shared<MyUnderlineTabIndicator>(underline()),
            .labelColor = SkinMgr::Orange(),
            .unselectedLabelColor = SkinMgr::Font(),
            .labelStyle = Font::Font_DefaultSize_BoldWeight(),
            .unselectedLabelStyle = Font::Font_DefaultSize_NormalWeight(),
            .labelPadding = QMargins(pad, 0, pad, 0)};
}

}  // namespace

QRectF NewsPageView::underlineRect(const QRectF& tab) {
    return underline()._indicatorRectFor(tab, Qt::LeftToRight);
}

NewsPageView::NewsPageView(QWidget* parent) : QWidget(parent), wait_(UiTimers::create(this)) {
    setObjectName("newsPageView");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    strip_ = new QWidget(this);
    strip_->setFixedHeight(UiScale::px(36));
    auto* row = new QHBoxLayout(strip_);
    row->setContentsMargins(0, 0, UiScale::px(8), 0);
    row->setSpacing(0);
    // An empty controller for the bar to start with; rebuild() replaces it with one sized to the
    // tabs.
    controller_ = std::make_unique<TabController>(0);
    tabBar_ = new MyTabBar({}, controller_.get(), tabOptions(), strip_);
    tabBar_->setObjectName("newsTabStrip");
    row->addWidget(tabBar_, 1);
    auto* close = new QPushButton(QString::fromUtf8("✕"), strip_);
    close->setObjectName("newsClose");
    close->setFlat(true);
    close->setFixedSize(UiScale::px(24), UiScale::px(24));
    close->setStyleSheet(
        QStringLiteral("QPushButton{border:none;color:%1;}").arg(SkinMgr::LightFont().name()));
    connect(close, &QPushButton::clicked, this, [this] { tapClose(); });
    row->addWidget(close);
    column->addWidget(strip_);
    pages_ = new QStackedWidget(this);
    waiting_ = new QWidget(pages_);
    noNetwork_ =
        new NoNetworkUI([] { NewsDataManager::GetInstance().requestNewsNavBar(); }, pages_);
    pages_->addWidget(waiting_);
    pages_->addWidget(noNetwork_);
    column->addWidget(pages_, 1);

    // With the channels already held the store asks for no page: an empty chosen tab asks here.
    const bool heldTabs = !NewsDataManager::GetInstance().navBarList.empty();
    // Asked before the subscriptions exist, so the direct rebuildPages() call below is what picks
    // up channels already in the list by then.
    NewsDataManager::GetInstance().requestNewsNavBar();
    subs_.push_back(observe(topics::kNewsNaBar, this, [this] { rebuildPages(); }));
    subs_.push_back(observe(topics::kThemeMode, this, [this] { rebuild(); }));
    // With tab 0 selected, rebuild() starts no move, so no change signal would come and
    // changeTabFun() is called by hand. For another tab the animateTo() in rebuild() leads there.
    subs_.push_back(observe(topics::kChangeNewsSetting, this, [this] {
        rebuildPages();
        if (controller_->index() == 0) changeTabFun();
    }));
    rebuildPages();
    if (heldTabs) askForEmptyPage(selected_);
}

NewsPageView::~NewsPageView() = default;

int NewsPageView::tabCount() const {
    return static_cast<int>(views_.size());
}

NewsFlashView* NewsPageView::page(int index) const {
    return index >= 0 && index < tabCount() ? views_[static_cast<std::size_t>(index)] : nullptr;
}

bool NewsPageView::showsNoNetwork() const {
    return pages_->currentWidget() == noNetwork_;
}

// Replaces every page, so pointers got earlier from page() must not be kept across this call. The
// blank and no-network pages stay in the stack.
void NewsPageView::rebuildPages() {
    for (NewsFlashView* view : views_) {
        pages_->removeWidget(view);
        // Deferred deletion keeps the old page alive until control is back in the event loop, so a
        // handler of it still running can finish.
        view->deleteLater();
    }
    views_.clear();
    const auto& tabs = NewsDataManager::GetInstance().navBarList;
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        auto* view = new NewsFlashView(static_cast<int>(i), tabs[i], pages_);
        // A scroll area gets its mouse events through its viewport, so the swipe filter has to sit
        // there and not on the list itself.
        view->list()->viewport()->installEventFilter(this);
        views_.push_back(view);
        pages_->addWidget(view);
    }
    if (views_.empty()) {
        pages_->setCurrentWidget(waiting_);
        // The blank page shows first, and the no-network page only if there are still no tabs
        // after the wait.
        wait_->start(std::chrono::milliseconds(kNoTabsWaitMs), false, [this] {
            if (views_.empty()) pages_->setCurrentWidget(noNetwork_);
        });
    } else {
        wait_->stop();
    }
    // With selected_ at 5 and 3 tabs left this gives 2. With no tabs the inner max turns -1 into
    // 0, as std::clamp needs an upper bound not below the lower one.
    selected_ = std::clamp(selected_, 0, std::max(0, tabCount() - 1));
    rebuild();
}

void NewsPageView::rebuild() {
    const auto& tabs = NewsDataManager::GetInstance().navBarList;
    // A skin change can come when the channel list and the pages differ in length; the smaller
    // count gives each label a page.
    const int count = static_cast<int>(std::min(tabs.size(), views_.size()));
    std::vector<QWidget*> labels;
    for (int i = 0; i < count; ++i) {
        auto* label = new QLabel(tabs[static_cast<std::size_t>(i)].name);
        label->setObjectName(QStringLiteral("newsTabLabel%1").arg(i));
        labels.push_back(label);
    }
    // A fresh controller per build; the bar lets go of the old one before it goes.
    auto controller = std::make_unique<TabController>(count);
    engine::connectBound(controller.get(), &TabController::changed, this,
                         [this] { changeTabFun(); });
    tabBar_->setController(controller.get());
    tabBar_->setOptions(tabOptions());
    tabBar_->setTabs(std::move(labels));
    controller_ = std::move(controller);
    for (int i = 0; i < tabBar_->tabCount(); ++i)
        tabBar_->tabBox(i)->setObjectName(QStringLiteral("newsTab%1").arg(i));
    // The kept tab's page is shown at once, without waiting for the new controller's move to
    // settle.
    if (NewsFlashView* view = page(selected_)) pages_->setCurrentWidget(view);
    // A rebuild keeps the user's tab.
    if (selected_ != 0) controller_->animateTo(selected_);
}

// Watches the lists' viewports for swipes. It returns false for every event, so the list still
// handles its own presses and releases.
bool NewsPageView::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) swipeFrom_ = mouse->globalPosition().toPoint();
            break;
        }
        case QEvent::MouseButtonRelease: {
            if (!swipeFrom_) break;
            const QPoint moved =
                static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - *swipeFrom_;
            swipeFrom_.reset();
            // A drag of a quarter of the panel, mostly sideways, turns the page.
            if (std::abs(moved.x()) >= width() / 4 && std::abs(moved.x()) > 2 * std::abs(moved.y()))
                selectTab(selected_ + (moved.x() < 0 ? 1 : -1));
            break;
        }
        default:
            break;
    }
    return false;
}

void NewsPageView::selectTab(int index) {
    if (index < 0 || index >= tabCount()) return;
    controller_->animateTo(index);
}

// Until the animation value equals the target index, selected_ and the visible page stay as they
// were: going from tab 0 to 2, a value of 1.3 returns early.
void NewsPageView::changeTabFun() {
    // Nothing until the move has settled on a tab.
    if (controller_->animationValue() != controller_->index()) return;
    selected_ = controller_->index();
    if (NewsFlashView* view = page(selected_)) pages_->setCurrentWidget(view);
    askForEmptyPage(selected_);
}

void NewsPageView::askForEmptyPage(int index) {
    NewsDataManager& news = NewsDataManager::GetInstance();
    const auto& tabs = news.navBarList;
    // The cast turns a negative index into a huge one, so this single test rejects both ends, and
    // an empty list too.
    if (static_cast<std::size_t>(index) >= tabs.size()) return;
    const NewsNavBarModel& tab = tabs[static_cast<std::size_t>(index)];
    if (!tab.newsList.empty()) return;
    // The page is put into its waiting state before the request goes out, so it is ready whenever
    // the answer comes.
    if (NewsFlashView* view = page(index)) view->waitForPage();
    news.requestNewData(QDateTime::currentDateTime(), tab.id, false);
}

// Nothing is hidden here; the tap is only posted, and closing is left to the topic's observers.
void NewsPageView::tapClose() {
    post(topics::kTapLeftPanel, static_cast<int>(kLeftNews));
}

NewsPanel::NewsPanel(QWidget* parent) : QWidget(parent) {
    setObjectName("newsPanel");
    setFixedWidth(LeftPanelMaster::ItemPageWidth2());
    setAutoFillBackground(true);
    restyle();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = new NewsPageView(this);
    layout->addWidget(view_);
    // The panel outlives a skin change of the home page.
    theme_ = observe(topics::kThemeMode, this, [this] { restyle(); });
}

// Sets only the panel's background, which is painted because autoFillBackground is on. The page
// view follows the skin through its own subscription.
void NewsPanel::restyle() {
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, SkinMgr::Panel());
    setPalette(palette);
}

}  // namespace quillon
