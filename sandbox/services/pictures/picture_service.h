#pragma once

#include <map>
#include <mutex>
#include <string>

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace quillon::sandbox {

// The picture host: country flags below "/assets/img/commons/flag/<country>.png", the QR codes
// of the contact and download addresses below "/pictures/qr/<name>.png" and news pictures
// below "/pictures/news/<n>.png". Every picture is a small PNG drawn from its name, so the same
// name always gives the same bytes and two names look different.
class PictureService {
  public:
    static constexpr const char* kFlagPath = "/assets/img/commons/flag/";
    static constexpr const char* kQrPath = "/pictures/qr/";
    static constexpr const char* kNewsPath = "/pictures/news/";

    void mount(httplib::Server& server);
    // {"FlagImageHost": base + "/"} and the QR-code addresses of the configuration.
    nlohmann::ordered_json configOverride(const std::string& base) const;

    // 30 × 20: three bands in colours of the name.
    static std::string flagPng(const std::string& country);
    // 29 × 29 modules of 4 pixels: the three finder squares and a pattern of the name.
    static std::string qrPng(const std::string& name);
    // 240 × 164: a colour of the number fading to white at the bottom.
    static std::string newsPng(int number);

    // How often a path was served.
    int served(const std::string& path) const;

  private:
    void count(const std::string& path);
    mutable std::mutex mutex_;
    std::map<std::string, int> served_;
};

}  // namespace quillon::sandbox
