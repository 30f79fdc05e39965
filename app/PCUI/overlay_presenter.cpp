/*
 * Routes the dialog helpers' calls to overlay widgets on one host window. Toasts are created and
 * forgotten, the loading overlay is made on first use and then reused, and dialogs wait in a queue
 * whose close callback opens the next. The widgets are held through QPointer, so a pointer turns
 * null when its widget is destroyed, and calls made after the host has gone create nothing.
 */
#include "app/PCUI/overlay_presenter.h"

#include "app/PCData/global_dialogs.h"
#include "app/PCUI/overlay_dialog.h"
#include "app/PCUI/overlay_loading.h"
#include "app/PCUI/overlay_toast.h"
#include "engine/core/engine.h"
#include "engine/core/engine_window.h"

namespace quillon {

OverlayPresenter::OverlayPresenter(QWidget* host) : host_(host) {}

void OverlayPresenter::showToast(const QString& text) {
    // No pointer is kept, because the toast deletes itself when its animation ends.
    if (host_) new OverlayToast(host_, text, OverlayToast::Form::plain);
}

void OverlayPresenter::showToastWidget(const QString& text,
                                       const std::optional<std::string>& icon) {
    if (!host_) return;
    std::optional<QPixmap> pixmap;
    // An absent icon leaves pixmap unset, which the toast treats differently from a pixmap that is
    // set but null.
    if (icon) pixmap = GlobalDialogs::loadImage(*icon);
    new OverlayToast(host_, text, OverlayToast::Form::centered, pixmap);
}

OverlayLoading* OverlayPresenter::loading() {
    if (!loading_ && host_) loading_ = new OverlayLoading(host_);
    return loading_;
}

void OverlayPresenter::showLoading(const QString& message, bool dismissOnTap) {
    if (OverlayLoading* overlay = loading()) overlay->showLoading(message, dismissOnTap);
}

void OverlayPresenter::dismissLoading() {
    // Goes to the member and not through loading(), so a dismissal never creates an overlay just
    // to hide it.
    if (loading_) loading_->dismiss();
}

void OverlayPresenter::showSuccess(const QString& text) {
    if (OverlayLoading* overlay = loading()) overlay->showSuccess(text);
}

void OverlayPresenter::showDialog(DialogRequest request,
                                  std::function<void(std::optional<bool>)> done) {
    queue_.push_back({std::move(request), std::move(done)});
    if (!open_) openNext();
}

void OverlayPresenter::openNext() {
    if (queue_.empty() || !host_) return;
    Pending next = std::move(queue_.front());
    queue_.pop_front();
    // The callback is taken out of next first, since the dialog's own callback captures it while
    // the request is moved into the dialog.
    auto done = std::move(next.done);
    open_ = new OverlayAlertDialog(host_, std::move(next.request),
                                   [this, done](std::optional<bool> result) {
                                       open_ = nullptr;
                                       if (done) done(result);
                                       openNext();
                                   });
}

OverlayPresenter& installOverlayPresenter() {
    engine::Engine& engine = engine::Engine::requireCurrent();
    auto presenter = std::make_shared<OverlayPresenter>(&engine.window());
    GlobalDialogs::setDialogPresenter(presenter);
    // The local shared_ptr ends here, so the reference is valid only as long as another owner
    // keeps the presenter alive.
    return *presenter;
}

}  // namespace quillon
