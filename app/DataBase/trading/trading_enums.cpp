/*
 * Finds the text of a simulated order error by using its number as the position in a fixed table,
 * so new texts belong at the end.
 */
#include "app/DataBase/trading/trading_enums.h"

namespace quillon {

std::string_view orderErrText(int number) {
    static constexpr std::array<std::string_view, 16> kTexts{
        "",
        "非交易时间段，不支持",
        "价格错误，不支持",
        "买卖方向错误，不支持",
        "下单类型错误，不支持",
        "资金不足，不支持",
        "此品种没有行情，不支持",
        "合约代码或交易所错误，不支持",
        "此单不存在，无法撤单",
        "撤单被拒绝，已成交",
        "下单数量错误",
        "订单数据出错",
        "依赖兑换品种没有行情",
        "A股在T+1交易日才能平仓，T为当前交易日",
        "涨停/跌停，无法交易",
        "模拟账号与品种类型不匹配",
    };
    // 16 and -1 give an empty view; 0 passes and finds the empty first entry.
    if (number < 0 || number >= static_cast<int>(kTexts.size())) return {};
    return kTexts[static_cast<std::size_t>(number)];
}

}  // namespace quillon
