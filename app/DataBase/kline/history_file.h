#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/DataBase/kline/kline.h"

namespace quillon {

// One file a history reply listed: "name.version.begin.end.tag".
struct HistoryFile {
    // The five parts of a listed name; none unless there are exactly five, the last four
    // decimal integers.
    static std::optional<HistoryFile> fromListedName(std::string_view name,
                                                     std::string strCodeMarket);

    // Address below `ossBase` (the store's base address) and the cache name; the key and the
    // file name are percent-encoded in the address.
    void initUrl(std::string_view ossBase, std::string_view codeMarket, int quoteType);

    std::string strFileName;
    int iVersion = 0;
    std::int64_t iBeginTime = 0;
    std::int64_t iEndTime = 0;
    int iTag = 0;
    int iTryCount = 0;
    bool bDownloaded = false;
    // Every try ended without a usable file; a retry starts the tries over.
    bool bFailed = false;
    std::string strUrl;
    std::string strLocalName;
    // Its cache name (full path): the pack beside it holds the file, and a copy kept before
    // packs stands there. Empty when it has no cache name.
    std::string strCachePath;
    std::string strCodeMarket;
    // The base period index the file was listed for.
    int iQuoteType = 0;
};

// The history-file store's codec and names, without a chart.
struct HistoryFiles {
    // A download is tried at most this often.
    static constexpr int kMaxTries = 2;
    // No store file comes near this (about 1.4 million bars); a bigger body is refused rather
    // than inflated without end.
    static constexpr std::size_t kMaxInflatedBytes = std::size_t{64} << 20;
    // The request time that stands for the newest files.
    static constexpr std::int64_t kLatestTime = 3140000000;

    // The inflated gzip body; none when the stream is damaged, cut short or larger than
    // `maxBytes`.
    static std::optional<std::vector<std::uint8_t>> gunzip(
        std::span<const std::uint8_t> bytes, std::size_t maxBytes = kMaxInflatedBytes);
    // The bars of an inflated body, whole 48-byte records only (a trailing part is dropped and
    // logged); bars before `notBefore`, and records that carry no bar, are left out.
    static std::vector<KLine> decodeBars(std::span<const std::uint8_t> body,
                                         std::int64_t notBefore = 0);
    // The same from the gzip body itself, inflated into the bars' own memory and decoded there;
    // none when gunzip would give none or an empty body. `checkCrc` false skips the gzip
    // checksum, for bytes whose own checksum has just passed (a cache pack's record).
    static std::optional<std::vector<KLine>> inflateBars(std::span<const std::uint8_t> bytes,
                                                         std::int64_t notBefore = 0,
                                                         bool checkCrc = true);
    // "history/<code key>/<period index>/<local name>"; none (logged) when a part could leave
    // its folder. The store names the files of each period alike ("k1" of 5 minutes and "k1"
    // of days), so the period keeps them apart.
    static std::optional<std::string> getCachePath(std::string_view codeMarket, int quoteType,
                                                   std::string_view localName);
    // The two halves of it: "history/<code key>/<period index>", and a local name in a folder
    // (the folder, "/", the name); none (logged) when the part could leave its folder.
    static std::optional<std::string> getCacheFolder(std::string_view codeMarket, int quoteType);
    static std::optional<std::string> cacheNameIn(std::string_view folder,
                                                  std::string_view localName);
    // RFC 3986 unreserved characters stay, every other byte becomes %XX.
    static std::string percentEncode(std::string_view text);
    // The same domestic futures contract one year earlier, on `market` ("rb2405.SHF" ->
    // "rb2305.SHF", "SR005.CZC" -> "SR905.CZC", "rb0005.SHF" -> "rb9905.SHF"): the year keeps
    // its width (one digit on CZC, else two). None when the code has no such year followed by
    // exactly two month characters.
    static std::optional<std::string> yearBackKey(std::string_view codeMarket,
                                                  std::string_view market, bool czc);
};

}  // namespace quillon
