#include "sandbox/services/pictures/picture_service.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "sandbox/services/pictures/png.h"

namespace quillon::sandbox {
namespace {

constexpr const char* kPng = "image/png";

// FNV-1a: a stable number of a name, the same on every run.
std::uint32_t hashOf(const std::string& text) {
    std::uint32_t h = 2166136261u;
    for (const unsigned char c : text) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

// A strong colour (never a grey) of a number.
Rgb colourOf(std::uint32_t n) {
    static constexpr std::array<Rgb, 8> kColours{{{0xD6, 0x2A, 0x2A},
                                                  {0x1F, 0x4E, 0xA8},
                                                  {0x2E, 0x9E, 0x4F},
                                                  {0xF2, 0xC2, 0x1B},
                                                  {0xE8, 0x6A, 0x10},
                                                  {0x7B, 0x2F, 0xA8},
                                                  {0x13, 0x9C, 0xB0},
                                                  {0xFF, 0xFF, 0xFF}}};
    return kColours[n % kColours.size()];
}

}  // namespace

std::string PictureService::flagPng(const std::string& country) {
    constexpr int kW = 30, kH = 20;
    const std::uint32_t h = hashOf(country);
    Rgb bands[3] = {colourOf(h), colourOf(h >> 3), colourOf(h >> 6)};
    if (bands[1] == bands[0]) bands[1] = colourOf((h >> 3) + 1);
    if (bands[2] == bands[1]) bands[2] = colourOf((h >> 6) + 1);
    // Vertical bands for some names, horizontal for others.
    const bool vertical = (h >> 9) & 1;
    std::vector<Rgb> pixels;
    pixels.reserve(kW * kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            pixels.push_back(bands[vertical ? x * 3 / kW : y * 3 / kH]);
    return encodePng(kW, kH, pixels);
}

std::string PictureService::qrPng(const std::string& name) {
    constexpr int kModules = 29, kModule = 4, kQuiet = 2;
    constexpr int kSide = (kModules + 2 * kQuiet) * kModule;
    const auto finder = [](int x, int y) -> std::optional<bool> {
        for (const auto& [fx, fy] : {std::pair{0, 0}, {kModules - 7, 0}, {0, kModules - 7}}) {
            const int dx = x - fx, dy = y - fy;
            if (dx < -1 || dy < -1 || dx > 7 || dy > 7) continue;
            if (dx == -1 || dy == -1 || dx == 7 || dy == 7) return false;
            const int ring = std::min({dx, dy, 6 - dx, 6 - dy});
            return ring != 1;
        }
        return std::nullopt;
    };
    std::uint32_t seed = hashOf(name);
    std::vector<bool> dark(kModules * kModules);
    for (int y = 0; y < kModules; ++y) {
        for (int x = 0; x < kModules; ++x) {
            seed = seed * 1664525u + 1013904223u;
            dark[y * kModules + x] = finder(x, y).value_or((seed >> 16) & 1);
        }
    }
    std::vector<Rgb> pixels;
    pixels.reserve(kSide * kSide);
    const Rgb black{0x10, 0x10, 0x10}, white{0xFF, 0xFF, 0xFF};
    for (int py = 0; py < kSide; ++py) {
        for (int px = 0; px < kSide; ++px) {
            const int x = px / kModule - kQuiet, y = py / kModule - kQuiet;
            const bool inside = x >= 0 && y >= 0 && x < kModules && y < kModules;
            pixels.push_back(inside && dark[y * kModules + x] ? black : white);
        }
    }
    return encodePng(kSide, kSide, pixels);
}

std::string PictureService::newsPng(int number) {
    constexpr int kW = 240, kH = 164;
    const Rgb top = colourOf(static_cast<std::uint32_t>(number));
    const Rgb base = top == Rgb{0xFF, 0xFF, 0xFF} ? Rgb{0x1F, 0x4E, 0xA8} : top;
    std::vector<Rgb> pixels;
    pixels.reserve(kW * kH);
    for (int y = 0; y < kH; ++y) {
        const auto mix = [&](std::uint8_t c) {
            return static_cast<std::uint8_t>(c + (255 - c) * y / (2 * kH));
        };
        for (int x = 0; x < kW; ++x)
            pixels.push_back({mix(base.r), mix(base.g), mix(base.b)});
    }
    return encodePng(kW, kH, pixels);
}

void PictureService::mount(httplib::Server& server) {
    // The path arrives decoded, so a Chinese country name matches as it is.
    const auto serve = [this](std::string (*draw)(const std::string&)) {
        return [this, draw](const httplib::Request& request, httplib::Response& response) {
            count(request.path);
            response.set_content(draw(request.matches[1].str()), kPng);
        };
    };
    server.Get(std::string(kFlagPath) + R"((.+)\.png)", serve(&PictureService::flagPng));
    server.Get(std::string(kQrPath) + R"(([A-Za-z0-9_]+)\.png)", serve(&PictureService::qrPng));
    server.Get(std::string(kNewsPath) + R"((\d{1,6})\.png)",
               [this](const httplib::Request& request, httplib::Response& response) {
                   count(request.path);
                   response.set_content(newsPng(std::stoi(request.matches[1].str())), kPng);
               });
}

nlohmann::ordered_json PictureService::configOverride(const std::string& base) const {
    const std::string qr = base + kQrPath;
    return {{"FlagImageHost", base + "/"},
            {"HomeQrcode", qr + "homePage.png"},
            {"WechatQrCode", qr + "Customer05.png"},
            {"downloadApp", qr + "qlc_download.png"}};
}

int PictureService::served(const std::string& path) const {
    std::lock_guard lock(mutex_);
    const auto it = served_.find(path);
    return it == served_.end() ? 0 : it->second;
}

void PictureService::count(const std::string& path) {
    std::lock_guard lock(mutex_);
    ++served_[path];
}

}  // namespace quillon::sandbox
