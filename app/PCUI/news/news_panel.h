#pragma once

#include <QPoint>
#include <QRectF>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "engine/async/stream.h"

class QStackedWidget;

namespace quillon {

class MyTabBar;
class NewsFlashView;
class NoNetworkUI;
class TabController;
class UiTimer;

// The news flash's tabs: a strip of channel tabs with the close button over one list per tab.
// A tab's first page is asked for when it is first shown with an empty list.
class NewsPageView : public QWidget {
  public:
    static constexpr int kNoTabsWaitMs = 3000;
    // The selected tab's underline: this long whatever the scale, 2 thick (scaled).
    static constexpr double kUnderlineWidth = 30;
    // The underline's box under a tab of the given box.
    static QRectF underlineRect(const QRectF& tab);

    explicit NewsPageView(QWidget* parent = nullptr);
    ~NewsPageView() override;

    int selectedIndex() const { return selected_; }
    int tabCount() const;
    NewsFlashView* page(int index) const;
    bool showsNoNetwork() const;

    // Moves the strip's selection to a tab; once it settles the tab is shown (`changeTabFun`).
    void selectTab(int index);
    // The controller's listener: a settled selection is stored, and an empty tab asks for its
    // newest page.
    void changeTabFun();
    void rebuild();
    void tapClose();

    // The strip scrolls sideways when its tabs are wider than the panel.
    MyTabBar* tabStrip() const { return tabBar_; }
    TabController* tabController() const { return controller_.get(); }

  protected:
    // A sideways drag over a page turns to the tab beside it.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void rebuildPages();
    // Asks for the newest page of the tab at `index` when it holds no item.
    void askForEmptyPage(int index);

    int selected_ = 0;
    QWidget* strip_ = nullptr;
    MyTabBar* tabBar_ = nullptr;
    std::unique_ptr<TabController> controller_;
    std::optional<QPoint> swipeFrom_;
    QStackedWidget* pages_ = nullptr;
    QWidget* waiting_ = nullptr;
    NoNetworkUI* noNetwork_ = nullptr;
    std::vector<NewsFlashView*> views_;
    std::unique_ptr<UiTimer> wait_;
    std::vector<engine::Subscription> subs_;
};

// The news item of the left side panel.
class NewsPanel : public QWidget {
  public:
    explicit NewsPanel(QWidget* parent = nullptr);
    NewsPageView* pageView() const { return view_; }

  private:
    void restyle();
    NewsPageView* view_ = nullptr;
    engine::Subscription theme_;
};

}  // namespace quillon
