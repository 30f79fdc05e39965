#pragma once

#include <QMargins>
#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace quillon {

class MyInkWell;

// One entry of a popup menu: its child at the start, vertically centred, on a pressable surface
// that lights in the skin's minor background colour on hover; a tap closes the menu with the
// entry's value. Height and padding are logical pixels at 100 % and follow the UI scale.
class CustomPopupMenuItem : public QWidget {
    Q_OBJECT

  public:
    struct Options {
        double height = 48;
        QMargins padding{16, 0, 16, 0};
    };

    CustomPopupMenuItem(QVariant value, QWidget* child, Options options, QWidget* parent = nullptr);
    CustomPopupMenuItem(QVariant value, QWidget* child, QWidget* parent = nullptr)
        : CustomPopupMenuItem(std::move(value), child, Options{}, parent) {}

    const QVariant& value() const { return _value; }
    bool enabled() const { return true; }
    double height() const { return _options.height; }
    const QMargins& padding() const { return _options.padding; }
    MyInkWell* inkWell() const { return _ink; }

    // Closes the menu route that holds this entry with the entry's value.
    void handleTap();
    QWidget* buildChild() const { return _child; }

  private:
    QVariant _value;
    Options _options;
    QPointer<QWidget> _child;
    MyInkWell* _ink = nullptr;
};

}  // namespace quillon
