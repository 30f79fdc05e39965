#pragma once

#include <QRectF>

#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"

namespace quillon {

class DrawToolManager;

// The pop-up of the drawing toolbar's colour and width button: the 12 drawing colours and six
// line styles (dotted, or solid 1 to 5 thick). A choice goes at once to the selected drawing
// of the chart and becomes the style new drawings of the window take; each choice that changes
// the drawing is one undo step.
class KLineHorizontalSelColor : public BasePopupPanel, public BasePageState {
  public:
    static constexpr double kWidth = 356;
    static constexpr double kHeight = 152;
    static constexpr double kMargin = 16;
    static constexpr int kStyles = 6;

    // Opens with the colour index and the solid width it offers as chosen; the dotted style
    // starts from the selected drawing (the style default without one).
    KLineHorizontalSelColor(DrawToolManager& manager, int colorIndex, double lineWidth,
                            QWidget* parent = nullptr);

    // Swatch i of the drawing colours.
    void onSelectColor(int index);
    // Style box n: 0 dotted, 1 to 5 solid of that width.
    void onSelectStyle(int box);

    int iColorIndex() const { return iColorIndex_; }
    double fLineWidth() const { return fLineWidth_; }
    bool dotted() const { return dotted_; }
    bool isStyleHighlighted(int box) const;

    // Where the swatches and style boxes lie, in the coordinates of board().
    QRectF swatchRect(int index) const;
    QRectF styleRect(int box) const;
    QWidget* board() const { return board_; }

  private:
    class Board;
    void changed();

    DrawToolManager& manager_;
    int iColorIndex_;
    double fLineWidth_;
    bool dotted_;
    QWidget* board_ = nullptr;
};

}  // namespace quillon
