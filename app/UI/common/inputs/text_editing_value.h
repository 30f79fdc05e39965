#pragma once

#include <QString>
#include <functional>
#include <vector>

namespace quillon {

// The text of a single-line input with its selection, as an edit filter sees
// it. Offsets count UTF-16 units; an empty value has no selection at all (both
// offsets -1).
struct TextEditingValue {
    QString text;
    int selectionBase = -1;
    int selectionExtent = -1;

    static TextEditingValue collapsed(QString text, int caret) {
        return {std::move(text), caret, caret};
    }
    int selectionStart() const { return std::min(selectionBase, selectionExtent); }
    int selectionEnd() const { return std::max(selectionBase, selectionExtent); }
    bool isCollapsed() const { return selectionBase == selectionExtent; }
    bool operator==(const TextEditingValue&) const = default;
};

// Decides which value an edit by the user leaves: the proposed one, the
// previous one or a corrected one. Texts the program sets never pass a filter.
using TextInputFormatter = std::function<TextEditingValue(const TextEditingValue& oldValue,
                                                          const TextEditingValue& newValue)>;

namespace text_input {

// Drops every character other than 0 to 9, keeping the caret on the same
// characters.
TextInputFormatter digitsOnly();
// Drops every white-space character.
TextInputFormatter denyWhitespace();
// At most `maxLength` characters: a full text takes no more, a longer paste is
// cut.
TextInputFormatter lengthLimit(int maxLength);
// Runs the filters in order, each on the result of the one before.
TextEditingValue apply(const std::vector<TextInputFormatter>& formatters,
                       const TextEditingValue& oldValue, TextEditingValue newValue);

}  // namespace text_input
}  // namespace quillon
