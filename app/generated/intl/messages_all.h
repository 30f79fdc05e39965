#pragma once

// The registry of loaded catalogues and the loader, one of each per engine window.

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "app/generated/intl/message_lookup.h"
#include "engine/async/future.h"
#include "engine/core/singleton.h"

namespace quillon::intl {

// Locale-name forms used when a name is matched against a set of names.
// "C" → "en_ISO"; "zh-tw" → "zh_TW"; names shorter than five characters stay as they are.
std::string canonicalizedLocale(std::string_view name);
// The first two characters in lower case.
std::string shortLocale(std::string_view name);
// The first of the name, its canonical form, its short form and "fallback" that `test` accepts.
std::optional<std::string> verifiedLocale(std::string_view name,
                                          const std::function<bool(const std::string&)>& test);

// The catalogue of exactly "en", "zh_CN" or "zh_TW", created in this window at its first
// request and kept; nullptr for any other name.
const MessageLookup* _findExact(const std::string& localeName);
bool _messagesExistFor(const std::string& localeName);
const MessageLookup* _findGeneratedMessagesFor(const std::string& localeName);
// Registers the catalogue of `localeName`; true when one was found (now or before).
engine::Future<bool> initializeMessages(const std::string& localeName);

// Per window: the catalogues, the registry, the current locale and the one-entry cache.
class IntlState : public engine::Singleton<IntlState> {
  public:
    // Intl's default locale: "en_US" once read while unset.
    const std::string& currentLocale();
    void setCurrentLocale(std::string name) { currentLocale_ = std::move(name); }

    // The text of `key` in the current locale, or `defaultText` (Algorithm of every read).
    QString lookup(std::string_view key, const QString& defaultText);
    // The catalogue of the current locale, or nullptr; remembered while the name is unchanged.
    const MessageLookup* currentCatalogue();

    bool initialised() const { return initialised_; }
    void initialise() { initialised_ = true; }
    bool isRegistered(const std::string& name) const { return registry_.count(name) != 0; }
    // Stores under `name` unless the name is taken.
    void registerCatalogue(const std::string& name, const MessageLookup* catalogue);

    const MessageLookup* exactCatalogue(const std::string& localeName);
    // How many catalogues this window has built.
    int catalogueBuilds() const { return builds_; }

    // The English catalogue, built on demand without registering it.
    const MessageLookup& english();

    // Writes one line to the window's log, once per distinct `topic`.
    void reportOnce(std::string_view topic, const std::string& line);
    // Where report lines go: the application log once the window's services are set up,
    // standard error before.
    void setLogSink(std::function<void(const std::string&)> sink) { logSink_ = std::move(sink); }

    // The root view marks its window as localised, so that S::of answers for it.
    void installScope() { scope_ = true; }
    bool hasScope() const { return scope_; }

  private:
    std::optional<std::string> currentLocale_;
    bool initialised_ = false;
    std::map<std::string, const MessageLookup*, std::less<>> registry_;
    std::optional<std::string> lastLocale_;
    const MessageLookup* lastLookup_ = nullptr;
    std::map<std::string, std::unique_ptr<MessageLookup>, std::less<>> catalogues_;
    int builds_ = 0;
    std::unordered_set<std::string> reported_;
    bool scope_ = false;
    std::function<void(const std::string&)> logSink_;
};

}  // namespace quillon::intl
