#pragma once

#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QScrollArea>
#include <QSizeF>
#include <QString>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace quillon {

class MotionController;
class OverlayEntry;
class UiTimer;
class ReorderableGridView;

// Where the cells of an n-column grid lie; cells are computed, never measured.
struct GridCells {
    double width = 0;
    int crossAxisCount = 1;
    double mainAxisSpacing = 0;
    double crossAxisSpacing = 0;
    double childAspectRatio = 1;
    int count = 0;

    QSizeF cellSize() const;
    // The top left of cell i (held to the existing cells).
    QPointF position(int index) const;
    double contentHeight() const;
};

// How far item i is pushed aside while the item at `drag` hovers over cell `drop`: one cell back
// or forward for the items between, nothing for the others.
QPointF gridOffsetInDrag(const GridCells& cells, std::optional<int> drag, std::optional<int> drop,
                         int index);

// One item of the grid: the owner's control under its key, slid aside during drags.
class ReorderableGridItem : public QWidget {
  public:
    ReorderableGridItem(ReorderableGridView* grid, QString key, QWidget* child, int index);
    ~ReorderableGridItem() override;

    const QString& key() const { return key_; }
    int index() const { return index_; }
    void setIndex(int index) { index_ = index; }
    QWidget* child() const { return child_; }
    bool dragging() const { return dragging_; }
    void setDragging(bool dragging);
    // The current slide offset.
    QPointF offset() const;
    // Starts a slide to where the running drag wants this item.
    void updateForGap();
    void resetSlide();
    void place();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void watch(QWidget* widget);
    ReorderableGridView* grid_;
    QString key_;
    QWidget* child_;
    int index_;
    bool dragging_ = false;
    QPointF from_;
    QPointF to_;
    std::unique_ptr<MotionController> slide_;
};

// A grid of equal cells whose items the user reorders: hold an item for the delay, drag its
// floating copy, release over a cell. The owner hears (old index, new index), moves the item in
// its own list and hands the grid the new order. Holding the copy past the top or bottom edge
// scrolls the grid.
class ReorderableGridView : public QScrollArea {
  public:
    struct Child {
        QString key;
        QWidget* widget = nullptr;
    };
    using OnReorder = std::function<void(int oldIndex, int newIndex)>;
    using ProxyBuilder = std::function<QWidget*(int index, QWidget* child)>;
    struct Options {
        int crossAxisCount = 1;
        double mainAxisSpacing = 0;
        double crossAxisSpacing = 0;
        double childAspectRatio = 1;
        std::chrono::milliseconds delayDragTime{40};
    };
    static constexpr std::chrono::milliseconds kSlide{250};
    static constexpr std::chrono::milliseconds kScrollStep{14};
    static constexpr double kScrollStepMax = 5;
    // How far a held pointer may move before the delay ends without starting a drag.
    static constexpr double kTouchSlop = 18;

    ReorderableGridView(std::vector<Child> children, OnReorder onReorder, ProxyBuilder proxyBuilder,
                        Options options, QWidget* parent = nullptr);
    ~ReorderableGridView() override;

    // The owner's new order; items are kept by key.
    void setChildren(std::vector<Child> children);
    int count() const { return static_cast<int>(order_.size()); }
    ReorderableGridItem* item(int index) const;
    GridCells cells() const;
    std::optional<int> dragIndex() const { return dragIndex_; }
    std::optional<int> dropIndex() const { return dropIndex_; }
    bool isDragging() const { return drag_ != nullptr; }
    // The floating copy while dragging.
    QWidget* proxy() const;
    // The index of the cell whose box strictly holds a global point; `fallback` when none.
    int calcDropIndex(QPointF globalPoint, int fallback) const;
    QPointF offsetInDrag(int index) const;
    QSize sizeHint() const override;

    // Pointer input of the items.
    void itemPressed(ReorderableGridItem* item, QPointF global);
    void itemMoved(QPointF global);
    void itemReleased();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    class Drag;
    friend class ReorderableGridItem;
    void layoutItems();
    void startDrag();
    void updateDragTarget();
    void endDrag();
    void dragReset();
    void scrollIfNeeded();

    QWidget* content_;
    std::map<QString, ReorderableGridItem*> byKey_;
    std::vector<ReorderableGridItem*> order_;
    // Items in the order they were made, the order the drop test tries them.
    std::vector<ReorderableGridItem*> registered_;
    OnReorder onReorder_;
    ProxyBuilder proxyBuilder_;
    Options options_;
    std::optional<int> dragIndex_;
    std::optional<int> dropIndex_;
    std::unique_ptr<UiTimer> hold_;
    std::unique_ptr<UiTimer> scrollTimer_;
    QPointF pressAt_;
    QPointF pointer_;
    bool pending_ = false;
    bool autoScrolling_ = false;
    std::unique_ptr<Drag> drag_;
};

}  // namespace quillon
