/*
 * Builds a fixed-width question box from a DialogRequest and reports which button was pressed. The
 * constructor creates just the parts the request asks for, stacks them in a content widget and
 * wraps that in the decorated container. Both buttons end in answer(), which hands the value to
 * the callback or, without one, closes the surrounding dialog route with it.
 */
#include "app/UI/common/dialogs/my_alert_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/PCData/font.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/buttons/my_text_button.h"
#include "app/UI/common/buttons/round_check_box.h"
#include "app/UI/common/controls/styled_label.h"
#include "app/UI/common/dialogs/custom_dialog.h"
#include "app/UI/common/pictures/image_mgr.h"
#include "app/UI/common/popups/shadow_room.h"
#include "app/generated/l10n.h"

namespace quillon {
namespace {

// Cancel and OK share this size and font and differ just in their colours.
TextButtonStyle buttonStyle(QColor background, QColor text) {
    MyTextStyle label;
    label.color = text;
    label.fontSize = Font::DEFAULT_FONT_SIZE();
    return MyTextButton::styleFrom(
        {.backgroundColor = background, .minimumSize = QSizeF(78, 38), .textStyle = label});
}

}  // namespace

// The arguments are moved into the members first, so the body must read request_ and not the
// emptied parameter.
MyAlertDialog::MyAlertDialog(DialogRequest request, std::function<void(bool)> onAnswer,
                             QWidget* parent)
    : QWidget(parent), request_(std::move(request)), onAnswer_(std::move(onAnswer)) {
    setObjectName(QStringLiteral("myAlertDialog"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* top = new QHBoxLayout;
    top->setSpacing(0);
    if (request_.icon) {
        auto* icon = new QLabel;
        icon->setObjectName(QStringLiteral("alertIcon"));
        const QPixmap picture = ImageMgr::pixmap(*request_.icon);
        // A picture that cannot be loaded leaves an empty label, and the gap after it stays.
        if (!picture.isNull()) {
            const int side = UiScale::px(20);
            // The picture fits into the square without distortion: with a side of 20, one of 40 by
            // 30 becomes 20 by 15.
            icon->setPixmap(
                picture.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        }
        top->addWidget(icon, 0, Qt::AlignTop);
        top->addSpacing(UiScale::px(8));
    }
    message_ = styledLabel(request_.message, Font::Font_DefaultSize_NormalWeight());
    message_->setObjectName(QStringLiteral("alertMessage"));
    message_->setWordWrap(true);
    message_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The stretch gives the message the width the icon leaves, and the text wraps inside it.
    top->addWidget(message_, 1);
    column->addLayout(top);
    // Takes up spare height when the message is short, which keeps the button row at the bottom of
    // the box's minimum height.
    column->addStretch(1);

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(0);
    if (request_.showConfirmation) {
        auto* label =
            styledLabel(S().signWithoutReminder(), Font::LightFont_DefaultSize_NormalWeight());
        label->setContentsMargins(0, 0, UiScale::px(4), 0);
        confirmation_ = new RoundCheckBoxAText(request_.confirmationVal, label,
                                               request_.confirmationCall, {.size = 18});
        confirmation_->setObjectName(QStringLiteral("alertConfirmation"));
        bottom->addWidget(confirmation_, 0, Qt::AlignVCenter);
    }
    // Pushes the buttons to the right edge, with or without the check box before it.
    bottom->addStretch(1);
    if (request_.strCancel) {
        cancel_ = new MyTextButton(
            *request_.strCancel, [this] { answer(false); },
            buttonStyle(SkinMgr::MinorBg(), SkinMgr::Font()));
        cancel_->setObjectName(QStringLiteral("alertCancel"));
        bottom->addWidget(cancel_);
        // The gap belongs between two buttons, so a lone Cancel sits flush with the right edge.
        if (request_.strOK) bottom->addSpacing(UiScale::px(8));
    }
    if (request_.strOK) {
        ok_ = new MyTextButton(
            *request_.strOK, [this] { answer(true); }, buttonStyle(SkinMgr::Orange(), Qt::white));
        ok_->setObjectName(QStringLiteral("alertOk"));
        bottom->addWidget(ok_);
    }
    column->addLayout(bottom);

    box_ = new MyContainer(
        {.key = QStringLiteral("alertPanel"),
         .padding = QMarginsF(16, 16, 16, 16),
         .decoration = BoxDecoration{.color = SkinMgr::Panel(),
                                     .border = BorderSide{SkinMgr::OutLine(), 1},
                                     .borderRadius = 4,
                                     .boxShadow = BoxShadow{SkinMgr::shadowB(), QPointF(0, 4), 48}},
         .width = 360,
         .constraints = BoxConstraints{.minHeight = UiScale::pxF(125)}},
        content);
    auto* layout = new QVBoxLayout(this);
    // The margin lies inside this widget, because a child cannot paint outside its parent and the
    // box's shadow would be cut off.
    layout->setContentsMargins(kShadowRoom, kShadowRoom, kShadowRoom, kShadowRoom);
    layout->addWidget(box_);
}

void MyAlertDialog::answer(bool value) {
    // With a callback the box stays open after an answer, and closing it is up to the callback's
    // owner.
    if (onAnswer_) {
        onAnswer_(value);
        return;
    }
    DialogRoute::close(this, value);
}

}  // namespace quillon
