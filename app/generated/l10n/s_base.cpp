#include "app/generated/l10n/s_base.h"

#include <optional>

#include "app/generated/intl/message_tables.h"
#include "app/generated/intl/messages_all.h"

namespace quillon::intl {
namespace {

const QString kNull = QStringLiteral("null");

// Runs `read` with the accessor's window current; English defaults without any window.
template <class Read>
QString inWindow(engine::Engine* window, Read read) {
    if (!window) return read(nullptr);
    if (window == engine::Engine::current()) return read(&window->singleton<IntlState>());
    engine::Engine::Scope scope(*window);
    return read(&window->singleton<IntlState>());
}

std::string keyText(std::string_view key) {
    return std::string(key);
}

// The English text of a key straight from the table's slots, for reads outside any window.
std::optional<QString> englishSlotText(std::string_view key) {
    const auto slots = messageSlots_en();
    std::size_t lo = 0;
    std::size_t hi = slots.size() / 2;
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (slots[2 * mid] < key) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    if (lo < slots.size() / 2 && slots[2 * lo] == key) {
        const std::string_view text = slots[2 * lo + 1];
        return QString::fromUtf8(text.data(), qsizetype(text.size()));
    }
    return std::nullopt;
}

}  // namespace

engine::Engine* SBase::engine() const {
    return engine_ ? engine_ : engine::Engine::current();
}

QString SBase::lookup(std::string_view key, const QString& defaultText) const {
    return inWindow(engine(), [&](IntlState* state) {
        return state ? state->lookup(key, defaultText) : defaultText;
    });
}

QString SBase::textAt(std::size_t englishIndex) const {
    return inWindow(engine(), [&](IntlState* state) -> QString {
        if (!state) {
            const std::string_view text = messageSlots_en()[2 * englishIndex + 1];
            return QString::fromUtf8(text.data(), qsizetype(text.size()));
        }
        const auto& entry = state->english().messages()[englishIndex];
        return state->lookup(entry.first, entry.second);
    });
}

QString SBase::messageByName(std::string_view key) const {
    return inWindow(engine(), [&](IntlState* state) -> QString {
        if (!state) return englishSlotText(key).value_or(kNull);
        const QString text = state->lookup(key, kNull);
        // The table's own text, even where it happens to be the word "null".
        if (text != kNull) return text;
        if (const MessageLookup* current =
                state->initialised() ? state->currentCatalogue() : nullptr;
            current && current->lookup(key)) {
            return text;
        }
        if (const QString* english = state->english().lookup(key)) {
            const std::string where =
                state->initialised() ? state->currentLocale() : std::string("no loaded language");
            state->reportOnce(key, "text \"" + keyText(key) + "\" is missing in " + where +
                                       "; showing the English text");
            return *english;
        }
        state->reportOnce(key, "text \"" + keyText(key) + "\" is in no table");
        return kNull;
    });
}

}  // namespace quillon::intl
