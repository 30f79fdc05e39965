#include "app/PCUI/news/news_panel.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/DataBase/news/news_data_manager.h"
#include "app/NetModule/events/news_topics.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/news/news_flash_view.h"
#include "app/PCUI/shell/left_panel.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/basics/ui_timer.h"
#include "app/UI/common/controls/no_data_widget.h"
#include "engine/core/bound.h"

namespace quillon {
namespace {

QString tabStyle(bool selected) {
    // The selected tab in bold orange, underlined in the same colour.
    return selected ? QStringLiteral(
                          "QPushButton{border:none;border-bottom:2px solid %1;color:%1;"
                          "font-weight:bold;padding:0 10px;}")
                          .arg(SkinMgr::Orange().name())
                    : QStringLiteral("QPushButton{border:none;color:%1;padding:0 10px;}")
                          .arg(SkinMgr::Font().name());
}

}  // namespace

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
    auto* tabBox = new QWidget(strip_);
    tabs_ = new QHBoxLayout(tabBox);
    tabs_->setContentsMargins(0, 0, 0, 0);
    tabs_->setSpacing(0);
    row->addWidget(tabBox);
    row->addStretch(1);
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

    NewsDataManager::GetInstance().requestNewsNavBar();
    subs_.push_back(observe(topics::kNewsNaBar, this, [this] { rebuildPages(); }));
    subs_.push_back(observe(topics::kThemeMode, this, [this] { rebuild(); }));
    subs_.push_back(observe(topics::kChangeNewsSetting, this, [this] {
        rebuildPages();
        if (selected_ == 0) changeTabFun(0);
    }));
    rebuildPages();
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
    for (std::size_t i = 0; i < tabs.size() && i < views_.size(); ++i) {
        auto* tab = new QPushButton(tabs[i].name, strip_);
        tab->setObjectName(QStringLiteral("newsTab%1").arg(i));
        tab->setFlat(true);
        tab->setCursor(Qt::PointingHandCursor);
        tab->setFixedHeight(UiScale::px(36));
        tab->setStyleSheet(tabStyle(static_cast<int>(i) == selected_));
        connect(tab, &QPushButton::clicked, this, [this, i] { changeTabFun(static_cast<int>(i)); });
        tabs_->addWidget(tab);
    }
    if (NewsFlashView* view = page(selected_)) pages_->setCurrentWidget(view);
}

void NewsPageView::changeTabFun(int index) {
    if (index < 0 || index >= tabCount()) return;
    selected_ = index;
    rebuild();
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
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, SkinMgr::Panel());
    setPalette(palette);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = new NewsPageView(this);
    layout->addWidget(view_);
}

}  // namespace quillon
