/*
 * Draws a colour gradient track with a thumb and turns presses and drags on it into values. The
 * position is held as a fraction of the track, from which the shown value and the thumb's colour
 * are derived and cached, so whatever changes the fraction or the colours must refresh them.
 * Setting the value from code repaints without a report, while a pointer move also calls the
 * change function.
 */
#include "app/UI/Indicator/slider_gradient.h"

#include <fmt/format.h>

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <string>

#include "app/UI/Indicator/IndicatorData/decimal_text.h"

namespace quillon {
namespace {

double rounded(double value, int decimals) {
    return roundedDecimal(value, decimals);
}

int lerp(int a, int b, double t) {
    return static_cast<int>(std::lround(a + (b - a) * t));
}

}  // namespace

SliderGradient::SliderGradient(std::vector<QColor> colors, std::function<void(SliderData)> onChange,
                               SliderStyle sliderStyle, ThumbStyle thumbStyle, double value,
                               QWidget* parent)
    : QWidget(parent),
      colors_(std::move(colors)),
      onChange_(std::move(onChange)),
      sliderStyle_(sliderStyle),
      thumbStyle_(thumbStyle) {
    // Tall enough for the larger of track and thumb, rounded up so that neither is cut off.
    setMinimumHeight(static_cast<int>(std::ceil(std::max(sliderStyle.height, thumbStyle.height))));
    resize(150, minimumHeight());
    setValue(value);
}

void SliderGradient::setValue(double value) {
    // An empty range gives 0 instead of dividing by zero. With a range of 0 to 10, the value
    // 3.33333 becomes the fraction 0.3333 and the shown value 3.33.
    fraction_ = max > min ? rounded((value - min) / (max - min), 4) : 0;
    shownValue_ = rounded(min + fraction_ * (max - min), 2);
    thumbColor_ = colorAt(colors_, fraction_);
    update();
}

void SliderGradient::setColors(std::vector<QColor> colors) {
    colors_ = std::move(colors);
    thumbColor_ = colorAt(colors_, fraction_);
    update();
}

void SliderGradient::setTurned(bool turned) {
    turned_ = turned;
    update();
}

// Spreads the colours evenly over 0 to 1 and blends the two around f. With three colours and f =
// 0.75, the first pair ends at 0.5 and is skipped; in the second, t = (0.75 - 0.5) * 2 = 0.5,
// halfway between the last two colours.
QColor SliderGradient::colorAt(const std::vector<QColor>& colors, double f) {
    if (colors.empty()) return Qt::white;
    const std::size_t n = colors.size();
    if (n == 1) return colors.front();
    for (std::size_t i = 1; i < n; ++i) {
        if (f > static_cast<double>(i) / static_cast<double>(n - 1)) continue;
        const double t = (f - static_cast<double>(i - 1) / static_cast<double>(n - 1)) *
                         static_cast<double>(n - 1);
        const QColor a = colors[i - 1];
        const QColor b = colors[i];
        return QColor(lerp(a.red(), b.red(), t), lerp(a.green(), b.green(), t),
                      lerp(a.blue(), b.blue(), t), lerp(a.alpha(), b.alpha(), t));
    }
    return colors.back();
}

double SliderGradient::fractionAt(double x) const {
    const double track = trackWidth();
    if (x <= kInset || track <= 0) return 0;
    if (x >= kInset + track) return 1;
    // Pointer positions land on hundredths of the track: 51 px into a track of 300 px is 0.17.
    return rounded((x - kInset) / track, 2);
}

void SliderGradient::moveTo(double x) {
    // Mirrors the position to match the half turn made in painting: in a widget 150 wide, x = 30
    // counts as 120.
    fraction_ = fractionAt(turned_ ? width() - x : x);
    shownValue_ = rounded(min + fraction_ * (max - min), 2);
    thumbColor_ = colorAt(colors_, fraction_);
    update();
    if (onChange_) onChange_(SliderData{shownValue_});
}

void SliderGradient::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    moveTo(event->position().x());
}

void SliderGradient::mouseMoveEvent(QMouseEvent* event) {
    // A move event names no single button, so the set of held buttons is tested here.
    if (event->buttons() & Qt::LeftButton) moveTo(event->position().x());
}

void SliderGradient::resizeEvent(QResizeEvent*) {
    update();
}

void SliderGradient::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (turned_) {
        // The shift has to precede the half turn, which would otherwise carry the drawing outside
        // the widget.
        p.translate(width(), height());
        p.rotate(180);
    }
    const double track = trackWidth();
    const double midY = height() / 2.0;
    QLinearGradient gradient(kInset, 0, kInset + track, 0);
    const std::vector<QColor> colors =
        colors_.empty() ? std::vector<QColor>{palette().color(QPalette::Highlight), Qt::white}
                        : colors_;
    // A single colour goes at 0, as dividing by size - 1 would be a division by zero.
    for (std::size_t i = 0; i < colors.size(); ++i)
        gradient.setColorAt(colors.size() == 1
                                ? 0
                                : static_cast<double>(i) / static_cast<double>(colors.size() - 1),
                            colors[i]);
    p.setPen(Qt::NoPen);
    p.setBrush(gradient);
    p.drawRoundedRect(QRectF(kInset, midY - sliderStyle_.height / 2, track, sliderStyle_.height),
                      sliderStyle_.radius, sliderStyle_.radius);
    const QRectF thumb(kInset + track * fraction_ - thumbStyle_.width / 2,
                       midY - thumbStyle_.height / 2, thumbStyle_.width, thumbStyle_.height);
    p.setBrush(thumbColor_);
    p.setPen(QPen(thumbStyle_.color, 2));
    // Drawn 1 px further in because the 2 px pen straddles the edge; the outline then ends at the
    // thumb's full size.
    p.drawRoundedRect(thumb.adjusted(1, 1, -1, -1), thumbStyle_.radius, thumbStyle_.radius);
}

}  // namespace quillon
