#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <vector>

#include "sandbox/services/http/http_services.h"
#include "sandbox/services/pictures/picture_service.h"
#include "sandbox/services/pictures/png.h"

namespace quillon::sandbox {
namespace {

std::uint32_t big32(const std::string& s, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(s[at])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 2])) << 8 |
           static_cast<unsigned char>(s[at + 3]);
}

// The rows a PNG of this encoder holds, inflated from its one IDAT chunk.
std::string rowsOf(const std::string& png) {
    const std::size_t idat = 8 + 25;
    const std::uint32_t length = big32(png, idat);
    std::string out(1 << 20, '\0');
    uLongf size = out.size();
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                   reinterpret_cast<const Bytef*>(png.data() + idat + 8), length) != Z_OK)
        return {};
    out.resize(size);
    return out;
}

TEST(PictureService, EncodesRgbRowsAsAPngFile) {
    const Rgb pixels[] = {{0xFF, 0, 0}, {0, 0, 0xFF}};
    const std::string png = encodePng(1, 2, pixels);
    // Signature and header chunk, byte for byte.
    const std::vector<std::uint8_t> head = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00,
                                            0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
                                            0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x08, 0x02, 0x00,
                                            0x00, 0x00, 0x16, 0xE3, 0x21, 0x70, 0x00, 0x00, 0x00};
    ASSERT_GT(png.size(), head.size() + 12);
    EXPECT_EQ(std::vector<std::uint8_t>(png.begin(), png.begin() + head.size()), head);
    EXPECT_EQ(png.substr(37, 4), "IDAT");
    EXPECT_EQ(rowsOf(png), std::string("\x00\xFF\x00\x00\x00\x00\x00\xFF", 8));
    const std::vector<std::uint8_t> end = {0x00, 0x00, 0x00, 0x00, 0x49, 0x45,
                                           0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    EXPECT_EQ(std::vector<std::uint8_t>(png.end() - 12, png.end()), end);
    // A size that does not match the pixels gives nothing.
    EXPECT_TRUE(encodePng(2, 2, pixels).empty());
    EXPECT_TRUE(encodePng(0, 0, {}).empty());
}

TEST(PictureService, ServesFlagsQrCodesAndNewsPicturesDrawnFromTheirNames) {
    HttpServices http;
    PictureService pictures;
    pictures.mount(http.server());
    ASSERT_TRUE(http.start());
    httplib::Client client("127.0.0.1", http.port());
    struct Case {
        const char* path;
        std::string expected;
        std::uint32_t width;
    };
    const Case cases[] = {
        {"/assets/img/commons/flag/%E7%BE%8E%E5%9B%BD.png", PictureService::flagPng("美国"), 30},
        {"/assets/img/commons/flag/%E4%B8%AD%E5%9B%BD.png", PictureService::flagPng("中国"), 30},
        {"/pictures/qr/Customer05.png", PictureService::qrPng("Customer05"), 132},
        {"/pictures/news/3.png", PictureService::newsPng(3), 240},
    };
    for (const Case& c : cases) {
        const auto reply = client.Get(c.path);
        ASSERT_TRUE(reply) << c.path;
        EXPECT_EQ(reply->status, 200) << c.path;
        EXPECT_EQ(reply->get_header_value("Content-Type"), "image/png");
        EXPECT_EQ(reply->body, c.expected) << c.path;
        EXPECT_EQ(big32(reply->body, 16), c.width) << c.path;
    }
    EXPECT_NE(PictureService::flagPng("美国"), PictureService::flagPng("中国"));
    EXPECT_EQ(pictures.served("/assets/img/commons/flag/美国.png"), 1);
    // A name outside the picture sets is not served.
    for (const char* path : {"/pictures/qr/../x.png", "/pictures/news/x.png", "/pictures/a.png"}) {
        const auto reply = client.Get(path);
        ASSERT_TRUE(reply) << path;
        EXPECT_EQ(reply->status, 404) << path;
    }
    const auto keys = pictures.configOverride(http.baseUrl());
    EXPECT_EQ(keys["FlagImageHost"], http.baseUrl() + "/");
    EXPECT_EQ(keys["WechatQrCode"], http.baseUrl() + "/pictures/qr/Customer05.png");
}

}  // namespace
}  // namespace quillon::sandbox
