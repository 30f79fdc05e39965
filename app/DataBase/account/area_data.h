#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/singleton.h"

namespace quillon {

// One area a phone number belongs to; `strCode` is what the servers take as the country code.
struct AreaItem {
    std::string strName;    // Chinese name (UTF-8), shown in the picker
    std::string strEnName;  // English name, searched only
    std::int64_t iPhoneCode = 0;
    std::string strCode;

    bool operator==(const AreaItem&) const = default;
};

// The window's area list, downloaded once per run from the configured address. Until then the
// list is empty and every page shows the built-in default area, mainland China +86.
class AreaData : public engine::Singleton<AreaData> {
  public:
    static constexpr const char* kListUrlKey = "SmsCountry";

    AreaData();

    const std::vector<AreaItem>& vtArea() const { return _vtArea; }
    const AreaItem& defaultArea() const { return _defaultArea; }
    bool isDownloading() const { return _downloading; }

    // Starts the download through the window's HTTP port (repeating transport failures) unless one
    // is under way or the list is already filled; returns at once.
    void downloadFile();
    // Fills the empty list from a list file's body (a JSON array of {"zh", "en", "p_code",
    // "code"}), the default area first and no other +86 entry; posts topics::kAreaListReady.
    // Elements that do not fit are logged and left out; a body that is no list changes nothing.
    // False when nothing was taken.
    bool takeList(std::span<const std::uint8_t> body);

  private:
    std::vector<AreaItem> _vtArea;
    AreaItem _defaultArea;
    bool _downloading = false;
};

// The search text as the picker keeps it: trimmed and upper-cased.
std::string normalizedAreaSearch(std::string_view typed);
// The areas, in order, whose name, upper-cased English name, upper-cased letter code or
// decimal calling code contains the normalised search text.
std::vector<AreaItem> filterAreas(std::span<const AreaItem> areas, std::string_view search);

}  // namespace quillon
