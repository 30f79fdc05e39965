#pragma once

#include <QMarginsF>
#include <QWidget>
#include <functional>
#include <optional>

#include "app/UI/common/controls/click_tracker.h"

namespace quillon {

class MyIcon;
class MyInkWell;

// The round check glyphs of the icon font: unchecked in the skin's tip colour, checked in orange.
struct RoundCheckGlyph {
    static constexpr char32_t kChecked = 58677;
    static constexpr char32_t kUnchecked = 58679;
};

// A bare round check glyph (size and padding scaled, padding 5 when none) centred in its space.
// The checked value lives on the control: a click flips it, reports the new value and redraws;
// owners pass their model's value again with setValue.
class RoundCheckBox : public QWidget {
  public:
    RoundCheckBox(bool value, std::function<void(bool)> onChanged, double size = 16,
                  std::optional<QMarginsF> padding = std::nullopt, QWidget* parent = nullptr);

    bool value() const { return _value; }
    void setValue(bool value);
    MyIcon* glyph() const { return _icon; }
    // The scaled padding around the glyph.
    QMarginsF padding() const { return _padding; }

    QSize sizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void _place();
    bool _value;
    std::function<void(bool)> _onChanged;
    QMarginsF _padding;
    MyIcon* _icon;
    ClickTracker _click;
};

struct RoundCheckBoxATextOptions {
    double size = 18;
    std::optional<QMarginsF> padding;
    std::optional<char32_t> checkedGlyph;
};

// The check glyph followed by a label control (any control; owners pass a text), wrapping to a
// new line when space is short; the pair is one pressable surface. No padding when none is
// given; the checked look may use another glyph.
class RoundCheckBoxAText : public QWidget {
  public:
    using Options = RoundCheckBoxATextOptions;

    RoundCheckBoxAText(bool value, QWidget* text, std::function<void(bool)> onChanged,
                       Options options = {}, QWidget* parent = nullptr);

    bool value() const { return _value; }
    void setValue(bool value);
    MyIcon* glyph() const { return _icon; }
    QWidget* text() const { return _text; }
    MyInkWell* inkWell() const { return _ink; }

  private:
    void _toggle();
    void _show();
    bool _value;
    std::function<void(bool)> _onChanged;
    char32_t _checkedGlyph;
    MyIcon* _icon;
    QWidget* _text;
    MyInkWell* _ink;
};

}  // namespace quillon
