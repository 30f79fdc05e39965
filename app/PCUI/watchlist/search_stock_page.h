#pragma once

#include <QWidget>
#include <string>
#include <vector>

class QLineEdit;
class QScrollArea;
class QStackedLayout;

namespace quillon {

class MatchListView;
class StockInfo;

// The instrument search over the watch-list panel: results by code, name or pinyin while text
// is typed, else the hot searches and the user's search records.
class SearchStockPage : public QWidget {
  public:
    static constexpr int kMaxLength = 20;
    static constexpr double kResultHeight = 60;

    explicit SearchStockPage(QWidget* parent = nullptr);

    QLineEdit* field() const { return field_; }
    const std::string& searchText() const { return text_; }
    // The matches' code keys, best first.
    const std::vector<std::string>& results() const;
    MatchListView* resultList() const { return list_; }
    // The buttons of the start view, in order (hot list, then records).
    std::vector<QWidget*> startButtons() const;
    bool showsStartView() const { return text_.empty(); }

    void onTextFieldChange(const QString& text);
    void onPress(StockInfo& stock);
    void onPressFavorite(StockInfo& stock);
    void onPressCancel();
    void redraw();

  private:
    QWidget* buildStartView();

    QLineEdit* field_ = nullptr;
    QStackedLayout* views_ = nullptr;
    QScrollArea* start_ = nullptr;
    MatchListView* list_ = nullptr;
    std::string text_;
};

}  // namespace quillon
