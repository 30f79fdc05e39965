#include "app/PCUI/about/panel_parts.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include "app/PCData/font.h"
#include "app/PCData/http_transport.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/pictures/image_mgr.h"
#include "engine/core/ports.h"

namespace quillon {

namespace {

// A label on a rounded ground it paints itself: a style sheet's ground skips a transparent label.
class PillLabel final : public QLabel {
  public:
    PillLabel(QColor ground, int radius) : ground_(ground), radius_(radius) {}

  protected:
    void paintEvent(QPaintEvent* event) override {
        {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(ground_);
            painter.drawRoundedRect(QRectF(rect()), radius_, radius_);
        }
        QLabel::paintEvent(event);
    }

  private:
    QColor ground_;
    int radius_;
};

void styleText(QLabel& label, double baseSize, QColor color, int weight) {
    // Texts come from the services and the user too: never read as markup.
    label.setTextFormat(Qt::PlainText);
    label.setFont(panelFont(baseSize, weight));
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, color);
    label.setPalette(palette);
    label.setAttribute(Qt::WA_TranslucentBackground);
}

}  // namespace

QFont panelFont(double baseSize, int weight) {
    QFont font(Font::DEFAULT_FONT_NAME());
    font.setPixelSize(UiScale::px(baseSize));
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

QLabel* panelPill(const QString& text, double baseSize, QColor color, QColor ground, int radius,
                  QMargins padding) {
    auto* label = new PillLabel(ground, radius);
    styleText(*label, baseSize, color, 400);
    label->setContentsMargins(padding);
    label->setText(text);
    return label;
}

QLabel* panelText(const QString& text, double baseSize, QColor color, int weight) {
    auto* label = new QLabel;
    styleText(*label, baseSize, color, weight);
    label->setText(text);
    return label;
}

QWidget* panelLine(QColor color, bool vertical) {
    auto* line = new QWidget;
    if (vertical)
        line->setFixedWidth(1);
    else
        line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, color);
    line->setPalette(palette);
    return line;
}

PanelTapLabel::PanelTapLabel(const QString& text, std::function<void()> onTap, QWidget* parent)
    : QLabel(text, parent), onTap_(std::move(onTap)) {
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
}

void PanelTapLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_)
        onTap_();
}

PanelPicture::PanelPicture(double width, double height, QWidget* parent) : QWidget(parent) {
    setFixedSize(UiScale::size(width, height));
    setAttribute(Qt::WA_TranslucentBackground);
}

void PanelPicture::setPackImage(const std::string& name) {
    setPixmap(ImageMgr::pixmap(name));
}

void PanelPicture::setAddress(const std::string& url) {
    HttpTransport* http = engine::PortRegistry::current().find<HttpTransport>();
    if (!http || url.empty()) return;
    QPointer<PanelPicture> self(this);
    http->request({.url = url, .showTip = false})
        .then([self](const engine::Result<HttpTransport::Answer>& reply) {
            if (!self || !reply.ok() || reply->status != 200) return;
            QPixmap picture;
            if (picture.loadFromData(reply->body.data(), static_cast<uint>(reply->body.size())))
                self->setPixmap(std::move(picture));
        });
}

void PanelPicture::setPixmap(QPixmap pixmap) {
    pixmap_ = std::move(pixmap);
    update();
}

void PanelPicture::setOnTap(std::function<void()> onTap) {
    onTap_ = std::move(onTap);
    setCursor(onTap_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void PanelPicture::paintEvent(QPaintEvent*) {
    if (pixmap_.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSize fitted = pixmap_.size().scaled(size(), Qt::KeepAspectRatio);
    const QRect box(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2),
                    fitted);
    painter.drawPixmap(box, pixmap_);
}

void PanelPicture::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_)
        onTap_();
}

}  // namespace quillon
