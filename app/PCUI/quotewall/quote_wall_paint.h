#pragma once

// Fonts and texts shared by the quote wall's painted controls.
#include <QColor>
#include <QFont>
#include <QLabel>
#include <QString>
#include <functional>
#include <string>

namespace quillon {

class StockInfo;

// "HanSans" at a size already scaled (a Font size), with a weight.
QFont wallFont(double size, int weight = QFont::Normal);
inline QString qs(const std::string& text) {
    return QString::fromStdString(text);
}
// The instrument's rise/fall colour; the plain text colour without an instrument.
QColor riseFallColor(const StockInfo* stock);

// A text that reacts to a tap, lighter while the pointer is over it.
class TapLabel : public QLabel {
  public:
    TapLabel(const QString& text, std::function<void()> onTap, QWidget* parent = nullptr);

  protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void tint(const QColor& color);
    std::function<void()> onTap_;
};

}  // namespace quillon
