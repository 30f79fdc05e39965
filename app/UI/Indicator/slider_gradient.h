#pragma once

#include <QColor>
#include <QWidget>
#include <functional>
#include <vector>

namespace quillon {

struct SliderStyle {
    double height = 8;
    double radius = 0;
};

struct ThumbStyle {
    double height = 16;
    double width = 16;
    double radius = 8;
    QColor color = QColor::fromRgba(0xFFE6E6E6);
};

struct SliderData {
    double value = 0;
};

// The thumb a position change moves; only the left one exists.
enum class RangeType { left, right };

// A horizontal slider over a colour gradient: a track through the colours and a round thumb in
// the gradient's colour at its place. A tap-down or a horizontal drag sets the value and
// reports it. Turned by half a turn it is drawn and hit the other way round.
class SliderGradient : public QWidget {
  public:
    // The inner space at each end of the track.
    static constexpr double kInset = 8;

    SliderGradient(std::vector<QColor> colors, std::function<void(SliderData)> onChange,
                   SliderStyle sliderStyle = {}, ThumbStyle thumbStyle = {}, double value = 0,
                   QWidget* parent = nullptr);

    // Shows the value (between min and max) at the next paint.
    void setValue(double value);
    void setColors(std::vector<QColor> colors);
    // Drawn and hit turned by half a turn about the centre.
    void setTurned(bool turned);

    double fraction() const { return fraction_; }
    double shownValue() const { return shownValue_; }
    QColor thumbColor() const { return thumbColor_; }
    double trackWidth() const { return width() - 2 * kInset; }
    // The pointer's x inside the slider as a fraction of the track: 0 and 1 at and beyond its
    // ends, else rounded to two decimals.
    double fractionAt(double x) const;
    // The gradient's colour at a fraction.
    static QColor colorAt(const std::vector<QColor>& colors, double fraction);

    double min = 0;
    double max = 100;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void moveTo(double x);

    std::vector<QColor> colors_;
    std::function<void(SliderData)> onChange_;
    SliderStyle sliderStyle_;
    ThumbStyle thumbStyle_;
    double fraction_ = 0;
    double shownValue_ = 0;
    QColor thumbColor_;
    bool turned_ = false;
};

}  // namespace quillon
