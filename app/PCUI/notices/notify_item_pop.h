#pragma once

#include <QVariant>
#include <string>

#include "engine/async/future.h"

class QWidget;

namespace quillon {

// The pop-up that shows one notice by its id through the notice panel, or "no data" when the
// store no longer holds it or its body cannot be shown. It closes on a tap outside it.
class NotifyItemPop {
  public:
    static engine::Future<QVariant> open(QWidget* context, const std::string& id);
    // The pop-up's content for the id.
    static QWidget* singleContainer(const std::string& id);
    static QWidget* nullContent();
};

}  // namespace quillon
