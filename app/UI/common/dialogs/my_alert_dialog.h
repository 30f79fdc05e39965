#pragma once

#include <functional>

#include "app/PCData/global_dialogs.h"
#include "app/UI/common/controls/my_controls.h"

class QLabel;

namespace quillon {

class MyTextButton;
class RoundCheckBoxAText;

// The application's plain question box: the optional icon and the message above a row with
// the optional "no more reminder" check box at its left and Cancel and OK at its right. Only
// the buttons whose texts are given appear; Cancel answers false, OK true. Without `onAnswer`
// the answer closes the dialog route that holds the box.
class MyAlertDialog : public QWidget {
    Q_OBJECT

  public:
    explicit MyAlertDialog(DialogRequest request, std::function<void(bool)> onAnswer = {},
                           QWidget* parent = nullptr);

    MyContainer* box() const { return box_; }
    QLabel* message() const { return message_; }
    MyTextButton* okButton() const { return ok_; }
    MyTextButton* cancelButton() const { return cancel_; }
    RoundCheckBoxAText* confirmation() const { return confirmation_; }

  private:
    void answer(bool value);

    DialogRequest request_;
    std::function<void(bool)> onAnswer_;
    MyContainer* box_ = nullptr;
    QLabel* message_ = nullptr;
    MyTextButton* ok_ = nullptr;
    MyTextButton* cancel_ = nullptr;
    RoundCheckBoxAText* confirmation_ = nullptr;
};

}  // namespace quillon
