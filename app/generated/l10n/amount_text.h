#pragma once

// Large amounts as the window's language writes them.
#include <string>

namespace quillon {

// The digits of an amount in thousands, millions or billions: two decimals, or as a scale
// writes them, whole from 10 on and one decimal below.
enum class AmountDigits { two, scale };

// An amount written with the ten-thousand or hundred-million unit ("20.00万") as the window's
// language writes it: the unit of the text tables in Chinese, thousands, millions and billions
// in English ("200.00K"). Any other text comes back as it is.
std::string shownAmount(const std::string& text, AmountDigits form = AmountDigits::two);

}  // namespace quillon
