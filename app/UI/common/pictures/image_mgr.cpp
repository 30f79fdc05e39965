/*
 * Loads picture packs into a map of names and serves raw bytes or decoded pixmaps from it. A load
 * reads the file into one buffer, parses it and stores spans into that buffer under their names.
 * Lookups go through getFile, and pixmap puts a cache of decoded pictures on top, which every new
 * pack empties. No buffer is removed here, so spans handed out stay valid as long as the state
 * lives. Until a pack is loaded, lookups find nothing.
 */
#include "app/UI/common/pictures/image_mgr.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <deque>
#include <string>
#include <unordered_map>

#include <fmt/format.h>

#include "app/PCData/log_utils.h"
#include "app/PCData/start_timing.h"
#include "app/UI/common/pictures/image_pack.h"
#include "engine/core/singleton.h"

namespace quillon {
namespace {

// is_transparent, together with std::equal_to<> in the map, lets find take a string_view without
// building a std::string for each lookup.
struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
        return std::hash<std::string_view>{}(text);
    }
};

// The window's own copy of the pack: loaded buffers, the name map and decoded
// pictures.
struct ImagePackState : engine::Singleton<ImagePackState> {
    // A deque: entries are views into these buffers, which must never move.
    std::deque<std::vector<std::uint8_t>> buffers;
    std::unordered_map<std::string, ExtenFileInfo, StringHash, std::equal_to<>> mapPic;
    QHash<QString, QPixmap> pixmaps;
};

ImagePackState& state() {
    return ImagePackState::GetInstance();
}

QString latin1(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QString ImageMgr::loadFromBytes(std::vector<std::uint8_t> bytes) {
    ImagePackState& s = state();
    // The bytes have to be in the deque before parsing, since the parsed spans point into the
    // buffer they are given.
    s.buffers.push_back(std::move(bytes));
    image_pack::Parsed parsed = image_pack::parse(s.buffers.back());
    // A later entry of the same name replaces the earlier one.
    for (auto& entry : parsed.entries) {
        s.mapPic.insert_or_assign(
            std::move(entry.name),
            ExtenFileInfo{static_cast<std::int32_t>(entry.data.size()), entry.data});
    }
    // A cached picture may belong to a name just replaced, or be the fallback stored under a name
    // that this pack now supplies.
    s.pixmaps.clear();
    return QString::fromStdString(parsed.error);
}

void ImageMgr::load(std::function<void(bool ok)> done) {
    loadFile(packPath(), std::move(done));
}

void ImageMgr::loadFile(const QString& path, std::function<void(bool ok)> done) {
    const auto loading = StartTiming::Clock::now();
    QFile file(path);
    bool ok = false;
    if (!file.open(QIODevice::ReadOnly)) {
        LogUtils::e(fmt::format("ImageMgr: cannot open {}: {}", path.toStdString(),
                                file.errorString().toStdString()));
    } else {
        // Read straight into the buffer the pack keeps, not through a copy.
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::max<qint64>(0, file.size())));
        const qint64 read = bytes.empty() ? 0
                                          : file.read(reinterpret_cast<char*>(bytes.data()),
                                                      static_cast<qint64>(bytes.size()));
        // Drops the tail when fewer bytes came than the size promised. A failed read (-1) or an
        // empty file leaves no bytes at all, and parse then fails on the count, so ok stays false.
        bytes.resize(static_cast<std::size_t>(std::max<qint64>(0, read)));
        const QString error = loadFromBytes(std::move(bytes));
        ok = error.isEmpty();
        // A pack without the fallback picture still counts as loaded; the lack is only logged.
        if (!ok) {
            LogUtils::e(fmt::format("ImageMgr: {}: {}", path.toStdString(), error.toStdString()));
        } else if (!isContain(kFallbackName)) {
            LogUtils::e(fmt::format("ImageMgr: {} lacks {}", path.toStdString(), kFallbackName));
        }
    }
    StartTiming::part("image-pack", loading);
    if (done) done(ok);
}

// The result does not tell the fallback from the picture asked for; a caller that needs to know
// asks isContain first, as MyImage::asset does.
std::span<const std::uint8_t> ImageMgr::getFile(std::string_view name) {
    const ImagePackState& s = state();
    if (auto it = s.mapPic.find(name); it != s.mapPic.end()) return it->second.fileData;
    if (auto it = s.mapPic.find(kFallbackName); it != s.mapPic.end()) return it->second.fileData;
    LogUtils::e(fmt::format("ImageMgr: no picture {} and no fallback", name));
    return {};
}

bool ImageMgr::isContain(std::string_view name) {
    const ImagePackState& s = state();
    return s.mapPic.find(name) != s.mapPic.end();
}

int ImageMgr::count() {
    return static_cast<int>(state().mapPic.size());
}

QPixmap ImageMgr::pixmap(std::string_view name) {
    ImagePackState& s = state();
    const QString key = latin1(name);
    if (auto it = s.pixmaps.constFind(key); it != s.pixmaps.constEnd()) return *it;
    const auto bytes = getFile(name);
    QPixmap picture;
    if (!bytes.empty() && !picture.loadFromData(bytes.data(), static_cast<uint>(bytes.size())))
        LogUtils::e(fmt::format("ImageMgr: {} does not decode", name));
    // Null pictures are cached too, so bad bytes are decoded and logged once until the next pack
    // clears the cache. An absent name keeps the fallback picture under its own key.
    s.pixmaps.insert(key, picture);
    return picture;
}

QString ImageMgr::packPath() {
    // applicationDirPath needs an application object; without one the choice goes straight to the
    // path below, which is returned unchecked and left for loadFile to report if it does not open.
    if (QCoreApplication::instance() != nullptr) {
        const QString beside =
            QCoreApplication::applicationDirPath() + QStringLiteral("/") + latin1(kAssetName);
        if (QFileInfo::exists(beside)) return beside;
    }
#ifdef QUILLON_RES_PACK
    return QStringLiteral(QUILLON_RES_PACK);
#else
    return latin1(kAssetName);
#endif
}

}  // namespace quillon
