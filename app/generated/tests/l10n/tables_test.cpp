/*
 * Holds the generated message tables of the three languages to fixed expectations about their
 * keys, slot order, printf directives and quoted texts. The tables arrive as flat spans of
 * alternating keys and texts; tableOf turns them into maps, which tables() builds once and shares
 * between tests. The order test reads the raw spans instead, since a map sorts its keys and would
 * hide a wrong order or a duplicate. The last test expands key lists from data files and compares
 * their union with the keys of the English map.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/generated/intl/message_tables.h"

namespace quillon::intl {
namespace {

using Table = std::map<std::string, std::string>;

// Copies the slots into a map. emplace keeps the first text of a repeated key and an odd last slot
// is dropped, so neither shows up here as an error; the test of the slot order covers both.
Table tableOf(std::span<const std::string_view> slots) {
    Table t;
    for (std::size_t i = 0; i + 1 < slots.size(); i += 2) {
        t.emplace(std::string(slots[i]), std::string(slots[i + 1]));
    }
    return t;
}

struct Tables {
    Table en = tableOf(messageSlots_en());
    Table zhCN = tableOf(messageSlots_zh_CN());
    Table zhTW = tableOf(messageSlots_zh_TW());
};

// The maps are built at the first call and live until the program ends, so tests may keep
// references and pointers into them. They are const because the tests share them.
const Tables& tables() {
    static const Tables t;
    return t;
}

std::set<std::string> keysOf(const Table& t) {
    std::set<std::string> keys;
    for (const auto& [k, v] : t)
        keys.insert(k);
    return keys;
}

// Whole key sets are compared, so an added key fails as well as a lost one. With 2760 English
// keys, the Simplified table must hold 2759 and the Traditional one 2758.
TEST(TablesTest, KeySetsDifferExactlyByTheThreeKnownAbsences) {
    const Tables& t = tables();
    EXPECT_EQ(t.en.size(), 2760u);
    std::set<std::string> simplified = keysOf(t.en);
    simplified.erase("nTransactionTitle_10");
    EXPECT_EQ(keysOf(t.zhCN), simplified);
    std::set<std::string> traditional = keysOf(t.en);
    traditional.erase("atrInfo");
    traditional.erase("profitNull");
    EXPECT_EQ(keysOf(t.zhTW), traditional);
}

// The operator's details that operator.json leaves unconfigured: each text is one such line.
const std::set<std::string> kUnconfiguredDetails = {"aboutAddress", "aboutPostCode", "aboutTel",
                                                    "csQQ"};

TEST(TablesTest, EveryKeyHasATextInEveryTableThatHoldsIt) {
    for (const Table* table : {&tables().en, &tables().zhCN, &tables().zhTW}) {
        for (const auto& [key, text] : *table) {
            // The exceptions work both ways: these keys must be empty, and any other key must not
            // be. The loop sees only keys a table holds, so an absent key is left to the test of
            // the key sets.
            if (key == "nil" || kUnconfiguredDetails.contains(key)) {
                EXPECT_EQ(text, "") << key;
            } else {
                EXPECT_FALSE(text.empty()) << key;
            }
        }
    }
}

TEST(TablesTest, SlotsStandInAscendingByteOrderWithNameKeys) {
    const std::regex name("[A-Za-z0-9_]+");
    for (auto slots : {messageSlots_en(), messageSlots_zh_CN(), messageSlots_zh_TW()}) {
        // Even length means that each key has its text. ASSERT stops here because the loop below
        // takes every even index for a key.
        ASSERT_EQ(slots.size() % 2, 0u);
        for (std::size_t i = 0; i < slots.size(); i += 2) {
            // regex_match must cover the whole key, so an empty key or one with a space, dot or
            // hyphen fails.
            EXPECT_TRUE(std::regex_match(slots[i].begin(), slots[i].end(), name)) << slots[i];
            // The first key has no predecessor. Keys are two slots apart, and the strict
            // comparison rejects duplicates as well as a wrong order.
            if (i >= 2) {
                EXPECT_LT(slots[i - 2], slots[i]);
            }
        }
    }
    // Digits, then capitals, then "_", then small letters.
    const auto en = messageSlots_en();
    EXPECT_EQ(en.front(), "ABC");
    // The last slot is a text, so the last key stands at size - 2.
    EXPECT_EQ(en[en.size() - 2], "yesTrade");
}

// The printf directives of a text, in order.
std::vector<std::string> directivesOf(const std::string& text) {
    // "%%" is matched as a pair, so its second sign cannot start another directive: "%%d" gives
    // only "%%", and "看多%d%%" gives "%d", "%%". A percent sign followed by anything else, as in
    // "100%" or "%Remind", gives nothing.
    static const std::regex directive("%(%|s|d|g|\\.2f|S)");
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), directive);
         it != std::sregex_iterator(); ++it) {
        found.push_back(it->str());
    }
    return found;
}

TEST(TablesTest, AKeyHoldsTheSameDirectivesInEveryTable) {
    const Tables& t = tables();
    int keysWithDirectives = 0;
    for (const auto& [key, english] : t.en) {
        const auto expected = directivesOf(english);
        // Set when at least one of the tables has a directive, so a key counts once below however
        // many tables use it.
        bool any = !expected.empty();
        for (const Table* other : {&t.zhCN, &t.zhTW}) {
            const auto it = other->find(key);
            // A translation may lack a key; which ones may is fixed by the test of the key sets.
            if (it == other->end()) continue;
            const auto found = directivesOf(it->second);
            any = any || !found.empty();
            // The one known difference: the English statement title writes "%S".
            if (key == "futures_tips_10") {
                // Both sides are pinned to their exact lists, and the continue skips the general
                // comparison, which would fail for this key.
                EXPECT_EQ(found, std::vector<std::string>{"%s"});
                EXPECT_EQ(expected, std::vector<std::string>{"%S"});
                continue;
            }
            EXPECT_EQ(found, expected) << key;
        }
        if (any) ++keysWithDirectives;
    }
    // Two empty lists compare equal, so without this count the test would still pass if
    // directivesOf found nothing at all.
    EXPECT_EQ(keysWithDirectives, 58);
}

TEST(TablesTest, ContactTextsLeaveOutTheDetailsThatAreNotConfigured) {
    const struct {
        const Table* table;
        const char* contact;
    } rows[] = {{&tables().en, "E-mail: service@quillon.example"},
                {&tables().zhCN, "邮箱：service@quillon.example"},
                {&tables().zhTW, "郵箱：service@quillon.example"}};
    for (const auto& row : rows) {
        // The expected text is the e-mail line alone, so a line left over from an address,
        // telephone or other detail would fail the comparison. at() throws for a missing key,
        // which fails the test too.
        EXPECT_EQ(row.table->at("contact"), row.contact);
        EXPECT_EQ(row.table->at("aboutEmail"), row.contact);
        for (const auto& [key, text] : *row.table) {
            // No text may still carry the name of the operator file or the start of an unfilled
            // reference.
            EXPECT_EQ(text.find("operator.json"), std::string::npos) << key;
            EXPECT_EQ(text.find("{{operator."), std::string::npos) << key;
        }
    }
}

TEST(TablesTest, QuotedTextsInAllThreeLanguages) {
    struct Row {
        const char* key;
        const char* en;
        const char* zhCN;
        const char* zhTW;
    };
    // A null text means that the table is not checked for this key, while "" demands an empty
    // text, as for "nil". Null is needed where the table lacks the key, such as "profitNull" in
    // Traditional Chinese, because at() would throw; it does not assert that the key is absent.
    const Row rows[] = {
        {"language", "English", "简体中文", "繁體中文"},
        {"nil", "", "", ""},
        {"noData", "No data.", "暂无数据", nullptr},
        {"begin", "Previous: ", nullptr, "前值: "},
        {"actual", "  Actual: ", nullptr, "  公佈: "},
        {"riliJinYin", "riliJinYin", nullptr, "金銀"},
        {"HistoricalCommission", "HistoricalCommission", nullptr, "歷史委託"},
        {"strWan", "万", nullptr, nullptr},
        {"weekDay", "日|一|二|三|四|五|六", "日|一|二|三|四|五|六", "日|一|二|三|四|五|六"},
        {"QuillonScreenshot", "澜策截图", "澜策截图", "瀾策截圖"},
        {"futures_operate_0", "Position  1/3", "平 1/3", "平 1/3"},
        {"futures_tips_10", "%S statement", "%s  结算单", "%s  結算單"},
        // The Simplified text ends in a no-break space, the Traditional one in a space.
        {"futures_tips_36", "Transaction volume type", "成交量类型\u00a0", "成交量類型 "},
        {"loadresContractFailed", "Failed\u00a0to load\u00a0contract\u00a0information", nullptr,
         nullptr},
        {"futures_tips_124", "* Stop-loss orders currently only support DCE products",
         "* 止损开仓目前只支持大商所品种", "* 止損開倉目前只支持大商所品種 "},
        {"futures_tips_98", "e current price is wrong and the order cannot be placed", nullptr,
         nullptr},
        {"TThostFtdcActionTypeType_1", "Implement", "执行", "执行"},
        {"TThostFtdcOrderSubmitStatusType_4", "The order has been rejected", "报单已经被拒绝",
         "報單已經被拒絕"},
        {"TThostFtdcOrderSubmitStatusType_6", "The order has been rejected", "改单已经被拒绝",
         "改單已經被拒絕"},
        {"SimulatedTitle_0_1", "Sales\nPosition", nullptr, "買賣/持倉量"},
        {"InterfaceScale_0", "100%", "100%", nullptr},
        {"earlyText8", "%Remind", nullptr, nullptr},
        {"fastOrder", nullptr, nullptr, "快捷下单"},
        {"futuSimAccount", nullptr, nullptr, "模擬账户"},
        {"quoteSearchTip", nullptr, "共搜索%d个“%s”相关结果", nullptr},
        {"emptyPercentage", nullptr,
         "看多%d%%,看空%d%%\n多空百分比,指示该品种所有用户\n在模拟练习中的下单方向百分比。",
         nullptr},
        {"bottomTime", nullptr, "%s时间 %s", nullptr},
        {"quillon_linux", "Quillon V4.0.0", "Quillon V4.0.0", "Quillon V4.0.0"},
        {"futupswerr_2",
         "if the number of consecutive login failures exceeds the limit and login is "
         "prohibited, please call the customer service of the account opening futures company",
         "连续登录失败次数超限，登录被禁止，请致电开户期货公司客服 ",
         "連續登入失敗次數超限，登入被禁止，請致電開戶期貨公司客服"},
        {"nTransactionTitle_10", "Simulate position", nullptr, nullptr},
        {"profitNull", "Loss gain price, cannot be blank", nullptr, nullptr},
        {"groupNotChosen", "No group chosen; nothing was added", "未选择分组，未添加品种",
         "未選擇分組，未添加品種"},
        {"instrumentGone", "This instrument is no longer in the instrument list",
         "该品种已不在品种列表中", "該品種已不在品種列表中"},
    };
    const Tables& t = tables();
    for (const Row& r : rows) {
        if (r.en) {
            EXPECT_EQ(t.en.at(r.key), r.en) << r.key;
        }
        if (r.zhCN) {
            EXPECT_EQ(t.zhCN.at(r.key), r.zhCN) << r.key;
        }
        if (r.zhTW) {
            EXPECT_EQ(t.zhTW.at(r.key), r.zhTW) << r.key;
        }
    }
}

// The family notation of the key lists: "`Week_` 1–7" is Week_1 .. Week_7, "`x_` a–c" is x_a,
// x_b, x_c, and "`nil`" is itself.
std::vector<std::string> expandKeyList(const std::string& notation) {
    std::vector<std::string> keys;
    // Group 1 is the name between backquotes, group 2 everything up to the next backquote. In
    // "`Week_` 1–3, `nil`" the first item is "Week_" with the members " 1–3, ".
    const std::regex item("`([A-Za-z0-9_]+)`([^`]*)");
    // The dash is an en dash, several bytes in UTF-8 that std::regex matches one by one. A plain
    // hyphen is not taken for a range, and inside a character class the bytes would match singly.
    const std::regex range("(\\d+)\\s*–\\s*(\\d+)");
    const std::regex letters("([A-Za-z])\\s*–\\s*([A-Za-z])");
    for (auto it = std::sregex_iterator(notation.begin(), notation.end(), item);
         it != std::sregex_iterator(); ++it) {
        const std::string key = (*it)[1];
        std::string members = (*it)[2];
        std::vector<std::string> suffixes;
        std::stringstream parts(members);
        for (std::string part; std::getline(parts, part, ',');) {
            // Trims blanks, full stops and line breaks, and drops parts made only of them. The
            // comma before the next item leaves such a part: " 1–3, " splits into " 1–3" and " ",
            // and only the first counts.
            const auto b = part.find_first_not_of(" .\n");
            if (b == std::string::npos) continue;
            part = part.substr(b, part.find_last_not_of(" .\n") - b + 1);
            std::smatch m;
            if (std::regex_match(part, m, range)) {
                // Both ends are included, so "1–3" gives 1, 2 and 3. to_string writes no leading
                // zeros.
                for (int n = std::stoi(m[1]); n <= std::stoi(m[2]); ++n) {
                    suffixes.push_back(std::to_string(n));
                }
            } else if (std::regex_match(part, m, letters)) {
                for (char c = m.str(1)[0]; c <= m.str(2)[0]; ++c)
                    suffixes.emplace_back(1, c);
            } else {
                // Anything that is not a range is a literal suffix, such as the single "31" or the
                // "n" in "`t_` a–b, n".
                suffixes.push_back(part);
            }
        }
        // A name without members stands for itself. The empty suffix lets the loop below add it
        // unchanged, so "`graphical`, `graphical` 31, 32" gives graphical, graphical31 and
        // graphical32.
        if (suffixes.empty()) suffixes.push_back("");
        for (const std::string& s : suffixes)
            keys.push_back(key + s);
    }
    return keys;
}

// A file that cannot be opened gives an empty string rather than an error; the counts in the test
// below then fail.
std::string readFile(const std::string& name) {
    std::ifstream in(std::string(QUILLON_L10N_TEST_DATA) + "/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(TablesTest, KeyListsExpandToTheirCountsAndTheirUnionIsTheKeySet) {
    // Tries the notation on a small sample first, so that an error in the expansion shows apart
    // from an error in the data files.
    EXPECT_EQ(expandKeyList("`Week_` 1–3, `nil`, `graphical`, `graphical` 31, 32, `t_` a–b, n"),
              (std::vector<std::string>{"Week_1", "Week_2", "Week_3", "nil", "graphical",
                                        "graphical31", "graphical32", "t_a", "t_b", "t_n"}));

    const std::vector<std::string> simplified = expandKeyList(readFile("simplified_keys.txt"));
    EXPECT_EQ(simplified.size(), 2643u);
    std::set<std::string> all(simplified.begin(), simplified.end());
    // The same number as in the vector above, which proves that the list names no key twice.
    EXPECT_EQ(all.size(), 2643u);

    std::stringstream areas(readFile("area_keys.txt"));
    std::size_t areaTotal = 0;
    int areaCount = 0;
    for (std::string line; std::getline(areas, line);) {
        if (line.empty()) continue;
        // A line holds the stated count, a tab, the name of the area, a tab and the key list. The
        // name serves only the failure message.
        const auto tab1 = line.find('\t');
        const auto tab2 = line.find('\t', tab1 + 1);
        const std::size_t stated = std::stoul(line.substr(0, tab1));
        const std::vector<std::string> keys = expandKeyList(line.substr(tab2 + 1));
        EXPECT_EQ(keys.size(), stated) << line.substr(tab1 + 1, tab2 - tab1 - 1);
        areaTotal += keys.size();
        ++areaCount;
        all.insert(keys.begin(), keys.end());
    }
    EXPECT_EQ(areaCount, 14);
    EXPECT_EQ(areaTotal, 2758u);
    // Neither source is enough alone: the Simplified list has 2643 keys and the areas add up to
    // 2758 at most, so the 2760 English keys are reached only by their union.
    EXPECT_EQ(all.size(), 2760u);
    EXPECT_EQ(all, keysOf(tables().en));
}

}  // namespace
}  // namespace quillon::intl
