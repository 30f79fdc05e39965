#pragma once

#include <QPointF>
#include <QRectF>
#include <functional>

#include "app/UI/common/popups/base_popup_panel.h"

namespace quillon {

class DrawToolManager;

// The floating bar a chart cell shows over its chart while one of its drawings is selected.
class DrawToolBar : public BasePopupPanel {
    Q_OBJECT

  public:
    using ToCell = std::function<QPointF(QPointF globalPos)>;
    using Moved = std::function<void(QPointF topLeft)>;

    DrawToolBar(DrawToolManager& manager, QPointF startPos, QRectF bounds, ToCell toCell,
                Moved moved, QWidget* parent = nullptr);
    ~DrawToolBar() override;

    DrawToolManager& manager() const { return manager_; }

  private:
    DrawToolManager& manager_;
    QPointF startPos_;
    QRectF bounds_;
    ToCell toCell_;
    Moved moved_;
};

}  // namespace quillon
