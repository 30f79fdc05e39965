/*
 * Builds a synthetic market catalogue from fixed tables and serves it as JSON. The constructor
 * does all the generating: it fills instruments_ and, along the way, the main-contract and
 * night-trading code lists. The const methods then only read those members or fixed tables. The
 * order of instruments_ is the order in which document() writes them, and symbolFile() is that
 * document dumped and gzipped. No clock or random source is used, so the same size gives the same
 * catalogue. gunzipBytes() reverses gzipBytes().
 */
#include "sandbox/services/catalogue/catalogue_generator.h"

#include <zlib.h>

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string_view>

namespace quillon::sandbox {
namespace {

// Prices and ticks are whole numbers of millionths, which keeps the arithmetic exact: 20'000 is a
// step of 0.02 and 101'500'000 is a price of 101.5. Dividing by kUnit drops the fraction, and
// strikes rely on that.
constexpr std::int64_t kUnit = 1'000'000;

// A domestic futures product: code prefix, name, exchange, price step and price in
// millionths, decimals, product group (the show-list's sub-class), trades at night.
struct Product {
    // Prefix of each contract code and compared exactly elsewhere, so case matters: "m" and "SR"
    // must stay as the exchange writes them.
    std::string_view code;
    std::string_view name;
    std::string_view market;
    // Smallest price move in millionths; decimals must be enough to show it, as 2'000 (0.002)
    // needs 3.
    std::int64_t tick;
    std::int64_t price;
    int decimals;
    // Zero-based index into kGroups; it reaches the document as the number in an instrument's "s"
    // array.
    int group;
    // Decides whether the product's 888 code joins nightCodes_; the month contracts are not listed
    // there.
    bool night;
};

// Sub-classes of the futures show-lists, indexed by Product::group.
constexpr std::string_view kGroups[] = {"贵金属", "有色金属", "黑色系", "能源化工",
                                        "农产品", "股指",     "国债"};

// One row yields thirteen instruments (twelve months and the 888 code) and a mainCodes_ pair.
// Unless the market is "CF", it also feeds the option rounds. Row order sets the order of
// instruments_, of the code lists and of the tags within each exchange.
constexpr Product kProducts[] = {
    {"au", "沪金", "SHF", 20'000, 560 * kUnit, 2, 0, true},
    {"ag", "沪银", "SHF", 1 * kUnit, 7500 * kUnit, 0, 0, true},
    {"cu", "沪铜", "SHF", 10 * kUnit, 78000 * kUnit, 0, 1, true},
    {"al", "沪铝", "SHF", 5 * kUnit, 20500 * kUnit, 0, 1, true},
    {"zn", "沪锌", "SHF", 5 * kUnit, 23500 * kUnit, 0, 1, true},
    {"pb", "沪铅", "SHF", 5 * kUnit, 18500 * kUnit, 0, 1, true},
    {"ni", "沪镍", "SHF", 10 * kUnit, 140000 * kUnit, 0, 1, true},
    {"sn", "沪锡", "SHF", 10 * kUnit, 265000 * kUnit, 0, 1, true},
    {"ao", "氧化铝", "SHF", 1 * kUnit, 3900 * kUnit, 0, 1, true},
    {"rb", "螺纹钢", "SHF", 1 * kUnit, 3650 * kUnit, 0, 2, true},
    {"hc", "热卷", "SHF", 1 * kUnit, 3800 * kUnit, 0, 2, true},
    {"ss", "不锈钢", "SHF", 5 * kUnit, 14200 * kUnit, 0, 2, true},
    {"wr", "线材", "SHF", 1 * kUnit, 4000 * kUnit, 0, 2, false},
    {"fu", "燃料油", "SHF", 1 * kUnit, 3300 * kUnit, 0, 3, true},
    {"bu", "沥青", "SHF", 2 * kUnit, 3600 * kUnit, 0, 3, true},
    {"ru", "橡胶", "SHF", 5 * kUnit, 14500 * kUnit, 0, 3, true},
    {"br", "丁二烯橡胶", "SHF", 5 * kUnit, 12500 * kUnit, 0, 3, true},
    {"sp", "纸浆", "SHF", 2 * kUnit, 6000 * kUnit, 0, 3, true},
    {"sc", "原油", "INE", 100'000, 600 * kUnit, 1, 3, true},
    {"lu", "低硫燃料油", "INE", 1 * kUnit, 4200 * kUnit, 0, 3, true},
    {"nr", "20号胶", "INE", 5 * kUnit, 12000 * kUnit, 0, 3, true},
    {"bc", "国际铜", "INE", 10 * kUnit, 69000 * kUnit, 0, 1, true},
    {"ec", "集运指数", "INE", 100'000, 2000 * kUnit, 1, 3, false},
    {"a", "豆一", "DCE", 1 * kUnit, 4600 * kUnit, 0, 4, true},
    {"b", "豆二", "DCE", 1 * kUnit, 3700 * kUnit, 0, 4, true},
    {"m", "豆粕", "DCE", 1 * kUnit, 3300 * kUnit, 0, 4, true},
    {"y", "豆油", "DCE", 2 * kUnit, 7800 * kUnit, 0, 4, true},
    {"p", "棕榈油", "DCE", 2 * kUnit, 7600 * kUnit, 0, 4, true},
    {"c", "玉米", "DCE", 1 * kUnit, 2400 * kUnit, 0, 4, true},
    {"cs", "玉米淀粉", "DCE", 1 * kUnit, 2700 * kUnit, 0, 4, true},
    {"jd", "鸡蛋", "DCE", 1 * kUnit, 3500 * kUnit, 0, 4, false},
    {"lh", "生猪", "DCE", 5 * kUnit, 16500 * kUnit, 0, 4, false},
    {"rr", "粳米", "DCE", 1 * kUnit, 3500 * kUnit, 0, 4, true},
    {"i", "铁矿石", "DCE", 500'000, 820 * kUnit, 1, 2, true},
    {"j", "焦炭", "DCE", 500'000, 2100 * kUnit, 1, 2, true},
    {"jm", "焦煤", "DCE", 500'000, 1500 * kUnit, 1, 2, true},
    {"l", "塑料", "DCE", 1 * kUnit, 8200 * kUnit, 0, 3, true},
    {"v", "PVC", "DCE", 1 * kUnit, 6000 * kUnit, 0, 3, true},
    {"pp", "聚丙烯", "DCE", 1 * kUnit, 7500 * kUnit, 0, 3, true},
    {"eg", "乙二醇", "DCE", 1 * kUnit, 4500 * kUnit, 0, 3, true},
    {"eb", "苯乙烯", "DCE", 1 * kUnit, 9000 * kUnit, 0, 3, true},
    {"pg", "液化石油气", "DCE", 1 * kUnit, 4500 * kUnit, 0, 3, true},
    {"fb", "纤维板", "DCE", 500'000, 1300 * kUnit, 1, 4, false},
    {"bb", "胶合板", "DCE", 50'000, 150 * kUnit, 2, 4, false},
    {"SR", "白糖", "CZC", 1 * kUnit, 6500 * kUnit, 0, 4, true},
    {"CF", "棉花", "CZC", 5 * kUnit, 15500 * kUnit, 0, 4, true},
    {"CY", "棉纱", "CZC", 5 * kUnit, 22000 * kUnit, 0, 4, true},
    {"AP", "苹果", "CZC", 1 * kUnit, 8000 * kUnit, 0, 4, false},
    {"CJ", "红枣", "CZC", 5 * kUnit, 11000 * kUnit, 0, 4, false},
    {"PK", "花生", "CZC", 2 * kUnit, 8500 * kUnit, 0, 4, false},
    {"OI", "菜油", "CZC", 1 * kUnit, 8500 * kUnit, 0, 4, true},
    {"RM", "菜粕", "CZC", 1 * kUnit, 2700 * kUnit, 0, 4, true},
    {"WH", "强麦", "CZC", 1 * kUnit, 2900 * kUnit, 0, 4, false},
    {"TA", "PTA", "CZC", 2 * kUnit, 5800 * kUnit, 0, 3, true},
    {"MA", "甲醇", "CZC", 1 * kUnit, 2500 * kUnit, 0, 3, true},
    {"FG", "玻璃", "CZC", 1 * kUnit, 1600 * kUnit, 0, 3, true},
    {"SA", "纯碱", "CZC", 1 * kUnit, 2000 * kUnit, 0, 3, true},
    {"UR", "尿素", "CZC", 1 * kUnit, 2100 * kUnit, 0, 3, false},
    {"PF", "短纤", "CZC", 2 * kUnit, 7200 * kUnit, 0, 3, true},
    {"SH", "烧碱", "CZC", 1 * kUnit, 2600 * kUnit, 0, 3, true},
    {"PX", "对二甲苯", "CZC", 2 * kUnit, 8400 * kUnit, 0, 3, true},
    {"PR", "瓶片", "CZC", 2 * kUnit, 7000 * kUnit, 0, 3, true},
    {"SF", "硅铁", "CZC", 2 * kUnit, 6500 * kUnit, 0, 2, false},
    {"SM", "锰硅", "CZC", 2 * kUnit, 6200 * kUnit, 0, 2, false},
    {"IF", "沪深300股指", "CF", 200'000, 3500 * kUnit, 1, 5, false},
    {"IH", "上证50股指", "CF", 200'000, 2400 * kUnit, 1, 5, false},
    {"IC", "中证500股指", "CF", 200'000, 5300 * kUnit, 1, 5, false},
    {"IM", "中证1000股指", "CF", 200'000, 5500 * kUnit, 1, 5, false},
    {"TS", "二年期国债", "CF", 2'000, 101'500'000, 3, 6, false},
    {"TF", "五年期国债", "CF", 5'000, 103 * kUnit, 3, 6, false},
    {"T", "十年期国债", "CF", 5'000, 104 * kUnit, 3, 6, false},
    {"TL", "三十年期国债", "CF", 10'000, 110 * kUnit, 2, 6, false},
    {"si", "工业硅", "GFEX", 5 * kUnit, 11000 * kUnit, 0, 1, false},
    {"lc", "碳酸锂", "GFEX", 50 * kUnit, 100000 * kUnit, 0, 1, false},
    {"ps", "多晶硅", "GFEX", 5 * kUnit, 40000 * kUnit, 0, 1, false},
};

// An instrument copied field by field into the catalogue, with no months, main code or options
// derived from it. The type is part of what tells rows apart, since one market and code may appear
// under two types.
struct Simple {
    std::string_view market;
    std::string_view code;
    std::string_view name;
    std::string_view type;
    std::int64_t tick;
    std::int64_t price;
    // The field is an int so that the row stays constexpr and plain; the constructor turns a
    // negative value into an unset optional.
    int decimals;  // -1: "d" absent
    int addedInfo;
    bool tradable;
    bool event;
    // Currency of the price. Those other than USD and CNY need an entry in document()'s
    // "curexchange" map.
    std::string_view currency;
};

// These rows pass no duplicate check, unlike the stocks; that is what lets the twin Au(T+D) rows
// through. The codes named in document()'s currency map and in most of the recommendations of
// categories() come from here, so renaming a row means changing them too.
constexpr Simple kOthers[] = {
    // Bank deferred-delivery and account metals; Au(T+D) is listed under two types (twins).
    {"ICBCM", "Au(T+D)", "黄金T+D", "METAL", 10'000, 556 * kUnit, 2, 2, true, false, "CNY"},
    {"ICBCM", "Au(T+D)", "黄金T+D", "FUTURES_GOODS", 10'000, 556 * kUnit, 2, 2, true, false, "CNY"},
    {"ICBCM", "mAu(T+D)", "迷你黄金T+D", "METAL", 10'000, 556 * kUnit, 2, 2, true, false, "CNY"},
    {"ICBCM", "Ag(T+D)", "白银T+D", "METAL", 1 * kUnit, 7480 * kUnit, 0, 2, true, false, "CNY"},
    {"ICBCM", "AUTD", "账户黄金", "METAL", 10'000, 556 * kUnit, 2, 2, true, false, "CNY"},
    {"ICBCM", "AGTD", "账户白银", "METAL", 1'000, 7'450'000, 3, 2, true, false, "CNY"},
    {"FX", "XAUUSD", "现货黄金", "METAL", 10'000, 2330 * kUnit, 2, 0, true, true, "USD"},
    {"FX", "XAGUSD", "现货白银", "METAL", 1'000, 29'500'000, 3, 0, true, true, "USD"},
    {"FX", "XPTUSD", "现货铂金", "METAL", 10'000, 980 * kUnit, 2, 0, true, true, "USD"},
    {"FX", "XPDUSD", "现货钯金", "METAL", 10'000, 910 * kUnit, 2, 0, true, true, "USD"},
    // FX pairs; the five-decimal majors leave "d" out on purpose (the terminal reads 4).
    {"FX", "EURUSD", "欧元美元", "FOREX", 10, 1'085'000, 5, 0, true, true, "USD"},
    {"FX", "GBPUSD", "英镑美元", "FOREX", 10, 1'272'000, 5, 0, true, true, "USD"},
    {"FX", "AUDUSD", "澳元美元", "FOREX", 100, 665'000, -1, 0, true, true, "USD"},
    {"FX", "NZDUSD", "纽元美元", "FOREX", 100, 612'000, -1, 0, true, true, "USD"},
    {"FX", "USDJPY", "美元日元", "FOREX", 1'000, 157 * kUnit, 3, 0, true, true, "JPY"},
    {"FX", "USDCAD", "美元加元", "FOREX", 10, 1'368'000, 5, 0, true, true, "CAD"},
    {"FX", "USDCHF", "美元瑞郎", "FOREX", 10, 893'000, 5, 0, true, true, "CHF"},
    {"FX", "USDCNH", "美元离岸人民币", "FOREX", 10, 7'260'000, 5, 0, true, true, "CNH"},
    {"FX", "USDHKD", "美元港币", "FOREX", 10, 7'810'000, 5, 0, false, true, "HKD"},
    {"FX", "EURJPY", "欧元日元", "CROSS", 1'000, 170 * kUnit, 3, 0, true, true, "JPY"},
    {"FX", "GBPJPY", "英镑日元", "CROSS", 1'000, 200 * kUnit, 3, 0, true, true, "JPY"},
    {"FX", "EURGBP", "欧元英镑", "CROSS", 10, 852'000, 5, 0, true, true, "GBP"},
    // Foreign futures.
    {"NYM", "CL", "美原油", "FUTURES", 10'000, 78 * kUnit, 2, 4, true, false, "USD"},
    {"NYM", "NG", "美天然气", "FUTURES", 1'000, 2'700'000, 3, 4, true, false, "USD"},
    {"CMX", "GC", "美黄金", "FUTURES", 100'000, 2330 * kUnit, 1, 4, true, false, "USD"},
    {"CMX", "SI", "美白银", "FUTURES", 5'000, 29'500'000, 3, 4, true, false, "USD"},
    {"CMX", "HG", "美铜", "FUTURES", 500, 4'500'000, 4, 4, true, false, "USD"},
    {"CBT", "ZS", "美大豆", "FUTURES", 250'000, 1180 * kUnit, 2, 4, true, false, "USD"},
    {"CBT", "ZC", "美玉米", "FUTURES", 250'000, 450 * kUnit, 2, 4, true, false, "USD"},
    {"CBT", "ZW", "美小麦", "FUTURES", 250'000, 620 * kUnit, 2, 4, true, false, "USD"},
    {"LME", "CA", "伦铜", "FUTURES", 500'000, 9800 * kUnit, 1, 4, false, false, "USD"},
    {"LME", "AH", "伦铝", "FUTURES", 500'000, 2500 * kUnit, 1, 4, false, false, "USD"},
    // Indices.
    {"IDX", "USDX", "美元指数", "INDEX", 1'000, 104'500'000, 3, 0, false, true, "USD"},
    {"IDX", "DJI", "道琼斯", "INDEX", 10'000, 38800 * kUnit, 2, 0, false, true, "USD"},
    {"IDX", "IXIC", "纳斯达克", "INDEX", 10'000, 17000 * kUnit, 2, 0, false, true, "USD"},
    {"IDX", "SPX", "标普500", "INDEX", 10'000, 5300 * kUnit, 2, 0, false, true, "USD"},
    {"IDX", "HSI", "恒生指数", "INDEX", 10'000, 18000 * kUnit, 2, 0, false, true, "HKD"},
    {"IDX", "N225", "日经225", "INDEX", 10'000, 38900 * kUnit, 2, 0, false, true, "JPY"},
    {"IDX", "GDAXI", "德国DAX", "INDEX", 10'000, 18500 * kUnit, 2, 0, false, true, "EUR"},
    {"IDX", "FTSE", "英国富时100", "INDEX", 10'000, 8200 * kUnit, 2, 0, false, true, "GBP"},
    {"SH", "000001", "上证指数", "INDEX", 10'000, 3050 * kUnit, 2, 1, false, false, "CNY"},
    // The index the financial exchange's options tab shows.
    {"SH", "000300", "沪深300", "INDEX", 10'000, 3500 * kUnit, 2, 1, false, false, "CNY"},
    {"SZ", "399001", "深证成指", "INDEX", 10'000, 9300 * kUnit, 2, 1, false, false, "CNY"},
    {"SZ", "399006", "创业板指", "INDEX", 10'000, 1800 * kUnit, 2, 1, false, false, "CNY"},
};

// Holds only what differs between stocks; addStock supplies the shared type, currency, two
// decimals and 0.01 tick.
struct Stock {
    std::string_view market;
    std::string_view code;
    std::string_view name;
    std::int64_t price;
};

// Added before the generated stocks, so on a clash of code and market the real name listed here
// wins.
constexpr Stock kStocks[] = {
    {"SH", "600519", "贵州茅台", 1650 * kUnit}, {"SH", "601318", "中国平安", 42 * kUnit},
    {"SH", "600036", "招商银行", 33 * kUnit},   {"SH", "601398", "工商银行", 6 * kUnit},
    {"SH", "601288", "农业银行", 4 * kUnit},    {"SH", "601988", "中国银行", 4 * kUnit},
    {"SH", "601939", "建设银行", 7 * kUnit},    {"SH", "600000", "浦发银行", 7 * kUnit},
    {"SH", "601166", "兴业银行", 17 * kUnit},   {"SH", "600016", "民生银行", 4 * kUnit},
    {"SH", "601818", "光大银行", 3 * kUnit},    {"SH", "600030", "中信证券", 20 * kUnit},
    {"SH", "600900", "长江电力", 28 * kUnit},   {"SH", "601857", "中国石油", 9 * kUnit},
    {"SH", "600028", "中国石化", 6 * kUnit},    {"SH", "601088", "中国神华", 42 * kUnit},
    {"SH", "600309", "万华化学", 85 * kUnit},   {"SH", "600276", "恒瑞医药", 44 * kUnit},
    {"SH", "600887", "伊利股份", 27 * kUnit},   {"SH", "601012", "隆基绿能", 19 * kUnit},
    {"SH", "600031", "三一重工", 16 * kUnit},   {"SH", "600585", "海螺水泥", 24 * kUnit},
    {"SH", "601899", "紫金矿业", 18 * kUnit},   {"SH", "600048", "保利发展", 9 * kUnit},
    {"SH", "601668", "中国建筑", 5 * kUnit},    {"SH", "601390", "中国中铁", 6 * kUnit},
    {"SH", "601186", "中国铁建", 8 * kUnit},    {"SH", "600050", "中国联通", 5 * kUnit},
    {"SH", "601728", "中国电信", 6 * kUnit},    {"SH", "600941", "中国移动", 105 * kUnit},
    {"SH", "601628", "中国人寿", 36 * kUnit},   {"SH", "601601", "中国太保", 27 * kUnit},
    {"SH", "600104", "上汽集团", 14 * kUnit},   {"SH", "601633", "长城汽车", 25 * kUnit},
    {"SH", "600690", "海尔智家", 30 * kUnit},   {"SH", "600809", "山西汾酒", 230 * kUnit},
    {"SH", "600600", "青岛啤酒", 75 * kUnit},   {"SH", "600132", "重庆啤酒", 65 * kUnit},
    {"SH", "601919", "中远海控", 14 * kUnit},   {"SH", "600019", "宝钢股份", 7 * kUnit},
    {"SH", "601600", "中国铝业", 7 * kUnit},    {"SH", "600547", "山东黄金", 26 * kUnit},
    {"SH", "600489", "中金黄金", 14 * kUnit},   {"SH", "601006", "大秦铁路", 7 * kUnit},
    {"SH", "600436", "片仔癀", 220 * kUnit},    {"SH", "603288", "海天味业", 38 * kUnit},
    {"SH", "601888", "中国中免", 70 * kUnit},   {"SH", "600438", "通威股份", 20 * kUnit},
    {"SH", "601225", "陕西煤业", 25 * kUnit},   {"SH", "600111", "北方稀土", 20 * kUnit},
    {"SZ", "000001", "平安银行", 10 * kUnit},   {"SZ", "000002", "万科A", 7 * kUnit},
    {"SZ", "000333", "美的集团", 65 * kUnit},   {"SZ", "000651", "格力电器", 40 * kUnit},
    {"SZ", "000858", "五粮液", 145 * kUnit},    {"SZ", "000568", "泸州老窖", 160 * kUnit},
    {"SZ", "002594", "比亚迪", 250 * kUnit},    {"SZ", "300750", "宁德时代", 190 * kUnit},
    {"SZ", "002415", "海康威视", 32 * kUnit},   {"SZ", "000725", "京东方A", 4 * kUnit},
    {"SZ", "002475", "立讯精密", 30 * kUnit},   {"SZ", "300059", "东方财富", 13 * kUnit},
    {"SZ", "000063", "中兴通讯", 28 * kUnit},   {"SZ", "002304", "洋河股份", 95 * kUnit},
    {"SZ", "000100", "TCL科技", 4 * kUnit},     {"SZ", "002714", "牧原股份", 45 * kUnit},
    {"SZ", "300760", "迈瑞医疗", 290 * kUnit},  {"SZ", "000538", "云南白药", 52 * kUnit},
    {"SZ", "002352", "顺丰控股", 38 * kUnit},   {"SZ", "000776", "广发证券", 13 * kUnit},
    {"SZ", "000166", "申万宏源", 5 * kUnit},    {"SZ", "002142", "宁波银行", 23 * kUnit},
    {"SZ", "300015", "爱尔眼科", 13 * kUnit},   {"SZ", "000895", "双汇发展", 26 * kUnit},
    {"SZ", "002230", "科大讯飞", 42 * kUnit},   {"SZ", "300124", "汇川技术", 55 * kUnit},
    {"SZ", "002460", "赣锋锂业", 32 * kUnit},   {"SZ", "002466", "天齐锂业", 35 * kUnit},
    {"SZ", "000792", "盐湖股份", 18 * kUnit},   {"SZ", "000878", "云南铜业", 14 * kUnit},
    {"SZ", "000630", "铜陵有色", 4 * kUnit},    {"SZ", "000060", "中金岭南", 5 * kUnit},
    {"SZ", "000831", "中国稀土", 30 * kUnit},   {"SZ", "002027", "分众传媒", 7 * kUnit},
};

// Further stocks get names built from places and trades, like so many listed companies.
constexpr std::string_view kPlaces[] = {"华东", "南方", "北方", "西部", "中原", "江南", "华北",
                                        "东方", "海南", "天山", "长白", "岭南", "滨海", "京华"};
// Fourteen places times eighteen trades give 252 distinct names, more than the generating loop
// uses. Raising kStockCount far enough would make names repeat, though codes would still differ.
constexpr std::string_view kTrades[] = {"电力", "制药", "股份", "科技", "化工", "能源",
                                        "钢铁", "传媒", "银行", "证券", "食品", "机械",
                                        "新材", "物流", "水泥", "汽车", "电子", "环保"};
// Total of table and generated stocks together, counted by distinct key. A table longer than this
// would be listed whole, with nothing generated.
constexpr std::size_t kStockCount = 300;

// Month contracts: July 2024 to June 2025; the main contract is the third one.
constexpr int kFirstYear = 24;
// Calendar month, counted from 1; monthCode() shifts it to zero-based before doing arithmetic.
constexpr int kFirstMonth = 7;
// Contracts per product. Index 0 is 2407 and index 11 is 2506.
constexpr int kMonths = 12;
// Zero-based offset from the first month, so 2 means September 2024, "2409". The first options use
// this month and the next, so both must stay below kMonths for their underlying futures to be
// listed.
constexpr int kMainMonth = 2;

// Gives the code of the contract that lies index months after the first one. Months are counted
// from zero so that division carries the year: index 6 gives month0 = 12, hence year 25 and month
// 1, "au2501". Every month code here comes from this method, which keeps futures, main-contract
// targets and option underlyings in agreement.
std::string monthCode(const Product& product, int index) {
    const int month0 = kFirstMonth - 1 + index;
    const int year = kFirstYear + month0 / 12;
    const int month = month0 % 12 + 1;
    // Zhengzhou writes one year digit: SR409, not SR2409.
    if (product.market == "CZC") return fmt::format("{}{}{:02}", product.code, year % 10, month);
    return fmt::format("{}{}{:02}", product.code, year, month);
}

// Fills the fields that all instruments of a product share. Month contracts and the 888 code pass
// their own code and name; option() passes empty ones and overwrites them.
CatalogueInstrument futures(const Product& product, std::string code, std::string name) {
    CatalogueInstrument out;
    out.market = std::string(product.market);
    out.code = std::move(code);
    out.name = std::move(name);
    out.type = "FUTURES";
    out.decimals = product.decimals;
    out.currency = "CNY";
    out.tradable = true;
    // A list with one entry, the index of the product group; it lines up with the names in the
    // "subclass" array of the show-lists.
    out.subclass = {product.group};
    out.tick = product.tick;
    out.startPrice = product.price;
    out.addedInfoKind = 3;
    // Gold and silver move on the economic calendar: their charts carry its marks.
    out.event = product.group == 0;
    return out;
}

// An option on a month contract: DCE and GFEX write "m2409-C-3300", the others "cu2408C78000".
CatalogueInstrument option(const Product& product, const std::string& underlying,
                           const std::string& underlyingName, bool call, std::int64_t strike) {
    // Starts from the future so that market, tick, decimals, currency and the event flag carry
    // over; options on gold and silver therefore keep their calendar marks.
    CatalogueInstrument out = futures(product, "", "");
    // The financial exchange is dashed too, as in "IO2409-C-3500".
    const bool dashed =
        product.market == "DCE" || product.market == "GFEX" || product.market == "CF";
    // Whole units only. Callers must pass strikes that are multiples of kUnit, otherwise two
    // strikes such as 100.2 and 100.7 would get the same code.
    const std::string strikeText = fmt::format("{}", strike / kUnit);
    out.code = underlying + (dashed ? (call ? "-C-" : "-P-") : (call ? "C" : "P")) + strikeText;
    out.name = underlyingName + (call ? "购" : "沽") + strikeText;
    out.type = "OPTION";
    // Tradable as a broker lists options to an account with the options right; a product that
    // needs a right of its own is refused by the futures gateway.
    out.tradable = true;
    // A premium of one fortieth of the product's price, never below one tick: soybean meal at 3300
    // starts its options at 82.5.
    out.startPrice = std::max<std::int64_t>(product.price / 40, product.tick);
    // Options carry no product group, so document() writes no "s" for them.
    out.subclass = {};
    return out;
}

}  // namespace

// Appends futures, other instruments, stocks and then options, and finally cuts the list to size.
// A size of 0 means no limit: the fixed parts and the first options are kept whole. A larger size
// is filled up with further option strikes.
Catalogue::Catalogue(std::size_t size) {
    for (const Product& product : kProducts) {
        const std::string productName(product.name);
        for (int i = 0; i < kMonths; ++i) {
            // The name reuses the digits of the code, so a Zhengzhou contract shows three of them:
            // SR409 becomes 白糖409.
            const std::string code = monthCode(product, i);
            instruments_.push_back(
                futures(product, code, productName + code.substr(product.code.size())));
        }
        // The main code follows the product's months in the file, as the exchanges list it.
        CatalogueInstrument main =
            futures(product, std::string(product.code) + "888", productName + "主连");
        // Both keys are taken here because main is moved into instruments_ just below and its
        // strings may not be read after that.
        const std::string mainKey = main.codeMarket();
        // The contract the 888 code stands for, as code and market: "au2409.SHF" for gold and
        // "SR409.CZC" for sugar.
        const std::string realKey = monthCode(product, kMainMonth) + "." + main.market;
        instruments_.push_back(std::move(main));
        mainCodes_.emplace_back(mainKey, realKey);
        if (product.night) nightCodes_.push_back(mainKey);
    }
    for (const Simple& other : kOthers) {
        CatalogueInstrument out;
        out.market = std::string(other.market);
        out.code = std::string(other.code);
        out.name = std::string(other.name);
        out.type = std::string(other.type);
        // Left unset for -1, which makes document() omit "d" instead of writing a negative number.
        if (other.decimals >= 0) out.decimals = other.decimals;
        out.currency = std::string(other.currency);
        out.tradable = other.tradable;
        out.event = other.event;
        out.tick = other.tick;
        out.startPrice = other.price;
        out.addedInfoKind = other.addedInfo;
        instruments_.push_back(std::move(out));
    }
    // Keys of the stocks added so far, as "600519.SH"; the set both rejects duplicates and counts
    // toward kStockCount.
    std::set<std::string> stockKeys;
    // Adds one stock unless its code and market are already listed. The key needs both, because
    // the same digits can exist on two exchanges: 000001 is an index in Shanghai and a bank in
    // Shenzhen.
    auto addStock = [&](std::string market, std::string code, std::string name,
                        std::int64_t price) {
        // The key is built before market and code are moved from; a repeat returns without
        // touching instruments_.
        if (!stockKeys.insert(code + "." + market).second) return;
        CatalogueInstrument out;
        out.market = std::move(market);
        out.code = std::move(code);
        out.name = std::move(name);
        out.type = "STOCK";
        out.decimals = 2;
        out.currency = "CNY";
        out.tick = 10'000;
        out.startPrice = price;
        out.addedInfoKind = 1;
        instruments_.push_back(std::move(out));
    };
    for (const Stock& stock : kStocks)
        addStock(std::string(stock.market), std::string(stock.code), std::string(stock.name),
                 stock.price);
    // Runs until enough distinct stocks exist, not for a fixed number of turns, so a clash costs a
    // turn but not a stock. At i = 188 the code is 603288, which the table already holds, and the
    // loop simply goes on.
    for (std::size_t i = 0; stockKeys.size() < kStockCount; ++i) {
        // Even turns go to Shanghai with prefix 603, odd ones to Shenzhen with 002. With i = 15
        // the result is 002115.SZ, 南方制药, at a price of 20.
        const bool sh = i % 2 == 0;
        const std::string code = fmt::format("{}{:03}", sh ? "603" : "002", 100 + i);
        // The place changes on each turn and the trade only after all fourteen places are used, so
        // a pair comes back only after 252 turns.
        const std::string name =
            std::string(kPlaces[i % std::size(kPlaces)]) +
            std::string(kTrades[(i / std::size(kPlaces)) % std::size(kTrades)]);
        addStock(sh ? "SH" : "SZ", code, name, static_cast<std::int64_t>(5 + i % 60) * kUnit);
    }
    // Options: a few strikes on two months of three products (the sugar options are the
    // Zhengzhou ones the futures forms open on), then further strikes on every commodity until
    // the asked size is reached.
    constexpr std::string_view kFirstOptions[] = {"m", "cu", "SR"};
    // Leaves room for the first options whatever size is asked: 3 products x 2 months x 5 strikes
    // x 2 sides = 60. It must be computed here, after the futures, others and stocks are in and
    // before any option is.
    const std::size_t target =
        std::max(size, instruments_.size() + std::size(kFirstOptions) * 2 * 5 * 2);
    // Lists a call and a put for count strikes on one month contract, beginning firstOffset steps
    // from the product's price. It stops as soon as instruments_ reaches target.
    auto addOptions = [&](const Product& product, int month, int firstOffset, int count) {
        const std::string underlying = monthCode(product, month);
        const std::string underlyingName =
            std::string(product.name) + underlying.substr(product.code.size());
        // About one percent of the price, cut to whole units: 3300 gives 33 and 560 gives 5. The
        // minimum of one unit keeps the step from becoming zero, which would put every offset on
        // the same strike.
        const std::int64_t step = std::max<std::int64_t>(product.price / 100 / kUnit, 1) * kUnit;
        for (int o = firstOffset; o < firstOffset + count; ++o) {
            // For soybean meal, offsets -2 to 2 give 3234, 3267, 3300, 3333 and 3366.
            const std::int64_t strike = product.price / kUnit * kUnit + o * step;
            // Steps far below the price run out at zero: with a price of 3300 and a step of 33,
            // offset -100 is the first one skipped. The strikes above go on.
            if (strike <= 0) continue;
            for (bool call : {true, false}) {
                // Tested before each single option, so the list ends exactly at target even if
                // that leaves a call without its put.
                if (instruments_.size() >= target) return;
                instruments_.push_back(option(product, underlying, underlyingName, call, strike));
            }
        }
    };
    // The outer loop runs over the codes, so options come in the order m, cu, SR and not in table
    // order. Offsets -2 to 2 put five strikes around the price.
    for (std::string_view code : kFirstOptions)
        for (const Product& product : kProducts)
            if (product.code == code)
                for (int month = kMainMonth; month < kMainMonth + 2; ++month)
                    addOptions(product, month, -2, 5);
    // The financial exchange's index options: a series on each of the first months of its
    // index future, "IO2409-C-3500" following "IF2409".
    constexpr std::pair<std::string_view, std::string_view> kIndexOptions[] = {
        {"IO", "IF"}, {"MO", "IM"}, {"HO", "IH"}};
    for (const auto& [series, future] : kIndexOptions)
        for (const Product& product : kProducts)
            if (product.code == future)
                for (int month = 0; month < 3; ++month) {
                    // The copy keeps the future's market, tick, price and decimals, so option()
                    // uses dashes here and starts the IO premiums at 3500 / 40 = 87.5.
                    Product options = product;
                    options.code = series;
                    // Only the year and month are taken from the future: "IF2407" leaves "2407",
                    // which the series prefix turns into "IO2407".
                    const std::string digits = monthCode(product, month).substr(future.size());
                    const std::string underlying = std::string(series) + digits;
                    // One percent in whole units: 35 for a price of 3500, giving strikes 3430,
                    // 3465, 3500, 3535 and 3570. These options are added without looking at
                    // target, so the list may already be past it when the loop ends; the cut at
                    // the end of the constructor deals with that.
                    const std::int64_t step = product.price / 100 / kUnit * kUnit;
                    for (int o = -2; o <= 2; ++o)
                        for (bool call : {true, false})
                            instruments_.push_back(
                                option(options, underlying, std::string(product.name) + digits,
                                       call, product.price / kUnit * kUnit + o * step));
                }
    // Each round takes the next strikes above and below those already listed.
    for (int round = 0; instruments_.size() < target && round < 400; ++round)
        for (const Product& product : kProducts) {
            // The index options were built above under their own series codes; addOptions would
            // name them after the future instead.
            if (product.market == "CF") continue;
            for (int month = 0; month < kMonths; ++month) {
                // Offsets begin at 3 because the first options already hold -2 to 2 on their two
                // months; starting nearer would list those codes twice. Each later round moves one
                // step further out on both sides, so no strike comes up again.
                addOptions(product, month, 3 + round, 1);
                addOptions(product, month, -3 - round, 1);
            }
        }
    // Cuts from the end, so options go first, then stocks. The main and night code lists are not
    // shortened along with it.
    if (size > 0 && instruments_.size() > size) instruments_.resize(size);
}

namespace {

using Json = nlohmann::ordered_json;

// One list inside a category. The views point at string literals, so they stay valid for the whole
// run.
struct ShowList {
    std::string_view name;
    // Market and type joined by a hyphen, as in "SHF-FUTURES", matching an instrument's "m" and
    // "t". An empty list is written as an empty array.
    std::vector<std::string_view> exchange;
    // When true, document() writes all the kGroups names into the list's "subclass"; otherwise
    // that array is empty.
    bool groups;  // sub-classes are the product groups
};

struct Category {
    std::string_view name;
    // Codes with market, such as "rb888.SHF"; each must match an instrument from the tables above,
    // and an empty list is allowed.
    std::vector<std::string_view> recommand;
    std::vector<ShowList> lists;
};

// Built once on the first call and shared afterwards. The rows hold vectors, so the table is a
// function-local static and not a constexpr array like the others.
const std::vector<Category>& categories() {
    static const std::vector<Category> table = {
        {"国内期货",
         {"rb888.SHF", "au888.SHF", "m888.DCE"},
         {{"主力", {}, true},
          {"夜盘", {}, true},
          {"上期所", {"SHF-FUTURES"}, true},
          {"上期能源", {"INE-FUTURES"}, true},
          {"大商所", {"DCE-FUTURES"}, true},
          {"郑商所", {"CZC-FUTURES"}, true},
          {"中金所", {"CF-FUTURES"}, true},
          {"广期所", {"GFEX-FUTURES"}, true}}},
        {"期权",
         {},
         {{"商品期权",
           {"SHF-OPTION", "INE-OPTION", "DCE-OPTION", "CZC-OPTION", "GFEX-OPTION"},
           false}}},
        // The quote wall's options tab: its lists come from the exchanges' underlying files.
        {"国内期权",
         {},
         {{"中金所", {"CF-OPTION"}, false},
          {"郑商所", {"CZC-OPTION"}, true},
          {"大商所", {"DCE-OPTION"}, true},
          {"上期所", {"SHF-OPTION", "INE-OPTION"}, true},
          {"广期所", {"GFEX-OPTION"}, true}}},
        {"贵金属",
         {"XAUUSD.FX"},
         {{"银行T+D", {"ICBCM-METAL", "ICBCM-FUTURES_GOODS"}, false},
          {"国际贵金属", {"FX-METAL"}, false}}},
        {"外汇", {"EURUSD.FX"}, {{"直盘", {"FX-FOREX"}, false}, {"交叉盘", {"FX-CROSS"}, false}}},
        {"国际期货",
         {"CL.NYM"},
         {{"纽约", {"NYM-FUTURES", "CMX-FUTURES"}, false},
          {"芝加哥", {"CBT-FUTURES"}, false},
          {"伦敦", {"LME-FUTURES"}, false}}},
        {"指数", {"USDX.IDX"}, {{"全球指数", {"IDX-INDEX", "SH-INDEX", "SZ-INDEX"}, false}}},
        {"沪深", {"600519.SH"}, {{"沪深A股", {"SH-STOCK", "SZ-STOCK"}, false}}},
    };
    return table;
}

// Display name and market code, written as "cn" and "name". Every market used in the product,
// stock and other tables has a row here; a new market needs one too.
constexpr std::pair<std::string_view, std::string_view> kExchanges[] = {
    {"上期所", "SHF"},
    {"上期能源", "INE"},
    {"大商所", "DCE"},
    {"郑商所", "CZC"},
    {"中金所", "CF"},
    {"广期所", "GFEX"},
    {"工商银行", "ICBCM"},
    {"外汇", "FX"},
    {"纽约商业交易所", "NYM"},
    {"纽约金属交易所", "CMX"},
    {"芝加哥期货交易所", "CBT"},
    {"伦敦金属交易所", "LME"},
    {"全球指数", "IDX"},
    {"上交所", "SH"},
    {"深交所", "SZ"},
};

// A fixed tree, independent of instruments_: numbered top entries, then groups, then leaves. The
// names are typed in again, so a renamed product has to be changed here as well.
Json simTree() {
    // A leaf's "data" is an array holding one market-and-type key. Json::array says so outright,
    // since for a plain braced list the library itself chooses between array and object.
    auto leaf = [](std::string_view name, std::string_view key) {
        return Json{{"name", name}, {"data", Json::array({key})}};
    };
    return Json::array(
        {Json{
             {"index", 0},
             {"name", "国内期货"},
             {"data", Json::array({Json{{"name", "贵金属"},
                                        {"data", Json::array({leaf("沪金", "SHF-FUTURES"),
                                                              leaf("沪银", "SHF-FUTURES")})}},
                                   Json{{"name", "黑色系"},
                                        {"data", Json::array({leaf("螺纹钢", "SHF-FUTURES"),
                                                              leaf("铁矿石", "DCE-FUTURES")})}}})}},
         Json{{"index", 1},
              {"name", "外汇"},
              {"data",
               Json::array({Json{{"name", "直盘"},
                                 {"data", Json::array({leaf("欧元美元", "FX-FOREX")})}}})}}});
}

}  // namespace

// Assembles the whole document anew on each call. ordered_json keeps the keys in the order they
// are added, so moving a statement or a pair changes the text that comes out.
Json Catalogue::document() const {
    Json types = Json::array();
    for (const Category& category : categories()) {
        Json lists = Json::array();
        for (const ShowList& list : category.lists) {
            Json subclass = Json::array();
            // All the group names go out, in kGroups order, even if a list has no product in some
            // of them. Leaving one out would shift the positions that the instruments' "s" indices
            // refer to.
            if (list.groups)
                for (auto group : kGroups)
                    subclass.push_back(group);
            lists.push_back(Json{{"showname", list.name},
                                 {"icon", ""},
                                 {"exchange", list.exchange},
                                 {"subclass", std::move(subclass)}});
        }
        types.push_back(
            Json{{"name", category.name}, {"recommand", category.recommand}, {"list", lists}});
    }
    Json exchanges = Json::array();
    for (const auto& [cn, name] : kExchanges)
        exchanges.push_back(Json{{"cn", cn}, {"name", name}});
    // Links each currency to the pair that prices it against the dollar, whichever side it stands
    // on: USDJPY for the yen, EURUSD for the euro. Each value names a row of kOthers.
    Json currencies = {{"JPY", "USDJPY.FX"}, {"EUR", "EURUSD.FX"}, {"GBP", "GBPUSD.FX"},
                       {"AUD", "AUDUSD.FX"}, {"CAD", "USDCAD.FX"}, {"CHF", "USDCHF.FX"},
                       {"CNH", "USDCNH.FX"}, {"HKD", "USDHKD.FX"}};
    Json stocks = Json::array();
    // Optional fields are left out instead of being written as null, 0 or empty: an instrument
    // without "d" has no decimals set, and the flags "tr" and "e" appear as 1 or not at all.
    for (const CatalogueInstrument& one : instruments_) {
        Json item = {{"m", one.market}, {"n", one.name}, {"c", one.code}, {"t", one.type}};
        if (one.decimals) item["d"] = *one.decimals;
        if (!one.currency.empty()) item["r"] = one.currency;
        if (one.tradable) item["tr"] = 1;
        if (one.event) item["e"] = 1;
        if (!one.subclass.empty()) item["s"] = one.subclass;
        stocks.push_back(std::move(item));
    }
    return Json{{"sim", simTree()},
                {"all_type", std::move(types)},
                {"all_exchange", std::move(exchanges)},
                {"curexchange", std::move(currencies)},
                {"all_stock", std::move(stocks)}};
}

// The text is dumped without indentation and then compressed. dump() throws on text that is not
// valid UTF-8, so generated names may only be cut at ASCII characters, as the month digits are.
std::vector<std::uint8_t> Catalogue::symbolFile() const {
    return gzipBytes(document().dump());
}

// Maps instrument keys to lists of other search words. A key with a single word still holds an
// array.
Json Catalogue::sortMatch() const {
    return Json{{"str2Code",
                 {{"XAUUSD.FX", {"GOLD", "XAU"}},
                  {"XAGUSD.FX", {"SILVER"}},
                  {"CL.NYM", {"WTI"}},
                  {"USDX.IDX", {"DINIW"}},
                  {"600519.SH", {"MAOTAI"}}}}};
}

// Gives three stocks from the table names that differ from the ones in the main document,
// including full-width letters and inner spaces. The spelling is data: tidying it up would remove
// the difference.
Json Catalogue::codeNames() const {
    Json codes = Json::array();
    for (const auto& [key, name] :
         {std::pair{"000002.SZ", "万  科Ａ"}, std::pair{"000725.SZ", "京东方Ａ"},
          std::pair{"600132.SH", "重庆啤酒(退)"}})
        codes.push_back(Json{{"code", key}, {"name", name}});
    return Json{{"codes", std::move(codes)}};
}

// Pairs each 888 code with its month contract, in product order, as the constructor recorded them.
Json Catalogue::futuRecode() const {
    Json codes = Json::array();
    for (const auto& [main, real] : mainCodes_)
        codes.push_back(Json{{"mcode", main}, {"re_code", real}});
    return Json{{"mcodes", std::move(codes)}};
}

// Lists the 888 codes of the products marked night, also in product order.
Json Catalogue::futuNight() const {
    return Json{{"codes", nightCodes_}};
}

Json Catalogue::futuTip() const {
    // Risk tags by exchange; the terminal reads only the elements.
    Json out = Json::object();
    // Walks the product table so that the entries of an exchange follow its order: SHF gets AG
    // with tag 2, then NI with tag 1.
    for (const Product& product : kProducts) {
        int tag = 0;
        // Codes are compared in their own case, before uid is put into capitals.
        if (product.code == "ag" || product.code == "lc" || product.code == "sc") tag = 2;
        if (product.code == "ni" || product.code == "SA" || product.code == "ec") tag = 1;
        // Untagged products are skipped before out is touched, so an exchange without a tagged
        // product gets no key at all.
        if (tag == 0) continue;
        std::string uid(product.code);
        // The cast to unsigned char is needed because std::toupper is undefined for negative
        // values other than EOF.
        for (char& c : uid)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // Indexing a new market creates a null value, which push_back turns into an array.
        out[std::string(product.market)].push_back(Json{{"uid", uid}, {"tag", tag}});
    }
    return out;
}

// Compresses the data in one go into a gzip stream. Returns an empty vector if zlib cannot start;
// empty input still gives a non-empty stream, with header and trailer.
std::vector<std::uint8_t> gzipBytes(const std::string& data) {
    z_stream stream{};
    std::vector<std::uint8_t> out;
    // 15 is the largest window, and adding 16 asks zlib for a gzip wrapper instead of its own;
    // gunzipBytes must use the same sum.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        return out;
    // deflateBound needs the initialised stream, as the bound depends on its settings. The buffer
    // must hold the entire result, because deflate is called only once, with Z_FINISH.
    out.resize(deflateBound(&stream, static_cast<uLong>(data.size())) + 32);
    // zlib's input pointer is not const by default, but it only reads from it. The length has to
    // fit in a uInt.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    // Cuts the buffer from the upper bound to the bytes really written; total_out is read before
    // deflateEnd releases the stream.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Unpacks one gzip stream, or returns nullopt if it is damaged, cut short or empty. The caller
// never gets partial output, and bytes after the end of the stream are ignored.
std::optional<std::string> gunzipBytes(const std::vector<std::uint8_t>& data) {
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 16) != Z_OK) return std::nullopt;
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    std::string out;
    char buffer[1 << 16];
    int result = Z_OK;
    // Each turn offers a fresh 64 KiB buffer and goes on while zlib reports progress. Truncated
    // input ends it too: with nothing left to read, inflate returns Z_BUF_ERROR instead of Z_OK.
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        result = inflate(&stream, Z_NO_FLUSH);
        // avail_out is what remains unused, so the difference is what this turn produced. It is
        // appended before the result is examined, since the last turn can deliver data together
        // with Z_STREAM_END.
        out.append(buffer, sizeof buffer - stream.avail_out);
        if (result == Z_BUF_ERROR && stream.avail_in == 0) break;
    }
    // Released before the result is tested, so that failure and success both free zlib's state.
    inflateEnd(&stream);
    // Z_STREAM_END is reported only once the checksum and length in the gzip trailer match, so any
    // other result means the text is incomplete or damaged.
    if (result != Z_STREAM_END) return std::nullopt;
    return out;
}

}  // namespace quillon::sandbox
