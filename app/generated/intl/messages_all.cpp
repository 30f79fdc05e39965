#include "app/generated/intl/messages_all.h"

#include <cctype>

#include "app/generated/intl/message_tables.h"

namespace quillon::intl {
namespace {

using Loader = std::function<engine::Future<engine::Unit>()>;

// Every table is part of the program, so each loader completes at once.
const std::map<std::string, Loader, std::less<>>& _deferredLibraries() {
    static const std::map<std::string, Loader, std::less<>> loaders{
        {"en", [] { return engine::Future<engine::Unit>::ready({}); }},
        {"zh_CN", [] { return engine::Future<engine::Unit>::ready({}); }},
        {"zh_TW", [] { return engine::Future<engine::Unit>::ready({}); }},
    };
    return loaders;
}

std::span<const std::string_view> slotsFor(std::string_view localeName) {
    if (localeName == "en") return messageSlots_en();
    if (localeName == "zh_CN") return messageSlots_zh_CN();
    if (localeName == "zh_TW") return messageSlots_zh_TW();
    return {};
}

}  // namespace

std::string canonicalizedLocale(std::string_view name) {
    if (name == "C") return "en_ISO";
    if (name.size() < 5) return std::string(name);
    if (name[2] != '-' && name[2] != '_') return std::string(name);
    std::string rest(name.substr(3));
    if (rest.size() <= 3) {
        for (char& c : rest)
            c = char(std::toupper(static_cast<unsigned char>(c)));
    }
    return std::string(name.substr(0, 2)) + "_" + rest;
}

std::string shortLocale(std::string_view name) {
    if (name.size() < 2) return std::string(name);
    std::string s(name.substr(0, 2));
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::optional<std::string> verifiedLocale(std::string_view name,
                                          const std::function<bool(const std::string&)>& test) {
    for (std::string candidate : {std::string(name), canonicalizedLocale(name), shortLocale(name),
                                  std::string("fallback")}) {
        if (test(candidate)) return candidate;
    }
    return std::nullopt;
}

const MessageLookup* _findExact(const std::string& localeName) {
    return IntlState::GetInstance().exactCatalogue(localeName);
}

bool _messagesExistFor(const std::string& localeName) {
    try {
        return _findExact(localeName) != nullptr;
    } catch (...) {
        return false;
    }
}

const MessageLookup* _findGeneratedMessagesFor(const std::string& localeName) {
    const auto actual = verifiedLocale(localeName, _messagesExistFor);
    return actual ? _findExact(*actual) : nullptr;
}

engine::Future<bool> initializeMessages(const std::string& localeName) {
    const auto& loaders = _deferredLibraries();
    const auto availableLocale =
        verifiedLocale(localeName, [&](const std::string& n) { return loaders.count(n) != 0; });
    if (!availableLocale) return engine::Future<bool>::ready(false);
    const std::string verified = *availableLocale;
    auto* engine = engine::Engine::current();
    return loaders.find(verified)->second().map([verified, engine](const engine::Unit&) {
        std::optional<engine::Engine::Scope> scope;
        if (engine) scope.emplace(*engine);
        IntlState& state = IntlState::GetInstance();
        state.initialise();
        if (!state.isRegistered(verified)) {
            if (const MessageLookup* found =
                    _findGeneratedMessagesFor(canonicalizedLocale(verified))) {
                state.registerCatalogue(verified, found);
                state.registerCatalogue(canonicalizedLocale(verified), found);
            }
        }
        return true;
    });
}

const std::string& IntlState::currentLocale() {
    if (!currentLocale_) currentLocale_ = "en_US";
    return *currentLocale_;
}

const MessageLookup* IntlState::currentCatalogue() {
    const std::string& locale = currentLocale();
    if (lastLocale_ && *lastLocale_ == locale) return lastLookup_;
    const auto verified =
        verifiedLocale(locale, [this](const std::string& n) { return registry_.count(n) != 0; });
    lastLookup_ = verified ? registry_.find(*verified)->second : nullptr;
    lastLocale_ = locale;
    return lastLookup_;
}

QString IntlState::lookup(std::string_view key, const QString& defaultText) {
    if (!initialised_) return defaultText;
    const MessageLookup* catalogue = currentCatalogue();
    if (!catalogue) return defaultText;
    return catalogue->lookupMessage(key, defaultText);
}

void IntlState::registerCatalogue(const std::string& name, const MessageLookup* catalogue) {
    if (registry_.emplace(name, catalogue).second) lastLocale_.reset();
}

const MessageLookup* IntlState::exactCatalogue(const std::string& localeName) {
    if (auto it = catalogues_.find(localeName); it != catalogues_.end()) return it->second.get();
    const auto slots = slotsFor(localeName);
    if (slots.empty()) return nullptr;
    ++builds_;
    auto catalogue = std::make_unique<MessageLookup>(localeName, slots);
    return catalogues_.emplace(localeName, std::move(catalogue)).first->second.get();
}

const MessageLookup& IntlState::english() {
    return *exactCatalogue("en");
}

void IntlState::reportOnce(std::string_view topic, const std::string& line) {
    if (!reported_.emplace(topic).second) return;
    if (logSink_) {
        logSink_(line);
    } else {
        qWarning("%s", line.c_str());
    }
}

}  // namespace quillon::intl
