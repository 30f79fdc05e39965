/*
 * Checks the symbol file reader against a full JSON parse of the same text. The reader hands each
 * element of the top-level "all_stock" list to a callback and leaves the remaining document in a
 * second result, so the tests look at both halves: the fields of each element, and the rest with
 * its list emptied. Hand-written cases pin down single rules, then random lists compare reader and
 * parser on odd input, with fromDocument() as the second opinion. The last test covers text that
 * is not one complete JSON value.
 */
#include "app/DataBase/catalogue/symbol_file_reader.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace quillon {
namespace {

using Json = SymbolFileReader::Json;

// One callback call, kept for checking after the read: the element's place in the list, whether it
// was an object, and its fields.
struct Read {
    std::int64_t position;
    bool isObject;
    SymbolItem item;
};

// Collects the callback's items in the order they arrive. The success flag is stored only if the
// caller passes ok; tests that leave it out rely on the items alone.
std::vector<Read> readAll(const std::string& text, Json& rest, bool* ok = nullptr) {
    std::vector<Read> items;
    const bool read =
        SymbolFileReader::read(text, rest, [&](SymbolItem& item, std::int64_t at, bool isObject) {
            // The item is moved out of the reader's hands, so the reader must not count on its old
            // contents for the next element.
            items.push_back({at, isObject, std::move(item)});
        });
    if (ok) *ok = read;
    return items;
}

// Every element form reads as the fields of the parsed element would: the last copy of a
// field wins, a field of the wrong kind reads as missing, nested values are not fields.
TEST(SymbolFileReader, ElementsReadAsTheirParsedFields) {
    struct Case {
        const char* element;
        bool isObject;
        const char* name;
        const char* code;
        bool hasEvent;
        bool tradable;
        std::int64_t decimals;
        std::vector<std::int64_t> subclasses;
    };
    // Missing or unusable "d" reads as 4. A bad last copy also wipes out a good earlier one: "d":3
    // followed by "d":"2" gives 4, not 3. In "s" only non-negative integers at the top level
    // count, so [3,-1,1.5,"2",[4],{"s":5},1] gives 3 and 1.
    const Case cases[] = {
        {R"({"n":"螺纹钢2410","c":"rb2410","r":"CNY","m":"SHF","t":"FUTURES","d":0,"tr":1,"s":[2,0]})",
         true,
         "螺纹钢2410",
         "rb2410",
         false,
         true,
         0,
         {2, 0}},
        {R"({"c":"a","e":null})", true, "", "a", false, false, 4, {}},
        {R"({"c":"a","e":0})", true, "", "a", true, false, 4, {}},
        {R"({"c":"a","e":{"x":null}})", true, "", "a", true, false, 4, {}},
        {R"({"c":"a","e":1,"e":null})", true, "", "a", false, false, 4, {}},
        {R"({"c":"a","tr":"1"})", true, "", "a", false, false, 4, {}},
        {R"({"c":"a","tr":1.0})", true, "", "a", false, false, 4, {}},
        {R"({"c":"a","tr":2})", true, "", "a", false, false, 4, {}},
        {R"({"c":"a","tr":1,"tr":[1]})", true, "", "a", false, false, 4, {}},
        {R"({"c":"a","d":-1})", true, "", "a", false, false, -1, {}},
        {R"({"c":"a","d":2.5})", true, "", "a", false, false, 4, {}},
        {R"({"c":"a","d":3,"d":"2"})", true, "", "a", false, false, 4, {}},
        {R"({"n":5,"c":"a","c":"b"})", true, "", "b", false, false, 4, {}},
        {R"({"n":"x","n":{"n":"y"},"c":"a"})", true, "", "a", false, false, 4, {}},
        {R"({"c":"a","s":[3,-1,1.5,"2",[4],{"s":5},1]})", true, "", "a", false, false, 4, {3, 1}},
        {R"({"c":"a","s":[1],"s":7})", true, "", "a", false, false, 4, {}},
        {R"({"c":"a","x":{"c":"b","d":1,"s":[9]},"y":[{"n":"z"}]})",
         true,
         "",
         "a",
         false,
         false,
         4,
         {}},
        {R"([{"c":"a"}])", false, "", "", false, false, 4, {}},
        {R"("rb2410")", false, "", "", false, false, 4, {}},
        {R"(null)", false, "", "", false, false, 4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        Json rest;
        // Each case is the only element of its list, so exactly one item must come back, even for
        // null or a nested array.
        const auto items = readAll(std::string(R"({"all_stock":[)") + c.element + "]}", rest);
        ASSERT_EQ(items.size(), 1u);
        const SymbolItem& item = items[0].item;
        EXPECT_EQ(items[0].isObject, c.isObject);
        EXPECT_EQ(item.strName, c.name);
        EXPECT_EQ(item.strCode, c.code);
        EXPECT_EQ(item.hasEvent, c.hasEvent);
        EXPECT_EQ(item.tradable, c.tradable);
        EXPECT_EQ(item.decimals, c.decimals);
        EXPECT_EQ(item.subclasses, c.subclasses);
    }
}

TEST(SymbolFileReader, PositionsCountEveryElementAndItemsStartEmpty) {
    Json rest;
    const auto items = readAll(
        R"({"all_stock":[{"c":"a","m":"SHF","r":"CNY","t":"F","s":[1]},7,[1,[2]],{"c":"b"}]})",
        rest);
    // The number and the nested array take positions 1 and 2, so {"c":"b"} is at 3; the inner [2]
    // is not counted on its own.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].item.strCurrency, "CNY");
    EXPECT_EQ(items[0].item.strMarket, "SHF");
    EXPECT_EQ(items[0].item.strNType, "F");
    for (std::int64_t i = 0; i < 4; ++i)
        EXPECT_EQ(items[static_cast<std::size_t>(i)].position, i);
    EXPECT_FALSE(items[1].isObject);
    EXPECT_FALSE(items[2].isObject);
    // Nothing of the first element is left in the last.
    EXPECT_EQ(items[3].item.strMarket, "");
    EXPECT_TRUE(items[3].item.subclasses.empty());
}

// The rest of the file is the document a parser makes of it, the list left empty; only the
// top-level "all_stock" list is read as instruments.
TEST(SymbolFileReader, TheRestIsTheParsedDocumentWithoutTheList) {
    // The text repeats "sim", whose last value wins, nests another "all_stock" inside a show-list
    // and holds the largest unsigned 64-bit number, which must come through unchanged.
    const std::string text =
        R"({"sim":[{"index":0,"name":"期货","data":[]}],"all_type":[{"name":"国内期货",)"
        R"("list":[{"showname":"上期所","exchange":["SHF-FUTURES"],"all_stock":[1]}]}],)"
        R"("all_stock":[{"c":"a","m":"SHF"}],"curexchange":{"JPY":"USDJPY.FX","n":-2.5e3},)"
        R"("flags":[true,false,null,18446744073709551615],"sim":[1]})";
    Json rest;
    bool ok = false;
    const auto items = readAll(text, rest, &ok);
    ASSERT_TRUE(ok);
    // Only the top-level element counts; the nested [1] stays in the rest as ordinary data.
    EXPECT_EQ(items.size(), 1u);
    Json expected = Json::parse(text);
    expected["all_stock"] = Json::array();
    EXPECT_EQ(rest, expected);
    EXPECT_EQ(rest.dump(), expected.dump());  // key order too
}

// What the element's parsed document says, by the rules the catalogue reads a document with.
SymbolItem fromDocument(const Json& element) {
    SymbolItem item;
    const auto text = [&](const char* key) {
        const auto it = element.find(key);
        return it != element.end() && it->is_string() ? it->get<std::string>() : std::string{};
    };
    item.strName = text("n");
    item.strCode = text("c");
    item.strCurrency = text("r");
    item.strMarket = text("m");
    item.strNType = text("t");
    const auto event = element.find("e");
    item.hasEvent = event != element.end() && !event->is_null();
    const auto tradable = element.find("tr");
    // The type test comes first because 1.0 and "1" must not pass as 1.
    item.tradable = tradable != element.end() && tradable->is_number_integer() &&
                    tradable->get<std::int64_t>() == 1;
    const auto decimals = element.find("d");
    // If "d" is missing or not an integer, the item keeps its default. An unsigned value beyond
    // the signed range wraps: 18446744073709551615 becomes -1 here, and in "s" below it is dropped
    // as negative.
    if (decimals != element.end() && decimals->is_number_integer())
        item.decimals = decimals->get<std::int64_t>();
    const auto subclass = element.find("s");
    if (subclass != element.end() && subclass->is_array())
        for (const auto& k : *subclass)
            if (k.is_number_integer() && k.get<std::int64_t>() >= 0)
                item.subclasses.push_back(k.get<std::int64_t>());
    return item;
}

// Random text of one JSON value, objects with the fields' keys (repeated at times) and values
// of every kind, nested.
std::string randomValue(std::mt19937& random, int depth) {
    static const char* const keys[] = {"n",  "c", "r", "m", "t",        "e",
                                       "tr", "d", "s", "x", "all_stock"};
    static const char* const scalars[] = {"null",
                                          "true",
                                          "false",
                                          "0",
                                          "1",
                                          "-1",
                                          "2",
                                          "1.0",
                                          "18446744073709551615",
                                          "-9223372036854775808",
                                          "\"1\"",
                                          "\"螺纹钢2410\"",
                                          "\"rb2410\"",
                                          "\"\"",
                                          "\"a\\\"b\\u00e9\""};
    const auto pick = [&](std::size_t n) {
        // Both ends of the range are included, hence n - 1; n must be at least 1.
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    // Kind 0 is an object, 1 an array, and 2 to 4 a scalar. Past depth 3 only scalars are made,
    // which ends the recursion: called with depth 1, containers nest at most three deep.
    const std::size_t kind = depth > 3 ? 2 : pick(5);
    if (kind >= 2) return scalars[pick(std::size(scalars))];
    std::string out = kind == 0 ? "{" : "[";
    // From 0 to 5 members, so empty objects and arrays occur too.
    const std::size_t count = pick(6);
    for (std::size_t i = 0; i < count; ++i) {
        if (i) out += ',';
        if (kind == 0) out += std::string("\"") + keys[pick(std::size(keys))] + "\":";
        out += randomValue(random, depth + 1);
    }
    return out + (kind == 0 ? "}" : "]");
}

// Any list, however odd its elements, reads as the parsed document of the same text does.
TEST(SymbolFileReader, RandomListsReadAsTheirParsedDocuments) {
    // The seed is fixed, so a failing list comes up again on the next run with the same standard
    // library.
    std::mt19937 random(20261216);
    for (int round = 0; round < 3000; ++round) {
        std::string list;
        for (int i = 0; i < 3; ++i)
            list += (i ? "," : "") + randomValue(random, 1);
        // The list stands between two other keys, so the rest also shows whether reading goes on
        // correctly after it.
        const std::string text = R"({"sim":[],"all_stock":[)" + list + R"(],"all_type":[]})";
        SCOPED_TRACE(text);
        const Json document = Json::parse(text);
        Json rest;
        bool ok = false;
        const auto items = readAll(text, rest, &ok);
        ASSERT_TRUE(ok);
        const Json& elements = document["all_stock"];
        ASSERT_EQ(items.size(), elements.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            const bool isObject = elements[i].is_object();
            EXPECT_EQ(items[i].isObject, isObject);
            // For other elements only the place and the isObject flag are compared.
            if (!isObject) continue;
            const SymbolItem expected = fromDocument(elements[i]);
            const SymbolItem& item = items[i].item;
            EXPECT_EQ(item.strName, expected.strName);
            EXPECT_EQ(item.strCode, expected.strCode);
            EXPECT_EQ(item.strCurrency, expected.strCurrency);
            EXPECT_EQ(item.strMarket, expected.strMarket);
            EXPECT_EQ(item.strNType, expected.strNType);
            EXPECT_EQ(item.hasEvent, expected.hasEvent);
            EXPECT_EQ(item.tradable, expected.tradable);
            EXPECT_EQ(item.decimals, expected.decimals);
            EXPECT_EQ(item.subclasses, expected.subclasses);
        }
        Json withoutList = document;
        // Assigning to a key that exists keeps its place, so the two dumps can be compared as
        // text.
        withoutList["all_stock"] = Json::array();
        EXPECT_EQ(rest.dump(), withoutList.dump());
        // Stops at the first bad round; otherwise up to 3000 rounds could each report their
        // failures.
        if (HasFailure()) return;
    }
}

TEST(SymbolFileReader, TextThatIsNotOneJsonValueFails) {
    // In turn: no text at all, a file cut off inside its second element, a second value after the
    // document, and a closing bracket of the wrong kind.
    for (const char* text : {"", R"({"all_stock":[{"c":"a"},{"c":)", R"({"sim":[]} {})",
                             R"({"all_stock":[{"c":"a"}]])"}) {
        SCOPED_TRACE(text);
        Json rest;
        // Starts as true, so the check passes only if the read reports failure. Items handed over
        // before the error are not looked at.
        bool ok = true;
        readAll(text, rest, &ok);
        EXPECT_FALSE(ok);
    }
}

}  // namespace
}  // namespace quillon
