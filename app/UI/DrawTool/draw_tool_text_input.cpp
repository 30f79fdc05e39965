/*
 * Builds the text dialog and turns the way it was closed into an optional string. show() gives
 * DialogRoute a factory for the widget; the cancel button closes the route without a value, the
 * confirm button with the text the field holds at that moment. While the dialog is open, an edit
 * runs limitLength(), which checks the field against the limit and puts back or cuts what is over
 * it. The member accepted_ carries the last text within the limit from one edit to the next.
 * Lengths are counted in code points, cursor positions in UTF-16 units.
 */
#include "app/UI/DrawTool/draw_tool_text_input.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QVBoxLayout>

#include "app/PCData/font.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/buttons/my_text_button.h"
#include "app/UI/common/controls/base_control.h"
#include "app/UI/common/dialogs/custom_dialog.h"
#include "app/UI/common/popups/shadow_room.h"
#include "app/generated/l10n.h"
#include "app/generated/own_texts.h"

namespace quillon {
namespace {

MyTextButton* button(const QString& text, QColor background, QColor color,
                     std::function<void()> onPressed) {
    MyTextStyle label;
    label.color = color;
    label.fontSize = Font::DEFAULT_FONT_SIZE();
    return new MyTextButton(
        text, std::move(onPressed),
        MyTextButton::styleFrom(
            {.backgroundColor = background, .fixedSize = QSizeF(159, 40), .textStyle = label}));
}

// QString::size() counts UTF-16 units, so an emoji stored as a surrogate pair would count as two;
// in UCS-4 it is one.
qsizetype codePoints(const QString& text) {
    return text.toUcs4().size();
}

// Cutting in UCS-4 cannot split a surrogate pair. A count beyond the text's length gives the whole
// text.
QString firstCodePoints(const QString& text, qsizetype count) {
    const QList<uint> ucs4 = text.toUcs4();
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(ucs4.constData()),
                             std::min(count, ucs4.size()));
}

}  // namespace

DrawToolTextInput::DrawToolTextInput(const std::string& initial, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("drawToolTextInput"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    // Two buttons of 159 and their gap of 14 fill the panel's width but for 9 on each side.
    column->setContentsMargins(UiScale::px(9), UiScale::px(16), UiScale::px(9), UiScale::px(16));
    column->setSpacing(0);

    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("drawToolTextBox"));
    box->setFixedHeight(UiScale::px(160));
    QColor boxBg = SkinMgr::Bg();
    boxBg.setAlphaF(0.25);
    box->setStyleSheet(
        QStringLiteral("#drawToolTextBox { border: 1px solid %1; background: %2; }")
            .arg(SkinMgr::DisableFont().name(QColor::HexArgb), boxBg.name(QColor::HexArgb)));
    auto* boxLayout = new QVBoxLayout(box);
    const int inner = UiScale::px(12);
    boxLayout->setContentsMargins(inner, inner, inner, inner);

    field_ = new QPlainTextEdit;
    field_->setObjectName(QStringLiteral("drawToolTextField"));
    field_->setFrameShape(QFrame::NoFrame);
    field_->setPlaceholderText(Own().drawTextHint());
    QFont font(QStringLiteral("HanSans"));
    // QFont takes only pixel sizes above zero, so a very small scale still yields 1.
    font.setPixelSize(std::max(1, UiScale::px(Font::DEFAULT_FONT_SIZE())));
    field_->setFont(font);
    field_->setPalette(BaseControl::inputPalette(field_->palette()));
    // An unfilled viewport lets the box's quarter-opaque background show behind the text.
    field_->viewport()->setAutoFillBackground(false);
    // The limit is applied here because textChanged is connected after the field is filled:
    // limitLength() does not run for the initial text, and accepted_ must already match it.
    accepted_ = firstCodePoints(QString::fromStdString(initial), kMaxLength);
    field_->setPlainText(accepted_);
    field_->moveCursor(QTextCursor::End);
    connect(field_, &QPlainTextEdit::textChanged, this, [this] { limitLength(); });
    boxLayout->addWidget(field_);
    column->addWidget(box);
    column->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(UiScale::px(14));
    cancel_ = button(S().cancel(), SkinMgr::MinorBg(), SkinMgr::Font(),
                     [this] { DialogRoute::close(this); });
    cancel_->setObjectName(QStringLiteral("drawToolTextCancel"));
    ok_ = button(S().ok(), SkinMgr::Orange(), Qt::white,
                 [this] { DialogRoute::close(this, field_->toPlainText()); });
    ok_->setObjectName(QStringLiteral("drawToolTextOk"));
    buttons->addWidget(cancel_);
    buttons->addWidget(ok_);
    column->addLayout(buttons);

    auto* frame = BaseControl::singleBg(
        content, {.height = kHeight, .title = Own().drawTextTitle(), .width = kWidth});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kShadowRoom, kShadowRoom, kShadowRoom, kShadowRoom);
    layout->addWidget(frame);
    setFocusProxy(field_);
    field_->setFocus();
}

// With 98 characters accepted, pasting 5 at the end makes 103 and the first 100 stay. With 100
// accepted, typing one in the middle restores the old text whole, so its last character is not
// pushed out.
void DrawToolTextInput::limitLength() {
    const QString now = field_->toPlainText();
    if (codePoints(now) <= kMaxLength) {
        accepted_ = now;
        return;
    }
    // A full field refuses more; a shorter one takes the new text up to the limit.
    const QString kept =
        codePoints(accepted_) >= kMaxLength ? accepted_ : firstCodePoints(now, kMaxLength);
    // Read before setPlainText(), which moves the cursor to the start, and capped because the kept
    // text may be shorter than the position.
    const int cursor = std::min(field_->textCursor().position(), static_cast<int>(kept.size()));
    {
        // Without the blocker, setPlainText() would emit textChanged and enter this method again.
        const QSignalBlocker blocker(field_);
        field_->setPlainText(kept);
    }
    accepted_ = kept;
    QTextCursor c = field_->textCursor();
    c.setPosition(cursor);
    field_->setTextCursor(c);
}

engine::Future<std::optional<std::string>> DrawToolTextInput::show(QWidget* context,
                                                                   const std::string& initial) {
    // The lambda holds its own copy of the text, so the factory does not depend on the caller's
    // string.
    return DialogRoute::show(context, [initial] { return new DrawToolTextInput(initial); })
        .map([](const QVariant& result) -> std::optional<std::string> {
            // The test is on the type, not on emptiness: an empty QString is still an answer, and
            // a result without a string means the dialog was left.
            if (result.typeId() != QMetaType::QString) return std::nullopt;
            return result.toString().toStdString();
        });
}

}  // namespace quillon
