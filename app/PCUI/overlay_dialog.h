#pragma once

#include <functional>
#include <optional>

#include "app/PCData/global_dialogs.h"
#include "app/PCUI/overlay_layer.h"
#include "app/UI/common/buttons/my_ink_well.h"
#include "app/UI/common/buttons/my_text_button.h"
#include "app/UI/common/buttons/round_check_box.h"
#include "app/UI/common/dialogs/my_alert_dialog.h"

namespace quillon {

// The common question dialog (MyAlertDialog) over a transparent barrier. It closes once, with
// true (OK), false (Cancel) or nothing (a tap on the barrier when it may be dismissed), and
// then deletes itself.
class OverlayAlertDialog : public OverlayLayer {
    Q_OBJECT

  public:
    using Done = std::function<void(std::optional<bool>)>;

    OverlayAlertDialog(QWidget* host, DialogRequest request, Done done);

    MyAlertDialog* dialog() const { return dialog_; }
    // The visible box.
    QWidget* panel() const;
    MyTextButton* okButton() const;
    MyTextButton* cancelButton() const;
    RoundCheckBoxAText* confirmation() const;

    void finish(std::optional<bool> result);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hostResized() override { place(); }

  private:
    void place();

    bool barrierDismissible_ = true;
    Done done_;
    bool finished_ = false;
    MyAlertDialog* dialog_ = nullptr;
};

}  // namespace quillon
