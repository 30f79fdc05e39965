/*
 * Turns Escape pressed in a search input into a closePanel notification: attach binds a shortcut
 * to the widget, and its activation calls invoke with the dismiss intent.
 */
#include "app/PCUI/escape_action.h"

#include <QShortcut>
#include <QWidget>

#include "app/NetModule/events/notify_center.h"

namespace quillon {

QString EscapeAction::invoke(Intent intent) {
    if (intent == Intent::dismiss) post(topics::kClosePanel, false);
    return {};
}

void EscapeAction::attach(QWidget* input) {
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_Escape), input);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(shortcut, &QShortcut::activated, input, [] { invoke(Intent::dismiss); });
}

}  // namespace quillon
