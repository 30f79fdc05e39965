#pragma once

#include <QColor>
#include <QWidget>
#include <functional>
#include <string>

namespace quillon {

// A picture of the image pack tinted in the light font colour, centred in a hover box; a left
// click inside calls the tap. The chart's small button groups are rows of these.
class ChartImageButton : public QWidget {
  public:
    // Sizes in design units (scaled).
    ChartImageButton(std::string image, double box, double picture, std::function<void()> onTap,
                     QWidget* parent = nullptr);

    const std::string& image() const { return image_; }
    void setImage(std::string image);
    bool hovering() const { return hovering_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    std::string image_;
    double picture_;
    std::function<void()> onTap_;
    bool hovering_ = false;
    bool pressed_ = false;
};

}  // namespace quillon
