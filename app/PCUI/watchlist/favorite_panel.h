#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "app/PCUI/watchlist/search_stock_page.h"
#include "app/PCUI/watchlist/watch_list_page.h"
#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"

class QStackedLayout;
class QVBoxLayout;

namespace quillon {

class MyTabBar;
class TabController;
struct TabBarOptions;
class TabStrip;

// The watch list's tab: the group tabs, the group-manager button, the header and the rows of
// the selected group.
class FavoritePage : public BasePopupPanel, public BasePageState {
  public:
    // Each side of a group's name: the built-in groups fit the panel's width at every scale,
    // English included; more groups scroll.
    static constexpr int kGroupPadding = 4;

    explicit FavoritePage(QWidget* parent = nullptr);
    ~FavoritePage() override;

    int iSelGroup() const { return iSelGroup_; }
    const std::vector<std::string>& groups() const { return groups_; }
    void onPressGroup(int index);
    // Opens the group manager over the window.
    void onPressManage();
    Page1Page* page() const { return page_; }
    MyTabBar* groupTabs() const { return tabs_; }
    void rebuild() override;

  private:
    TabBarOptions groupTabOptions();

    int iSelGroup_ = 0;
    std::vector<std::string> groups_;
    // The names the strip shows: the tabs are remade only when these change.
    std::vector<QString> tabNames_;
    MyTabBar* tabs_ = nullptr;
    std::unique_ptr<TabController> tabController_;
    QVBoxLayout* column_ = nullptr;
    QPointer<Page1Page> page_;
    bool pending_ = false;
};

// The instruments related to the selected chart's instrument, by sub-category.
class HistoryPage : public BasePopupPanel, public BasePageState {
  public:
    explicit HistoryPage(QWidget* parent = nullptr);

    int iSelTab() const { return iSelTab_; }
    const std::vector<std::string>& vtTab() const { return vtTab_; }
    void onUpdate();
    void onPressTab(int index);
    Page1Page* page() const { return page_; }
    void rebuild() override;

  private:
    int iSelTab_ = 0;
    std::vector<std::string> vtTab_;
    TabStrip* tabs_ = nullptr;
    QWidget* body_ = nullptr;
    QPointer<Page1Page> page_;
};

// The instruments held in the futures (0) or the simulated (1) account.
class PositionPage : public QWidget {
  public:
    explicit PositionPage(QWidget* parent = nullptr);

    int iSelType() const { return iSelType_; }
    void onPressGroup(int index);
    Page1Page* page() const { return page_; }

  private:
    void rebuild();

    int iSelType_ = 0;
    TabStrip* tabs_ = nullptr;
    QWidget* body_ = nullptr;
    QPointer<Page1Page> page_;
};

// The first side panel of the main window: the watch list and the related instruments, the add
// button that covers the panel with the instrument search, and the close button.
class FavoritePanel : public BasePopupPanel, public BasePageState {
  public:
    explicit FavoritePanel(QWidget* parent = nullptr);
    ~FavoritePanel() override;

    int selectedTab() const;
    std::vector<QString> tabTitles() const;
    void selectTab(int index);
    // A signed-in user holding futures or simulated positions gets the positions tab.
    bool isShowPosition() const;
    // Shows or hides the positions tab as the positions now stand; a change of the tabs
    // returns the panel to its first tab.
    void updateTabs();
    FavoritePage* favoritePage() const { return favorites_; }
    PositionPage* positionPage() const { return positions_; }
    HistoryPage* historyPage() const { return history_; }
    SearchStockPage* searchPage() const { return search_; }
    void onPressAdd();
    void onPressClose();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void showSearch(bool shown);

    TabStrip* tabs_ = nullptr;
    QStackedLayout* pages_ = nullptr;
    FavoritePage* favorites_ = nullptr;
    PositionPage* positions_ = nullptr;
    HistoryPage* history_ = nullptr;
    bool positionShown_ = false;
    int selTab_ = 0;
    QPointer<SearchStockPage> search_;
    engine::Subscription searchEvents_;
};

}  // namespace quillon
