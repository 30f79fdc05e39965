#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QTableView;

namespace quillon {

// The model base of the trading tables: the columns' localised titles in the header, one
// 32-high row per record.
class TradingTableModel : public QAbstractTableModel {
  public:
    explicit TradingTableModel(std::vector<std::string> titleKeys, QObject* parent = nullptr);
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // The titles again in the current language.
    void languageCall();

  private:
    std::vector<std::string> titleKeys_;
    std::vector<QString> titles_;
};

// The table part every trading table of the bottom dock carries: localised column titles,
// column widths fitted to the dock's width, a header and a body that scroll sideways together,
// the empty placeholder, the menu of the free table area, hover and selection colours of the
// rows, and the scroll hook of paged tables. A table panel derives from it, gives it a model
// and overrides the hooks it needs.
class NScrollControl : public QWidget {
  public:
    static constexpr double kRowHeight = 32;
    // The room the dock's form column and its gap take, unscaled.
    static constexpr double kFormWidth = 400;
    static constexpr double kGap = 16;
    // The room a column keeps on either side of its title, unscaled.
    static constexpr double kTitleMargin = 6;

    // The table's data role that carries whether a row is selected.
    static constexpr int kSelectedRole = Qt::UserRole + 1;

    // A menu entry: its text key and the glyph of the icon font beside it (none when 0).
    struct MenuEntry {
        std::string key;
        bool enabled = true;
        char32_t icon = 0;
        bool operator==(const MenuEntry&) const = default;
    };
    // The glyphs the dock's menus carry beside their entries.
    struct MenuIcon {
        static constexpr char32_t kQuote = 0xE5C0;
        static constexpr char32_t kRefresh = 0xE5C1;
        static constexpr char32_t kCancel = 0xE5BE;
        static constexpr char32_t kModify = 0xE5AE;
        // The position rows': close and exercise, stop-loss and take-profit, refresh.
        static constexpr char32_t kClose = 0xE5BF;
        static constexpr char32_t kStopLoss = 0xE5C2;
        static constexpr char32_t kPositionRefresh = 0xE5AD;
    };

    explicit NScrollControl(QWidget* parent = nullptr);
    ~NScrollControl() override;

    // The panel's columns, then its model; the model's columns follow the titles.
    void initControl(std::vector<std::string> titleKeys, std::vector<double> baseWidths);
    void setModel(QAbstractItemModel* model);
    void addRefresh();
    // The first column stays in place while the others scroll sideways.
    void freezeFirstColumn();
    QTableView* frozenView() const { return frozen_; }
    // A list that is not of orders: empty, it shows its header alone.
    void dropPlaceholder();

    // The available width in unscaled units: the window's width divided by the scale, less the
    // form column, the gap, the left toolbar's width (unscaled) and 2.
    static double getWidth(double windowWidth, double scale, double toolbarWidth);
    // The same in the window that holds `widget`, less the width its left toolbar takes now
    // (nothing when it has none or hides it).
    static double availableWidth(const QWidget& widget);
    // Fits the columns to the window's width; true when they were fitted anew.
    bool changeContentWidthArr();
    const std::vector<double>& widths() const { return vtWidth; }
    double contentWidth() const { return dContentWidth; }
    double limitWidth() const { return dLimitWidth; }

    QTableView* view() const { return view_; }
    bool placeholderShown() const;
    // The empty table's picture and "暂无订单" over the body.
    QWidget* placeholder() const { return placeholder_; }
    // The key of a row's record in its store (order id, position key, ...); empty for a row
    // without one, which gets no menu.
    virtual std::string rowKey(int) const { return {}; }
    // The row that shows the record of `key` now, or -1 once it has gone.
    int rowOfKey(const std::string& key) const;
    // Tells the trader that the record acted on has gone or changed, so nothing was done.
    static void rowChanged();
    // The localised text of a key; "null" for a key without a text.
    static QString text(const std::string& key);
    // A menu entry's glyph as the menus draw it: 20 high, in the skin's icon colour.
    static constexpr double kMenuIconSize = 20;
    static QPixmap menuIcon(char32_t glyph, double pixelRatio);
    // The property of a menu entry that holds the glyph of its icon.
    static constexpr const char* kMenuGlyphProperty = "menuGlyph";

  protected:
    // The menu of the free table area chose its entry.
    virtual void onSecondaryMenuTap() {}
    // The body's scroll position changed (paged tables load their next page).
    virtual void scrollLoadDataCall() {}
    virtual void onRowTap(int) {}
    virtual void onRowDoubleTap(int) {}
    // The row's own menu; empty for none. A choice reaches `onMenuTap` with the row that shows
    // the same record now, and only while its menu would still be the same.
    virtual std::vector<MenuEntry> rowMenu(int) { return {}; }
    virtual void onMenuTap(int, int) {}
    // Brings the rows up to their store before a menu choice looks its key up (a table that
    // coalesces its reloads runs the pending one).
    virtual void syncRows() {}
    // The key of the selected record when this table selects records; empty otherwise.
    virtual std::string selectedKey() const { return {}; }
    // The selected record is no longer among the rows: the table drops the selection.
    virtual void selectionGone() {}

    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    class CellTexts;
    class RowDelegate;
    class TitleHeader;
    QTableView* makeView(QWidget* parent);
    void wire(QTableView* view);
    void placeFrozen();
    void repaintRows();
    void applyWidths();
    // The pixels column `column`'s title takes whole, with its margins.
    int titleWidth(int column) const;
    void updatePlaceholder();
    void showAreaMenu(const QPoint& globalPos);
    void showRowMenu(int row, const QPoint& globalPos);
    void setMenuIcon(QAction& action, char32_t glyph) const;
    void pickRowMenu(const std::string& key, const std::vector<MenuEntry>& entries, int index);
    void checkSelection();

    std::vector<double> vtBaseWidth;
    std::vector<double> vtWidth;
    std::vector<std::string> vtTitle;
    std::vector<std::string> vtMenuTitle;
    std::vector<char32_t> vtMenuIcon;
    double dLastWidth = 0;
    double dLimitWidth = 0;
    double dContentWidth = 0;

    QTableView* view_ = nullptr;
    // The first column kept in place while the rest scrolls sideways, when the table asks.
    QTableView* frozen_ = nullptr;
    QWidget* placeholder_ = nullptr;
    bool placeholderUsed_ = true;
    std::unique_ptr<CellTexts> cellTexts_;
    std::unique_ptr<CellTexts> titleTexts_;
    RowDelegate* delegate_ = nullptr;
    QPointer<QAbstractItemModel> model_;
    int hoverRow_ = -1;
};

}  // namespace quillon
