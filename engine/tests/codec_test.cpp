#include <gtest/gtest.h>

#include <string>

#include "engine/channels/standard_codec.h"

namespace quillon::engine {
namespace {

Bytes hex(const std::string& text) {
    Bytes out;
    for (std::size_t i = 0; i + 1 < text.size(); i += 3)
        out.push_back(static_cast<std::uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
    return out;
}

struct CodecCase {
    const char* name;
    EncodableValue value;
    std::string bytes;  // hex, one space between bytes
};

void PrintTo(const CodecCase& c, std::ostream* os) {
    *os << c.name;
}

class CodecRoundTrip : public ::testing::TestWithParam<CodecCase> {};

TEST_P(CodecRoundTrip, EncodesToExpectedBytesAndBack) {
    const auto& c = GetParam();
    const Bytes expected = hex(c.bytes + " ");
    EXPECT_EQ(StandardMessageCodec::encode(c.value), expected);
    auto decoded = StandardMessageCodec::decode(expected);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, c.value);
    EXPECT_EQ(StandardMessageCodec::encode(*decoded), expected);
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, CodecRoundTrip,
    ::testing::Values(
        CodecCase{"null", EncodableValue(), "00"}, CodecCase{"true", EncodableValue(true), "01"},
        CodecCase{"false", EncodableValue(false), "02"},
        CodecCase{"int32", EncodableValue(std::int32_t{1}), "03 01 00 00 00"},
        CodecCase{"int32Negative", EncodableValue(std::int32_t{-1}), "03 ff ff ff ff"},
        CodecCase{"int64", EncodableValue(std::int64_t{1} << 32), "04 00 00 00 00 01 00 00 00"},
        CodecCase{"float64Aligned", EncodableValue(1.0),
                  "06 00 00 00 00 00 00 00 00 00 00 00 00 00 f0 3f"},
        CodecCase{"string", EncodableValue("hi"), "07 02 68 69"},
        CodecCase{"stringUtf8", EncodableValue("\xe4\xb8\xad"), "07 03 e4 b8 ad"},
        CodecCase{"uint8List", EncodableValue(std::vector<std::uint8_t>{1, 2}), "08 02 01 02"},
        CodecCase{"int32ListAligned", EncodableValue(std::vector<std::int32_t>{1}),
                  "09 01 00 00 01 00 00 00"},
        CodecCase{"int64ListAligned", EncodableValue(std::vector<std::int64_t>{1}),
                  "0a 01 00 00 00 00 00 00 01 00 00 00 00 00 00 00"},
        CodecCase{"float64List", EncodableValue(std::vector<double>{0.5}),
                  "0b 01 00 00 00 00 00 00 00 00 00 00 00 00 e0 3f"},
        CodecCase{"list", EncodableValue(EncodableList{std::int32_t{1}, "a"}),
                  "0c 02 03 01 00 00 00 07 01 61"},
        CodecCase{"mapKeepsOrder",
                  EncodableValue(EncodableMap{{"b", true}, {"a", EncodableValue()}}),
                  "0d 02 07 01 62 01 07 01 61 00"},
        CodecCase{"nestedFloatAlignsToMessageStart", EncodableValue(EncodableMap{{"x", 1.5}}),
                  "0d 01 07 01 78 06 00 00 00 00 00 00 00 00 f8 3f"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(CodecSizes, UsesWiderPrefixesForLongValues) {
    struct Case {
        std::size_t length;
        std::string prefix;
    } cases[] = {{253, "07 fd"},
                 {254, "07 fe fe 00"},
                 {0xffff, "07 fe ff ff"},
                 {0x10000, "07 ff 00 00 01 00"}};
    for (const auto& c : cases) {
        const std::string text(c.length, 'a');
        const Bytes encoded = StandardMessageCodec::encode(text);
        const Bytes prefix = hex(c.prefix + " ");
        ASSERT_EQ(encoded.size(), prefix.size() + c.length) << c.length;
        EXPECT_TRUE(std::equal(prefix.begin(), prefix.end(), encoded.begin())) << c.length;
        EXPECT_EQ(StandardMessageCodec::decode(encoded), EncodableValue(text)) << c.length;
    }
}

TEST(CodecErrors, RejectsBrokenMessages) {
    const char* broken[] = {
        "03 01 00",        // truncated int32
        "07 05 61",        // string longer than the message
        "0e 00",           // unknown type
        "00 00",           // trailing bytes
        "0c 02 00",        // list shorter than its count
        "0d 01 07 01 61",  // map entry without a value
        "09 01 00",        // int32 list without padding and items
        "fe",              // reserved type byte
    };
    for (const char* b : broken)
        EXPECT_FALSE(StandardMessageCodec::decode(hex(std::string(b) + " ")).has_value()) << b;
}

TEST(CodecErrors, RejectsHostileNesting) {
    Bytes deep(200, 0x0c);
    for (std::size_t i = 1; i < deep.size(); i += 2)
        deep[i] = 0x01;
    deep.push_back(0x00);
    EXPECT_FALSE(StandardMessageCodec::decode(deep).has_value());
}

TEST(MethodCodec, EncodesCallsAndEnvelopes) {
    EXPECT_EQ(StandardMethodCodec::encodeMethodCall({"m", std::int32_t{1}}),
              hex("07 01 6d 03 01 00 00 00 "));
    EXPECT_EQ(StandardMethodCodec::encodeSuccess(true), hex("00 01 "));
    EXPECT_EQ(StandardMethodCodec::encodeError("c", "msg"), hex("01 07 01 63 07 03 6d 73 67 00 "));
    // The envelope byte counts for alignment.
    EXPECT_EQ(StandardMethodCodec::encodeSuccess(2.0),
              hex("00 06 00 00 00 00 00 00 00 00 00 00 00 00 00 40 "));
}

TEST(MethodCodec, DecodesEveryReplyKind) {
    auto ok = StandardMethodCodec::decodeEnvelope(hex("00 01 "));
    ASSERT_TRUE(ok.ok());
    EXPECT_EQ(ok.value(), EncodableValue(true));

    auto err = StandardMethodCodec::decodeEnvelope(
        StandardMethodCodec::encodeError("bad", "went wrong", std::int32_t{7}));
    ASSERT_FALSE(err.ok());
    EXPECT_EQ(err.failure().code, "bad");
    EXPECT_EQ(err.failure().message, "went wrong");
    EXPECT_EQ(err.failure().details, EncodableValue(std::int32_t{7}));

    auto missing = StandardMethodCodec::decodeEnvelope({});
    ASSERT_FALSE(missing.ok());
    EXPECT_TRUE(missing.failure().isNotImplemented());

    auto garbage = StandardMethodCodec::decodeEnvelope(hex("05 "));
    ASSERT_FALSE(garbage.ok());
    EXPECT_EQ(garbage.failure().code, "decodeError");
}

TEST(MethodCodec, DecodesCallsWithAndWithoutArguments) {
    auto call = StandardMethodCodec::decodeMethodCall(hex("07 01 6d 03 01 00 00 00 "));
    ASSERT_TRUE(call.has_value());
    EXPECT_EQ(call->method, "m");
    EXPECT_EQ(call->arguments, EncodableValue(std::int32_t{1}));
    auto bare = StandardMethodCodec::decodeMethodCall(hex("07 01 6d "));
    ASSERT_TRUE(bare.has_value());
    EXPECT_TRUE(bare->arguments.isNull());
    EXPECT_FALSE(StandardMethodCodec::decodeMethodCall(hex("03 01 00 00 00 ")).has_value());
}

}  // namespace
}  // namespace quillon::engine
