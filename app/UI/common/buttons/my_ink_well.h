#pragma once

#include "app/UI/common/buttons/ink_response.h"

namespace quillon {

// The pressable surface every screen constructs: an InkResponse whose own focus node never takes
// focus (its focus highlight shows only while a control inside it has focus).
class MyInkWell : public InkResponse {
    Q_OBJECT

  public:
    explicit MyInkWell(QWidget* child = nullptr, Config config = {}, QWidget* parent = nullptr);
};

}  // namespace quillon
