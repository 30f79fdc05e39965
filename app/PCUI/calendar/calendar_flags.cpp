/*
 * Loads a flag picture once per address and shares it among the widgets that show it. attach shows
 * a picture already held or queues the flag, and the first flag of an address starts the load.
 * arrived then serves the queue, or marks the address as failed, after which later flags keep
 * their placeholder and no new load is started.
 */
#include "app/PCUI/calendar/calendar_flags.h"

#include <QString>

namespace quillon {

CalendarFlag::CalendarFlag(std::string url, ImageOptions options, QWidget* placeholder,
                           QWidget* parent)
    : MyImage(std::move(options)), url_(std::move(url)), placeholder_(placeholder) {
    setParent(parent);
    placeholder->setParent(this);
    placeholder->setGeometry(rect());
}

void CalendarFlag::show(const QPixmap& picture) {
    if (placeholder_) placeholder_->deleteLater();
    placeholder_ = nullptr;
    setPicture(picture);
}

CalendarFlags::CalendarFlags() : context_(std::make_unique<QObject>()) {}

CalendarFlags::~CalendarFlags() = default;

void CalendarFlags::attach(CalendarFlag* flag) {
    const std::string& url = flag->url();
    if (url.empty()) return;
    auto [it, added] = entries_.try_emplace(url);
    Entry& entry = it->second;
    if (!entry.picture.isNull()) {
        flag->show(entry.picture);
        return;
    }
    if (entry.failed) return;
    // Flags destroyed while waiting leave null pointers; dropping them keeps the queue from
    // growing as pages are rebuilt.
    std::erase_if(entry.waiting, [](const QPointer<CalendarFlag>& f) { return f.isNull(); });
    entry.waiting.emplace_back(flag);
    // An entry that was already there has had its load started, so this flag only waits for it.
    if (!added) return;
    loadCachedPicture(
        url, QStringLiteral("imageCache"), context_.get(),
        [this, url](QPixmap picture) { arrived(url, std::move(picture)); }, false);
}

void CalendarFlags::arrived(const std::string& url, QPixmap picture) {
    const auto it = entries_.find(url);
    if (it == entries_.end()) return;
    Entry& entry = it->second;
    const std::vector<QPointer<CalendarFlag>> waiting = std::move(entry.waiting);
    entry.waiting.clear();
    if (picture.isNull()) {
        entry.failed = true;
        return;
    }
    entry.picture = std::move(picture);
    for (const QPointer<CalendarFlag>& flag : waiting)
        if (flag) flag->show(entry.picture);
}

}  // namespace quillon
