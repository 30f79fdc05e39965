#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/DataBase/news/ad_data.h"
#include "app/DataBase/quotes/quote_subscribe.h"
#include "app/PCUI/home/add_stock_panel.h"
#include "app/PCUI/shell/home_actions.h"
#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"
#include "app/UI/common/routes/route_animation.h"

namespace quillon {

class KLineParse;
class StockListPanel;

// Where the tabs of a strip sit: whether they overlap and the distance between their left edges.
struct TabGeometry {
    bool compressed = false;
    double pitch = 0;

    // For n tabs in a window `width` wide with `reserved` (unscaled) for the rest of the bar, at
    // UI scale s. The pitch is never below 1, so a tab index can always be found from it.
    static TabGeometry of(int n, double width, double reserved, double s);
    // The tab under x within the strip, clamped to the tabs there are (-1 without tabs).
    int indexAt(double x, int n) const;
};

// One instrument tab: the flag, the name, the last price and the change, framed in orange while
// its chart is the selected one. It asks for its instrument's short quote.
class StockButton : public BasePopupPanel, public BasePageState, public BaseShortSubscribe {
  public:
    static constexpr double kWidth = 130;
    static constexpr double kHeight = 44;

    StockButton(KLineParse* chart, int index, QWidget* parent);
    ~StockButton() override;

    static constexpr int kSlideMs = 500;

    KLineParse* chart() const { return chart_; }
    int index() const { return index_; }
    void getShortQuote(CodeSet& codes) override;
    bool hovered() const { return hovered_; }
    // Where the strip puts the tab: its slot's left edge, and whether a right neighbour covers
    // all of it but the first `pitch` pixels.
    void place(double left, bool compressed, double pitch, bool last);
    // Moves the tab aside by (its width - pitch) while a tab to its left is hovered, and back.
    void slide(bool aside);
    double slideValue() const;
    // The part of the tab not covered by its right neighbour.
    double visibleWidth() const;
    QRectF closeMark() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    void moveToSlide();
    StockListPanel* strip() const;

    KLineParse* chart_;
    int index_;
    bool hovered_ = false;
    double left_ = 0;
    bool compressed_ = false;
    double pitch_ = 0;
    bool last_ = true;
    std::unique_ptr<AnimationController> slide_;
    // The press a drag may start from, in global x, and the last x a drag reached.
    std::optional<double> pressX_;
    double dragX_ = 0;
    bool dragging_ = false;
};

// The row of open instruments with its add button: a tab per chart holding an instrument, in
// chart-list order. A tab's selection, Ctrl+1 to Ctrl+9 and typed codes all arrive here.
class StockListPanel : public BasePopupPanel, public BasePageState {
  public:
    explicit StockListPanel(QWidget* parent = nullptr);
    ~StockListPanel() override;

    const std::vector<StockButton*>& tabs() const { return tabs_; }
    AddStockPanel* addPanel() const { return addPanel_; }
    void rebuild() override;
    // Opens the add-instrument panel under the add button, with an initial search text.
    void openAddStock(const std::string& search = {});
    // Ctrl+1..9 (byTop) or a pick: the tab's chart comes forward, and the futures order entry
    // takes its contract when that chart fills the grid (always by number).
    void selectTab(int index, bool byTop);
    // The wheel in chart-switch mode moved by `amount` pixels: the tab it lands on is selected.
    void selectByWheel(double amount);
    // The tab that `amount` pixels of wheel lead to from tab `current` of `n`: tabs count 130 px
    // apart whatever the scale, and the movement wraps round the row.
    static int wheelTarget(double amount, int current, int n);

    // A tab's pointer entered or left it: the tabs to its right slide aside or back.
    void onHoverTab(int index, bool entered);
    // The top bar's advert takes more of the bar while it shows.
    void setAdvertShown(bool shown);
    const TabGeometry& geometry() const { return geometry_; }

    // Dragging a tab sideways: it starts at x within the strip, moves by dx and, at its end,
    // puts its chart at the slot it was dropped on.
    void startTabDrag(double x);
    void moveTabDrag(double dx);
    void endTabDrag();
    KLineParse* draggedChart() const { return dragged_; }
    // The slot the dragged tab would take now; -1 without a drag.
    int dragTarget() const;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void place();
    // The charts that hold an instrument, in chart-list order.
    static std::vector<KLineParse*> shownCharts();

    std::vector<StockButton*> tabs_;
    QWidget* addButton_ = nullptr;
    QPointer<AddStockPanel> addPanel_;
    TabGeometry geometry_;
    bool advertShown_ = false;
    KLineParse* dragged_ = nullptr;
    double dragStartX_ = 0;
    double dragOffset_ = 0;
};

// The strip under the caption bar: the about and layout buttons and the instrument tabs; in the
// main window also the top-right advert, the alert, message and service buttons and the avatar
// that opens the user menu.
class TopPanel : public BasePopupPanel, public BasePageState {
  public:
    static constexpr double kHeight = 60;
    // Where a tap on the advert leads.
    enum class AdTarget { browser, notice, refused };

    // The home page hands its actions on to the user menu; other windows have no menu.
    explicit TopPanel(QWidget* parent = nullptr, HomeActions actions = {});
    // 60 × the UI scale.
    static double Height();
    // An address with the http or https scheme opens in the browser; a target without "http"
    // is a notice id; any other address is refused (logged).
    static AdTarget adTarget(const std::string& url);

    StockListPanel* stockList() const { return stockList_; }
    QWidget* layoutButton() const { return layoutButton_; }
    QWidget* avatar() const { return avatar_; }
    QWidget* advert() const { return advert_; }
    // The badge counts of the alert, message and service buttons.
    const std::vector<int>& counts() const { return counts_; }
    bool feedbackUnread() const { return feedbackUnread_; }
    // Where button i draws its badge; empty without one.
    QRect badgeRect(int i) const;
    void openLayoutChooser();
    void openUserMenu();
    void openWarnList();
    void openNotifyList();
    void openCustomer();
    void openAbout();
    void onAdTap();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    class CountButton;
    class Avatar;
    void buildRight();
    void showAdvert(const std::optional<AdItem>& item);

    StockListPanel* stockList_ = nullptr;
    QWidget* layoutButton_ = nullptr;
    QWidget* avatar_ = nullptr;
    QWidget* advert_ = nullptr;
    QWidget* right_ = nullptr;
    std::vector<CountButton*> buttons_;
    std::vector<int> counts_{0, 0, 0};
    bool feedbackUnread_ = false;
    std::optional<AdItem> ad_;
    HomeActions actions_;
};

}  // namespace quillon
