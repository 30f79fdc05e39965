#pragma once

#include <QString>

#include "app/UI/Indicator/IndicatorData/indicator_type.h"

class QLabel;
class QWidget;

namespace quillon {

struct TextStyle;

// The small building blocks the indicator pages share.
namespace indicator_style {

// Logical pixels times the window's UI scale, rounded.
int px(double v);
// A one-line text in a style.
QLabel* label(const QString& text, const TextStyle& style);
// A one-pixel divider in the skin's line colour.
QWidget* line(bool vertical = false);
// The catalogue's heading of a group.
QString groupHeading(IndicatorUIType group);

}  // namespace indicator_style
}  // namespace quillon
