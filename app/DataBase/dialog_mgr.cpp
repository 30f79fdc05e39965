/*
 * Keeps dialogs in first-in, first-out order, with the front entry as the showing one.
 */
#include "app/DataBase/dialog_mgr.h"

#include <algorithm>

namespace quillon {

void DialogMgr::showDialogInQueue(const std::string& id, const std::string& panel,
                                  bool barrierDismissible, Call call) {
    if (std::any_of(queue_.begin(), queue_.end(), [&](const Entry& e) { return e.id == id; }))
        return;
    queue_.push_back({id, panel, barrierDismissible, std::move(call)});
}

void DialogMgr::closeCurrent(const std::any& result) {
    if (queue_.empty()) return;
    // Taken out before its call runs, so a handler that queues or closes dialogs meets the
    // advanced queue.
    Entry closed = std::move(queue_.front());
    queue_.pop_front();
    if (closed.call) closed.call(result);
}

}  // namespace quillon
