#include "app/UI/Login/account_form_rules.h"

#include <algorithm>

#include "app/PCData/font.h"
#include "app/generated/own_texts.h"

namespace quillon {

bool AccountFormRules::isDigits(const QString& text) {
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

std::optional<std::string> AccountFormRules::firstError(const QString& phone,
                                                        const QString& password,
                                                        const QString& code) {
    if (!isDigits(phone)) return Own().accountFormBadPhone().toStdString();
    if (password.size() < kMinPasswordLength) return Own().accountFormShortPassword().toStdString();
    if (code.size() != kCodeLength || !isDigits(code))
        return Own().accountFormBadCode().toStdString();
    return std::nullopt;
}

double AccountFormRules::areaLabelFontSize(std::int64_t phoneCode) {
    if (phoneCode > 1000) return Font::SMALL_FONT_SIZE();
    if (phoneCode > 100) return Font::DEFAULT_FONT_SIZE();
    return Font::FONT_SIZE_14();
}

}  // namespace quillon
