/*
 * Takes the items out one by one and deletes them at once, leaving their widgets to the event
 * loop.
 */
#include "app/UI/common/basics/layout_utils.h"

#include <QLayout>
#include <QWidget>

namespace quillon {

void clearLayout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        // A nested layout is its own item, so it must be emptied before the delete below frees it.
        if (QLayout* inner = item->layout()) clearLayout(inner);
        delete item;
    }
}

}  // namespace quillon
