#pragma once

#include <QPixmap>
#include <QPointer>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/UI/common/pictures/my_image.h"
#include "engine/core/singleton.h"

namespace quillon {

// A flag of the calendar: the picture of `url` once the window's flags hold it, with the grey box
// `placeholder` until then (and for good when it cannot be had).
class CalendarFlag : public MyImage {
  public:
    CalendarFlag(std::string url, ImageOptions options, QWidget* placeholder, QWidget* parent);
    const std::string& url() const { return url_; }
    QWidget* placeholderWidget() const { return placeholder_; }
    void show(const QPixmap& picture);

  private:
    std::string url_;
    QPointer<QWidget> placeholder_;
};

// The window's flags, decoded once per address: every list rebuild and every chip takes them
// from here. One request per address is ever out, and an address that failed is not asked again
// in this window. No failure raises the network reminder: a missing flag keeps its grey box.
class CalendarFlags : public engine::Singleton<CalendarFlags> {
  public:
    CalendarFlags();
    ~CalendarFlags();
    // Shows the flag of `flag->url()` on it now when held, or when it comes.
    void attach(CalendarFlag* flag);

  private:
    struct Entry {
        QPixmap picture;
        bool failed = false;
        std::vector<QPointer<CalendarFlag>> waiting;
    };
    void arrived(const std::string& url, QPixmap picture);
    std::unordered_map<std::string, Entry> entries_;
    // The context of the requests out: with the window's flags gone, their answers are dropped.
    std::unique_ptr<QObject> context_;
};

}  // namespace quillon
