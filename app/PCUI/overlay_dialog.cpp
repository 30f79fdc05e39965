/*
 * Lays the question dialog over its host and reports the answer through a callback. The dialog's
 * buttons, a press on the barrier and Escape all end in finish, which lets only the first of them
 * through.
 */
#include "app/PCUI/overlay_dialog.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include "app/UI/common/dialogs/my_alert_dialog.h"

namespace quillon {

OverlayAlertDialog::OverlayAlertDialog(QWidget* host, DialogRequest request, Done done)
    : OverlayLayer(host), barrierDismissible_(request.barrierDismissible), done_(std::move(done)) {
    setObjectName(QStringLiteral("overlayDialog"));
    setFocusPolicy(Qt::StrongFocus);
    dialog_ = new MyAlertDialog(
        std::move(request), [this](bool answer) { finish(answer); }, this);
    // Sized and centred before the layer is shown, so the dialog does not appear elsewhere first.
    place();
    show();
    raise();
    setFocus();
}

QWidget* OverlayAlertDialog::panel() const {
    return dialog_->box();
}

MyTextButton* OverlayAlertDialog::okButton() const {
    return dialog_->okButton();
}

MyTextButton* OverlayAlertDialog::cancelButton() const {
    return dialog_->cancelButton();
}

RoundCheckBoxAText* OverlayAlertDialog::confirmation() const {
    return dialog_->confirmation();
}

void OverlayAlertDialog::finish(std::optional<bool> result) {
    // deleteLater waits for the event loop, so another press or key can still arrive after
    // closing; it must not report a second answer.
    if (finished_) return;
    finished_ = true;
    hide();
    deleteLater();
    // Runs last, when the layer is already hidden and due for deletion.
    if (done_) done_(result);
}

void OverlayAlertDialog::place() {
    dialog_->adjustSize();
    // A dialog 300 wide in a layer of 800 starts at 250.
    dialog_->move((width() - dialog_->width()) / 2, (height() - dialog_->height()) / 2);
}

void OverlayAlertDialog::mousePressEvent(QMouseEvent* event) {
    // Presses on the dialog's shadow room land here too: only the box itself is inside.
    event->accept();
    // The box's corner is mapped into the layer's coordinates, the ones the event's position uses.
    const QRect box(panel()->mapTo(this, QPoint(0, 0)), panel()->size());
    if (barrierDismissible_ && !box.contains(event->position().toPoint())) finish(std::nullopt);
}

void OverlayAlertDialog::keyPressEvent(QKeyEvent* event) {
    // Accepted whatever the key, so it does not go on to the host underneath.
    event->accept();
    if (event->key() == Qt::Key_Escape && barrierDismissible_) finish(std::nullopt);
}

}  // namespace quillon
