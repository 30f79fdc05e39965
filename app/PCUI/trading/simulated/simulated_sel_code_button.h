#pragma once

#include <QAbstractListModel>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QWidget>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/quotes/quote_subscribe.h"
#include "app/DataBase/trading/simulated/simulated_cache.h"
#include "app/UI/common/routes/anchored_panel_route.h"
#include "engine/async/stream.h"

class QLabel;
class QLineEdit;
class QListView;
class QVBoxLayout;

namespace quillon {

class MyExpansionPanelList;

// The instruments the picker shows, one row each; the list's delegate paints them.
class SimStockModel final : public QAbstractListModel {
  public:
    using QAbstractListModel::QAbstractListModel;
    void setRows(std::vector<StockInfo*> rows);
    StockInfo* stockAt(int row) const;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

  private:
    std::vector<StockInfo*> rows_;
};

// One instrument of the picker, 48 high: its flag, its name with the main-contract tag and the
// code under it, its price and change percent in its colours.
class SimStockDelegate final : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// The grouped practice varieties at the left and a search field over the instruments of the
// chosen variety (or of the search) at the right; choosing a row hands its instrument over.
// Only the rows in view are painted and subscribed to short quotes, so a search that matches
// most of the catalogue costs what one screen of rows costs.
class StockList : public QWidget, public BaseShortSubscribe {
  public:
    static constexpr double kWidth = 436;
    static constexpr double kHeight = 412;
    static constexpr int kMaxSearch = 20;

    StockList(StockInfo& stock, StockAccountType type, std::function<void(StockInfo&)> selectCall,
              QWidget* parent = nullptr);

    void selectTypeList(int index);
    void onTextFieldChange(const QString& text);
    static bool stockJudgment(const StockInfo* stock);
    int getShowCount() const;
    StockInfo* getShowItemData(int index) const;
    void onPress(StockInfo& stock);
    void tapGroup(const std::string& group);
    // The short quotes of the rows in view.
    void getShortQuote(CodeSet& codes) override;
    // The rows in view, first and last; last < first when none is.
    std::pair<int, int> rowsInView() const;

    int loadIndex() const { return iLoadIndex; }
    int selectIndex() const { return iSelectIndex; }
    const std::vector<std::string>& closedGroups() const { return vtCloseGroup; }
    QLineEdit* searchField() const { return search_; }
    QListView* list() const { return list_; }
    MyExpansionPanelList* groupList() const { return groups_; }
    const SimStockModel& rows() const { return *model_; }

  private:
    void buildLeft();
    void buildRight();

    std::string strSearchKey;
    std::vector<StockInfo*> vtSearchStock;
    std::vector<StockInfo*> vtTypeStock;
    std::vector<TypeModel>& vtTypeModel;
    std::vector<std::string> vtGroupName;
    std::vector<std::string> vtCloseGroup;
    int iLoadIndex = -1;
    int iSelectIndex = -1;
    std::string strLimitShowName;
    std::function<void(StockInfo&)> selectCall_;
    QVBoxLayout* left_ = nullptr;
    QWidget* leftBody_ = nullptr;
    MyExpansionPanelList* groups_ = nullptr;
    QLineEdit* search_ = nullptr;
    QListView* list_ = nullptr;
    SimStockModel* model_ = nullptr;
    engine::Subscription logoutObserver_;
    engine::Subscription quoteObserver_;
};

// The drop-down that holds the picker under the instrument button.
class SimulatedPickerRoute final : public AnchoredPanelRoute {
  public:
    SimulatedPickerRoute(QRectF anchor, StockInfo& stock, std::function<void(StockInfo&)> select);
    StockList* stockList() const { return list_; }

  protected:
    QWidget* buildPanel() override;

  private:
    StockInfo* stock_;
    std::function<void(StockInfo&)> select_;
    QPointer<StockList> list_;
};

// The instrument field of the simulated dialogs: name, code and quote; a selectable one opens
// the picker and follows "onSelectSimTraCode".
class SimulatedSelCodeButton : public QWidget {
  public:
    static constexpr double kMinHeight = 44;

    SimulatedSelCodeButton(StockInfo& stock, bool canSelect,
                           std::function<void(StockInfo&)> changeCall, QWidget* parent = nullptr);

    void onTap();
    void onChangeInfo(StockInfo& stock);
    StockInfo& stock() const { return *pStockInfo; }
    void refresh();
    // Where the drop-down mark of a selectable button is drawn.
    QRectF markRect() const;

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    StockInfo* pStockInfo;
    bool bCanSelect;
    std::function<void(StockInfo&)> changeCall_;
    QLabel* name_ = nullptr;
    QLabel* quote_ = nullptr;
    engine::Subscription selectObserver_;
    engine::Subscription quoteObserver_;
};

}  // namespace quillon
