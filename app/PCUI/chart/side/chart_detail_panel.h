#pragma once

#include <QPointer>
#include <QWidget>
#include <vector>

#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"
#include "engine/core/singleton.h"

class QLabel;
class QStackedLayout;
class QVBoxLayout;

namespace quillon {

class ChartQuickOrderPanel;
class KLineParse;
class StockInfo;
class TabStrip;

// The fold states of the detail panel's depth block and tick list, one pair per window.
struct DetailFoldState : engine::Singleton<DetailFoldState> {
    bool levelExpand = true;
    bool tickExpand = true;
};

// The quote tab of the detail panel: the quote fields in two columns, the quick order while the
// setting shows it and the instrument trades, the order book with the buy and sell shares, and
// the ticks under "交易明细". It is as high as its content; the detail panel scrolls it.
class ChartDetailQuotePanel : public BasePopupPanel, public BasePageState {
  public:
    explicit ChartDetailQuotePanel(KLineParse& chart, QWidget* parent = nullptr);
    // The field rows as drawn now: label and value.
    std::vector<std::pair<QString, QString>> fieldRows() const;
    // The shares of the book, bid first; none when the book is empty.
    std::optional<std::pair<double, double>> shares() const;
    ChartQuickOrderPanel* quickOrder() const;
    // The height of the whole block and the ticks under it.
    int contentHeight() const;
    void rebuild() override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void placeQuickOrder();
    void syncQuickOrder();
    // Where the quick order goes: under the fields.
    int fieldsBottom() const;
    int quickOrderHeight() const;

    KLineParse& chart_;
    QRect levelToggle_;
    QRect tickToggle_;
    QPointer<QWidget> quick_;
};

// The panel at the right of a single chart: the instrument's name, price and update time, and
// the tabs "报价" and, for domestic futures, the pages the other side panels offer.
class ChartDetailPanel : public BasePopupPanel, public BasePageState {
  public:
    static double fWidth();
    ChartDetailPanel(KLineParse& chart, QWidget* parent = nullptr);

    bool isFuture() const;
    std::vector<QString> tabTitles() const { return titles_; }
    int selected() const;
    void select(int index);
    void onUpdate(StockInfo* stock);
    ChartDetailQuotePanel* quotePage() const { return quote_; }
    // The quick order in the quote tab's block, while the setting shows it and the instrument
    // trades.
    ChartQuickOrderPanel* quickOrder() const;
    // The name as the head shows it: at most 10 characters.
    QString headName() const;
    // The selectable name and code of the head; their tooltip names the category and market.
    QLabel* nameLabel() const { return name_; }
    QLabel* codeLabel() const { return code_; }
    // The badges the head shows ahead of the name, by picture.
    std::vector<std::string> headBadges() const;
    // The hover text of the head's badge under a point; empty where none.
    QString badgeTipAt(QPoint at) const;
    void rebuild() override;

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void buildTabs();
    void placeHead();
    QRect starRect() const;

    KLineParse& chart_;
    const StockInfo* shownFor_ = nullptr;
    std::vector<QString> titles_;
    TabStrip* tabs_ = nullptr;
    QStackedLayout* pages_ = nullptr;
    QWidget* pageArea_ = nullptr;
    ChartDetailQuotePanel* quote_ = nullptr;
    QLabel* name_ = nullptr;
    QLabel* code_ = nullptr;
    // The badges' pictures and their boxes on the first line; the flag's box may stay empty.
    std::vector<std::pair<std::string, QRect>> badges_;
    // Each badge's hover text, in the order of badges_.
    std::vector<QString> badgeTips_;
};

}  // namespace quillon
