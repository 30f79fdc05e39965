#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"
#include "engine/core/singleton.h"

class QLabel;
class QLineEdit;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

namespace quillon {

class AnimationController;
class QuoteItem;
class StockInfo;
struct StockListItem;

enum class AddStockPanelType { addStock, futuAdd };
// "AddStockPanelType." and the value's name.
std::string toString(AddStockPanelType type);

// What the ordinary panel remembers between its openings in one window: the show-list by its
// category and name (the catalogue rebuilds its lists), the subclass and both scroll offsets.
struct AddStockMemory : engine::Singleton<AddStockMemory> {
    std::optional<std::pair<std::string, std::string>> lastListItem;
    std::string strLastSubclass = "全部";
    int leftScrollPos = 0;
    int rightScrollPos = 0;
};

class AddStockSubclassPanel;

// The instrument picker: the catalogue's categories as folding groups of show-lists on the
// left; the search field, the subclass chips, the column header and the quote rows of the chosen
// show-list, subclass or search on the right. A pick opens the instrument ("onOpenStockInfo") or,
// with a callback, hands it to the caller.
class AddStockPanel : public BasePopupPanel, public BasePageState {
  public:
    static constexpr double kWidth = 620;
    static constexpr double kHeight = 560;
    static constexpr double kLeftWidth = 180;
    static constexpr double kListRowHeight = 28;
    static constexpr double kChipBudget = 300;
    static constexpr int kMaxLength = 20;
    // Rows are made as the list scrolls to them, this many at a time.
    static constexpr std::size_t kRowBatch = 40;
    static constexpr const char* kFoldKey = "fold";
    static constexpr const char* kFavoritesCategory = "收藏夹";
    static constexpr const char* kMoreChip = "更多";
    static constexpr int kFoldMs = 200;

    // One group of the left column: a category and the show-lists it offers.
    struct Category {
        std::string strNameCN;
        std::vector<StockListItem*> lists;
    };

    AddStockPanel(AddStockPanelType panelType, const std::string& searchText = {},
                  std::function<void(StockInfo*)> onPress = {},
                  const std::string& limitShowName = {});
    ~AddStockPanel() override;

    AddStockPanelType panelType() const { return panelType_; }
    void setSearchText(const std::string& text);
    // The search keyword: trimmed, in upper case.
    static std::string keywordOf(const std::string& text);
    const std::string& keyword() const { return keyword_; }
    const std::vector<StockInfo*>& results() const { return results_; }
    // What the list shows: the search results while a keyword is set, else the current list.
    std::vector<StockInfo*> getStockList() const;
    QLineEdit* searchField() const { return search_; }
    // Picks the row (the selected one, or the first, when -1).
    void pickRow(int row);

    const std::vector<Category>& categories() const { return categories_; }
    const StockListItem* currentItem() const { return current_; }
    const std::string& subclass() const { return subclass_; }
    const std::vector<std::string>& chips() const { return chips_; }
    const std::vector<std::string>& overflowChips() const { return overflow_; }
    // The text the chip at i shows (the overflow chip shortened).
    QString chipText(std::size_t i) const;
    QWidget* chipRow() const { return chipRow_; }
    const std::vector<QuoteItem*>& rows() const { return rows_; }
    QScrollArea* listArea() const { return list_; }
    QScrollArea* leftArea() const { return left_; }
    AddStockSubclassPanel* subclassPanel() const { return subclassPanel_; }

    // The user's steps.
    void setCurItem(StockListItem* item);
    void onPressSubclass(const std::string& name, bool more);
    void onSwitchSubclass(const std::string& name);
    void toggleFold(const std::string& category);
    bool isFolded(const std::string& category) const;

    // The subclass names that fit the chip row's budget, by their text widths; the rest overflow.
    static std::pair<std::vector<std::string>, std::vector<std::string>> splitChips(
        const std::vector<std::string>& names);
    // Where the column header draws its titles (name, price, change, change percent) in a header
    // of that size: each as wide as its text, right-aligned at its place from the right edge
    // unless the title to its right needs the room, then a gap to the left of that title.
    static std::array<QRect, 4> headTitles(QSize header);

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void initTypeDatas();
    bool isShowType(const StockListItem& item) const;
    StockListItem* findList(const std::string& category, const std::string& showName) const;
    void setSubclass(const std::string& name);
    void initSubclassData();
    void onSearchText();
    void runSearch(const std::string& keyword);
    void rebuildLeft();
    // Opens or closes a group's rows over kFoldMs, then runs `done`.
    void animateGroup(QWidget* rows, int from, int to, std::function<void()> done);
    void rebuildChips();
    void rebuildList();
    void addRows();
    void selectRow(int row, bool reveal = true);
    void onPicked(StockInfo& stock);
    void showMoreList(QWidget* chip);
    // Whether the shown list has the subclass ("全部" included), or holds it behind "更多".
    bool hasSubclass(const std::string& name) const;
    bool inOverflow(const std::string& name) const;

    AddStockPanelType panelType_;
    std::function<void(StockInfo*)> onPress_;
    std::string strLimitShowName_;
    bool ordinary() const { return panelType_ == AddStockPanelType::addStock; }

    // The favourites' two show-lists, copied at set-up.
    std::vector<std::unique_ptr<StockListItem>> ownLists_;
    std::vector<Category> categories_;
    StockListItem* current_ = nullptr;
    std::string subclass_ = "全部";
    std::vector<StockInfo*> currentList_;
    std::string keyword_;
    std::string lastKeyword_;
    std::vector<StockInfo*> results_;
    std::vector<std::string> chips_;
    std::vector<std::string> overflow_;
    std::vector<std::string> vtFoldMarket_;
    // The current list's own offset, kept while a search shows.
    int currentOffset_ = 0;
    std::optional<int> pendingOffset_;
    std::optional<int> pendingLeft_;
    std::vector<StockInfo*> shown_;
    std::vector<QuoteItem*> rows_;
    int selected_ = -1;

    QLineEdit* search_ = nullptr;
    QScrollArea* left_ = nullptr;
    QWidget* leftColumn_ = nullptr;
    QWidget* chipRow_ = nullptr;
    QStackedLayout* listStack_ = nullptr;
    QScrollArea* list_ = nullptr;
    QVBoxLayout* rowColumn_ = nullptr;
    QPointer<AddStockSubclassPanel> subclassPanel_;
    std::map<std::string, QPointer<QWidget>> groupRows_;
    std::unique_ptr<AnimationController> foldAnimation_;
};

// The overflow subclasses below the chip row's last chip; a pick posts
// "onSwitchAddStockSubclass" with the name and closes.
class AddStockSubclassPanel : public BasePopupPanel {
  public:
    static constexpr double kWidth = 108;
    static constexpr double kRowHeight = 32;
    static constexpr std::size_t kMaxRowsUnscrolled = 12;
    static constexpr double kScrollHeight = 330;

    AddStockSubclassPanel(std::vector<std::string> names, std::string current);
    static double heightFor(std::size_t count);
    double panelHeight() const { return heightFor(names_.size()); }
    const std::vector<std::string>& names() const { return names_; }
    void pick(std::size_t i);

  private:
    std::vector<std::string> names_;
    std::string current_;
};

// The futures order form's picker: the panel of type `futuAdd` limited to one category, at most
// one per window. It stays open through instrument notices; its caller hides it.
class FutuAddStockPanel {
  public:
    static constexpr const char* kDefaultShowName = "国内期货";
    // The open panel unchanged when there is one; else a new one, not yet shown.
    static AddStockPanel* of(const std::string& limitShowName = {},
                             std::function<void(StockInfo*)> onPress = {});
    static AddStockPanel* current();
    static void hide();
};

}  // namespace quillon
