#pragma once

#include <QColor>
#include <array>
#include <optional>

#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"

class QLabel;
class QSlider;

namespace quillon {

class ColorWheelPicker;

// The panel of the charts' own colours: rise, fall and forecast. Every edit takes effect at
// once: it becomes the colour in effect, is stored in the settings (under the rise and fall
// keys that follow "inverColor") and the chart views are told to repaint.
class KLineColorPanel : public BasePopupPanel, public BasePageState {
    Q_OBJECT

  public:
    static constexpr double kWidth = 320;
    static constexpr QRgb kDefaultForecast = 0x99666666;
    enum Index { kRise = 0, kFall = 1, kForecast = 2 };

    explicit KLineColorPanel(QWidget* parent = nullptr);
    // The panel in the middle of the window of `context`; the one already shown there if any.
    static KLineColorPanel* open(QWidget* context);

    // The setting a colour of that index is stored under: "KLineRed", "KLineGreen" (swapped
    // while "inverColor" is on) or "KLineForecast"; none for another index.
    static std::optional<const char*> settingKey(int index, bool inverColor);

    int selectedIndex() const { return selected_; }
    QColor getSelColor() const;
    void setSelColor(QColor color, std::optional<int> index = std::nullopt, bool isPost = true);
    void updateData();
    void reset();
    // A tap on the choice of that index.
    void select(int index);
    // A slider moved: channel 0 red, 1 green, 2 blue.
    void moveSlider(int channel, int value);
    // The wheel's change.
    void onWheel(QColor color);

    QColor upColor() const { return colors_[kRise]; }
    QColor downColor() const { return colors_[kFall]; }
    QColor forecastColor() const { return colors_[kForecast]; }
    std::array<int, 3> sliders() const { return sliders_; }
    QSlider* slider(int channel) const { return sliderWidgets_[static_cast<std::size_t>(channel)]; }
    QWidget* choice(int index) const { return choices_[static_cast<std::size_t>(index)]; }
    ColorWheelPicker* wheel() const { return wheel_; }

  private:
    void build();
    void refreshControls();

    int selected_ = kRise;
    std::array<QColor, 3> colors_;
    std::array<int, 3> sliders_{};
    std::array<QSlider*, 3> sliderWidgets_{};
    std::array<QLabel*, 3> sliderValues_{};
    std::array<QWidget*, 3> choices_{};
    ColorWheelPicker* wheel_ = nullptr;
};

}  // namespace quillon
