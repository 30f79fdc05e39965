/*
 * Builds an InkResponse from its arguments and turns Qt's focus off.
 */
#include "app/UI/common/buttons/my_ink_well.h"

namespace quillon {

MyInkWell::MyInkWell(QWidget* child, Config config, QWidget* parent)
    : InkResponse(child, std::move(config), parent) {
    setFocusPolicy(Qt::NoFocus);
}

}  // namespace quillon
