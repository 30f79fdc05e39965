/*
 * Keeps one reusable overlay whose content changes with its form. Both show calls go through
 * present(), which clears the old countdown, sets form, text and indicator, places the box and
 * only then shows and raises the layer. dismiss() is the common way out for a tap, for the success
 * timer and for callers; it hides the widget without deleting it, so the next show reuses the same
 * box and label. form_ is the shared state that decides whether a mask is painted and whether a
 * press closes the overlay.
 */
#include "app/PCUI/overlay_loading.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "app/PCData/font.h"
#include "app/PCData/skin_mgr.h"
#include "engine/core/bound.h"

namespace quillon {

// The spinning arc, or the check mark of the success form.
class OverlayLoading::Indicator : public QWidget {
  public:
    explicit Indicator(QWidget* parent) : QWidget(parent) {
        const int side = scaledPx(40);
        setFixedSize(side, side);
        spin_.setInterval(80);
        QObject::connect(&spin_, &engine::Timer::timeout, this, [this] {
            // Twelve steps of 30 degrees at 80 ms make one turn in 960 ms; the modulo keeps the
            // angle between 0 and 330.
            angle_ = (angle_ + 30) % 360;
            update();
        });
    }
    void setDone(bool done) {
        done_ = done;
        if (done)
            spin_.stop();
        else
            spin_.start();
        update();
    }
    void stop() { spin_.stop(); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal w = std::max(2, width() / 10);
        painter.setPen(QPen(Qt::white, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The stroke is centred on its path, so the rectangle is inset by a whole pen width to
        // keep the round caps inside the widget. A width of 40 gives a pen of 4 and a drawing area
        // of 32.
        const QRectF r = QRectF(rect()).adjusted(w, w, -w, -w);
        if (done_) {
            QPainterPath check;
            check.moveTo(r.left() + r.width() * 0.15, r.top() + r.height() * 0.52);
            check.lineTo(r.left() + r.width() * 0.42, r.top() + r.height() * 0.78);
            check.lineTo(r.left() + r.width() * 0.88, r.top() + r.height() * 0.25);
            painter.drawPath(check);
        } else {
            // Qt counts arc angles in sixteenths of a degree, counter-clockwise, so the negated
            // start turns the arc clockwise. The span covers three quarters of the circle.
            painter.drawArc(r, -angle_ * 16, 270 * 16);
        }
    }

  private:
    engine::Timer spin_;
    int angle_ = 0;
    bool done_ = false;
};

OverlayLoading::OverlayLoading(QWidget* host) : OverlayLayer(host) {
    setObjectName(QStringLiteral("overlayLoading"));
    setFocusPolicy(Qt::StrongFocus);
    box_ = new QWidget(this);
    box_->setObjectName(QStringLiteral("loadingBox"));
    box_->setAttribute(Qt::WA_StyledBackground);
    // The selector names the box itself, so the background and the radius do not spread to the
    // indicator and the label inside it.
    box_->setStyleSheet(QStringLiteral("#loadingBox { background: rgba(0, 0, 0, 179);"
                                       " border-radius: %1px; }")
                            .arg(scaledPx(6)));
    auto* layout = new QVBoxLayout(box_);
    const int pad = scaledPx(16);
    layout->setContentsMargins(pad, pad, pad, pad);
    layout->setSpacing(scaledPx(10));
    indicator_ = new Indicator(box_);
    layout->addWidget(indicator_, 0, Qt::AlignHCenter);
    label_ = new QLabel(box_);
    label_->setObjectName(QStringLiteral("loadingText"));
    label_->setAlignment(Qt::AlignCenter);
    label_->setFont(Font::White_DefaultSize_NormalWeight().font());
    label_->setStyleSheet(QStringLiteral("color: #ffffff; background: transparent;"));
    layout->addWidget(label_, 0, Qt::AlignHCenter);
    successTimer_.setSingleShot(true);
    successTimer_.setInterval(kSuccessMs);
    connect(&successTimer_, &engine::Timer::timeout, this, [this] { dismiss(); });
    hide();
}

void OverlayLoading::showLoading(const QString& message, bool dismissOnTap) {
    present(dismissOnTap ? Form::tapToDismiss : Form::masked, message);
}

void OverlayLoading::showSuccess(const QString& text) {
    present(Form::success, text);
    // The start must follow present(), which stops this timer.
    successTimer_.start();
}

void OverlayLoading::present(Form form, const QString& text) {
    // Without this stop, a countdown from an earlier success would close a newer form: success at
    // 0 s, loading at 1 s, gone at 2 s.
    successTimer_.stop();
    form_ = form;
    label_->setText(text);
    indicator_->setDone(form == Form::success);
    place();
    show();
    raise();
    // Focus brings key presses to this widget, where keyPressEvent accepts them and does nothing
    // else.
    setFocus();
    update();
}

void OverlayLoading::dismiss() {
    successTimer_.stop();
    indicator_->stop();
    hide();
}

QString OverlayLoading::message() const {
    return label_->text();
}

void OverlayLoading::place() {
    box_->adjustSize();
    // The text may have changed, so the size is taken afresh from the hint, with a scaled minimum
    // width of 96 that keeps short messages from making a narrow box.
    box_->resize(box_->sizeHint().expandedTo(QSize(scaledPx(96), 0)));
    box_->move((width() - box_->width()) / 2, (height() - box_->height()) / 2);
}

void OverlayLoading::paintEvent(QPaintEvent*) {
    if (form_ != Form::masked) return;
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 0x80));
}

void OverlayLoading::mousePressEvent(QMouseEvent* event) {
    // Every input stops here; only the tap form closes on it.
    event->accept();
    if (form_ == Form::tapToDismiss) dismiss();
}

void OverlayLoading::keyPressEvent(QKeyEvent* event) {
    event->accept();
}

}  // namespace quillon
