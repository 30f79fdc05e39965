#pragma once

#include <QString>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quillon::intl {

// The catalogue of one locale: key → text, built once from the table's slots and never changed.
// Iteration keeps the table's order; lookups go through a hash index.
class MessageLookupBase {
  public:
    virtual ~MessageLookupBase() = default;
    MessageLookupBase(const MessageLookupBase&) = delete;
    MessageLookupBase& operator=(const MessageLookupBase&) = delete;

    const std::string& localeName() const { return localeName_; }
    // The text form of a catalogue is its locale name.
    const std::string& toString() const { return localeName_; }

    // The entry's text, or nullptr when the table lacks the key.
    const QString* lookup(std::string_view key) const;
    // The text of `key`, else `defaultText`; an empty key makes the default text the key.
    QString lookupMessage(std::string_view key, const QString& defaultText) const;

    std::size_t size() const { return messages_.size(); }
    const std::vector<std::pair<std::string_view, QString>>& messages() const { return messages_; }

  protected:
    MessageLookupBase(std::string localeName, std::span<const std::string_view> slots);

  private:
    std::string localeName_;
    std::vector<std::pair<std::string_view, QString>> messages_;
    std::unordered_map<std::string_view, std::size_t> index_;
};

// One class serves the three locales; the table is chosen by the locale name.
class MessageLookup final : public MessageLookupBase {
  public:
    MessageLookup(std::string localeName, std::span<const std::string_view> slots)
        : MessageLookupBase(std::move(localeName), slots) {}
};

}  // namespace quillon::intl
