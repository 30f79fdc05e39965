#pragma once

#include <QString>
#include <optional>

#include "app/PCData/font.h"

class QLabel;

namespace quillon {

// A transparent label in a text style of the Font set, in the family "HanSans"; `fontSize`
// (pre-scaled, as the Font sizes are) replaces the style's size when given.
QLabel* styledLabel(const QString& text, TextStyle style,
                    std::optional<double> fontSize = std::nullopt);

}  // namespace quillon
