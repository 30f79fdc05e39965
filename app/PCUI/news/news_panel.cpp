#include "app/PCUI/news/news_panel.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cstdlib>

#include "app/DataBase/news/news_data_manager.h"
#include "app/NetModule/events/news_topics.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/news/news_flash_view.h"
#include "app/PCUI/shell/left_panel.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/basics/ui_timer.h"
#include "app/UI/common/controls/my_underline_tab_indicator.h"
#include "app/UI/common/controls/no_data_widget.h"
#include "engine/core/bound.h"

namespace quillon {
namespace {

QString tabStyle(bool selected) {
    // The selected tab in bold orange; its underline is painted by the tab.
    return selected ? QStringLiteral(
                          "QPushButton{border:none;color:%1;font-weight:bold;padding:0 10px;}")
                          .arg(SkinMgr::Orange().name())
                    : QStringLiteral("QPushButton{border:none;color:%1;padding:0 10px;}")
                          .arg(SkinMgr::Font().name());
}

MyUnderlineTabIndicator underline() {
    return MyUnderlineTabIndicator({.color = SkinMgr::Orange(), .width = UiScale::pxF(2)}, {},
                                   NewsPageView::kUnderlineWidth);
}

// A channel tab; the selected one has a short orange bar centred at its bottom, not a line
// across the whole tab.
class NewsTab : public QPushButton {
  public:
    NewsTab(const QString& text, bool selected, QWidget* parent)
        : QPushButton(text, parent), selected_(selected) {
        setStyleSheet(tabStyle(selected));
    }

  protected:
    void paintEvent(QPaintEvent* event) override {
        QPushButton::paintEvent(event);
        if (!selected_) return;
        QPainter p(this);
        underline().paint(p, QRectF(rect()), layoutDirection());
    }

  private:
    bool selected_;
};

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
    tabScroll_ = new QScrollArea(strip_);
    tabScroll_->setObjectName("newsTabStrip");
    tabScroll_->setFrameShape(QFrame::NoFrame);
    tabScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tabScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tabScroll_->setWidgetResizable(true);
    auto* tabBox = new QWidget(tabScroll_);
    tabs_ = new QHBoxLayout(tabBox);
    tabs_->setContentsMargins(0, 0, 0, 0);
    tabs_->setSpacing(0);
    tabs_->addStretch(1);
    tabScroll_->setWidget(tabBox);
    // The strip shows the panel through it (the scroll area fills its content by default).
    tabScroll_->setAutoFillBackground(false);
    tabScroll_->viewport()->setAutoFillBackground(false);
    tabBox->setAutoFillBackground(false);
    // The wheel turns the strip sideways.
    tabScroll_->viewport()->installEventFilter(this);
    row->addWidget(tabScroll_, 1);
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
    NewsDataManager::GetInstance().requestNewsNavBar();
    subs_.push_back(observe(topics::kNewsNaBar, this, [this] { rebuildPages(); }));
    subs_.push_back(observe(topics::kThemeMode, this, [this] { rebuild(); }));
    subs_.push_back(observe(topics::kChangeNewsSetting, this, [this] {
        rebuildPages();
        if (selected_ == 0) changeTabFun(0);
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

void NewsPageView::rebuildPages() {
    for (NewsFlashView* view : views_) {
        pages_->removeWidget(view);
        view->deleteLater();
    }
    views_.clear();
    const auto& tabs = NewsDataManager::GetInstance().navBarList;
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        auto* view = new NewsFlashView(static_cast<int>(i), tabs[i], pages_);
        view->list()->viewport()->installEventFilter(this);
        views_.push_back(view);
        pages_->addWidget(view);
    }
    if (views_.empty()) {
        pages_->setCurrentWidget(waiting_);
        wait_->start(std::chrono::milliseconds(kNoTabsWaitMs), false, [this] {
            if (views_.empty()) pages_->setCurrentWidget(noNetwork_);
        });
    } else {
        wait_->stop();
    }
    selected_ = std::clamp(selected_, 0, std::max(0, tabCount() - 1));
    rebuild();
}

void NewsPageView::rebuild() {
    while (QLayoutItem* item = tabs_->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    const auto& tabs = NewsDataManager::GetInstance().navBarList;
    QPushButton* chosen = nullptr;
    for (std::size_t i = 0; i < tabs.size() && i < views_.size(); ++i) {
        auto* tab =
            new NewsTab(tabs[i].name, static_cast<int>(i) == selected_, tabScroll_->widget());
        if (static_cast<int>(i) == selected_) chosen = tab;
        tab->setObjectName(QStringLiteral("newsTab%1").arg(i));
        tab->setFlat(true);
        tab->setCursor(Qt::PointingHandCursor);
        tab->setFixedHeight(UiScale::px(36));
        connect(tab, &QPushButton::clicked, this, [this, i] { changeTabFun(static_cast<int>(i)); });
        tabs_->addWidget(tab);
    }
    tabs_->addStretch(1);
    if (NewsFlashView* view = page(selected_)) pages_->setCurrentWidget(view);
    // The chosen tab is scrolled into view once the strip has laid its tabs out.
    // New tabs show on the next turn of the loop; the chosen one is scrolled into view then.
    if (chosen)
        engine::singleShot(std::chrono::milliseconds(0), this, [this, tab = QPointer(chosen)] {
            if (tab) tabScroll_->ensureWidgetVisible(tab, 0, 0);
        });
}

bool NewsPageView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tabScroll_->viewport() && event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        const int delta =
            wheel->angleDelta().x() != 0 ? wheel->angleDelta().x() : wheel->angleDelta().y();
        QScrollBar* bar = tabScroll_->horizontalScrollBar();
        bar->setValue(bar->value() - delta / 2);
        return true;
    }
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
                changeTabFun(selected_ + (moved.x() < 0 ? 1 : -1));
            break;
        }
        default:
            break;
    }
    return false;
}

void NewsPageView::changeTabFun(int index) {
    if (index < 0 || index >= tabCount()) return;
    selected_ = index;
    rebuild();
    askForEmptyPage(index);
}

void NewsPageView::askForEmptyPage(int index) {
    NewsDataManager& news = NewsDataManager::GetInstance();
    const auto& tabs = news.navBarList;
    if (static_cast<std::size_t>(index) >= tabs.size()) return;
    const NewsNavBarModel& tab = tabs[static_cast<std::size_t>(index)];
    if (!tab.newsList.empty()) return;
    if (NewsFlashView* view = page(index)) view->waitForPage();
    news.requestNewData(QDateTime::currentDateTime(), tab.id, false);
}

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

void NewsPanel::restyle() {
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, SkinMgr::Panel());
    setPalette(palette);
}

}  // namespace quillon
