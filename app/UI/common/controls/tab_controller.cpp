/*
 * Tracks the selected tab and a fractional position that follows it. The index changes at once;
 * the position jumps or is animated after it, with animationTick() for each step.
 * _indexIsChangingCount is above zero while a change is under way.
 */
#include "app/UI/common/controls/tab_controller.h"

#include <algorithm>

#include "app/UI/common/basics/ui_curves.h"
#include "engine/core/bound.h"

namespace quillon {

TabController::TabController(int length, int initialIndex, QObject* parent)
    : QObject(parent),
      _length(std::max(0, length)),
      _index(std::clamp(initialIndex, 0, std::max(0, length - 1))),
      _previousIndex(_index),
      _value(_index) {
    _animation.setEasingCurve(easeCurve());
    engine::connectBound(&_animation, &QVariantAnimation::valueChanged, this,
                         [this](const QVariant& v) { _setValue(v.toDouble()); });
    engine::connectBound(&_animation, &QAbstractAnimation::finished, this, [this] {
        _setValue(_index);
        // Lowered before the signal, so listeners find the move finished.
        --_indexIsChangingCount;
        Q_EMIT changed();
    });
}

void TabController::animateTo(int value, int durationMs) {
    _changeIndex(value, durationMs);
}

void TabController::setIndex(int value) {
    _changeIndex(value, 0);
}

void TabController::setOffset(double offset) {
    if (_animation.state() == QAbstractAnimation::Running) return;
    // With three tabs, index 1 and offset 0.25 give 1.25; index 2 stays at 2.
    _setValue(std::clamp(_index + offset, 0.0, static_cast<double>(std::max(0, _length - 1))));
}

void TabController::_changeIndex(int value, int durationMs) {
    value = std::clamp(value, 0, std::max(0, _length - 1));
    if (value == _index || _length < 2) return;
    _previousIndex = _index;
    _index = value;
    // Signals are blocked so the finished handler cannot lower the count a second time.
    if (_animation.state() == QAbstractAnimation::Running) {
        // The running move ends here; its count goes with it.
        _animation.blockSignals(true);
        _animation.stop();
        _animation.blockSignals(false);
        --_indexIsChangingCount;
    }
    ++_indexIsChangingCount;
    if (durationMs > 0) {
        Q_EMIT changed();
        // Starts from the current position, so a move interrupted at 1.3 carries on from there.
        _animation.setStartValue(_value);
        _animation.setEndValue(static_cast<double>(_index));
        _animation.setDuration(durationMs);
        _animation.start();
    } else {
        _setValue(_index);
        --_indexIsChangingCount;
        Q_EMIT changed();
    }
}

void TabController::_setValue(double value) {
    if (value == _value) return;
    _value = value;
    Q_EMIT animationTick();
}

}  // namespace quillon
