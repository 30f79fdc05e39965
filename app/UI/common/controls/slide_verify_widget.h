#pragma once

#include <QPixmap>
#include <QRectF>
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"

namespace quillon {

// The slide puzzle a person solves before a login is sent: a background picture with a gap, a
// piece that moves with a slider, and the slider's track. Released within 10 of the gap the
// check passes: the success action runs and the panel closes. Released elsewhere, or on the
// refresh icon, the next puzzle shows with the slider back at the start. Each new panel of a
// window starts on the puzzle after the one used last.
class SlideVerifyWidget : public BasePopupPanel, public BasePageState {
  public:
    static constexpr double kTrackWidth = 300;
    static constexpr double kThumb = 32;
    static constexpr double kPictureHeight = 160;
    static constexpr double kMaxOffset = kTrackWidth - kThumb;
    static constexpr double kTolerance = 10;
    // Where the piece fills the gap, for puzzles 0, 1 and 2.
    static constexpr std::array<double, 3> kTargets{95, 230, 165};
    static constexpr const char* kHint = "向右拖动滑块填充拼图";

    explicit SlideVerifyWidget(std::function<void()> onSuccess = {}, QWidget* parent = nullptr);

    // The window's current puzzle: 0, 1 or 2; -1 before the first panel.
    static int iResIndex();

    // Design units from the left end of the track.
    double sliderOffset() const { return _offset; }
    // The filled part of the track: nothing below an offset of 1.
    double filledWidth() const { return _offset < 1 ? 0 : _offset; }
    const std::string& backgroundName() const { return _bgName; }
    const std::string& pieceName() const { return _pieceName; }
    // The refresh icon and the track, in the panel's coordinates.
    QRectF refreshRect() const;
    QRectF trackRect() const;

    void nextRes();
    void refresh();

  private:
    class Card;
    void _dragStart(double globalX);
    void _dragUpdate(double globalX);
    void _dragEnd();
    std::function<void()> _onSuccess;
    double _offset = 0;
    double _dragStartX = 0;
    std::string _bgName;
    std::string _pieceName;
    Card* _card = nullptr;
};

}  // namespace quillon
