#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"

class QLineEdit;
class QListWidget;

namespace quillon {

class StockInfo;

enum class AddStockPanelType { addStock, futuAdd };

// The instrument picker: a search field over the catalogue and the matching rows. A pick opens
// the instrument ("onOpenStockInfo") or, with a callback, hands it to the caller.
class AddStockPanel : public BasePopupPanel, public BasePageState {
  public:
    static constexpr double kWidth = 620;
    static constexpr double kHeight = 560;
    static constexpr std::size_t kMaxRows = 50;

    AddStockPanel(AddStockPanelType panelType, const std::string& searchText = {},
                  std::function<void(StockInfo*)> onPress = {});
    ~AddStockPanel() override;

    void setSearchText(const std::string& text);
    // The search keyword: trimmed, in upper case.
    static std::string keywordOf(const std::string& text);
    const std::vector<StockInfo*>& results() const { return results_; }
    QLineEdit* searchField() const { return search_; }
    // Picks the row (the first one when -1 and there are results).
    void pickRow(int row);

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void onSearchText();

    AddStockPanelType panelType_;
    std::function<void(StockInfo*)> onPress_;
    QLineEdit* search_ = nullptr;
    QListWidget* list_ = nullptr;
    std::vector<StockInfo*> results_;
};

}  // namespace quillon
