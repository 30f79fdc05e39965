#include "app/generated/l10n/own_base.h"

#include "app/generated/intl/messages_all.h"
#include "app/generated/intl/own_tables.h"
#include "engine/core/engine.h"

namespace quillon::intl {
namespace {

// The table of the window's language: the one its message catalogue was chosen for.
std::span<const std::string_view> currentSlots() {
    if (!engine::Engine::current()) return ownSlots_en();
    IntlState& state = IntlState::GetInstance();
    const MessageLookup* catalogue = state.initialised() ? state.currentCatalogue() : nullptr;
    if (!catalogue) return ownSlots_en();
    if (catalogue->localeName() == "zh_CN") return ownSlots_zh_CN();
    if (catalogue->localeName() == "zh_TW") return ownSlots_zh_TW();
    return ownSlots_en();
}

}  // namespace

QString OwnBase::textAt(std::size_t index) {
    const std::string_view text = currentSlots()[2 * index + 1];
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

}  // namespace quillon::intl
