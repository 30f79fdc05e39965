/*
 * Reads, writes, snapshots and hashes one line of an indicator's settings. load() checks the whole
 * record before it assigns anything. copyToTemp() and restoreFromTemp() work as a pair around an
 * edit, with tempColor telling whether a snapshot exists.
 */
#include "app/UI/Indicator/IndicatorData/Setting/indicator_line.h"

#include <functional>

#include "app/UI/Indicator/IndicatorData/Setting/hash_combine.h"

namespace quillon {
namespace {

using Json = nlohmann::ordered_json;

// An optional flag: absent is true; false when present but not a boolean.
bool readFlag(const Json& record, const char* key, bool& out) {
    const auto it = record.find(key);
    if (it == record.end()) {
        out = true;
        return true;
    }
    if (!it->is_boolean()) return false;
    out = it->get<bool>();
    return true;
}

}  // namespace

bool IndicatorLine::load(const Json& record) {
    if (!record.is_object()) return false;
    const auto w = record.find("width");
    const auto c = record.find("color");
    const auto p = record.find("period");
    if (w == record.end() || !w->is_number()) return false;
    // A colour may be stored signed or unsigned: -16777216 and 4278190080 both end as 0xFF000000.
    // A fractional number is refused.
    if (c == record.end() || !c->is_number_integer()) return false;
    if (p == record.end() || !p->is_number_integer()) return false;
    // The flags go to locals first, so a bad "allvisible" after a good "visible" leaves the line
    // unchanged.
    bool shown = true;
    bool allShown = true;
    if (!readFlag(record, "visible", shown) || !readFlag(record, "allvisible", allShown))
        return false;
    width = w->get<double>();
    // The low 32 bits are the colour, whatever was stored above them.
    color = c->is_number_unsigned()
                ? static_cast<std::uint32_t>(c->get<std::uint64_t>() & 0xFFFFFFFFu)
                : static_cast<std::uint32_t>(static_cast<std::uint64_t>(c->get<std::int64_t>()) &
                                             0xFFFFFFFFu);
    period = p->get<std::int64_t>();
    visible = shown;
    allvisible = allShown;
    return true;
}

Json IndicatorLine::save() const {
    Json record = Json::object();
    record["width"] = width;
    record["color"] = color;
    record["period"] = period;
    record["visible"] = visible;
    record["allvisible"] = allvisible;
    return record;
}

void IndicatorLine::copyToTemp() {
    tempWidth = width;
    tempColor = color;
    tempPeriod = period;
    tempVisible = visible;
    tempAllvisible = allvisible;
}

void IndicatorLine::restoreFromTemp() {
    // Without this test a line never snapshotted would take width 0 and period 0. The snapshot
    // stays after a restore and can be put back again.
    if (!tempColor) return;
    width = tempWidth;
    color = *tempColor;
    period = tempPeriod;
    visible = tempVisible;
    allvisible = tempAllvisible;
}

std::size_t IndicatorLine::hash() const {
    // The temp fields are left out, so taking a snapshot does not change the hash.
    std::size_t h = std::hash<double>{}(width);
    hashCombine(h, std::hash<std::uint32_t>{}(color));
    hashCombine(h, std::hash<std::int64_t>{}(period));
    hashCombine(h, visible ? 1u : 2u);
    hashCombine(h, allvisible ? 1u : 2u);
    return h;
}

}  // namespace quillon
