#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "app/UI/common/basics/sync_scroll_controller_manager.h"

class QScrollArea;
class QTableView;

namespace quillon {

struct ScrollbarStyle {
    bool alwaysShown = true;
    double thickness = 6;
};

// A thin line between rows or under a header.
struct TableSeparator {
    double height = 1;
    QColor color = Qt::transparent;
};

// Holds the two offsets the shadow strips depend on; every set notifies, even an unchanged one.
class ScrollShadowModel : public QObject {
    Q_OBJECT

  public:
    double verticalOffset() const { return _vertical; }
    double horizontalOffset() const { return _horizontal; }
    void setVerticalOffset(double v) {
        _vertical = v;
        Q_EMIT changed();
    }
    void setHorizontalOffset(double v) {
        _horizontal = v;
        Q_EMIT changed();
    }
    // The shadow rule: thickness clamped to 0..e, alpha (10 x) / e out of 255.
    static double elevation(double x, double e) { return std::clamp(x, 0.0, std::max(0.0, e)); }
    static int alpha(double x, double e) { return e <= 0 ? 0 : static_cast<int>((10 * x) / e); }

  Q_SIGNALS:
    void changed();

  private:
    double _vertical = 0;
    double _horizontal = 0;
};

// A table whose first column stays at the left while the other columns scroll sideways, and
// whose header stays on top while the rows scroll; the two lists scroll vertically in step.
class HorizontalDataTable : public QWidget {
    Q_OBJECT

  public:
    using RowBuilder = std::function<QWidget*(int row)>;
    struct Params {
        double leftHandSideWidth = 0;
        double rightHandSideWidth = 0;
        bool fixedHeader = true;
        // The first heads the fixed column, the rest stand in one row over the scrolling part.
        std::vector<QWidget*> headerCells;
        int rowCount = 0;
        RowBuilder firstColumnRowBuilder;
        RowBuilder rightHandSideColumnRowBuilder;
        TableSeparator rowSeparator;
        TableSeparator headerSeparator{0, Qt::transparent};
        double shadowElevation = 3;
        QColor shadowColor = QColor(0, 0, 0, 138);
        QColor leftHandSideBackground = Qt::transparent;
        QColor rightHandSideBackground = Qt::transparent;
        // Owned by the caller when given.
        TableScrollController* verticalController = nullptr;
        std::optional<ScrollbarStyle> verticalBarStyle;
        std::optional<ScrollbarStyle> horizontalBarStyle;
        bool showScrollbars = false;
        bool refreshEnabled = false;
    };

    explicit HorizontalDataTable(Params params, QWidget* parent = nullptr);
    ~HorizontalDataTable() override;

    QTableView* leftList() const { return _left; }
    QTableView* rightList() const { return _right; }
    QScrollArea* horizontalView() const { return _horizontal; }
    TableScrollController* leftController() const { return _leftController.get(); }
    TableScrollController* rightController() const { return _rightController; }
    ScrollShadowModel& shadowModel() { return _shadow; }
    QWidget* middleShadow() const { return _middleShadow; }
    QWidget* leftHeaderShadow() const { return _leftHeaderShadow; }
    // The cell widget of a row once it was built (rows are built only when shown).
    QWidget* builtCell(bool left, int row) const;
    int rowCount() const { return _p.rowCount; }
    // Rows whose cells exist now, on each side: the rows in view and a few around them.
    std::size_t builtRows() const { return _built[0].size() + _built[1].size(); }
    // Drops every built row and builds the rows in view again with the builders, for the new
    // row count; the scroll position stays where the new count allows.
    void refresh(int rowCount);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    class RowsModel;
    QTableView* _makeList(QWidget* parent, bool left);
    void _materialize(QTableView* list, bool left);
    void _buildRow(QTableView* list, bool left, int row);
    // Rows of this many beyond the view on each side stay built, so a small scroll builds none.
    static constexpr int kKeptRows = 4;
    std::set<int> _built[2];
    void _layout();

    Params _p;
    std::unique_ptr<RowsModel> _model;
    ScrollShadowModel _shadow;
    SyncScrollControllerManager _syncScroller;
    std::unique_ptr<TableScrollController> _ownRightController;
    TableScrollController* _rightController = nullptr;
    std::unique_ptr<TableScrollController> _leftController;
    QPointer<QWidget> _leftPane;
    QPointer<QWidget> _rightPane;
    QTableView* _left = nullptr;
    QTableView* _right = nullptr;
    QScrollArea* _horizontal = nullptr;
    // The horizontal view, or the thumb's box around it.
    QWidget* _horizontalBox = nullptr;
    QWidget* _middleShadow = nullptr;
    QWidget* _leftHeaderShadow = nullptr;
    QWidget* _rightHeaderShadow = nullptr;
    QWidget* _leftHeader = nullptr;
    QWidget* _rightHeader = nullptr;
    int _rowHeight = 0;
};

}  // namespace quillon
