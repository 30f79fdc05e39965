#pragma once

#include <cmath>

#include "app/DataBase/catalogue/stock_info.h"

namespace quillon {

// A price as the instrument writes it: quotes arrive scaled, and 2330.34 read from them is
// 2330.3399999999997 until put back in the instrument's decimals.
inline double inDecimals(const StockInfo& stock, double price) {
    if (!std::isfinite(price)) return price;
    const double scale = std::pow(10.0, static_cast<double>(stock.getDecimalTypeNuber()));
    return std::round(price * scale) / scale;
}

}  // namespace quillon
