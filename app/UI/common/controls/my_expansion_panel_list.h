#pragma once

#include <QColor>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <vector>

namespace quillon {

class MyExpandIcon;
class InkResponse;

// One panel, as its owner describes it at each rebuild.
struct MyExpansionPanel {
    // Called with the panel's open flag; the list owns the header it returns.
    std::function<QWidget*(bool isExpanded)> headerBuilder;
    // Shown when open; the list takes ownership of it.
    QWidget* body = nullptr;
    bool isExpanded = false;
    bool canTapOnHeader = true;
    QColor backgroundColor;
};

// A flat column of panels whose header row opens and closes the body. The owner keeps the open
// flags: a tap reports (index, flag before the tap) and the owner rebuilds with setChildren.
class MyExpansionPanelList : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kDurationMs = 200;
    static constexpr double kMinHeaderHeight = 20;
    static constexpr double kIconEndInset = 18;
    static constexpr double kGapAfterOpen = 8;
    static constexpr double kGapBeforeOpen = 16;

    using ExpansionCallback = std::function<void(int index, bool isExpanded)>;

    MyExpansionPanelList(std::vector<MyExpansionPanel> children,
                         ExpansionCallback expansionCallback, QWidget* parent = nullptr);

    void setChildren(std::vector<MyExpansionPanel> children);
    int panelCount() const { return static_cast<int>(_slices.size()); }
    bool _isChildExpanded(int index) const;
    // Heights of the gaps in order from the top, as laid out now.
    std::vector<int> gapHeights() const;
    QWidget* headerRow(int index) const;
    QWidget* bodyArea(int index) const;
    MyExpandIcon* expandIcon(int index) const;

  private:
    class Slice;
    void _handlePressed(bool isExpanded, int index);
    void _relayout();

    std::vector<MyExpansionPanel> _children;
    ExpansionCallback _expansionCallback;
    std::vector<Slice*> _slices;
    std::vector<QWidget*> _gaps;
    QVBoxLayout* _layout;
};

}  // namespace quillon
