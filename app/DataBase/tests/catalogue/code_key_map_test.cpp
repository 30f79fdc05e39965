#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/DataBase/catalogue/code_key_map.h"

namespace quillon {
namespace {

// Every key lands on the same slot and carries the same tag: only the key itself tells entries
// apart, and every probe walks the whole cluster.
struct CollidingHash {
    std::size_t operator()(std::string_view) const { return 0xABCD'0000'0000'0007u; }
};

// Keys that share their high hash bits but not the slot, or the slot but not the tag.
struct ChosenHash {
    std::size_t operator()(std::string_view key) const {
        return key.empty() ? 0 : static_cast<std::size_t>(key[0]) << (key.size() % 2 ? 32 : 0);
    }
};

template <class Hash>
void checkAddsFindsAndKeepsOrder() {
    CodeKeyMap<int, Hash> map;
    EXPECT_EQ(map.find("rb2605.SHF"), nullptr) << "an empty map finds nothing";
    std::vector<std::string> keys;
    for (int i = 0; i < 300; ++i)
        keys.push_back("c" + std::to_string(i) + (i % 3 ? ".SHF" : ".DCE"));
    for (int i = 0; i < static_cast<int>(keys.size()); ++i) {
        const auto [value, added] = map.emplace(keys[static_cast<std::size_t>(i)], i);
        ASSERT_TRUE(added) << keys[static_cast<std::size_t>(i)];
        EXPECT_EQ(*value, i);
    }
    EXPECT_EQ(map.size(), keys.size());
    // A second entry under a known key keeps the first.
    const auto [held, added] = map.emplace("c7.SHF", -1);
    EXPECT_FALSE(added);
    EXPECT_EQ(*held, 7);
    for (int i = 0; i < static_cast<int>(keys.size()); ++i) {
        const int* found = map.find(keys[static_cast<std::size_t>(i)]);
        ASSERT_NE(found, nullptr) << keys[static_cast<std::size_t>(i)];
        EXPECT_EQ(*found, i);
    }
    // Unknown keys, including ones a prefix or an extension away from known ones.
    for (const char* unknown : {"c300.SHF", "c1.SH", "c1.SHFE", "", "C1.SHF", "c0.SHF"})
        EXPECT_FALSE(map.contains(unknown)) << unknown;
    int expected = 0;
    for (const auto& [key, value] : map)
        EXPECT_EQ(value, expected++) << key;
}

TEST(CodeKeyMap, AddsFindsAndKeepsOrder) {
    checkAddsFindsAndKeepsOrder<std::hash<std::string_view>>();
}

TEST(CodeKeyMap, KeysThatCollideAreToldApartByTheirText) {
    checkAddsFindsAndKeepsOrder<CollidingHash>();
    checkAddsFindsAndKeepsOrder<ChosenHash>();
}

TEST(CodeKeyMap, IndexingAddsOnceAndReservingKeepsEntries) {
    CodeKeyMap<std::shared_ptr<int>> map;
    map["a.SHF"] = std::make_shared<int>(1);
    map["b.SHF"];
    EXPECT_EQ(map.size(), 2u);
    EXPECT_EQ(map["b.SHF"], nullptr) << "a new key's value is empty";
    EXPECT_EQ(*map["a.SHF"], 1);
    map.reserve(5000);
    ASSERT_TRUE(map.find("a.SHF"));
    EXPECT_EQ(**map.find("a.SHF"), 1);
    EXPECT_EQ(map.size(), 2u);
}

}  // namespace
}  // namespace quillon
