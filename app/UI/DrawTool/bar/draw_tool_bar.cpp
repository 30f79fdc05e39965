#include "app/UI/DrawTool/bar/draw_tool_bar.h"

#include <utility>

namespace quillon {

DrawToolBar::DrawToolBar(DrawToolManager& manager, QPointF startPos, QRectF bounds, ToCell toCell,
                         Moved moved, QWidget* parent)
    : BasePopupPanel(parent),
      manager_(manager),
      startPos_(startPos),
      bounds_(bounds),
      toCell_(std::move(toCell)),
      moved_(std::move(moved)) {
    move(startPos_.toPoint());
}

DrawToolBar::~DrawToolBar() = default;

}  // namespace quillon
