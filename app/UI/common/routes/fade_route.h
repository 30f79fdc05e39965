#pragma once

#include "app/UI/common/routes/page_route_builder.h"

namespace quillon {

// A full-window page that fades in (300 ms each way, opaque); the photo browser opens with it.
class FadeRoute : public PageRouteBuilder {
  public:
    explicit FadeRoute(QWidget* page);
};

}  // namespace quillon
