#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/PCUI/watchlist/watch_widgets.h"
#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"

class QLineEdit;
class QVBoxLayout;

namespace quillon {

class GroupEditorView;
class GroupNameListView;
class StockInfo;

// The editor of one group's instruments ("全部" or a custom group): deletions, moves to the top
// and drags are made on a working copy, stored when another group is chosen or the manager
// closes.
class ManagerFavoritePage : public BasePopupPanel, public BasePageState {
  public:
    explicit ManagerFavoritePage(std::string group, QWidget* parent = nullptr);
    ~ManagerFavoritePage() override;

    // The group to edit; the working list of the one shown until now is stored first.
    void setGroup(std::string group);
    // The group manager renamed or deleted the loaded group.
    void followRename(const std::string& oldName, const std::string& newName);
    void dropGroup(const std::string& name);

    const std::string& loadedGroup() const { return loaded_; }
    const std::vector<StockInfo*>& workingList() const { return working_; }
    bool selectAll() const { return selectAll_; }
    int getSelCount() const;

    void onPressSelect(StockInfo& stock);
    void onPressDeleteItem(StockInfo& stock);
    void onPressPlaceTop(StockInfo& stock);
    void onPressAll();
    void onPressDelete();
    void onPressAddTo();
    bool onDrag(const StockInfo* dragged, const StockInfo* over);
    int _indexOfKey(const StockInfo* key) const;
    // The working list's instrument of a code key; none when the list no longer holds it.
    StockInfo* workingStock(const std::string& code) const;
    GroupEditorView* rowsView() const { return rows_; }
    void onSearchText(const QString& text);
    // The watch list gained or lost an instrument.
    void onFavAddRemove();
    void save();
    QWidget* searchPopup() const { return popup_; }
    QLineEdit* searchField() const { return search_; }
    void rebuild() override;

  private:
    void load();
    void buildRows();

    std::string group_;
    std::string loaded_;
    // The name the loaded group had before a rename that the server has not confirmed yet.
    std::optional<std::string> formerName_;
    std::vector<StockInfo*> working_;
    // Taken out here and not stored yet: a reload leaves them out.
    std::set<std::string> removed_;
    bool selectAll_ = false;
    QLineEdit* search_ = nullptr;
    GroupEditorView* rows_ = nullptr;
    QWidget* bar_ = nullptr;
    QPointer<QWidget> popup_;
};

// The group manager: built-in groups shown or hidden, custom groups chosen, deleted, moved to
// the front, renamed and created; the chosen group's editor on the right.
class ManagerGroupPage : public BasePopupPanel, public BasePageState {
  public:
    static constexpr double kWidth = 443;
    static constexpr double kHeight = 468;

    static ManagerGroupPage* open(QWidget* context);
    ~ManagerGroupPage() override;

    const std::vector<std::string>& vtGroup() const { return vtGroup_; }
    const std::string& selected() const { return selected_; }
    ManagerFavoritePage* editor() const { return editor_; }
    FloatingPanel* panel() const { return panel_; }
    GroupNameListView* groupList() const { return groups_; }

    void updateData();
    void onPressGroup(const std::string& name);
    void onPressSystemGroup(const std::string& name);
    void onPressNewGroup();
    void onPressDelete(const std::string& name);
    void onPressPlaceTop(const std::string& name);
    void onPressRename(const std::string& name);
    // Opens the options of a custom group beside its row.
    QWidget* openOptions(const std::string& name);
    void close();
    void rebuild() override;

  private:
    ManagerGroupPage();
    void buildLeft();

    std::vector<std::string> vtGroup_;
    std::string selected_ = "全部";
    QWidget* left_ = nullptr;
    QVBoxLayout* leftRows_ = nullptr;
    GroupNameListView* groups_ = nullptr;
    ManagerFavoritePage* editor_ = nullptr;
    QPointer<FloatingPanel> panel_;
    bool pendingFrame_ = false;
};

}  // namespace quillon
