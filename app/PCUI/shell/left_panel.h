#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"
#include "engine/async/stream.h"
#include "engine/core/singleton.h"

class QBoxLayout;

namespace quillon {

// The toolbar's items by tag: five side panels (the quote wall among them) at the top, the two
// trading docks at the bottom.
enum LeftTag : int {
    kLeftFavorites = 0,
    kLeftNews = 1,
    kLeftCalendar = 2,
    kLeftQuoteWall = 3,
    kLeftVideo = 4,
    kLeftFutures = 5,
    kLeftSimulated = 6,
};

// The screens the left toolbar opens beside the charts: the watch list (0), the news flash (1),
// the economic calendar (2), the quote wall (3) and the videos (4). Each belongs to its own part
// of the terminal; the window's composition root installs this once those screens exist.
class LeftPanelScreens {
  public:
    static constexpr const char* kPortName = "LeftPanelScreens";
    virtual ~LeftPanelScreens() = default;
    // The screen of a top tag under `parent`, or null when this build has none for it.
    virtual QWidget* makePanel(int tag, QWidget* parent) = 0;
};

// The open side panels and the quote wall of a window. The toolbar's items and the host keep
// them in step through the notices; nothing else writes them.
struct LeftPanelState : engine::Singleton<LeftPanelState> {
    std::array<bool, 5> vtIsShowPanel{};
    bool bShowQuoteWall = false;
    // The tags whose panel the host could make and shows now; a missing screen takes no room.
    std::array<bool, 5> shown{};
    // The news and video panels outlive a rebuild of the home page (skin, full screen): the
    // chosen channel or category, scroll places and open cells stay as the user left them.
    std::array<QPointer<QWidget>, 5> kept{};
};

// The toolbar's width and its two rules.
struct LeftManager {
    static constexpr double kWidth = 56;
    // 56 × the UI scale.
    static double Width();
    // True refuses the click: a visitor is sent to the login for either dock, and the futures
    // dock waits for the futures account's login (whose panel it opens).
    static bool judgeLeftNCall(int tag);
    static bool isTopTag(int tag) { return tag >= 0 && tag <= 4; }
};

// One item of the toolbar: its icon over its label, orange while selected.
class MyRefreshIcon : public BasePopupPanel, public BasePageState {
  public:
    static constexpr double kBoxHeight = 45;
    static constexpr double kSpacing = 15;
    static constexpr double kIcon = 24;

    MyRefreshIcon(QString label, int tag, bool selected, QWidget* parent = nullptr);

    int tag() const { return tag_; }
    bool selected() const { return selected_; }
    const QString& label() const { return label_; }
    // "img/left/homeIcon_<tag + 1>" with "_sel" when selected, else "_day" with the day skin.
    static std::string iconPath(int tag, bool selected, int skinIndex);
    // The picture it shows now.
    std::string currentIcon() const;

    // A click: the rules may refuse it; else the item toggles.
    void onTap();
    // Flips the flag and tells the host and the docks. With `check` the rules may refuse it.
    void toggle(bool check);
    // The screen of a top tag is on show now.
    static bool opened(int tag);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void observe();
    // The quote item's flag goes quietly: the host is told, the log and the docks are not.
    void clearQuoteWall();

    QString label_;
    int tag_;
    bool selected_;
};

// The left toolbar of the main window, 56 × the UI scale wide: the side-panel items at the top,
// the trading-dock items at the bottom; all in one scrolling column when the window is too low.
class LeftPanel : public QWidget {
  public:
    static constexpr double kItemPitch = 63;
    static constexpr int kItemCount = 7;

    explicit LeftPanel(QWidget* parent = nullptr);

    // The label keys of the items in tag order.
    static const std::array<const char*, kItemCount>& labelKeys();
    // The window's height leaves too little room for both groups.
    static bool overflows(double windowHeight);
    bool inOneList() const { return overflow_; }
    MyRefreshIcon* item(int tag) const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void build();
    void keepDockFlags(int tag, bool show);

    QWidget* content_ = nullptr;
    std::optional<bool> builtOverflow_;
    bool overflow_ = false;
    std::array<QPointer<MyRefreshIcon>, kItemCount> items_{};
    std::vector<engine::Subscription> observers_;
};

// The host of the side panels beside the chart grid: the open panels in tag order, each followed
// by a gap of 2. A panel whose screen this build lacks is logged and takes no room.
class LeftPanelMaster : public BasePopupPanel, public BasePageState {
  public:
    static constexpr double kItemPageWidth = 320;
    static constexpr double kItemPageWidth2 = 348;
    static constexpr int kGap = 2;

    explicit LeftPanelMaster(QWidget* parent = nullptr);

    // A new home page starts with every side panel closed but the watch list on the first run,
    // where the tour points at it. Rebuilds of the page (skin, full screen) keep what is open.
    static void initPanels();
    // Takes the kept panels out of the content about to be replaced, hidden under `home`; the
    // next host takes them back.
    static void keepPanels(QWidget* home);
    static double ItemPageWidth();
    static double ItemPageWidth2();
    // The width a side panel of the tag takes.
    static double panelWidth(int tag);
    // The room the shown side panels take, each with its gap; 0 when none is shown.
    static double getWidth();
    static bool bShowQuoteWall();
    // The tag's panel as the host holds it; null while closed or missing.
    QWidget* panel(int tag) const;
    void rebuild() override;

  private:
    void onSwitch(int tag);

    std::array<QPointer<QWidget>, 5> panels_{};
    QBoxLayout* row_ = nullptr;
};

// The quote wall over the side panels and the charts, shown while the toolbar's quote item is
// selected; without a quote-wall screen in this build it stays hidden and says so.
class QuoteWallLayer : public QWidget {
  public:
    explicit QuoteWallLayer(QWidget* area);

    QWidget* wall() const { return wall_; }
    void showWall(bool show);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QPointer<QWidget> wall_;
    engine::Subscription listening_;
};

}  // namespace quillon
