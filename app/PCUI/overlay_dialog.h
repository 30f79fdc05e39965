#pragma once

#include <functional>
#include <optional>

#include "app/PCData/global_dialogs.h"
#include "app/PCUI/overlay_layer.h"

class QCheckBox;
class QPushButton;

namespace quillon {

// The common question dialog over a transparent barrier: a panel with the optional icon and
// the message, and in its bottom row the optional check box, Cancel and OK. It closes once,
// with true (OK), false (Cancel) or nothing (a tap on the barrier when it may be dismissed),
// and then deletes itself.
class OverlayAlertDialog : public OverlayLayer {
    Q_OBJECT

  public:
    using Done = std::function<void(std::optional<bool>)>;

    OverlayAlertDialog(QWidget* host, DialogRequest request, Done done);

    QWidget* panel() const { return panel_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    QCheckBox* confirmation() const { return confirmation_; }

    void finish(std::optional<bool> result);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hostResized() override { place(); }

  private:
    void place();

    DialogRequest request_;
    Done done_;
    bool finished_ = false;
    QWidget* panel_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QCheckBox* confirmation_ = nullptr;
};

}  // namespace quillon
