#include "app/generated/l10n/text_format.h"

#include <fmt/format.h>
#include <fmt/printf.h>

#include "app/generated/intl/messages_all.h"

namespace quillon::intl {
namespace {

enum class Directive { Text, Whole, Shortest, TwoDecimals };

bool mismatch(std::string* why, std::string reason) {
    if (why) *why = std::move(reason);
    return false;
}

bool render(Directive directive, const TextArg& arg, QString& out, std::string* why) {
    const auto& v = arg.value();
    switch (directive) {
        case Directive::Text:
            if (const auto* s = std::get_if<QString>(&v)) {
                out += *s;
            } else if (const auto* n = std::get_if<long long>(&v)) {
                out += QString::number(*n);
            } else {
                out += QString::fromStdString(fmt::format("{}", std::get<double>(v)));
            }
            return true;
        case Directive::Whole:
            if (const auto* n = std::get_if<long long>(&v)) {
                out += QString::number(*n);
                return true;
            }
            return mismatch(why, "\"%d\" needs a whole number");
        case Directive::Shortest:
        case Directive::TwoDecimals: {
            double x = 0;
            if (const auto* n = std::get_if<long long>(&v)) {
                x = double(*n);
            } else if (const auto* d = std::get_if<double>(&v)) {
                x = *d;
            } else {
                return mismatch(why, "a number directive was given a text");
            }
            out +=
                QString::fromStdString(directive == Directive::Shortest ? fmt::sprintf("%g", x)
                                                                        : fmt::format("{:.2f}", x));
            return true;
        }
    }
    return false;
}

}  // namespace

std::optional<QString> tryFormatText(const QString& text, std::initializer_list<TextArg> args,
                                     std::string* why) {
    QString out;
    out.reserve(text.size() + 16);
    auto next = args.begin();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('%')) {
            out += c;
            continue;
        }
        const QStringView rest = QStringView(text).mid(i + 1);
        Directive directive;
        qsizetype length = 1;
        if (rest.startsWith(QLatin1Char('%'))) {
            out += QLatin1Char('%');
            ++i;
            continue;
        } else if (rest.startsWith(QLatin1Char('s'))) {
            directive = Directive::Text;
        } else if (rest.startsWith(QLatin1Char('d'))) {
            directive = Directive::Whole;
        } else if (rest.startsWith(QLatin1Char('g'))) {
            directive = Directive::Shortest;
        } else if (rest.startsWith(QLatin1String(".2f"))) {
            directive = Directive::TwoDecimals;
            length = 3;
        } else {
            mismatch(why, "unknown directive at position " + std::to_string(i));
            return std::nullopt;
        }
        if (next == args.end()) {
            mismatch(why, "more directives than arguments");
            return std::nullopt;
        }
        if (!render(directive, *next++, out, why)) return std::nullopt;
        i += length;
    }
    if (next != args.end()) {
        mismatch(why, "more arguments than directives");
        return std::nullopt;
    }
    return out;
}

QString formatText(const QString& text, std::initializer_list<TextArg> args) {
    std::string why;
    if (auto filled = tryFormatText(text, args, &why)) return *std::move(filled);
    const std::string line = "text not formatted (" + why + "): \"" + text.toStdString() + "\"";
    if (engine::Engine::current()) {
        IntlState::GetInstance().reportOnce("format:" + text.toStdString(), line);
    } else {
        qWarning("%s", line.c_str());
    }
    return text;
}

}  // namespace quillon::intl
