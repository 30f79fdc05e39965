#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/PCData/NetModule/msg_packet.h"

namespace quillon {

class StockInfo;

// The contents of "favorite-upload" that follow the kind byte.
enum class FavoritesUploadKind : int { watchList = 1, groupList = 6, groupContents = 7 };

// The watch list's way to the user-data service. The HTTP requests live above the stores; the
// message layer installs them. An empty member means this window cannot reach the service.
struct FavoritesRequests {
    using Callback = std::function<void()>;

    // "favorite-add" with the value bytes of the entry (its int32 sort value).
    std::function<void(const std::string& strCodeMarket, std::span<const std::uint8_t> value)> add;
    std::function<void(const std::string& strCodeMarket)> remove;
    // "favorite-upload": failure runs on a refusal or a transport failure, success on acceptance.
    std::function<void(int kind, MsgPacket& content, Callback failure, Callback success)> upload;
    // "all-download" of the server copy.
    std::function<void()> download;
};

// The records of the three upload kinds and the stored values that a download hands back:
// little-endian numbers; code keys one byte per character; group names as their UTF-8 bytes.
namespace favorites_sync {

// The sort value of the top entry of a whole-list upload; each following entry has one less.
inline constexpr std::int32_t kTopSortValue = 65000;

using Group = std::pair<std::string, std::vector<StockInfo*>>;
// Per group name, code keys of the server copy that this catalogue does not know.
using KeptCodes = std::map<std::string, std::vector<std::string>>;

// Kind 1: uint32 N, then per instrument text16 code key, int32 4, int32 sort value. The sort values
// are written into the instruments as the content is built. `keptCodes` (entries of the server
// copy this catalogue does not know) follow the instruments, so the upload keeps them.
MsgPacket watchListContent(std::span<StockInfo* const> stocks,
                           std::span<const std::string> keptCodes = {});
// Kind 1 of the code keys alone, top first; no instrument is touched.
MsgPacket watchListContentOfCodes(std::span<const std::string> codes);
// Kind 6: uint32 N, then per name text16 UTF-8 name, int32 4, int32 position from 0.
MsgPacket groupListContent(std::span<const std::string> names);
// Kind 7: uint32 count of the groups that hold an instrument, then per such group text16 name,
// int32 V and V value bytes (int32 M, M times text8 code key). A group's `kept` codes follow its
// instruments, so the upload keeps them. Groups left without a code are left out.
MsgPacket groupContentsContent(std::span<const Group> groups, const KeptCodes& kept = {});

// The length of the download part that holds the records of `content` (any upload kind: uint32
// N, then per record text16 key, int32 V and V bytes) as a JSON object of one character per byte:
// an upper bound, every byte above 0x7F or below 0x20, a quote and a backslash counted as the six
// characters of its escape. None when the content does not read.
std::optional<std::size_t> downloadPartSize(std::span<const std::uint8_t> content);
// The download text around its three parts: {"1":…,"6":…,"7":…}.
inline constexpr std::size_t kDownloadFrameSize = 16;

// The value bytes of a sort value or a position.
std::array<std::uint8_t, 4> int32Value(std::int32_t value);

// The download's texts are JSON strings whose characters each stand for one byte; none when a
// character lies above 0xFF. `text` is the string as the JSON reader gives it (UTF-8).
std::optional<std::string> bytesOfCharacters(std::string_view text);
// The int32 of a four-byte value; none for any other length.
std::optional<std::int32_t> int32OfValue(std::string_view bytes);
// A group's value: int32 M, then M times text8 code key. Whatever a short value holds before it
// ends is returned with `complete` false.
struct CodeList {
    std::vector<std::string> codes;
    bool complete = true;
};
CodeList codeListOfValue(std::string_view bytes);

}  // namespace favorites_sync
}  // namespace quillon
