#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quillon {

// One record of a cache pack: this header, the history file's local name, then its bytes as
// downloaded. Little-endian; the checksum is the CRC-32 of the two lengths, the name and the
// bytes, so that a record cut short or damaged anywhere fails it.
struct HistoryPackRecord {
    static constexpr std::size_t kHeaderBytes = 16;
    // "QHP" and the layout's version.
    static constexpr std::array<std::uint8_t, 4> kMagic{'Q', 'H', 'P', 1};
    // Local names are short plain names; a longer one is a damaged length.
    static constexpr std::uint32_t kMaxName = 255;
    // Well above any store file: a larger length is a damaged one.
    static constexpr std::uint32_t kMaxBody = std::uint32_t{256} << 20;

    std::uint32_t nameBytes = 0;
    std::uint32_t bodyBytes = 0;
    std::uint32_t checksum = 0;

    std::size_t recordBytes() const { return kHeaderBytes + nameBytes + bodyBytes; }
    // The header of a record holding `name` and `body`.
    static HistoryPackRecord of(std::string_view name, std::span<const std::uint8_t> body);
    void toBytes(std::span<std::uint8_t, kHeaderBytes> out) const;
    // None when the magic is not ours or a length is out of range.
    static std::optional<HistoryPackRecord> fromBytes(std::span<const std::uint8_t> header);
    // Whether the name and body after this header are the ones it was made for.
    bool holds(std::string_view name, std::span<const std::uint8_t> body) const;
};

// The cache copies of one folder (an instrument's period) in one append-only pack, so that
// keeping a download costs the file system no new file. A later record of a name supersedes
// the earlier; a scan stops at the first record cut short or failing its checksum, and the next
// append cuts the pack there. Appends hold an exclusive flock on the pack, so that two windows
// or two terminals never interleave; each re-reads the part of the pack that grew under it.
// When superseded records pass half the pack it is rewritten beside itself and renamed over.
// One per decoding worker; its runners share it.
class HistoryPacks {
  public:
    static constexpr const char* kPackName = "history.pack";
    struct Copy {
        std::string name;
        std::vector<std::uint8_t> bytes;
        // Its record's header when made beforehand, while the bytes were at hand; made on
        // append otherwise, or when its lengths are not this name's and these bytes'.
        std::optional<HistoryPackRecord> record;
    };

    HistoryPacks();
    ~HistoryPacks();
    HistoryPacks(const HistoryPacks&) = delete;
    HistoryPacks& operator=(const HistoryPacks&) = delete;

    // The bytes last kept under `name` in the pack of `folder` (a full path); none when the pack
    // holds no whole record of it.
    std::optional<std::vector<std::uint8_t>> read(const std::string& folder, std::string_view name);
    // Appends the copies in one write, the folder made when missing; false (logged) when the
    // pack cannot be written.
    bool append(const std::string& folder, std::span<const Copy> copies);

  private:
    struct Pack;
    // Where a record lies in its pack.
    struct Entry {
        std::uint64_t offset = 0;
        std::uint64_t bytes = 0;
    };
    // Packs kept open for reading at most: a window that shows many instruments holds no
    // descriptor for each.
    static constexpr std::size_t kOpenPacks = 8;

    std::shared_ptr<Pack> packOf(const std::string& folder);
    static std::optional<std::vector<std::uint8_t>> readRecord(int fd, const Entry& entry,
                                                               std::string_view name);
    // The pack was opened for reading; the one opened longest ago closes beyond kOpenPacks.
    void keepOpen(const std::shared_ptr<Pack>& pack);

    std::mutex mutex_;
    std::unordered_map<std::string, std::shared_ptr<Pack>> packs_;
    std::vector<std::weak_ptr<Pack>> open_;
};

// A history file's cache copy of the kind kept before packs, one file per history file: empty
// when it is missing or no regular file.
std::vector<std::uint8_t> readLooseCopy(const std::string& path);

}  // namespace quillon
