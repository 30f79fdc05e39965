#pragma once

#include <QString>

class QWidget;

namespace quillon {

// The dismiss intent (Escape) of a search input: asks the page bases to hide the panel that is
// showing.
class EscapeAction {
  public:
    enum class Intent { dismiss, other };

    // Posts "closePanel" with false for a dismiss intent; always answers the empty text.
    static QString invoke(Intent intent);
    // Escape pressed while `input` or one of its children has the focus invokes the action.
    static void attach(QWidget* input);
};

}  // namespace quillon
