#pragma once

#include <QColor>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "app/UI/common/inputs/text_editing_value.h"
#include "app/UI/common/popups/base_popup_panel.h"

namespace quillon {

class FilteredLineEdit;
class SliderGradient;

// Caps a typed number at a limit: an empty text stays empty, a text that is not a number is
// refused, a number above the limit becomes the limit with the caret after it.
class NumLimitInputFormatter {
  public:
    explicit NumLimitInputFormatter(double limit) : limit_(limit) {}
    TextEditingValue operator()(const TextEditingValue& oldValue,
                                const TextEditingValue& newValue) const;

  private:
    double limit_;
};

// The small panel in which the user picks one line's colour (32 swatches), opacity (a turned
// gradient slider and a field, 0 to 100 %) and width (1 to 4). It reports the choice once,
// when it closes, and only when something differs from what it opened with.
class IndicatorColorPicker : public BasePopupPanel {
  public:
    static const std::array<std::uint32_t, 32> _defaultColors;
    static constexpr std::array<double, 4> kWidths{1, 2, 3, 4};

    IndicatorColorPicker(std::uint32_t color, double width,
                         std::function<void(std::uint32_t color, double width)> onChange,
                         QWidget* parent = nullptr);
    ~IndicatorColorPicker() override;

    // The percentage of an alpha, rounded down, and back, rounded half away from zero.
    static int alphaToPercent(int alpha);
    static int percentToAlpha(int percent);

    void selectColor(std::uint32_t rgb);
    void selectWidth(double width);
    void onSliderValue(double value);
    void onFieldText(const QString& text);

    std::uint32_t currentColor() const { return _currentColor; }
    double currentWidth() const { return _curentLineWidth; }
    int alpha() const { return _alpha; }
    QWidget* swatch(std::size_t i) const { return swatches_[i]; }
    QWidget* widthButton(std::size_t i) const { return widths_[i]; }
    SliderGradient* slider() const { return slider_; }
    FilteredLineEdit* field() const { return field_; }

  private:
    void refresh();

    std::uint32_t color_;
    double width_;
    std::function<void(std::uint32_t, double)> onChange_;
    std::uint32_t _currentColor;
    double _curentLineWidth;
    int _alpha;
    int openingAlpha_;
    std::vector<QWidget*> swatches_;
    std::vector<QWidget*> widths_;
    SliderGradient* slider_ = nullptr;
    FilteredLineEdit* field_ = nullptr;
};

}  // namespace quillon
