#pragma once

#include <cstdint>
#include <optional>
#include <string>

class QWidget;

namespace quillon {

// The close confirmation of a position row: on OK the position closes at the market-equivalent
// price, `num` hands of it or, without `num`, all of it.
void showCloseDialog(QWidget* context, const std::string& positionKey,
                     std::optional<std::int64_t> num);

// The hands that closing a fraction of a position takes: the ceiling of position / divisor.
std::int64_t closeHands(std::int64_t position, int divisor);

}  // namespace quillon
