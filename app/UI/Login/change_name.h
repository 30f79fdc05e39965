#pragma once

#include "app/UI/common/popups/base_popup_panel.h"

namespace quillon {

class LoginInput;

// The nickname dialog: the new name, sent as typed (untrimmed) for the service to review.
class ChangeName : public BasePopupPanel {
    Q_OBJECT

  public:
    static constexpr double kWidth = 360;
    static constexpr double kHeight = 188;

    explicit ChangeName(QWidget* parent = nullptr);
    // A new dialog over the window of `context`, centred.
    static ChangeName* open(QWidget* context);

    LoginInput* input() const { return _input; }
    void tapOk();
    void tapCancel();

  private:
    LoginInput* _input = nullptr;
};

}  // namespace quillon
