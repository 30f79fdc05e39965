/*
 * Tests GlobalCipher: encryption against fixed vectors, refusal of malformed input, the key
 * setting, masking and random keys. Each test runs inside the scope of an engine of its own,
 * because the data key is held per window. A key set by one test therefore does not reach the
 * next, and every test starts from the default key.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/PCData/global_cipher.h"
#include "engine/core/application.h"
#include "engine/tests/engine_test_util.h"

namespace quillon {
namespace {

using engine::Application;
using engine::Engine;

class DataCipher : public ::testing::Test {
  protected:
    void SetUp() override {
        engine_ = &Application::instance()->createEngine({.key = "main"});
        scope_.emplace(*engine_);
    }
    void TearDown() override {
        // The scope refers to the engine, so it has to end before the engine is deleted. Events
        // are drained after both.
        scope_.reset();
        delete engine_;
        engine::testing::drainEvents();
    }
    Engine* engine_ = nullptr;
    // Optional, so that the scope can be opened in SetUp and closed in TearDown, before the
    // fixture itself is destroyed.
    std::optional<Engine::Scope> scope_;
};

// Expected values from `openssl enc -aes-128-ecb -K <hex of the key> -nosalt | base64`.
struct Vector {
    const char* plain;
    const char* base64;
};

TEST_F(DataCipher, MatchesAesEcbPkcs7UnderTheDefaultKey) {
    EXPECT_EQ(GlobalCipher::dataKey(), "qmvx7-tbwekfaPLZ");
    // The lengths show the padding rule: PKCS7 always adds at least one byte. Empty text becomes
    // one full block (24 base64 characters), and the 16-byte text becomes two (44 characters). The
    // last vector covers text outside ASCII.
    const std::vector<Vector> vectors = {
        {"", "Xt9s3mO6AZ81gkaHZo3EWw=="},
        {R"({"a":1})", "+GWvaKu5NbAEz77MPRS2ug=="},
        {"0123456789abcdef", "2cFTl2Aofe/Dp2SFm2UlQ17fbN5jugGfNYJGh2aNxFs="},
        {"澜策", "pXA2hlP4f6GzVH/obM7bXQ=="},
    };
    for (const Vector& v : vectors) {
        EXPECT_EQ(GlobalCipher::EncryptionAES(v.plain), v.base64) << v.plain;
        EXPECT_EQ(GlobalCipher::DecryptionAES(v.base64), std::optional<std::string>(v.plain))
            << v.plain;
    }
}

TEST_F(DataCipher, DecryptionRefusesWhatIsNotACipherText) {
    // The empty string is refused too: even empty plain text encrypts to one block, so no cipher
    // text is empty.
    for (const char* text : {
             "not base64!", "",
             "AAAAAAAAAAAAAAAAAAAA",      // 15 bytes: not whole blocks
             "AAAAAAAAAAAAAAAAAAAAAA==",  // one block that does not end in valid padding
         })
        EXPECT_EQ(GlobalCipher::DecryptionAES(text), std::nullopt) << text;
}

TEST_F(DataCipher, TheDataKeyIsASettingOfSixteenBytes) {
    // Keys of 5 and 17 bytes are both refused, and the key in effect stays unchanged.
    EXPECT_FALSE(GlobalCipher::setDataKey("short"));
    EXPECT_FALSE(GlobalCipher::setDataKey("seventeen chars!!"));
    EXPECT_EQ(GlobalCipher::dataKey(), "qmvx7-tbwekfaPLZ");

    ASSERT_TRUE(GlobalCipher::setDataKey("0123456789abcdef"));
    EXPECT_EQ(GlobalCipher::EncryptionAES(R"({"a":1})"), "4Bu2yOikMUYfFkhodEsv7w==");
    EXPECT_EQ(GlobalCipher::DecryptionAES("+GWvaKu5NbAEz77MPRS2ug=="), std::nullopt)
        << "a cache sealed under another key does not open";

    Engine& other = Application::instance()->createEngine({.key = "chart2", .index = 2});
    {
        // Makes the second engine current for this block; the block ends before that engine is
        // deleted.
        Engine::Scope scope(other);
        EXPECT_EQ(GlobalCipher::dataKey(), "qmvx7-tbwekfaPLZ") << "each window has its own setting";
    }
    delete &other;
}

TEST_F(DataCipher, MaskingCombinesEachCharacterWithTheRepeatedKey) {
    // ('1' ^ '1') + 7 and ('3' ^ '1') + 7.
    EXPECT_EQ(GlobalCipher::decryptString("13", "1"), std::string("\x07\x09"));

    const std::string phone = "13800138000";
    const std::string key = GlobalCipher::getRandomKey();
    const std::string masked = GlobalCipher::decryptString(phone, key);
    ASSERT_EQ(masked.size(), phone.size());
    for (std::size_t i = 0; i < phone.size(); ++i) {
        // Undoes the masking in reverse order, offset first and then XOR. For '3' under key '1',
        // masking gives 2 + 7 = 9; here 9 - 7 = 2, and 2 ^ '1' is '3' again. The index wraps
        // because the key is shorter than the text.
        const int undone = (static_cast<unsigned char>(masked[i]) - GlobalCipher::kMaskOffset) ^
                           static_cast<unsigned char>(key[i % key.size()]);
        EXPECT_EQ(undone, phone[i]) << i;
    }
    // An empty key has no character to repeat; the result is empty, not the unmasked text.
    EXPECT_EQ(GlobalCipher::decryptString(phone, ""), "");
}

TEST_F(DataCipher, RandomKeysAreDecimalNumbersBelow99999) {
    // The keys are random, so the test draws many and checks the form of each.
    for (int i = 0; i < 2000; ++i) {
        const std::string k = GlobalCipher::getRandomKey();
        ASSERT_GE(k.size(), 1u);
        ASSERT_LE(k.size(), 5u);
        // No leading zeros are allowed, except for the number 0 itself.
        ASSERT_TRUE(k == "0" || k.front() != '0') << k;
        ASSERT_LE(std::stoi(k), 99998);
    }
}

}  // namespace
}  // namespace quillon
