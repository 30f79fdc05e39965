/*
 * Edits one line's colour, opacity and width as three separate values: an opaque colour, a whole
 * percentage and a width. Taps, slider moves and typed text each change one value and then call
 * refresh(), which brings the slider and the painted boxes in line. The boxes read the current
 * values when they paint, so they keep no state of their own. The destructor joins colour and
 * percentage into one value again and hands it to the callback.
 */
#include "app/UI/Indicator/indicator_color_picker.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "app/PCData/font.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/Indicator/indicator_page_style.h"
#include "app/UI/Indicator/indicator_tap_box.h"
#include "app/UI/Indicator/slider_gradient.h"
#include "app/UI/common/inputs/filtered_line_edit.h"
#include "app/generated/own_texts.h"

namespace quillon {
namespace {

using indicator_style::px;

constexpr QRgb kChosen = 0xFFFE7241;
// The alpha byte at full. It is put on the working colour so that a comparison with a swatch is
// not upset by the opacity, which is kept apart in _alpha.
constexpr std::uint32_t kOpaque = 0xFF000000;

QLabel* caption(const QString& text) {
    auto* l = new QLabel(text);
    const TextStyle style = Font::LightFont_DefaultSize_NormalWeight();
    l->setFont(style.font());
    QPalette palette = l->palette();
    palette.setColor(QPalette::WindowText, style.color);
    l->setPalette(palette);
    return l;
}

}  // namespace

// Laid out eight to a row in this order. The entries must keep a full alpha byte, because the
// check mark compares them directly with the opaque current colour.
const std::array<std::uint32_t, 32> IndicatorColorPicker::_defaultColors{
    0xFF000000, 0xFF2F3A4D, 0xFF474B59, 0xFF6C7180, 0xFF9599A6, 0xFFBBBDC4, 0xFFD9D9D9, 0xFFEFEFEF,
    0xFFFE796A, 0xFFF6B26B, 0xFFFFE598, 0xFF96C9B3, 0xFF77A1BF, 0xFF6D9DED, 0xFF9B7CE0, 0xFFD773C3,
    0xFFEA4654, 0xFFFE9F46, 0xFFFFD024, 0xFF46C890, 0xFF1ABDDC, 0xFF4777F4, 0xFF674CAC, 0xFFE73485,
    0xFF8C232C, 0xFFA76438, 0xFFA3BA48, 0xFF0B7145, 0xFF02AF92, 0xFF1A4784, 0xFF331C74, 0xFF741B48};

// With a limit of 100, "250" becomes "100" with the caret at 3, while "100" passes unchanged.
// Empty text has to pass, or the user could not clear the field before typing a new number.
TextEditingValue NumLimitInputFormatter::operator()(const TextEditingValue& oldValue,
                                                    const TextEditingValue& newValue) const {
    if (newValue.text.isEmpty()) return newValue;
    bool ok = false;
    const double number = newValue.text.toDouble(&ok);
    if (!ok) return oldValue;
    if (number > limit_) {
        const QString text = QString::number(limit_);
        return TextEditingValue::collapsed(text, static_cast<int>(text.size()));
    }
    return newValue;
}

// An alpha of 255 gives 100 and one of 128 gives 50. Rounding down means the way back is not
// exact: 100 / 2.55 is 39.2, shown as 39, and 39 * 2.55 is 99.45, which returns as 99.
int IndicatorColorPicker::alphaToPercent(int alpha) {
    return static_cast<int>(std::floor(static_cast<double>(alpha) / 2.55));
}

int IndicatorColorPicker::percentToAlpha(int percent) {
    return static_cast<int>(std::round(static_cast<double>(percent) * 2.55));
}

// Splits the incoming colour: the top byte becomes the percentage and the rest becomes the opaque
// working colour. openingAlpha_ is set from _alpha, so it must stay declared after it in the
// class. The colour and width as given are kept for the comparison on closing.
IndicatorColorPicker::IndicatorColorPicker(std::uint32_t color, double width,
                                           std::function<void(std::uint32_t, double)> onChange,
                                           QWidget* parent)
    : BasePopupPanel(parent),
      color_(color),
      width_(width),
      onChange_(std::move(onChange)),
      _currentColor(color | kOpaque),
      _curentLineWidth(width),
      _alpha(alphaToPercent(static_cast<int>(color >> 24))),
      openingAlpha_(_alpha) {
    auto* frame = new QWidget(this);
    frame->setAutoFillBackground(true);
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, SkinMgr::Panel());
    frame->setPalette(palette);
    frame->setFixedWidth(px(258));
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(px(12), px(12), px(6), px(12));
    column->setSpacing(0);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(px(6));
    grid->setVerticalSpacing(px(12));
    for (std::size_t i = 0; i < _defaultColors.size(); ++i) {
        const std::uint32_t rgb = _defaultColors[i];
        auto* box = new IndicatorTapBox(
            QSize(px(24), px(24)),
            [this, rgb](QPainter& p, const QRectF& r, bool) {
                p.setPen(Qt::NoPen);
                p.setBrush(QColor::fromRgba(rgb));
                p.drawRoundedRect(r, 2, 2);
                // A colour that is not in the palette leaves all swatches unmarked.
                if (rgb == _currentColor) {
                    // The check mark of the chosen swatch.
                    p.setPen(QPen(Qt::white, 2));
                    const QPointF c = r.center();
                    p.drawPolyline(
                        QPolygonF({c + QPointF(-5, 0), c + QPointF(-1, 4), c + QPointF(6, -4)}));
                }
            },
            [this, rgb] { selectColor(rgb); });
        swatches_.push_back(box);
        // Entry 10, for example, lands in row 1, column 2, counted from 0.
        grid->addWidget(box, static_cast<int>(i / 8), static_cast<int>(i % 8));
    }
    column->addLayout(grid);
    column->addSpacing(px(12));
    column->addWidget(caption(Own().indicatorOpacity()));
    column->addSpacing(px(8));

    auto* opacity = new QHBoxLayout;
    // Built without gradient colours; the refresh() at the end of the constructor supplies them.
    slider_ = new SliderGradient(
        {}, [this](SliderData d) { onSliderValue(d.value); }, SliderStyle{8, 0},
        ThumbStyle{16, 16, 8, QColor::fromRgba(0xFFE6E6E6)}, _alpha);
    slider_->setFixedSize(176, 16);
    slider_->setTurned(true);
    opacity->addWidget(slider_);
    opacity->addStretch();
    field_ = new FilteredLineEdit;
    field_->setFixedSize(px(42), px(24));
    field_->setAlignment(Qt::AlignCenter);
    // Three characters are just enough for 100, and larger entries are brought down to it by the
    // limit formatter.
    field_->setMaxLength(3);
    field_->setFormatters({text_input::digitsOnly(), NumLimitInputFormatter(100)});
    field_->setProgramText(QString::number(_alpha));
    connect(field_, &FilteredLineEdit::edited, this,
            [this](const QString& text) { onFieldText(text); });
    opacity->addWidget(field_);
    column->addLayout(opacity);

    column->addSpacing(px(12));
    column->addWidget(caption(Own().indicatorLineThickness()));
    column->addSpacing(px(8));
    auto* widthRow = new QHBoxLayout;
    widthRow->setSpacing(px(6));
    for (double w : kWidths) {
        auto* button = new IndicatorTapBox(
            QSize(px(54), px(32)),
            [this, w](QPainter& p, const QRectF& r, bool) {
                // Exact comparison works because the offered widths are whole numbers. An opening
                // width such as 1.5 marks no button.
                const bool chosen = _curentLineWidth == w;
                p.setPen(QPen(chosen ? QColor::fromRgba(kChosen) : SkinMgr::TipFont(), 0.5));
                p.setBrush(Qt::NoBrush);
                p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
                p.setPen(Qt::NoPen);
                p.setBrush(chosen ? QColor::fromRgba(kChosen) : SkinMgr::Font());
                // The sample bar is drawn as thick as the width it stands for, centred in the
                // button and inset by px(8) on both sides.
                p.drawRoundedRect(
                    QRectF(r.left() + px(8), r.center().y() - w / 2, r.width() - 2 * px(8), w), 2,
                    2);
            },
            [this, w] { selectWidth(w); });
        widths_.push_back(button);
        widthRow->addWidget(button);
    }
    column->addLayout(widthRow);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(contentsMargins());
    outer->addWidget(frame);
    // Must come after the slider and the boxes are made, since refresh() uses the slider without a
    // null check.
    refresh();
    adjustSize();
}

// Compares percentages rather than alpha bytes, so an untouched alpha of 100 is not taken as
// changed to 99. Once anything differs, though, the reported alpha is the one rebuilt from the
// percentage. The callback runs during destruction, so whatever it captured must still be alive
// then.
IndicatorColorPicker::~IndicatorColorPicker() {
    const bool sameColor = (_currentColor & 0x00FFFFFF) == (color_ & 0x00FFFFFF);
    if (sameColor && _alpha == openingAlpha_ && _curentLineWidth == width_) return;
    if (onChange_)
        onChange_((_currentColor & 0x00FFFFFF) |
                      (static_cast<std::uint32_t>(percentToAlpha(_alpha)) << 24),
                  _curentLineWidth);
}

void IndicatorColorPicker::refresh() {
    const QColor opaque = QColor::fromRgba(_currentColor);
    // The transparent end keeps the same red, green and blue, so the gradient fades without
    // drifting to another colour.
    QColor clear = opaque;
    clear.setAlpha(0);
    slider_->setColors({clear, opaque});
    slider_->setValue(_alpha);
    for (QWidget* w : swatches_)
        w->update();
    for (QWidget* w : widths_)
        w->update();
}

// The alpha of the argument is ignored, and picking a colour leaves the chosen opacity as it was.
void IndicatorColorPicker::selectColor(std::uint32_t rgb) {
    if ((rgb | kOpaque) == _currentColor) return;
    _currentColor = rgb | kOpaque;
    refresh();
}

// Takes widths outside kWidths too; they are reported on closing but leave the buttons unmarked.
void IndicatorColorPicker::selectWidth(double width) {
    _curentLineWidth = width;
    refresh();
}

// Drops the fraction, so 57.9 counts as 57, and copies the result to the field. refresh() then
// sets the slider to that whole number.
void IndicatorColorPicker::onSliderValue(double value) {
    _alpha = static_cast<int>(std::floor(value));
    field_->setProgramText(QString::number(_alpha));
    refresh();
}

// Empty or out-of-range text keeps the last valid percentage, so clearing the field and closing
// the panel does not set the opacity to 0. The field is not written back here, which leaves the
// user's typing alone.
void IndicatorColorPicker::onFieldText(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < 0 || value > 100) return;
    _alpha = value;
    refresh();
}

}  // namespace quillon
