#pragma once

#include <QPoint>
#include <QSize>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class QWidget;

namespace quillon {

// A window-wide key that a screen attaches to one of its widgets, so that the guide and the
// tour can find that widget later. Copies are the same key.
class AnchorKey {
  public:
    // A new key of the current window.
    AnchorKey();

    std::int64_t id() const { return id_; }
    bool operator==(const AnchorKey& other) const { return id_ == other.id_; }

    // The widget that carries the key from now on (null detaches it).
    void attach(QWidget* widget) const;
    // Null when no living widget carries it.
    QWidget* widget() const;

  private:
    std::int64_t id_;
};

enum class GuideAlignment { topLeft, topCenter, center };

// One picture of the first-run guide, placed next to the widget that carries its key.
struct GuideItem {
    std::string strImage;
    GuideAlignment alignment = GuideAlignment::topLeft;
    // Logical pixels before the UI scale.
    QSize size;
    AnchorKey key;
};

// The controls the guide's pictures point at, by picture (the watch list's second picture
// shares the first one's key).
enum GuideTarget : std::size_t {
    kGuideTopBar = 0,
    kGuideChartToolBar = 1,
    kGuideTabStrip = 2,
    kGuideWatchList = 3,
    kGuideChart = 4,
};

// The pictures of the first-run guide of this window.
class GuideData {
  public:
    static void Init();
    // The widget carries the key of picture i from now on; nothing before the guide is loaded.
    static void attach(std::size_t i, QWidget* widget);
    static const std::vector<GuideItem>& vtShowcase();

    static AnchorKey getKeyByIndex(std::size_t i);
    // Global position of picture i; (0, 0) when no widget carries its key (or no such picture).
    static QPoint getPositionByIndex(std::size_t i);
    // With the setting "showcase" on, posts "onUpdateShowcase" after the current task.
    static void updateShowcase();
};

}  // namespace quillon
