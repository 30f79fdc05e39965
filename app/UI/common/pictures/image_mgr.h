#pragma once

#include <QPixmap>
#include <QString>

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace quillon {

// One picture of the image pack: its bytes stay a view into the loaded pack.
struct ExtenFileInfo {
    std::int32_t length = 0;
    std::span<const std::uint8_t> fileData;
};

// Every picture of the application by its relative name under "img/", read from
// the image pack "res/res.ext". A static facade over the current window's own
// copy of the pack.
class ImageMgr {
  public:
    // What every lookup of an absent name falls back to; a valid pack holds it.
    static constexpr std::string_view kFallbackName = "img/close_02.png";
    static constexpr std::string_view kAssetName = "res/res.ext";

    // Reads the pack of this build into the window's map; done(false) once the
    // error has been logged. Completes before it returns.
    static void load(std::function<void(bool ok)> done);
    // As load, from another pack file.
    static void loadFile(const QString& path, std::function<void(bool ok)> done);
    // Adds the entries of pack bytes; those read before an error stay. Returns
    // the error text, empty on success. The bytes are kept for the life of the
    // window.
    static QString loadFromBytes(std::vector<std::uint8_t> bytes);

    // The bytes of `name`, else those of the fallback; empty (and logged) when
    // both are absent.
    static std::span<const std::uint8_t> getFile(std::string_view name);
    static bool isContain(std::string_view name);
    // Decoded getFile(name), cached per window; a null pixmap when the bytes do
    // not decode.
    static QPixmap pixmap(std::string_view name);
    // Number of names held by the window's map.
    static int count();

    // Where load() looks: "res/res.ext" next to the executable, else the pack of
    // this build.
    static QString packPath();
};

}  // namespace quillon
