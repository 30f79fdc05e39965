#pragma once

#include <QWidget>
#include <functional>

#include "app/DataBase/account/area_data.h"

class QLabel;

namespace quillon {

// The area field in front of a phone input, 50 × 32: "+" and the area's calling code in the
// accent colour, sized so that long codes fit, and a small drop-down glyph. A click runs the
// callback and takes the keyboard focus away, so nothing can be typed into it.
class AreaCodeField : public QWidget {
    Q_OBJECT

  public:
    explicit AreaCodeField(std::function<void()> onPress, QWidget* parent = nullptr);

    void setArea(const AreaItem& area);
    QString labelText() const;
    double labelFontSize() const;

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    std::function<void()> _onPress;
    QLabel* _label = nullptr;
};

}  // namespace quillon
