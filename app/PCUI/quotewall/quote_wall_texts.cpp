/*
 * Turns a stored Simplified Chinese name into the text to show, through one constant table that
 * pairs each name with a member function of S. The function is called at lookup time, so no
 * translated text is kept here. A name without an entry comes back unchanged, which lets callers
 * pass names typed by users through the same path.
 */
#include "app/PCUI/quotewall/quote_wall_texts.h"

#include <utility>

#include "app/generated/l10n.h"

namespace quillon {
namespace {

using Text = QString (S::*)() const;

// Every stored name the wall shows, with its text: the watch list's built-in groups, the
// symbol file's categories, lists and subclasses, the columns of the list and of the option
// board, the wall's own captions and the recently viewed list. Each Simplified text equals its
// name.
constexpr std::pair<std::string_view, Text> kNames[] = {
    {"自选", &S::quoteWallName_0},       {"全球市场", &S::quoteWallName_1},
    {"国内期货", &S::quoteWallName_2},   {"期权", &S::quoteWallName_3},
    {"国内期权", &S::quoteWallName_4},   {"贵金属", &S::quoteWallName_5},
    {"外汇", &S::quoteWallName_6},       {"国际期货", &S::quoteWallName_7},
    {"指数", &S::quoteWallName_8},       {"沪深", &S::quoteWallName_9},
    {"全部", &S::quoteWallName_10},      {"期货", &S::quoteWallName_11},
    {"商品", &S::quoteWallName_12},      {"股市", &S::quoteWallName_13},
    {"黄金", &S::quoteWallName_14},      {"主力", &S::quoteWallName_15},
    {"夜盘", &S::quoteWallName_16},      {"上期所", &S::quoteWallName_17},
    {"上期能源", &S::quoteWallName_18},  {"大商所", &S::quoteWallName_19},
    {"郑商所", &S::quoteWallName_20},    {"中金所", &S::quoteWallName_21},
    {"广期所", &S::quoteWallName_22},    {"商品期权", &S::quoteWallName_23},
    {"银行T+D", &S::quoteWallName_24},   {"国际贵金属", &S::quoteWallName_25},
    {"直盘", &S::quoteWallName_26},      {"交叉盘", &S::quoteWallName_27},
    {"纽约", &S::quoteWallName_28},      {"芝加哥", &S::quoteWallName_29},
    {"伦敦", &S::quoteWallName_30},      {"全球指数", &S::quoteWallName_31},
    {"沪深A股", &S::quoteWallName_32},   {"有色金属", &S::quoteWallName_33},
    {"黑色系", &S::quoteWallName_34},    {"能源化工", &S::quoteWallName_35},
    {"农产品", &S::quoteWallName_36},    {"股指", &S::quoteWallName_37},
    {"国债", &S::quoteWallName_38},      {"品种", &S::quoteWallName_39},
    {"代码", &S::quoteWallName_40},      {"当前价", &S::quoteWallName_41},
    {"涨跌", &S::quoteWallName_42},      {"幅度", &S::quoteWallName_43},
    {"买价", &S::quoteWallName_44},      {"卖价", &S::quoteWallName_45},
    {"昨收", &S::quoteWallName_46},      {"开盘价", &S::quoteWallName_47},
    {"最高价", &S::quoteWallName_48},    {"最低价", &S::quoteWallName_49},
    {"成交量", &S::quoteWallName_50},    {"持仓", &S::quoteWallName_51},
    {"日增", &S::quoteWallName_52},      {"今结", &S::quoteWallName_53},
    {"成交额", &S::quoteWallName_54},    {"沉淀资金", &S::quoteWallName_55},
    {"行权日", &S::quoteWallName_56},    {"日增仓", &S::quoteWallName_57},
    {"持仓量", &S::quoteWallName_58},    {"涨幅%", &S::quoteWallName_59},
    {"最新", &S::quoteWallName_60},      {"认购(C)", &S::quoteWallName_61},
    {"认沽(P)", &S::quoteWallName_62},   {"行权价", &S::quoteWallName_63},
    {"表头设置", &S::quoteWallName_65},  {"请选择要展示的表头", &S::quoteWallName_66},
    {"全选", &S::quoteWallName_67},      {"排序", &S::quoteWallName_68},
    {" 对应期权", &S::quoteWallName_69}, {"主", &S::quoteWallName_70},
    {"最近浏览", &S::history_favorite},
};

}  // namespace

// Compares the whole name, byte for byte, and takes the first match: "期货" gives quoteWallName_11,
// while "国内期货" has its own entry and gives quoteWallName_2. A changed spelling in the table would
// therefore lose the translation without any error.
QString shownWallName(std::string_view stored) {
    for (const auto& [name, text] : kNames)
        if (name == stored) return (S().*text)();
    // The length is passed along because a string_view need not end in a null character; without
    // it the conversion could read past the name.
    return QString::fromUtf8(stored.data(), static_cast<int>(stored.size()));
}

// Text 64 has no entry in kNames, where the numbers go from 63 to 65, so shownWallName cannot
// return it and the column head is fetched here directly.
QString starColumnHead() {
    return S().quoteWallName_64();
}

}  // namespace quillon
