/*
 * Judges each proposed edit as a whole: formatEditUpdate returns the new value, a corrected one,
 * or the old text. It relies on str2Float for the shape of the number and on getValueDigit for its
 * places.
 */
#include "app/UI/common/inputs/double_text_input_formatter.h"

namespace quillon {

TextEditingValue DoubleTextInputFormatter::formatEditUpdate(
    const TextEditingValue& oldValue, const TextEditingValue& newValue) const {
    const QString& text = newValue.text;
    const TextEditingValue keep =
        TextEditingValue::collapsed(oldValue.text, oldValue.selectionEnd());
    if (text.isEmpty()) return {};
    if (text == u".") {
        if (decimals_ <= 0) return keep;
        // The inserted "0" shifts the caret by one, from 1 to 2.
        return TextEditingValue::collapsed(QStringLiteral("0."), newValue.selectionEnd() + 1);
    }
    if (text.startsWith(u'-')) return keep;
    if (!str2Float(text)) return keep;
    // With two decimals "12.345" gives 3 and is refused; "12" gives -1 and passes.
    if (getValueDigit(text) > decimals_) return keep;
    // "5." has 0 places, so the check above lets it through even when no decimals are allowed.
    if (text.endsWith(u'.') && decimals_ <= 0) return keep;
    return TextEditingValue::collapsed(text, newValue.selectionEnd());
}

int DoubleTextInputFormatter::getValueDigit(const QString& text) {
    const qsizetype point = text.indexOf(u'.');
    if (point < 0) return -1;
    qsizetype next = text.indexOf(u'.', point + 1);
    if (next < 0) next = text.size();
    return static_cast<int>(next - point - 1);
}

std::optional<double> DoubleTextInputFormatter::str2Float(const QString& text) {
    int digits = 0;
    int points = 0;
    for (QChar c : text) {
        if (c >= u'0' && c <= u'9')
            ++digits;
        else if (c == u'.')
            ++points;
        else
            return std::nullopt;
    }
    // Refuses "." and "1.2.3".
    if (digits == 0 || points > 1) return std::nullopt;
    bool ok = false;
    // "5." and ".5" are numbers here; QString::toDouble takes both.
    const double value = text.toDouble(&ok);
    if (!ok) return std::nullopt;
    return value;
}

TextInputFormatter DoubleTextInputFormatter::formatter() const {
    // Captures a copy, so the filter stays valid after a temporary formatter is gone.
    return [copy = *this](const TextEditingValue& oldValue, const TextEditingValue& newValue) {
        return copy.formatEditUpdate(oldValue, newValue);
    };
}

}  // namespace quillon
