#pragma once

#include <QPointer>
#include <QWidget>

namespace quillon {

// Wraps a region so that a tap on it ends text entry: the keyboard focus goes back to the
// owner's node (the one its shortcuts listen on). Controls inside that take the tap (buttons,
// text inputs) keep it for themselves.
class CustomKeyboardDismissOnTap : public QWidget {
    Q_OBJECT

  public:
    CustomKeyboardDismissOnTap(QWidget* child, QWidget* focusNode, QWidget* parent = nullptr);

    QWidget* child() const { return child_; }
    QWidget* focusNode() const { return focusNode_; }

  protected:
    void mousePressEvent(QMouseEvent* event) override;

  private:
    QPointer<QWidget> child_;
    QPointer<QWidget> focusNode_;
};

}  // namespace quillon
