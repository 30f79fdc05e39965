/*
 * Runs requests for dialogs one at a time through a replaceable host. A request opens at once when
 * nothing is open and a host exists, and otherwise waits; each close settles the queue, calls the
 * requester and then opens the next. pendingIds_ covers waiting and open entries alike, which is
 * what rejects duplicates.
 */
#include "app/DataBase/windows/dialog_mgr.h"

#include <algorithm>

#include "app/PCData/log_utils.h"

namespace quillon {

DialogMgr::DialogMgr() : alive_(std::make_shared<bool>(true)) {}

void DialogMgr::showDialogInQueue(const std::string& id, Content content, Options options) {
    request({.id = id,
             .content = std::move(content),
             .barrierDismissible = options.barrierDismissible,
             .useSafeArea = options.useSafeArea,
             .routeName = std::move(options.routeName),
             .call = std::move(options.call)});
}

void DialogMgr::showDialogInQueue(const std::string& id, const std::string& panel,
                                  Options options) {
    request({.id = id,
             .panel = panel,
             .barrierDismissible = options.barrierDismissible,
             .useSafeArea = options.useSafeArea,
             .routeName = std::move(options.routeName),
             .call = std::move(options.call)});
}

void DialogMgr::request(Entry entry) {
    if (std::find(pendingIds_.begin(), pendingIds_.end(), entry.id) != pendingIds_.end()) return;
    pendingIds_.push_back(entry.id);
    if (!busy_ && host_)
        _showDialog(std::move(entry));
    else
        waiting_.push_back(std::move(entry));
}

void DialogMgr::nextDialog() {
    if (busy_ || !host_ || waiting_.empty()) return;
    Entry next = std::move(waiting_.front());
    waiting_.pop_front();
    _showDialog(std::move(next));
}

void DialogMgr::_showDialog(Entry entry) {
    busy_ = true;
    open_ = std::move(entry);
    const std::uint64_t opening = ++openings_;
    std::weak_ptr<bool> alive = alive_;
    // The host may answer at once (a dialog it cannot open), so the entry is in place first.
    openedBy_ = host_;
    // A host that answers inside open() makes closed() reset openedBy_, and a callback may replace
    // host_; this local copy keeps the host alive until open() returns.
    std::shared_ptr<Host> host = host_;
    host->open(*open_, [this, alive, opening](const QVariant& result) {
        if (alive.lock()) closed(opening, result);
    });
}

void DialogMgr::closed(std::uint64_t opening, const QVariant& result) {
    // A report for opening 1 is ignored once opening 2 is on screen; the open_ check drops a
    // second report of the same opening.
    if (opening != openings_ || !open_) return;
    Entry done = std::move(*open_);
    // The queue is settled before the caller hears of it: its callback may queue another
    // dialog or replace the host.
    open_.reset();
    openedBy_.reset();
    busy_ = false;
    // The id is freed before the callback runs, so the callback can request the same id again.
    if (auto it = std::find(pendingIds_.begin(), pendingIds_.end(), done.id);
        it != pendingIds_.end())
        pendingIds_.erase(it);
    // The callback may destroy the manager, so a local weak pointer is checked before members are
    // touched again.
    std::weak_ptr<bool> alive = alive_;
    if (done.call) done.call(result);
    if (alive.lock()) nextDialog();
}

void DialogMgr::closeCurrent(const QVariant& result) {
    if (!open_ || !openedBy_) return;
    std::shared_ptr<Host> host = openedBy_;
    host->close(result);
}

void DialogMgr::dropPanel(const std::string& panel) {
    std::erase_if(waiting_, [&](const Entry& entry) {
        if (entry.panel != panel) return false;
        std::erase(pendingIds_, entry.id);
        return true;
    });
    // Closing comes after the waiting ones are gone; otherwise the close could open the next
    // waiting entry of this same panel.
    if (open_ && open_->panel == panel) closeCurrent(QVariant());
}

void DialogMgr::setHost(std::shared_ptr<Host> host) {
    host_ = std::move(host);
    if (!host_ && busy_ && open_) {
        // The dialog on screen stays until it closes; nothing new opens meanwhile.
        LogUtils::i("DialogMgr: host removed while \"" + open_->id + "\" is open");
    }
    nextDialog();
}

}  // namespace quillon
