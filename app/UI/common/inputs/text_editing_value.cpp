/*
 * Builds the filters that correct a user's edit and runs them as a chain. The two character
 * filters share one routine that rebuilds the text and moves the selection along with it. The
 * length filter also looks at the previous value, to choose between refusing the edit and cutting
 * it.
 */
#include "app/UI/common/inputs/text_editing_value.h"

namespace quillon::text_input {
namespace {

// Keeps the characters `keep` accepts; an offset moves left by the characters
// dropped before it.
TextEditingValue filtered(const TextEditingValue& value, bool (*keep)(QChar)) {
    TextEditingValue out;
    auto mapOffset = [&](int offset) {
        // A negative offset stands for no selection and has to stay that way.
        if (offset < 0) return offset;
        int kept = 0;
        // With digits kept, offset 3 in "a1b2" has one kept character before it, so it becomes 1
        // in "12".
        for (int i = 0; i < offset && i < value.text.size(); ++i)
            if (keep(value.text[i])) ++kept;
        return kept;
    };
    for (QChar c : value.text)
        if (keep(c)) out.text.append(c);
    out.selectionBase = mapOffset(value.selectionBase);
    out.selectionExtent = mapOffset(value.selectionExtent);
    return out;
}

}  // namespace

TextInputFormatter digitsOnly() {
    return [](const TextEditingValue&, const TextEditingValue& newValue) {
        return filtered(newValue, [](QChar c) { return c >= u'0' && c <= u'9'; });
    };
}

TextInputFormatter denyWhitespace() {
    return [](const TextEditingValue&, const TextEditingValue& newValue) {
        return filtered(newValue, [](QChar c) { return !c.isSpace(); });
    };
}

TextInputFormatter lengthLimit(int maxLength) {
    return [maxLength](const TextEditingValue& oldValue, const TextEditingValue& newValue) {
        // A negative limit turns the filter off.
        if (maxLength < 0 || newValue.text.size() <= maxLength) return newValue;
        // With a full text and no selection the edit is refused whole, since a cut would push out
        // the last character: at limit 4, a 9 typed in the middle of "1234" leaves "1234", not
        // "1293".
        if (oldValue.text.size() == maxLength && oldValue.isCollapsed()) return oldValue;
        TextEditingValue cut = newValue;
        cut.text.truncate(maxLength);
        cut.selectionBase = std::min(cut.selectionBase, maxLength);
        cut.selectionExtent = std::min(cut.selectionExtent, maxLength);
        return cut;
    };
}

TextEditingValue apply(const std::vector<TextInputFormatter>& formatters,
                       const TextEditingValue& oldValue, TextEditingValue newValue) {
    // Each filter gets the same old value; empty functions are skipped.
    for (const TextInputFormatter& format : formatters)
        if (format) newValue = format(oldValue, newValue);
    return newValue;
}

}  // namespace quillon::text_input
