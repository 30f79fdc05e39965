#pragma once

#include <QObject>
#include <QVariantAnimation>

namespace quillon {

// The selection of a row of tabs: the index, the one before it, and an animation whose value is
// the fractional tab position while the selection moves or a linked page view is dragged.
class TabController : public QObject {
    Q_OBJECT

  public:
    static constexpr int kTabScrollDurationMs = 300;

    explicit TabController(int length, int initialIndex = 0, QObject* parent = nullptr);

    int length() const { return _length; }
    int index() const { return _index; }
    int previousIndex() const { return _previousIndex; }
    bool indexIsChanging() const { return _indexIsChangingCount > 0; }
    double animationValue() const { return _value; }
    double offset() const { return _value - _index; }

    // Moves the selection with the 300 ms ease; setIndex jumps.
    void animateTo(int value, int durationMs = kTabScrollDurationMs);
    void setIndex(int value);
    // A linked page view being dragged: the animation value becomes index + offset.
    void setOffset(double offset);

  Q_SIGNALS:
    // The index or the changing flag moved (the controller's listeners).
    void changed();
    // The animation value moved (the animation's listeners).
    void animationTick();

  private:
    void _changeIndex(int value, int durationMs);
    void _setValue(double value);
    int _length;
    int _index;
    int _previousIndex;
    int _indexIsChangingCount = 0;
    double _value;
    QVariantAnimation _animation;
};

}  // namespace quillon
