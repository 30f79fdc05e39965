#include "app/DataBase/kline/history_file.h"

#include <libdeflate.h>

#include <fmt/format.h>
#include <algorithm>
#include <array>
#include <charconv>
#include <memory>
#include <type_traits>

#include "app/PCData/global_files.h"
#include "app/PCData/log_utils.h"

namespace quillon {
namespace {

template <class T>
bool parseDecimal(std::string_view text, T& out) {
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

// The parts between the dots; none unless there are exactly `N`. A reply lists many names: no
// list is made for each.
template <std::size_t N>
std::optional<std::array<std::string_view, N>> splitAtDots(std::string_view text) {
    std::array<std::string_view, N> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i < N; ++i) {
        const auto dot = text.find('.', start);
        if ((dot == std::string_view::npos) != (i + 1 == N)) return std::nullopt;
        parts[i] = text.substr(start, dot - start);
        start = dot + 1;
    }
    return parts;
}

constexpr std::size_t kRecord = S_KLine::kWireBytes;
// A bar in memory takes the room of its record: a file's records decode in place.
static_assert(sizeof(KLine) == kRecord && std::is_trivially_copyable_v<KLine>);

// The bars of the whole records of `body` from `out` on; how many. `out` may be the body's own
// memory: each record is read whole before its bar is written, at or before its place.
std::size_t decodeRecords(std::span<const std::uint8_t> body, KLine* out, std::int64_t notBefore) {
    if (body.size() % kRecord != 0)
        LogUtils::e(fmt::format("history file: {} trailing bytes dropped", body.size() % kRecord));
    const std::size_t whole = body.size() / kRecord;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < whole; ++i) {
        const S_KLine wire = S_KLine::fromBytes(body.subspan(i * kRecord, kRecord));
        if (wire.time < notBefore || !wire.carriesBar()) continue;
        out[kept++] = KLine(wire);
    }
    return kept;
}

constexpr std::size_t kGzipFooter = 8;
constexpr std::size_t kMaxDeflateRatio = 1032;

std::uint32_t le32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
}

// The deflate stream of the gzip member at the front of `bytes` (with the member's footer and
// whatever follows it), read as libdeflate reads a member's header; none when it is no member.
std::optional<std::span<const std::uint8_t>> deflateStreamOf(std::span<const std::uint8_t> bytes) {
    constexpr std::uint8_t kHeaderCrc = 0x02, kExtra = 0x04, kName = 0x08, kComment = 0x10;
    if (bytes.size() < 10 + kGzipFooter || bytes[0] != 0x1F || bytes[1] != 0x8B || bytes[2] != 8 ||
        (bytes[3] & 0xE0) != 0)
        return std::nullopt;
    const std::uint8_t flags = bytes[3];
    std::size_t at = 10;
    const auto left = [&] { return bytes.size() - at; };
    if (flags & kExtra) {
        const std::size_t extra = std::size_t{bytes[at]} | std::size_t{bytes[at + 1]} << 8;
        at += 2;
        if (left() < extra + kGzipFooter) return std::nullopt;
        at += extra;
    }
    for (const std::uint8_t text : {kName, kComment}) {
        if (!(flags & text)) continue;
        const auto zero =
            std::find(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end(), 0);
        if (zero == bytes.end()) return std::nullopt;
        at = static_cast<std::size_t>(zero - bytes.begin()) + 1;
        if (left() < kGzipFooter) return std::nullopt;
    }
    if (flags & kHeaderCrc) {
        if (left() < 2 + kGzipFooter) return std::nullopt;
        at += 2;
    }
    return bytes.subspan(at);
}

// Inflates the gzip member at the front of `bytes` into `room(size)`, memory for at least `size`
// bytes, grown while the body does not fit; how many bytes the body has. Without `checkCrc` the
// body's size is still checked against the member's footer.
template <class Room>
std::optional<std::size_t> inflateGzip(std::span<const std::uint8_t> bytes, std::size_t maxBytes,
                                       bool checkCrc, Room room) {
    if (bytes.empty()) return std::nullopt;
    // One decompressor per thread: making one costs more than a small file's inflate.
    thread_local const std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)>
        decompressor(libdeflate_alloc_decompressor(), &libdeflate_free_decompressor);
    if (!decompressor) return std::nullopt;
    const auto stream = checkCrc ? std::optional(bytes) : deflateStreamOf(bytes);
    // The gzip trailer states the inflated size (modulo 4 GiB); believed only up to the cap.
    std::size_t size = bytes.size() * 4;
    if (bytes.size() >= 18) size = le32(bytes.data() + bytes.size() - 4);
    // Deflate expands at most about 1032 times: a trailer claiming more lies, and is not
    // given the memory it claims.
    size = std::min(size, bytes.size() * kMaxDeflateRatio);
    size = std::clamp<std::size_t>(size, 64, maxBytes);
    while (true) {
        const std::span<std::uint8_t> out = room(size);
        std::size_t consumed = 0;
        std::size_t produced = 0;
        libdeflate_result result = LIBDEFLATE_BAD_DATA;
        if (checkCrc) {
            // Bytes after the first member are ignored, as a stream inflate stops at its end.
            result = libdeflate_gzip_decompress_ex(decompressor.get(), bytes.data(), bytes.size(),
                                                   out.data(), out.size(), &consumed, &produced);
        } else if (stream) {
            result = libdeflate_deflate_decompress_ex(decompressor.get(), stream->data(),
                                                      stream->size() - kGzipFooter, out.data(),
                                                      out.size(), &consumed, &produced);
            // The footer's size, after its checksum, as the checked inflate compares it.
            if (result == LIBDEFLATE_SUCCESS &&
                le32(stream->data() + consumed + 4) != static_cast<std::uint32_t>(produced))
                result = LIBDEFLATE_BAD_DATA;
        }
        if (result == LIBDEFLATE_SUCCESS) return produced;
        if (result != LIBDEFLATE_INSUFFICIENT_SPACE) {
            LogUtils::e(fmt::format("history file: gzip error {} ({})", static_cast<int>(result),
                                    result == LIBDEFLATE_SHORT_OUTPUT ? "truncated" : "bad data"));
            return std::nullopt;
        }
        if (out.size() >= maxBytes) {
            LogUtils::e(fmt::format("history file: inflates beyond {} bytes", maxBytes));
            return std::nullopt;
        }
        // The trailer understated the size.
        size = std::min(out.size() * 2, maxBytes);
    }
}

// RFC 3986 unreserved characters stay, every other byte becomes %XX.
void appendPercentEncoded(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') ||
            u == '-' || u == '.' || u == '_' || u == '~') {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(kHex[u >> 4]);
            out.push_back(kHex[u & 0xF]);
        }
    }
}

}  // namespace

std::optional<HistoryFile> HistoryFile::fromListedName(std::string_view name,
                                                       std::string strCodeMarket) {
    const auto parts = splitAtDots<5>(name);
    if (!parts) return std::nullopt;
    HistoryFile file;
    file.strFileName = std::string((*parts)[0]);
    if (!parseDecimal((*parts)[1], file.iVersion) || !parseDecimal((*parts)[2], file.iBeginTime) ||
        !parseDecimal((*parts)[3], file.iEndTime) || !parseDecimal((*parts)[4], file.iTag))
        return std::nullopt;
    file.strCodeMarket = std::move(strCodeMarket);
    return file;
}

void HistoryFile::initUrl(std::string_view ossBase, std::string_view codeMarket, int quoteType) {
    // A reply lists many files: the names are appended rather than formatted.
    const auto appendNumber = [](std::string& out, auto number) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
        out.append(digits, end);
    };
    strUrl.clear();
    strUrl.reserve(ossBase.size() + 3 * (codeMarket.size() + strFileName.size()) + 16);
    strUrl.append(ossBase);
    // The configured base normally ends in "/"; one is added when it does not.
    if (ossBase.empty() || ossBase.back() != '/') strUrl.push_back('/');
    appendPercentEncoded(strUrl, codeMarket);
    strUrl.push_back('/');
    appendNumber(strUrl, quoteType);
    strUrl.push_back('/');
    appendPercentEncoded(strUrl, strFileName);
    strLocalName.assign(strFileName).push_back('.');
    appendNumber(strLocalName, iVersion);
    iQuoteType = quoteType;
}

std::optional<std::vector<std::uint8_t>> HistoryFiles::gunzip(std::span<const std::uint8_t> bytes,
                                                              std::size_t maxBytes) {
    std::vector<std::uint8_t> out;
    const auto produced = inflateGzip(bytes, maxBytes, true, [&](std::size_t size) {
        out.resize(size);
        return std::span(out).first(std::min(out.size(), maxBytes));
    });
    if (!produced) return std::nullopt;
    out.resize(*produced);
    return out;
}

std::vector<KLine> HistoryFiles::decodeBars(std::span<const std::uint8_t> body,
                                            std::int64_t notBefore) {
    std::vector<KLine> bars(body.size() / kRecord);
    bars.resize(decodeRecords(body, bars.data(), notBefore));
    return bars;
}

std::optional<std::vector<KLine>> HistoryFiles::inflateBars(std::span<const std::uint8_t> bytes,
                                                            std::int64_t notBefore, bool checkCrc) {
    std::vector<KLine> bars;
    const auto bytesOf = [&] {
        return std::span(reinterpret_cast<std::uint8_t*>(bars.data()), bars.size() * kRecord);
    };
    const auto produced = inflateGzip(bytes, kMaxInflatedBytes, checkCrc, [&](std::size_t size) {
        bars.resize((size + kRecord - 1) / kRecord);
        return bytesOf().first(std::min(bars.size() * kRecord, kMaxInflatedBytes));
    });
    if (!produced || *produced == 0) return std::nullopt;
    bars.resize(decodeRecords(bytesOf().first(*produced), bars.data(), notBefore));
    return bars;
}

std::optional<std::string> HistoryFiles::getCachePath(std::string_view codeMarket, int quoteType,
                                                      std::string_view localName) {
    const auto folder = getCacheFolder(codeMarket, quoteType);
    return folder ? cacheNameIn(*folder, localName) : std::nullopt;
}

std::optional<std::string> HistoryFiles::getCacheFolder(std::string_view codeMarket,
                                                        int quoteType) {
    if (!GlobalFiles::isPlainName(codeMarket)) {
        LogUtils::e(fmt::format("history file: refused cache folder {}", codeMarket));
        return std::nullopt;
    }
    return fmt::format("history/{}/{}", codeMarket, quoteType);
}

std::optional<std::string> HistoryFiles::cacheNameIn(std::string_view folder,
                                                     std::string_view localName) {
    if (!GlobalFiles::isPlainName(localName)) {
        LogUtils::e(fmt::format("history file: refused cache name {}/{}", folder, localName));
        return std::nullopt;
    }
    std::string path;
    path.reserve(folder.size() + 1 + localName.size());
    path.append(folder).append("/").append(localName);
    return path;
}

std::string HistoryFiles::percentEncode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    appendPercentEncoded(out, text);
    return out;
}

std::optional<std::string> HistoryFiles::yearBackKey(std::string_view codeMarket,
                                                     std::string_view market, bool czc) {
    const std::string_view code = codeMarket.substr(0, codeMarket.find('.'));
    const auto digit =
        std::find_if(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (digit == code.end()) return std::nullopt;
    const std::size_t at = static_cast<std::size_t>(digit - code.begin());
    const std::size_t width = czc ? 1 : 2;
    if (code.size() != at + width + 2) return std::nullopt;
    int year = 0;
    if (!parseDecimal(code.substr(at, width), year)) return std::nullopt;
    // "00" goes back to "99" and "0" to "9": the year keeps its width.
    const int modulus = czc ? 10 : 100;
    const int back = (year + modulus - 1) % modulus;
    return fmt::format("{}{:0{}}{}.{}", code.substr(0, at), back, width, code.substr(at + width),
                       market);
}

}  // namespace quillon
