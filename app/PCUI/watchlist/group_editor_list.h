#pragma once

#include <QListView>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/PCUI/watchlist/match_list.h"

namespace quillon {

class UiTimer;

class StockInfo;

// The group editor's rows, painted only where in view: the selection mark, the name and code,
// and the delete, to-top and drag columns. Every action finds its instrument again by the code
// key of the row it was pressed on; a drag holds the dragged row's key, so a list rebuilt during
// the drag still moves that instrument. A new list keeps the scroll place.
class GroupEditorView : public QListView {
  public:
    enum class Part { select, name, remove, top, drag };
    // Actions get the code key of their row.
    using Action = std::function<void(const std::string& code)>;
    struct Actions {
        Action select;
        Action remove;
        Action top;
        // The dragged row passes over another row.
        std::function<void(const std::string& dragged, const std::string& over)> drag;
    };
    static constexpr double kRowHeight = 40;
    static constexpr double kColumn = 40;
    // The heads of the three action columns, in the window's language.
    static std::array<QString, 3> columnHeads();
    // One action column in pixels: kColumn at the scale, or what the widest head needs.
    static int columnWidth();

    explicit GroupEditorView(Actions actions, QWidget* parent = nullptr);
    ~GroupEditorView() override;

    void setRows(const std::vector<StockInfo*>& stocks);
    const InstrumentRowsModel& rows() const { return model_; }
    // The box of a part within a row's rectangle.
    QRect partRect(const QRect& row, Part part) const;
    // The part under a point of the viewport, with its row's code key.
    std::optional<std::pair<std::string, Part>> hit(QPoint at) const;
    // The code key of the row being dragged, if any.
    const std::optional<std::string>& dragging() const { return dragging_; }
    // Rows painted by the last paint: the rows in view.
    int paintedRows() const { return painted_; }
    void countPainted() { ++painted_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void act(const std::string& code, Part part);
    // The dragged row passes over the row under `at`.
    void dragOver(QPoint at);
    // A drag held near the top or bottom edge scrolls the list on, a step each tick.
    void scrollTick();

    Actions actions_;
    // The action columns' width, measured once: every painted row and every hit asks for it.
    int column_ = columnWidth();
    InstrumentRowsModel model_;
    // The row and part the button went down on; the release acts only on the same.
    std::optional<std::pair<std::string, Part>> pressed_;
    std::optional<std::string> dragging_;
    QPoint dragAt_;
    std::unique_ptr<UiTimer> scrollTimer_;
    int painted_ = 0;
};

// The group manager's groups ("全部" first, then the custom groups), painted only where in view:
// the name, orange and shaded when chosen, and the options glyph of a custom group. A press acts
// on the group of the row it went down on, by name, and only when it comes up on the same row and
// part; a new list keeps the scroll place.
class GroupNameListView : public QListView {
  public:
    using Action = std::function<void(const std::string& name)>;
    static constexpr double kRowHeight = 28;

    GroupNameListView(Action onChoose, Action onOptions, QWidget* parent = nullptr);

    void setGroups(std::vector<std::string> names, std::string chosen);
    const std::vector<std::string>& groups() const { return names_; }
    const std::string& chosen() const { return chosen_; }
    // The row of a group, -1 when it is not listed; its rectangle and its options glyph's box.
    int rowOf(const std::string& name) const;
    QRect rowRect(const std::string& name) const;
    QRect optionsRect(const QRect& row) const;
    // The group and whether the options glyph is under a point of the viewport.
    std::optional<std::pair<std::string, bool>> hit(QPoint at) const;

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    class Model;
    Action onChoose_;
    Action onOptions_;
    std::vector<std::string> names_;
    std::string chosen_;
    Model* model_;
    std::optional<std::pair<std::string, bool>> pressed_;
};

}  // namespace quillon
