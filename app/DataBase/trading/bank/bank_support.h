#pragma once

#include <fmt/format.h>
#include <cstdint>
#include <string>
#include <utility>

#include "app/DataBase/trading/bank/bank_json.h"
#include "app/DataBase/trading/bank/bank_ports.h"
#include "app/NetModule/events/bank_topics.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/log_utils.h"

namespace quillon::bank_support {

// A list-change notice: the list's tag, the row (-1 all), no code.
inline void postList(const Topic<topics::CustomEventData>& topic, int tag,
                     std::int64_t index = -1) {
    post(topic, topics::CustomEventData{tag, index, {}});
}

// The window's bank senders; a window without them sends nothing (the registry says so once).
BankRequests& requests();

// The bank's China date and time, "yyyyMMdd HH:mm:ss" or "yyyy-MM-dd HH:mm:ss", in ms since
// 1970 whatever the computer's zone; a text that does not parse ends the reply (BadReply).
std::int64_t bankChinaMs(const std::string& text);

// Runs one reply's handling; a value of the wrong kind ends it with a log line, and false.
template <class F>
bool guarded(const char* what, F&& f) {
    try {
        f();
        return true;
    } catch (const bank_json::BadReply& e) {
        LogUtils::e(fmt::format("bank {}: {}", what, e.what()));
        return false;
    }
}

}  // namespace quillon::bank_support
