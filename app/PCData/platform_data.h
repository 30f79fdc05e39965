#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/async/future.h"
#include "engine/async/result.h"

namespace quillon {

// Base conversion by repeated division, most significant digit first. The bases are the
// sizes of the two alphabets.
class AnyBaseConverter {
  public:
    AnyBaseConverter(std::string srcAlphabet, std::string dstAlphabet);

    // Fails, quoting the whole input, when a character lies outside the source alphabet.
    engine::Result<std::string> convert(std::string_view number) const;
    bool isValid(std::string_view number) const;

  private:
    std::string srcAlphabet_;
    std::string dstAlphabet_;
};

// The short random identifier of a desktop installation: a version-4 UUID in base 58.
struct ShortUuid {
    static constexpr const char* kHexAlphabet = "0123456789abcdef";
    // The Flickr alphabet: no 0, l, I or O.
    static constexpr const char* kFlickrBase58 =
        "123456789abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ";
    // At most 22 characters; not padded.
    static std::string shortv4();
};

// Which system the application runs on, in the forms requests, logs and screens need, and
// the device and installation identifiers. One set per window, read once at start.
class PlatformData {
  public:
    // What a mobile device-information service tells about the device.
    struct DeviceInfo {
        std::string model;
        std::string brand;
        std::string osVersion;
        std::string uuid;
    };

    // Completes once the identifiers are set; GlobalStartup::Init starts it without waiting.
    static engine::Future<engine::Unit> Init();

    static int GetPlatformType();
    static std::string GetPlatformString();
    static std::string GetLogPlatformString();
    // Desktop systems (Linux included) and mobile systems.
    static bool isPC();
    static bool isApp();

    static const std::string& strModel();
    static const std::string& strBrand();
    static const std::string& strOSVersion();
    static const std::string& strUUID();
    static const std::string& strLocalUUID();
};

// The device-information service of Android and iOS; without one, PlatformData::Init fails
// there and the identifiers keep their start values.
class DeviceInfoSource {
  public:
    static constexpr const char* kPortName = "DeviceInfoSource";
    virtual ~DeviceInfoSource() = default;
    virtual engine::Future<PlatformData::DeviceInfo> deviceInfo() = 0;
};

}  // namespace quillon
