#include "app/PCUI/overlay_dialog.h"

#include <QCheckBox>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/PCData/Global.h"
#include "app/PCData/font.h"
#include "app/PCData/skin_mgr.h"
#include "app/generated/l10n.h"

namespace quillon {
namespace {

QString argb(const QColor& color) {
    return color.name(QColor::HexArgb);
}

QPushButton* makeButton(QWidget* parent, const QString& text, const QColor& background,
                        const QColor& foreground, const char* name) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFixedSize(scaledPx(78), scaledPx(38));
    button->setFont(Font::Font_DefaultSize_NormalWeight().font());
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none;"
                                         " border-radius: %3px; }")
                              .arg(argb(background), argb(foreground))
                              .arg(scaledPx(4)));
    return button;
}

}  // namespace

OverlayAlertDialog::OverlayAlertDialog(QWidget* host, DialogRequest request, Done done)
    : OverlayLayer(host), request_(std::move(request)), done_(std::move(done)) {
    setObjectName(QStringLiteral("overlayDialog"));
    setFocusPolicy(Qt::StrongFocus);

    panel_ = new QWidget(this);
    panel_->setObjectName(QStringLiteral("alertPanel"));
    panel_->setAttribute(Qt::WA_StyledBackground);
    panel_->setStyleSheet(
        QStringLiteral("#alertPanel { background: %1; border: 1px solid %2; border-radius: %3px; }")
            .arg(argb(SkinMgr::Panel()), argb(SkinMgr::OutLine()))
            .arg(scaledPx(4)));
    auto* shadow = new QGraphicsDropShadowEffect(panel_);
    shadow->setColor(SkinMgr::shadowB());
    shadow->setOffset(0, 4);
    shadow->setBlurRadius(SkinMgr::shadowBBlurRadius());
    panel_->setGraphicsEffect(shadow);
    panel_->setMinimumSize(scaledPx(360), scaledPx(125));
    panel_->setMaximumWidth(scaledPx(360));

    auto* column = new QVBoxLayout(panel_);
    const int pad = scaledPx(16);
    column->setContentsMargins(pad, pad, pad, pad);
    auto* top = new QHBoxLayout;
    top->setSpacing(scaledPx(8));
    if (request_.icon) {
        auto* icon = new QLabel(panel_);
        icon->setObjectName(QStringLiteral("alertIcon"));
        const QPixmap pixmap = Global::loadImage(*request_.icon);
        const int side = scaledPx(20);
        icon->setFixedSize(side, side);
        if (!pixmap.isNull())
            icon->setPixmap(
                pixmap.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        top->addWidget(icon, 0, Qt::AlignTop);
    }
    auto* message = new QLabel(request_.message, panel_);
    message->setObjectName(QStringLiteral("alertMessage"));
    message->setWordWrap(true);
    const TextStyle& style = Font::Font_DefaultSize_NormalWeight();
    message->setFont(style.font());
    message->setStyleSheet(
        QStringLiteral("color: %1; background: transparent; border: none;").arg(argb(style.color)));
    top->addWidget(message, 1);
    column->addLayout(top);
    column->addStretch(1);

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(scaledPx(8));
    bottom->addStretch(1);
    if (request_.showConfirmation) {
        confirmation_ = new QCheckBox(S().signWithoutReminder(), panel_);
        confirmation_->setObjectName(QStringLiteral("alertConfirmation"));
        confirmation_->setChecked(request_.confirmationVal);
        confirmation_->setFont(Font::Font_SmallSize_NormalWeight().font());
        confirmation_->setStyleSheet(
            QStringLiteral("color: %1; background: transparent;").arg(argb(SkinMgr::LightFont())));
        connect(confirmation_, &QCheckBox::toggled, this, [this](bool checked) {
            if (request_.confirmationCall) request_.confirmationCall(checked);
        });
        bottom->addWidget(confirmation_);
    }
    if (request_.strCancel) {
        cancel_ = makeButton(panel_, *request_.strCancel, SkinMgr::MinorBg(), SkinMgr::Font(),
                             "alertCancel");
        connect(cancel_, &QPushButton::clicked, this, [this] { finish(false); });
        bottom->addWidget(cancel_);
    }
    if (request_.strOK) {
        ok_ =
            makeButton(panel_, *request_.strOK, QColor::fromRgba(0xFFFE7241), Qt::white, "alertOk");
        connect(ok_, &QPushButton::clicked, this, [this] { finish(true); });
        bottom->addWidget(ok_);
    }
    column->addLayout(bottom);

    place();
    show();
    raise();
    setFocus();
}

void OverlayAlertDialog::finish(std::optional<bool> result) {
    if (finished_) return;
    finished_ = true;
    hide();
    deleteLater();
    if (done_) done_(result);
}

void OverlayAlertDialog::place() {
    panel_->adjustSize();
    panel_->move((width() - panel_->width()) / 2, (height() - panel_->height()) / 2);
}

void OverlayAlertDialog::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (request_.barrierDismissible && !panel_->geometry().contains(event->position().toPoint()))
        finish(std::nullopt);
}

void OverlayAlertDialog::keyPressEvent(QKeyEvent* event) {
    event->accept();
    if (event->key() == Qt::Key_Escape && request_.barrierDismissible) finish(std::nullopt);
}

}  // namespace quillon
