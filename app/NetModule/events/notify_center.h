#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/singleton.h"

namespace quillon {

// The data of a post; empty when the poster sends none.
using NotifyData = std::any;
using NotifyCallback = std::function<void(const NotifyData& data)>;

// One registration under a notification name.
struct NotifyListener {
    std::int64_t id = -1;
    NotifyCallback callback;
};

// Named notifications of one window. Posting calls the observers registered at the moment of
// the post and still registered when their turn comes, synchronously and in registration order;
// nothing posted here leaves the window.
class NotifyCenter : public engine::Singleton<NotifyCenter> {
  public:
    // Ids are non-negative, increase by one and are never reused; callers keep -1 for "none".
    std::int64_t addObserver(const std::string& name, NotifyCallback callback);
    // A callback that throws ends the post; the error reaches the poster.
    void postNotification(const std::string& name, const NotifyData& data = {});
    // Removes the first listener with that id from every name's list; empty lists stay.
    void removeCallback(std::int64_t id);
    void removeNotification(const std::string& name);

  private:
    using Listeners = std::vector<NotifyListener>;
    bool isRegistered(const std::string& name, std::int64_t id) const;
    // The name's list, copied first when a post in progress still walks it.
    Listeners& writable(std::shared_ptr<Listeners>& list);

    // A post walks the list it began with; changes made meanwhile go to a copy.
    std::unordered_map<std::string, std::shared_ptr<Listeners>> map_;
    // Counts every change of the lists, so that a post only checks registrations when some
    // callback changed them.
    std::uint64_t changes_ = 0;
    std::int64_t _sID = 0;
};

}  // namespace quillon
