#pragma once

#include <QColor>
#include <QMargins>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/PCData/font.h"
#include "app/UI/common/controls/tab_controller.h"
#include "app/UI/common/controls/tab_indicator_decoration.h"

namespace quillon {

class InkResponse;

struct TabBarOptions {
    // Space kept under the tabs for the indicator.
    double indicatorWeight = 0;
    std::shared_ptr<const TabIndicatorDecoration> indicator;
    std::optional<QColor> labelColor;
    std::optional<QColor> unselectedLabelColor;
    std::optional<TextStyle> labelStyle;
    std::optional<TextStyle> unselectedLabelStyle;
    QMargins labelPadding;
    std::function<void(int)> onTap;
};

// A horizontally scrolling strip of tabs with an indicator under the selected one, driven by a
// TabController the caller owns. The wheel moves the strip 20 pixels per event.
class MyTabBar : public QWidget {
    Q_OBJECT

  public:
    static constexpr double kTabHeight = 46;
    static constexpr double kWheelStep = 20;
    static constexpr int kScrollDurationMs = 300;

    MyTabBar(std::vector<QWidget*> tabs, TabController* controller, TabBarOptions options,
             QWidget* parent = nullptr);
    ~MyTabBar() override;

    // A rebuild with another set of tabs: the first tabs keep their boxes, surplus ones go.
    void setTabs(std::vector<QWidget*> tabs);
    void setController(TabController* controller);
    void setOptions(TabBarOptions options);

    int currentIndex() const { return _currentIndex; }
    int tabCount() const { return static_cast<int>(_tabKeys.size()); }
    QWidget* tabBox(int index) const;
    // Leading edge of each tab and the trailing edge of the last, in strip coordinates.
    const std::vector<double>& tabOffsets() const { return _offsets; }
    double scrollOffset() const { return _scroll; }
    double maxScrollExtent() const;
    double viewportWidth() const { return width(); }
    // The rectangle the indicator is painted at now, in strip coordinates.
    QRectF currentIndicatorRect() const;
    QColor tabLabelColor(int index) const;
    QFont tabLabelFont(int index) const;

    double _tabScrollOffset(int index, double viewportWidth, double minExtent,
                            double maxExtent) const;
    double _tabCenteredScrollOffset(int index) const;
    void jumpTo(double offset);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    class Strip;
    class TabHolder;
    struct TabStyleValue {
        QColor color;
        TextStyle style;
    };

    void _updateTabController();
    void _handleTabControllerAnimationTick();
    void _handleTabControllerTick();
    void _scrollToCurrentIndex();
    void _scrollToControllerValue();
    void _handleTap(int index);
    void _layoutStrip();
    void _applyStyles();
    TabStyleValue _styleFor(bool selected, double t) const;
    double _indexChangeProgress() const;
    double _dragValue(int index) const;
    int maxTabIndex() const { return static_cast<int>(_offsets.size()) - 2; }
    double centerOf(int index) const;
    QRectF indicatorRect(double height, int index) const;
    TextStyle _labelStyle() const;
    TextStyle _unselectedStyle() const;

    TabBarOptions _options;
    QPointer<TabController> _controller;
    std::vector<QMetaObject::Connection> _controllerLinks;
    std::optional<int> _currentIndexOpt;
    int _currentIndex = 0;
    // One box per tab: the tap surface holding the label.
    std::vector<InkResponse*> _tabKeys;
    std::vector<QWidget*> _tabs;
    std::vector<double> _offsets;
    double _tabStripWidth = 0;
    double _scroll = 0;
    bool _seenNonZeroViewport = false;
    Strip* _strip;
    QVariantAnimation _scrollAnimation;
};

}  // namespace quillon
