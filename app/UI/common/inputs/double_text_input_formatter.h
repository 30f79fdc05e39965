#pragma once

#include <QString>
#include <optional>

#include "app/UI/common/inputs/text_editing_value.h"

namespace quillon {

// The edit filter of inputs that hold a non-negative decimal number with at
// most `decimals` places. A lone "." becomes "0."; anything else that would not
// stay such a number is refused and the previous value kept.
class DoubleTextInputFormatter {
  public:
    explicit DoubleTextInputFormatter(int decimals) : decimals_(decimals) {}

    int decimals() const { return decimals_; }
    TextEditingValue formatEditUpdate(const TextEditingValue& oldValue,
                                      const TextEditingValue& newValue) const;
    // -1 without a "."; else the characters between the first "." and the next
    // "." or the end.
    static int getValueDigit(const QString& text);
    // Digits with at most one "." (at least one digit); no sign, blanks or
    // exponent, since a typed "e" or "+" would otherwise pass into a price.
    static std::optional<double> str2Float(const QString& text);

    // As a formatter of the filter chain.
    TextInputFormatter formatter() const;

  private:
    int decimals_;
};

}  // namespace quillon
