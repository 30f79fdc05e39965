#pragma once

#include <QPointer>
#include <QWidget>
#include <string>

namespace quillon {

enum class RemindType { warn, info, error, live, notify };
// "RemindType." followed by the member name.
std::string toString(RemindType type);

// One reminder of the reminder panel, posted as a std::shared_ptr<RemindData> with
// "onAddRemindInfo". `showTime` counts the panel's 2-second ticks; 0 or below keeps the
// reminder until it is removed explicitly.
struct RemindData {
    std::string strMsg;
    RemindType type = RemindType::info;
    // An optional control shown in the reminder (a reconnect link); owned by the panel once
    // it shows it.
    QPointer<QWidget> action;
    int showTime = 3;
};

}  // namespace quillon
