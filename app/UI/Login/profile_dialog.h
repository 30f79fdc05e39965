#pragma once

#include <QString>
#include <QWidget>
#include <functional>

namespace quillon {

class BasePopupPanel;

// Lays out a small profile dialog: a card of the given size with the title, the body, and the
// buttons cancel and OK (72 × 32) at the right.
void buildProfileDialog(QWidget* dialog, const QString& title, QWidget* body, double width,
                        double height, std::function<void()> onCancel, std::function<void()> onOk);
// Shows a dialog floating in the middle of the window of `context`.
void openCentred(BasePopupPanel* dialog, QWidget* context);

}  // namespace quillon
