#pragma once

#include <QString>

#include "app/PCUI/overlay_layer.h"
#include "engine/core/bound.h"

class QLabel;

namespace quillon {

// The window's one loading overlay: a spinning indicator with a message, over a black mask
// that takes every input, or without a mask and closed by a tap. Its success form shows a
// check mark above a text for 2 s.
class OverlayLoading : public OverlayLayer {
    Q_OBJECT

  public:
    enum class Form { masked, tapToDismiss, success };
    static constexpr int kSuccessMs = 2000;

    explicit OverlayLoading(QWidget* host);

    void showLoading(const QString& message, bool dismissOnTap);
    void showSuccess(const QString& text);
    void dismiss();

    Form form() const { return form_; }
    QString message() const;
    QWidget* box() const { return box_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hostResized() override { place(); }

  private:
    class Indicator;
    void present(Form form, const QString& text);
    void place();

    Form form_ = Form::masked;
    QWidget* box_ = nullptr;
    Indicator* indicator_ = nullptr;
    QLabel* label_ = nullptr;
    engine::Timer successTimer_;
};

}  // namespace quillon
