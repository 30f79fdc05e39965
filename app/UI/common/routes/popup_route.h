#pragma once

#include "app/UI/common/routes/modal_route.h"

namespace quillon {

// A modal route that is not opaque: the screen below stays painted. The popup panels of the
// application derive from it.
class PopupRoute : public ModalRoute {};

}  // namespace quillon
