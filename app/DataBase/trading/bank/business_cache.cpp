/*
 * Queues the day spans for which charts want bank trades and sends them slowly, and keeps the held
 * quote codes and the order stores already announced. A chart's span is widened to China days and
 * merged with the code's queued windows, then a timer tick takes windows off the front and asks
 * BusinessHistory for them. The timer is created by the first accepted span and ends with
 * clearSelCode.
 */
#include "app/DataBase/trading/bank/business_cache.h"

#include <fmt/format.h>
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>
#include <algorithm>

#include "app/DataBase/settings/setting_data.h"
#include "app/DataBase/trading/bank/business_history.h"
#include "app/NetModule/events/bank_topics.h"
#include "app/PCData/log_utils.h"
#include "engine/core/bound.h"

namespace quillon {
namespace {

// The bank's days are China days, whatever the computer's zone.
const QTimeZone& chinaZone() {
    static const QTimeZone zone(8 * 3600);
    return zone;
}

// Must use the same zone as the widening in addOrderPointMsg; in another zone a window's midnight
// start could fall on the neighbouring day.
std::string dayText(std::int64_t seconds) {
    return QDateTime::fromSecsSinceEpoch(seconds, chinaZone())
        .date()
        .toString("yyyy-MM-dd")
        .toStdString();
}

}  // namespace

// Constructor and destructor are defined here because the header only declares engine::Timer, and
// the unique_ptr needs the full type to delete it.
BusinessCache::BusinessCache() = default;
BusinessCache::~BusinessCache() = default;

void BusinessCache::addQuoteCode(const std::string& contract) {
    const std::string code = contract + ".ICBCM";
    setQuoteCode.insert(code);
    LogUtils::e(fmt::format("business addQuoteCode, {{{}}}", code));
}

// The suffix must match the one in addQuoteCode, or the code would stay in the set. Removing a
// code that is not there does nothing.
void BusinessCache::removeQuoteCode(const std::string& contract) {
    setQuoteCode.erase(contract + ".ICBCM");
}

// The pointer leads into mapOrderPointMsg, so it is good only until an entry is added or removed
// there.
std::vector<TimerInterval>* BusinessCache::queueOf(const std::string& code) {
    const auto it = std::find_if(mapOrderPointMsg.begin(), mapOrderPointMsg.end(),
                                 [&](const auto& entry) { return entry.first == code; });
    return it == mapOrderPointMsg.end() ? nullptr : &it->second;
}

void BusinessCache::addOrderPointMsg(const std::string& code, std::int64_t first,
                                     std::int64_t last) {
    // With trade points switched off in the settings, nothing is queued and no timer starts.
    if (!SettingData::GetInstance().showTradePoint.get()) return;
    if (!orderPointTimer_) {
        orderPointTimer_ = std::make_unique<engine::Timer>();
        // The lambda holds a bare this, which is sound because the timer belongs to this object
        // and is destroyed with it.
        QObject::connect(orderPointTimer_.get(), &QTimer::timeout,
                         [this] { refreshOrderPointMsg(); });
        orderPointTimer_->start(kTickMs);
    }
    const QDateTime from = QDateTime::fromSecsSinceEpoch(first, chinaZone());
    const QDateTime to = QDateTime::fromSecsSinceEpoch(last, chinaZone());
    // A span from 10:15 on 6 May to 09:00 on 7 May becomes 6 May 00:00:00 to 7 May 23:59:59, so
    // repeated requests within the same days give the same window.
    const TimerInterval window{
        QDateTime(from.date(), QTime(0, 0, 0), chinaZone()).toSecsSinceEpoch(),
        QDateTime(to.date(), QTime(23, 59, 59), chinaZone()).toSecsSinceEpoch()};
    std::vector<TimerInterval>* queue = queueOf(code);
    if (!queue) {
        mapOrderPointMsg.emplace_back(code, std::vector<TimerInterval>{window});
        return;
    }
    bool met = false;
    // The call stands before "|| met" so that it runs for each queued window; the other way round,
    // the first hit would keep later windows from being stretched.
    for (TimerInterval& queued : *queue)
        met = queued.resetTimerInterval(window.iStart, window.iEnd) || met;
    if (!met) queue->push_back(window);
    // No two queued windows of a code may meet.
    std::size_t i = 0;
    // A new window can bridge two queued ones: 3 to 6 May touches both 1 to 3 May and 6 to 8 May,
    // which then overlap each other. Each window is offered to the others and erased once one
    // takes it. The index stays put after an erase, because the next window has moved into that
    // place.
    while (i < queue->size()) {
        bool taken = false;
        for (std::size_t j = 0; j < queue->size() && !taken; ++j)
            if (j != i)
                taken = (*queue)[j].resetTimerInterval((*queue)[i].iStart, (*queue)[i].iEnd);
        if (taken)
            queue->erase(queue->begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

void BusinessCache::send(const std::string& code, const TimerInterval& window) {
    BusinessHistory::getOrderPointData(code, dayText(window.iStart), dayText(window.iEnd));
}

void BusinessCache::refreshOrderPointMsg() {
    // Two requests at most per tick: the first window of the first code, then the first window
    // of the code after it. Windows not sent stay queued for the following ticks, and the
    // tick removes only the windows it sent.
    for (int sent = 0; sent < 2 && !mapOrderPointMsg.empty(); ++sent) {
        auto& [code, queue] = mapOrderPointMsg.front();
        if (!queue.empty()) {
            // Copied before the erase, which would leave a reference pointing at a removed
            // element.
            const TimerInterval window = queue.front();
            queue.erase(queue.begin());
            send(code, window);
        }
        // With three windows for A and one for B, the first tick sends A's first and B's, and the
        // second tick sends A's other two. An entry without windows is dropped, so it uses up no
        // later turn.
        if (queue.empty()) {
            mapOrderPointMsg.erase(mapOrderPointMsg.begin());
        } else {
            // The code goes behind the others, so the next request asks for another contract.
            auto entry = std::move(mapOrderPointMsg.front());
            // From here on the names code and queue refer to an erased element and must not be
            // used.
            mapOrderPointMsg.erase(mapOrderPointMsg.begin());
            mapOrderPointMsg.push_back(std::move(entry));
        }
    }
}

void BusinessCache::hideOrderPointMsgByCode(const std::string& code) {
    std::erase_if(mapOrderPointMsg, [&](const auto& entry) { return entry.first == code; });
}

void BusinessCache::clearSelCode() {
    setQuoteCode.clear();
    setPositioned.clear();
    // Stops the ticks; the next accepted span creates a new timer.
    orderPointTimer_.reset();
}

void BusinessCache::addPositioned(BusinessPositionedTag tag) {
    // A tag is announced once and then stays silent until clearSelCode empties the set.
    if (!setPositioned.insert(tag).second) return;
    EventDispatch::GetInstance().dispatch(events::kUpdateIcbcPositioned);
}

}  // namespace quillon
