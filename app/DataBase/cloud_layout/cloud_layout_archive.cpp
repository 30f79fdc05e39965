/*
 * Converts a cloud layout to and from an in-memory zip archive with a single JSON entry. Encoding
 * dumps the layout to text, deflates it and gives up at the first step that fails. Decoding goes
 * through the same layers in reverse, checking the archive, the entry, its size and checksum, the
 * JSON and finally the members. The result's layout is set only after the last check, so a caller
 * never gets a partly read one.
 */
#include "app/DataBase/cloud_layout/cloud_layout_archive.h"

#include <QBuffer>
#include <QByteArray>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>
#include <quazip/quazipnewinfo.h>
#include <zlib.h>

namespace quillon {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kEntry = "data";

}  // namespace

Json CloudLayout::toJson() const {
    // Each inner pair starts with a text, which makes the library build an object rather than an
    // array of arrays.
    return Json{
        {"version", version}, {"setting", setting}, {"chart", chart}, {"indicator", indicator}};
}

std::optional<std::vector<std::uint8_t>> encodeCloudLayout(const CloudLayout& layout) {
    const std::string text = layout.toJson().dump();
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        QuaZip zip(&buffer);
        if (!zip.open(QuaZip::mdCreate)) return std::nullopt;
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(kEntry), nullptr, 0, Z_DEFLATED,
                       Z_DEFAULT_COMPRESSION))
            return std::nullopt;
        if (file.write(text.data(), static_cast<qint64>(text.size())) !=
            static_cast<qint64>(text.size()))
            return std::nullopt;
        // Closing the entry flushes the last compressed data, so an error can show up only now and
        // is asked for after the close.
        file.close();
        if (file.getZipError() != UNZ_OK) return std::nullopt;
        // Closing the archive writes the zip directory at its end. Without it the bytes could not
        // be opened again, so it must come before they are copied out.
        zip.close();
        if (zip.getZipError() != 0) return std::nullopt;
    }
    if (bytes.isEmpty()) return std::nullopt;
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

CloudLayoutRead decodeCloudLayout(std::span<const std::uint8_t> archive) {
    // The fault starts as NotZip, so each plain `return read` below reports that one. It means
    // something only while `layout` is empty: a successful read leaves it at NotZip too.
    CloudLayoutRead read;
    QByteArray bytes(reinterpret_cast<const char*>(archive.data()),
                     static_cast<qsizetype>(archive.size()));
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdUnzip)) return read;
    // The name must match in case: an entry called "Data" counts as absent.
    if (!zip.setCurrentFile(kEntry, QuaZip::csSensitive)) {
        read.fault = CloudLayoutFault::NoDataEntry;
        return read;
    }
    QuaZipFileInfo64 info;
    if (!zip.getCurrentFileInfo(&info)) return read;
    // A few kilobytes of archive can inflate to gigabytes: the declared size is checked before
    // anything is read, and the read stops past the limit in case the declaration lies.
    if (info.uncompressedSize > kCloudLayoutMaxData) return read;
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::ReadOnly)) return read;
    // Asking for one byte more than the limit tells a full entry from an oversized one: 4194304
    // bytes pass, while 4194305 are refused just below.
    const QByteArray content = file.read(static_cast<qint64>(kCloudLayoutMaxData) + 1);
    file.close();
    if (static_cast<std::uint64_t>(content.size()) > kCloudLayoutMaxData) return read;
    // A damaged entry is refused whole: its checksum must match what was read.
    const auto crc = crc32(0L, reinterpret_cast<const Bytef*>(content.constData()),
                           static_cast<uInt>(content.size()));
    // The length must equal the declared size as well, so an entry that ends early is refused.
    if (file.getZipError() != UNZ_OK || crc != info.crc ||
        static_cast<quint64>(content.size()) != info.uncompressedSize)
        return read;
    // With exceptions off, text that does not parse gives a discarded value. That is not an
    // object, so it ends as BadJson together with arrays and plain values.
    const Json object = Json::parse(content.begin(), content.end(), nullptr, false);
    if (!object.is_object()) {
        read.fault = CloudLayoutFault::BadJson;
        return read;
    }
    CloudLayout layout;
    const auto version = object.find("version");
    // An absent version is accepted and read as 0, but one that is present must be an integer;
    // null is refused.
    if (version != object.end() && !version->is_number_integer()) {
        read.fault = CloudLayoutFault::WrongMember;
        return read;
    }
    layout.version = version == object.end() ? 0 : version->get<std::int64_t>();
    const auto setting = object.find("setting");
    const auto chart = object.find("chart");
    const auto indicator = object.find("indicator");
    // Each iterator is compared with end() before it is used, so the order within each pair of
    // tests matters.
    if (setting == object.end() || !setting->is_object() || chart == object.end() ||
        !chart->is_array() || indicator == object.end() || !indicator->is_object()) {
        read.fault = CloudLayoutFault::WrongMember;
        return read;
    }
    layout.setting = *setting;
    layout.chart = *chart;
    layout.indicator = *indicator;
    read.layout = std::move(layout);
    return read;
}

}  // namespace quillon
