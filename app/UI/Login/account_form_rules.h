#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <string>

namespace quillon {

// The checks of the registration and password-reset forms. A phone number and a verification
// code are digits only: a sign, a decimal point, an exponent or blanks never pass.
struct AccountFormRules {
    static constexpr int kMinPasswordLength = 6;
    static constexpr int kCodeLength = 6;

    static bool isDigits(const QString& text);
    // What the first rule the texts break says, in the window's language: phone, then password,
    // then code.
    static std::optional<std::string> firstError(const QString& phone, const QString& password,
                                                 const QString& code);
    // The size of the "+code" label in front of a phone input, so long codes fit the field.
    static double areaLabelFontSize(std::int64_t phoneCode);
};

}  // namespace quillon
