#include "app/generated/intl/message_lookup.h"

namespace quillon::intl {

MessageLookupBase::MessageLookupBase(std::string localeName,
                                     std::span<const std::string_view> slots)
    : localeName_(std::move(localeName)) {
    // _notInlinedMessages: one pass over the slots, in table order.
    const std::size_t n = slots.size() / 2;
    messages_.reserve(n);
    index_.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::string_view key = slots[2 * i];
        const std::string_view text = slots[2 * i + 1];
        index_.emplace(key, messages_.size());
        messages_.emplace_back(key, QString::fromUtf8(text.data(), qsizetype(text.size())));
    }
}

const QString* MessageLookupBase::lookup(std::string_view key) const {
    const auto it = index_.find(key);
    return it == index_.end() ? nullptr : &messages_[it->second].second;
}

QString MessageLookupBase::lookupMessage(std::string_view key, const QString& defaultText) const {
    if (key.empty()) {
        const QByteArray name = defaultText.toUtf8();
        const QString* text = lookup(std::string_view(name.constData(), std::size_t(name.size())));
        return text ? *text : defaultText;
    }
    const QString* text = lookup(key);
    return text ? *text : defaultText;
}

}  // namespace quillon::intl
