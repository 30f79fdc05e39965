#pragma once

#include <any>
#include <deque>
#include <functional>
#include <string>

#include "engine/core/singleton.h"

namespace quillon {

// The window's dialog queue: one dialog shows at a time, the others wait in order. For now it
// holds the queue and its results; the common controls give it the panels that show each entry.
class DialogMgr : public engine::Singleton<DialogMgr> {
  public:
    using Call = std::function<void(const std::any& result)>;

    struct Entry {
        std::string id;
        // Which panel shows the entry ("NotifyPanel" for a notice).
        std::string panel;
        bool barrierDismissible = true;
        Call call;
    };

    static DialogMgr& getInstance() { return GetInstance(); }

    // An id that is already showing or waiting is ignored.
    void showDialogInQueue(const std::string& id, const std::string& panel,
                           bool barrierDismissible = true, Call call = {});
    // Closes the showing dialog with its result: calls its `call`, forgets the id and shows the
    // next one. Nothing when none shows.
    void closeCurrent(const std::any& result);

    // The showing dialog, or null.
    const Entry* current() const { return queue_.empty() ? nullptr : &queue_.front(); }
    std::size_t pendingCount() const { return queue_.size(); }

  private:
    std::deque<Entry> queue_;
};

}  // namespace quillon
