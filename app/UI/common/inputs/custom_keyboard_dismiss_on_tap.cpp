/*
 * Lays out one child without margins and moves the keyboard focus to the owner's node when a press
 * reaches the wrapper itself.
 */
#include "app/UI/common/inputs/custom_keyboard_dismiss_on_tap.h"

#include <QApplication>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace quillon {

CustomKeyboardDismissOnTap::CustomKeyboardDismissOnTap(QWidget* child, QWidget* focusNode,
                                                       QWidget* parent)
    : QWidget(parent), child_(child), focusNode_(focusNode) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child) layout->addWidget(child);
}

void CustomKeyboardDismissOnTap::mousePressEvent(QMouseEvent* event) {
    // Reached only by presses no control inside took.
    event->accept();
    // Both pointers are QPointers, so a node that has been deleted reads as null here.
    if (!focusNode_ || QApplication::focusWidget() == focusNode_) return;
    // ClickFocus keeps the node out of the Tab order.
    if (focusNode_->focusPolicy() == Qt::NoFocus) focusNode_->setFocusPolicy(Qt::ClickFocus);
    focusNode_->setFocus(Qt::MouseFocusReason);
}

}  // namespace quillon
