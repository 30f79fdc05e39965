#pragma once

class QLayout;

namespace quillon {

// Empties a layout that is rebuilt in place: its widgets are deleted after the current event
// (a click handler may still run in one of them), nested layouts are emptied too.
void clearLayout(QLayout* layout);

}  // namespace quillon
