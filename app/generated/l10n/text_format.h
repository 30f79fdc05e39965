#pragma once

#include <QString>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace quillon::intl {

// One value for a directive of a table text: a text or a number.
class TextArg {
  public:
    TextArg(const QString& text) : value_(text) {}                  // NOLINT
    TextArg(const char* text) : value_(QString::fromUtf8(text)) {}  // NOLINT
    TextArg(std::string_view text)                                  // NOLINT
        : value_(QString::fromUtf8(text.data(), qsizetype(text.size()))) {}
    TextArg(const std::string& text) : TextArg(std::string_view(text)) {}  // NOLINT
    TextArg(int n) : value_(static_cast<long long>(n)) {}                  // NOLINT
    TextArg(long n) : value_(static_cast<long long>(n)) {}                 // NOLINT
    TextArg(long long n) : value_(n) {}                                    // NOLINT
    TextArg(unsigned n) : value_(static_cast<long long>(n)) {}             // NOLINT
    TextArg(double x) : value_(x) {}                                       // NOLINT

    const std::variant<QString, long long, double>& value() const { return value_; }

  private:
    std::variant<QString, long long, double> value_;
};

// Fills the directives of a table text — "%s" a text (numbers are written out), "%d" a whole
// number, "%g" a number in its shortest form, "%.2f" a number with two decimals, "%%" a percent
// sign — with `args` in directive order. Texts are never handed to a C formatting function.
// Nothing when the text and the arguments do not match (an unknown directive, a missing or
// surplus argument, a text for a number directive); `why` then says what.
std::optional<QString> tryFormatText(const QString& text, std::initializer_list<TextArg> args,
                                     std::string* why = nullptr);

// tryFormatText, or else the text unfilled, with a line in the window's log once per text.
QString formatText(const QString& text, std::initializer_list<TextArg> args);

}  // namespace quillon::intl
