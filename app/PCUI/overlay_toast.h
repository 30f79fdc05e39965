#pragma once

#include <QPixmap>
#include <QString>
#include <optional>

#include "app/PCUI/overlay_layer.h"

class QLabel;
class QGraphicsOpacityEffect;

namespace quillon {

// A toast over the window: fades in, stays, fades out and deletes itself. It lets input
// through to the window beneath.
class OverlayToast : public OverlayLayer {
    Q_OBJECT

  public:
    enum class Form {
        // Bottom centre, raised 100 above the bottom.
        plain,
        // Centred, with an optional icon above the text.
        centered,
    };
    static constexpr int kFadeMs = 250;
    static constexpr int kStayMs = 2300;

    OverlayToast(QWidget* host, const QString& text, Form form,
                 std::optional<QPixmap> icon = std::nullopt);

    Form form() const { return form_; }
    QString text() const;
    QWidget* box() const { return box_; }

  protected:
    void hostResized() override { place(); }

  private:
    void place();

    Form form_;
    QWidget* box_ = nullptr;
    QLabel* label_ = nullptr;
    QGraphicsOpacityEffect* opacity_ = nullptr;
};

}  // namespace quillon
