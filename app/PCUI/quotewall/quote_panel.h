#pragma once

#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "app/NetModule/events/topics.h"
#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"

class QLineEdit;
class QLabel;
class QVBoxLayout;

namespace quillon {

class StockInfo;

// A row of painted text entries that reports a tap by index; the tabs and the sub-category
// strip of the category bar.
class QuoteEntryRow : public QWidget {
  public:
    struct Entry {
        QString text;
        bool current = false;
        bool dropDown = false;
    };
    QuoteEntryRow(bool tabs, std::function<void(int, QPoint)> onTap, QWidget* parent = nullptr);
    void setEntries(std::vector<Entry> entries);
    const std::vector<Entry>& entries() const { return entries_; }
    // Where entry i stands in this widget.
    QRectF entryRect(int i) const;
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void layoutEntries();
    bool tabs_;
    std::function<void(int, QPoint)> onTap_;
    std::vector<Entry> entries_;
    std::vector<QRectF> rects_;
};

// The category bar on top of the quote wall: the category tabs (or the search count), the
// search box, the sub-category strip, the column editor button and the table/tile switch.
class QuotePanelBottom : public BasePopupPanel, public BasePageState {
  public:
    static double fHeight1();
    static double fHeight2();

    explicit QuotePanelBottom(QWidget* parent = nullptr);
    ~QuotePanelBottom() override;

    void onTextFieldChange(const QString& text);
    void selectTab(int index);
    void tapEntry(int index);
    void openColumnEditor();
    void toggleStyle();
    void rebuild() override;
    void languageCall() override;

    const std::string& searchText() const { return strSearch; }
    const std::vector<StockInfo*>& searchResult() const { return vtSearchResult; }
    QLineEdit* searchBox() const { return search_; }
    QuoteEntryRow* tabs() const { return tabs_; }
    QuoteEntryRow* strip() const { return strip_; }
    QLabel* editorButton() const { return editor_; }
    QWidget* styleSwitch() const { return switch_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    // The field takes up to 320, and gives up width, down to 140, before a tab is hidden.
    void fitSearch();
    std::string strSearch;
    std::vector<StockInfo*> vtSearchResult;
    QLineEdit* search_ = nullptr;
    QLabel* tip_ = nullptr;
    QuoteEntryRow* tabs_ = nullptr;
    QuoteEntryRow* strip_ = nullptr;
    QLabel* editor_ = nullptr;
    QLabel* card_ = nullptr;
    QWidget* switch_ = nullptr;
};

// The quote wall: the category bar over the quote table or the tiles.
class QuotePanel : public BasePopupPanel, public BasePageState {
  public:
    explicit QuotePanel(QWidget* parent = nullptr);
    void rebuild() override;

    QuotePanelBottom* bar() const { return bar_; }
    // The table or the tile view now shown.
    QWidget* view() const { return view_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    topics::QuoteWallList vtSearchList;
    QuotePanelBottom* bar_ = nullptr;
    QPointer<QWidget> view_;
    QVBoxLayout* column_ = nullptr;
};

}  // namespace quillon
