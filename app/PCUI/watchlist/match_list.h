#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <functional>
#include <string>
#include <vector>

namespace quillon {

class StockInfo;

// Instruments held by code key, for the lists that show them (search matches, the group
// editor's rows): a row is looked up in the catalogue again when it is painted or pressed, so a
// record the catalogue replaced is never read.
class InstrumentRowsModel : public QAbstractListModel {
  public:
    using QAbstractListModel::QAbstractListModel;

    void setStocks(const std::vector<StockInfo*>& stocks);
    const std::vector<std::string>& codes() const { return codes_; }
    // The instrument of a row as the catalogue holds it now; none when it has gone.
    StockInfo* stockAt(int row) const;
    const std::string& codeAt(int row) const { return codes_[static_cast<std::size_t>(row)]; }
    // The row of a code key, -1 when it is not listed.
    int rowOf(const std::string& code) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

  private:
    std::vector<std::string> codes_;
};

// A list of catalogue matches that paints only the rows in view: the name over the main tag and
// the code, and the watch-list star at the right. A press acts on the row's instrument, found
// again by its code; the list keeps its scroll place across presses.
class MatchListView : public QListView {
  public:
    struct Style {
        double rowHeight = 60;
        // A 1-px line under each row.
        bool separators = false;
        // The star's colour outside the watch list.
        QColor starOff;
    };
    using Action = std::function<void(StockInfo&)>;

    MatchListView(Style style, Action onPress, Action onToggle, QWidget* parent = nullptr);

    // New matches, shown from the top.
    void setMatches(const std::vector<StockInfo*>& stocks);
    const InstrumentRowsModel& matches() const { return model_; }
    const Style& rowStyle() const { return style_; }
    // The star of the row in the given row rectangle.
    QRect toggleRect(const QRect& row) const;
    // Presses the row of `code` as a click would: on the star or elsewhere.
    bool pressCode(const std::string& code, bool onStar);
    // Rows painted by the last paint: the rows in view.
    int paintedRows() const { return painted_; }
    void countPainted() { ++painted_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    void act(int row, bool onStar);

    Style style_;
    Action onPress_;
    Action onToggle_;
    InstrumentRowsModel model_;
    int painted_ = 0;
};

}  // namespace quillon
