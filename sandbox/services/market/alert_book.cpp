#include "sandbox/services/market/alert_book.h"

#include <algorithm>

#include "sandbox/services/body.h"
#include "sandbox/services/market/market_bodies.h"

namespace quillon::sandbox {
namespace {

constexpr std::int64_t kChinaOffset = 8 * 3600;

std::int64_t secondsOfDay(std::int64_t time) {
    const std::int64_t local = time + kChinaOffset;
    return ((local % 86400) + 86400) % 86400;
}

std::int64_t hhmmssToSeconds(std::uint32_t hhmmss) {
    return (hhmmss / 10000) * 3600 + (hhmmss / 100 % 100) * 60 + hhmmss % 100;
}

// Whether the day's clock passed `at` (seconds of the day) in (previous, now].
bool passed(std::int64_t previous, std::int64_t now, std::int64_t at) {
    if (now <= previous) return false;
    if (now - previous >= 86400) return true;
    const std::int64_t from = secondsOfDay(previous);
    const std::int64_t to = secondsOfDay(now);
    return from < to ? (at > from && at <= to) : (at > from || at <= to);
}

void writeListForm(BodyWriter& w, std::uint32_t user, const SimAlert& a) {
    w.u8(a.count)
        .u32(user)
        .u32(a.id)
        .str(a.codeMarket)
        .u32(a.time)
        .i64(a.value)
        .u8(static_cast<std::uint64_t>(a.type));
}

}  // namespace

std::vector<SimAlert> AlertBook::list(std::uint32_t user) const {
    const auto it = alerts_.find(user);
    return it == alerts_.end() ? std::vector<SimAlert>{} : it->second;
}

int AlertBook::upsert(std::uint32_t user, SimAlert alert) {
    auto& held = alerts_[user];
    const auto it =
        std::find_if(held.begin(), held.end(), [&](const SimAlert& a) { return a.id == alert.id; });
    if (it != held.end())
        *it = std::move(alert);
    else
        held.push_back(std::move(alert));
    return 1;
}

std::vector<std::uint32_t> AlertBook::remove(std::uint32_t user,
                                             std::span<const std::uint32_t> ids) {
    std::vector<std::uint32_t> removed;
    auto& held = alerts_[user];
    for (const std::uint32_t id : ids) {
        const auto before = held.size();
        std::erase_if(held, [id](const SimAlert& a) { return a.id == id; });
        if (held.size() != before) removed.push_back(id);
    }
    return removed;
}

void AlertBook::clear(std::uint32_t user) {
    alerts_.erase(user);
}

std::vector<std::pair<std::uint32_t, SimAlert>> AlertBook::fire(const SimQuote& quote,
                                                                std::int64_t previousTime,
                                                                std::int64_t now) {
    std::vector<std::pair<std::uint32_t, SimAlert>> fired;
    for (auto& [user, held] : alerts_) {
        for (SimAlert& a : held) {
            if (a.codeMarket != quote.codeMarket) continue;
            bool due = false;
            switch (a.type) {
                case 0:
                    due = a.count == 0 && quote.last <= a.value;
                    break;
                case 1:
                    due = a.count == 0 && quote.last >= a.value;
                    break;
                case 2:
                    due = a.count < a.value && passed(previousTime, now, hhmmssToSeconds(a.time));
                    break;
                default:
                    break;
            }
            if (!due) continue;
            ++a.count;
            fired.emplace_back(user, a);
        }
    }
    return fired;
}

namespace alerts {

std::optional<SimAlert> readFull(std::span<const std::uint8_t> body, std::size_t offset,
                                 std::uint32_t* userId) {
    if (offset > body.size()) return std::nullopt;
    BodyReader r(body.subspan(offset));
    SimAlert a;
    a.count = static_cast<std::uint8_t>(r.u8());
    const auto user = static_cast<std::uint32_t>(r.u32());
    a.id = static_cast<std::uint32_t>(r.u32());
    a.codeMarket = r.str();
    a.time = static_cast<std::uint32_t>(r.u32());
    a.value = r.i64();
    a.type = static_cast<int>(static_cast<std::int8_t>(r.u8()));
    a.remark = r.str();
    if (!r.ok() || a.type < 0 || a.type > 2) return std::nullopt;
    if (userId) *userId = user;
    return a;
}

std::vector<std::uint8_t> listBody(std::uint32_t user, const std::vector<SimAlert>& list) {
    BodyWriter w(market::kWarn);
    w.u16(21).u16(list.size());
    for (const SimAlert& a : list)
        writeListForm(w, user, a);
    for (const SimAlert& a : list)
        w.str(a.remark);
    return w.take();
}

std::vector<std::uint8_t> operateReplyBody(std::uint32_t user, int result, const SimAlert& a) {
    BodyWriter w(market::kWarn);
    w.u16(22).u16(static_cast<std::uint64_t>(result));
    writeListForm(w, user, a);
    w.str(a.remark);
    return w.take();
}

std::vector<std::uint8_t> deleteReplyBody(const std::vector<std::uint32_t>& ids) {
    BodyWriter w(market::kWarn);
    w.u16(23).u16(ids.size());
    for (const std::uint32_t id : ids)
        w.u32(id);
    return w.take();
}

std::vector<std::uint8_t> clearBody(bool cleared) {
    BodyWriter w(market::kWarn);
    w.u16(24).u16(cleared ? 1 : 0);
    return w.take();
}

std::vector<std::uint8_t> firedBody(std::uint32_t user, const SimAlert& a, const SimQuote& q) {
    BodyWriter w(market::kWarn);
    w.u16(25);
    writeListForm(w, user, a);
    w.i64(q.last)
        .i64(q.bid)
        .i64(q.ask)
        .i64(q.volume)
        .i64(q.high)
        .i64(q.open)
        .i64(q.low)
        .i64(q.prevClose)
        .u64(0);
    w.str(a.remark);
    return w.take();
}

}  // namespace alerts
}  // namespace quillon::sandbox
