#pragma once

#include <QVariant>
#include <QWidget>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/singleton.h"

namespace quillon {

// The named options of a queued request.
struct DialogQueueOptions {
    bool barrierDismissible = true;
    std::function<void(const QVariant& result)> call;
    // The route's name, so screens can tell whether it is the current route.
    std::optional<std::string> routeName;
    bool useSafeArea = true;
};

// The main window's queue of the dialogs that open by themselves (notices, the advert, the
// first-run guide, the update dialog): one shows at a time, the others wait in arrival order,
// and a request whose id is already waiting or showing is ignored. Every queued dialog has a
// fully transparent, unlabelled barrier on the window's root navigator.
class DialogMgr : public engine::Singleton<DialogMgr> {
  public:
    // Gets the dialog's result: a button's value, or null when the barrier closed it.
    using Call = std::function<void(const QVariant& result)>;
    // Makes the dialog's widget when it opens; the route that shows it takes it over.
    using Content = std::function<QWidget*()>;

    using Options = DialogQueueOptions;

    // One request, waiting or open.
    struct Entry {
        std::string id;
        Content content;
        // For requesters below the controls library: a panel of it by name ("NotifyPanel"
        // shows the notice `id`). Used when `content` is empty.
        std::string panel;
        bool barrierDismissible = true;
        bool useSafeArea = true;
        std::optional<std::string> routeName;
        Call call;
    };

    // Where queued dialogs open. The home page installs one over its context; until then
    // requests wait without making the queue busy.
    class Host {
      public:
        virtual ~Host() = default;
        // Opens the entry's dialog; calls `closed` once, with the result, when its route
        // completes.
        virtual void open(const Entry& entry, Call closed) = 0;
        // Closes the open dialog with a result, as its own buttons do.
        virtual void close(const QVariant& result) = 0;
    };

    // The panel that shows a notice of the signed-in user.
    static constexpr const char* kNoticePanel = "NotifyPanel";

    DialogMgr();
    static DialogMgr& getInstance() { return GetInstance(); }

    void showDialogInQueue(const std::string& id, Content content, Options options = {});
    void showDialogInQueue(const std::string& id, const std::string& panel, Options options = {});
    // Opens the oldest waiting request when no queued dialog is open.
    void nextDialog();
    // Closes the open queued dialog with a result; nothing when none is open.
    void closeCurrent(const QVariant& result);
    // The requests of a panel go: the waiting ones leave the queue, an open one closes as its
    // barrier would.
    void dropPanel(const std::string& panel);

    // Replaces the host (null removes it); waiting requests open once there is one.
    void setHost(std::shared_ptr<Host> host);
    Host* host() const { return host_.get(); }

    bool isBusy() const { return busy_; }
    // The open dialog's request, or null.
    const Entry* current() const { return open_ ? &*open_ : nullptr; }
    // Ids waiting or open, in request order.
    const std::vector<std::string>& pendingIds() const { return pendingIds_; }
    std::size_t pendingCount() const { return pendingIds_.size(); }
    std::size_t waitingCount() const { return waiting_.size(); }

  private:
    void request(Entry entry);
    void _showDialog(Entry entry);
    void closed(std::uint64_t opening, const QVariant& result);

    bool busy_ = false;
    std::deque<Entry> waiting_;
    std::vector<std::string> pendingIds_;
    std::optional<Entry> open_;
    std::shared_ptr<Host> host_;
    // The host that opened the dialog on screen; closeCurrent goes to it.
    std::shared_ptr<Host> openedBy_;
    // Tells a late close of an earlier dialog from the one open now.
    std::uint64_t openings_ = 0;
    std::shared_ptr<bool> alive_;
};

}  // namespace quillon
