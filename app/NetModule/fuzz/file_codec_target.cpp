// The readers of downloaded files and notice bodies over arbitrary bytes: the history files'
// codec and cache pack, the cloud layout archive, and the notice markup.

#include <QTemporaryDir>

#include <cstring>
#include <fstream>
#include <string>

#include "app/DataBase/cloud_layout/cloud_layout_archive.h"
#include "app/DataBase/kline/history_file.h"
#include "app/DataBase/kline/history_pack.h"
#include "app/DataBase/news/notify_data.h"
#include "app/NetModule/fuzz/fuzz_targets.h"

namespace quillon::fuzz {
namespace {

bool sameBars(const std::vector<KLine>& a, const std::vector<KLine>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const KLine& x = a[i];
        const KLine& y = b[i];
        if (x.iTime != y.iTime || x.volume != y.volume ||
            std::memcmp(&x.fHight, &y.fHight, sizeof(double)) != 0 ||
            std::memcmp(&x.fOpen, &y.fOpen, sizeof(double)) != 0 ||
            std::memcmp(&x.fLow, &y.fLow, sizeof(double)) != 0 ||
            std::memcmp(&x.fClose, &y.fClose, sizeof(double)) != 0)
            return false;
    }
    return true;
}

// The pack file of one folder, rewritten for each input.
const std::string& packFolder() {
    static QTemporaryDir dir;
    static const std::string folder = dir.path().toStdString();
    return folder;
}

// Reads `bytes` with the codec `codec`; `input` is the whole input, for a report.
void readFile(int codec, std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> input) {
    switch (codec) {
        case 0: {
            // The two inflating paths agree: a body either gives the same bars both ways or
            // none (an empty body gives none in place).
            const auto body = HistoryFiles::gunzip(bytes);
            const auto inPlace = HistoryFiles::inflateBars(bytes);
            if (body && !body->empty()) {
                if (!inPlace || !sameBars(HistoryFiles::decodeBars(*body), *inPlace))
                    fail("the history file inflates differently in place", input);
            } else if (inPlace) {
                fail("the history file inflates in place only", input);
            }
            break;
        }
        case 1:
            HistoryFiles::inflateBars(bytes, 0, false);
            break;
        case 2: {
            const std::string_view name(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            if (auto file = HistoryFile::fromListedName(name, "rb2410.SHF"))
                file->initUrl("http://oss.test/", "rb2410.SHF", 1);
            break;
        }
        case 3: {
            HistoryPackRecord::fromBytes(bytes);
            const std::string& folder = packFolder();
            {
                std::ofstream pack(folder + "/" + HistoryPacks::kPackName,
                                   std::ios::binary | std::ios::trunc);
                pack.write(reinterpret_cast<const char*>(bytes.data()),
                           static_cast<std::streamsize>(bytes.size()));
            }
            HistoryPacks packs;
            packs.read(folder, "k1");
            break;
        }
        default:
            decodeCloudLayout(bytes);
            break;
    }
}

}  // namespace

void fileCodecOneInput(std::span<const std::uint8_t> input) {
    if (input.empty()) return;
    inMainWindow([&] { readFile(input[0] % kFileCodecs, input.subspan(1), input); });
}

void noticeMarkupOneInput(std::span<const std::uint8_t> input) {
    const std::string content(input.begin(), input.end());
    inMainWindow([&] {
        if (const auto data = Notify::parse(content)) Notify::getPatternList(*data);
    });
}

}  // namespace quillon::fuzz
