/*
 * Lays out the account-opening content and fetches its QR picture without blocking. homeQrcode
 * returns its label at once and fills it when a usable answer arrives; the panel learns of that
 * through the callback, which sets loaded_. The answer can come after the widgets are gone, so the
 * label and the panel are each held through a QPointer.
 */
#include "app/PCUI/open_account_panel.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/PCData/config.h"
#include "app/PCData/font.h"
#include "app/PCData/http_transport.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/overlay_layer.h"
#include "engine/core/ports.h"

namespace quillon {
namespace {

// The close glyph: a thin cross in the skin's light font colour.
QIcon closeIcon(int side) {
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The stroke grows with the glyph: 16 gives about 1.33, and a side under 12 stays at 1.
    painter.setPen(QPen(SkinMgr::LightFont(), std::max(1.0, side / 12.0)));
    // A quarter of the side stays free all round, so at 16 the strokes run from 4 to 12.
    const double m = side * 0.25;
    painter.drawLine(QPointF(m, m), QPointF(side - m, side - m));
    painter.drawLine(QPointF(side - m, m), QPointF(m, side - m));
    return QIcon(pixmap);
}

}  // namespace

QLabel* homeQrcode(int side, QWidget* parent, std::function<void()> loaded) {
    auto* image = new QLabel(parent);
    image->setFixedSize(side, side);
    // The picture is stretched to the fixed square, whatever its own size.
    image->setScaledContents(true);
    // The placeholder while the code loads.
    image->setStyleSheet(QStringLiteral("background: %1;").arg(SkinMgr::MinorBg().name()));
    const std::string url = Config::GetInstance().getString("HomeQrcode", "");
    HttpTransport* http = engine::PortRegistry::current().find<HttpTransport>();
    // With no address or no HTTP port the label keeps its placeholder, and `loaded` is never
    // called.
    if (url.empty() || !http) return image;
    QPointer<QLabel> target(image);
    http->request({.url = url})
        .then([target,
               loaded = std::move(loaded)](const engine::Result<HttpTransport::Answer>& answer) {
            // The order matters: the label may have been deleted meanwhile, and the status can be
            // read only from an answer that is ok.
            if (!target || !answer.ok() || answer->status != 200) return;
            QPixmap pixmap;
            const auto& bytes = answer->body;
            pixmap.loadFromData(bytes.data(), static_cast<uint>(bytes.size()));
            // Bytes that are no readable image leave the pixmap null, and the placeholder stays.
            if (pixmap.isNull()) return;
            // Removes the placeholder colour, which would otherwise show through transparent parts
            // of the picture.
            target->setStyleSheet({});
            target->setPixmap(pixmap);
            if (loaded) loaded();
        });
    return image;
}

OpenAccountPanel::OpenAccountPanel(std::function<void()> close, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("openAccountPanel"));
    setFixedSize(scaledPx(280), scaledPx(250));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* top = new QHBoxLayout;
    top->addStretch(1);
    auto* closeButton = new QToolButton(this);
    closeButton->setObjectName(QStringLiteral("openAccountClose"));
    const int glyph = scaledPx(16);
    closeButton->setIcon(closeIcon(glyph));
    closeButton->setIconSize(QSize(glyph, glyph));
    closeButton->setAutoRaise(true);
    connect(closeButton, &QToolButton::clicked, this, [close = std::move(close)] {
        // The caller may pass an empty function; calling one would throw.
        if (close) close();
    });
    top->addWidget(closeButton);
    column->addLayout(top);

    column->addSpacing(scaledPx(10));
    // homeQrcode guards only its label. The callback writes to the panel, so it needs a guard of
    // its own.
    QPointer<OpenAccountPanel> self(this);
    image_ = homeQrcode(scaledPx(144), this, [self] {
        if (self) self->loaded_ = true;
    });
    image_->setObjectName(QStringLiteral("openAccountQrcode"));
    column->addWidget(image_, 0, Qt::AlignHCenter);
    column->addSpacing(scaledPx(10));
    column->addSpacing(scaledPx(10));

    auto* text = new QLabel(QStringLiteral("扫描二维码，下载APP开户"), this);
    text->setObjectName(QStringLiteral("openAccountText"));
    const TextStyle& style = Font::Font_BigSize_NormalWeight();
    text->setFont(style.font());
    text->setStyleSheet(QStringLiteral("color: %1;").arg(style.color.name()));
    text->setAlignment(Qt::AlignHCenter);
    column->addWidget(text);
    // Takes up the rest of the fixed height, so the rows above keep their spacing.
    column->addStretch(1);
}

}  // namespace quillon
