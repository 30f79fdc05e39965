#pragma once

#include <array>
#include <optional>
#include <string>

#include "app/UI/common/popups/base_popup_panel.h"

namespace quillon {

class LoginInput;

// The password dialog: the old password and the new one twice, each hidden unless its own eye
// is on. The first broken rule shows as a warning and keeps the dialog open.
class ChangePassword : public BasePopupPanel {
    Q_OBJECT

  public:
    static constexpr double kWidth = 360;
    static constexpr double kHeight = 237;

    explicit ChangePassword(QWidget* parent = nullptr);
    static ChangePassword* open(QWidget* context);

    // The warning for the texts as typed, or nothing when they may be sent.
    static std::optional<std::string> firstProblem(const QString& old, const QString& fresh,
                                                   const QString& again);

    LoginInput* pwdO() const { return _inputs[0]; }
    LoginInput* pwdN() const { return _inputs[1]; }
    LoginInput* pwdD() const { return _inputs[2]; }
    bool isShown(int input) const { return _shown[static_cast<std::size_t>(input)]; }
    void toggleShown(int input);

    void save();
    void tapCancel();

  private:
    std::array<LoginInput*, 3> _inputs{};
    std::array<bool, 3> _shown{};
};

}  // namespace quillon
