#pragma once

#include <QColor>
#include <QRectF>
#include <QWidget>
#include <array>
#include <functional>

#include "app/UI/common/controls/click_tracker.h"
#include "app/UI/common/routes/anchored_panel_route.h"

namespace quillon {

using _SelectColorRouteLayout = AnchoredPanelLayout;

// The open palette: twelve swatches in two rows (7 and 5) on the framed panel, 272 x 96.
class _SelectColorRoute : public AnchoredPanelRoute {
  public:
    static constexpr double kWidth = 272;
    static constexpr double kHeight = 96;

    _SelectColorRoute(QRectF anchor, std::function<void(int)> onSelect);

    // Picks swatch i: the owner hears it first, then the palette closes.
    void select(int index);
    // Where each swatch lies, in the panel's coordinates.
    std::vector<QRectF> swatchRects() const;

  protected:
    QWidget* buildPanel() override;

  private:
    std::function<void(int)> _onSelect;
};

// A small framed box with a swatch of the chosen colour; a click opens the palette of twelve
// colours below it, centred on it, and a pick reports the colour and its index.
class SelectColorButton : public QWidget {
  public:
    static const std::array<QColor, 12>& palette();
    // The palette index of a stored colour; 0 for a colour the palette lacks.
    static int indexOf(const QColor& color);

    SelectColorButton(std::function<void(QColor, int)> onChanged, int initialIndex, double width,
                      QWidget* parent = nullptr);

    int selectTag() const { return _selectTag; }
    QColor shownColor() const;
    // The open palette, null while closed.
    _SelectColorRoute* route() const { return _route; }
    // The anchor the palette opens from, for the box where it stands now.
    QRectF anchorRect() const;

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void onTap();
    void _picked(int index);
    std::function<void(QColor, int)> _onChanged;
    int _selectTag;
    double _width;
    _SelectColorRoute* _route = nullptr;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    ClickTracker _click;
};

}  // namespace quillon
