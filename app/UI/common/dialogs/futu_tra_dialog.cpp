/*
 * Builds the order confirmation dialog and turns its closing into an optional yes or no.
 * showCDialog() is the way in: it answers yes at once when confirmations are switched off,
 * otherwise it pushes the dialog on a DialogRoute and translates the pop result. The dialog stacks
 * a header, a scrolling area with the caller's rows, and two buttons. Its size is worked out in
 * fit(), first for the room passed in and then again whenever the window around it is resized.
 */
#include "app/UI/common/dialogs/futu_tra_dialog.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "app/DataBase/settings/setting_data.h"
#include "app/PCData/font.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/buttons/my_text_button.h"
#include "app/UI/common/buttons/round_check_box.h"
#include "app/UI/common/controls/base_control.h"
#include "app/UI/common/controls/styled_label.h"
#include "app/UI/common/dialogs/custom_dialog.h"
#include "app/UI/common/popups/shadow_room.h"
#include "app/generated/l10n.h"
#include "engine/core/bound.h"
#include "engine/core/engine.h"
#include "engine/core/engine_window.h"

namespace quillon {
namespace {

// The common frame's border, on each side.
constexpr double kFrameBorder = 1;

// An off-stage row: hidden on purpose by its caller (a fresh widget only looks hidden).
bool offstage(const QWidget* row) {
    // A parentless widget that was never shown also reports isHidden(), but only an explicit show
    // or hide sets the attribute.
    return row->isHidden() && row->testAttribute(Qt::WA_WState_ExplicitShowHide);
}

MyTextButton* button(const QString& text, QColor background, QColor color,
                     std::function<void()> onPressed) {
    MyTextStyle label;
    label.color = color;
    label.fontSize = Font::DEFAULT_FONT_SIZE();
    return new MyTextButton(
        text, std::move(onPressed),
        MyTextButton::styleFrom({.backgroundColor = background,
                                 .fixedSize = QSizeF(BoxConstraints::kInfinity, 32),
                                 .textStyle = label}));
}

}  // namespace

// The rows are reparented into the dialog, which then owns them. An invalid room means that no
// window limits the size.
FutuTraDialog::FutuTraDialog(std::vector<QWidget*> rows, std::optional<QString> title,
                             QWidget* parent, QSize room)
    : QWidget(parent), titleShow_(title ? *title : S().orderConfirmation()) {
    setObjectName(QStringLiteral("futuTraDialog"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, UiScale::px(8), 0, UiScale::px(16));
    column->setSpacing(0);

    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("tradeDialogHeader"));
    header->setFixedHeight(UiScale::px(36));
    header->setAttribute(Qt::WA_StyledBackground);
    header->setStyleSheet(QStringLiteral("#tradeDialogHeader { border-bottom: 1px solid %1; }")
                              .arg(SkinMgr::Line().name(QColor::HexArgb)));
    auto* headRow = new QHBoxLayout(header);
    headRow->setContentsMargins(UiScale::px(16), 0, UiScale::px(16), 0);
    headRow->setSpacing(0);
    title_ = styledLabel(titleShow_, Font::Font_BigSize_NormalWeight());
    title_->setObjectName(QStringLiteral("tradeDialogTitle"));
    headRow->addWidget(title_);
    headRow->addStretch(1);
    SettingData& settings = SettingData::GetInstance();
    // The box shows the opposite of the setting: confirmations on means unchecked. A click is
    // stored at once, so it holds even if the order is then cancelled.
    check_ = new RoundCheckBox(
        !settings.tradeConfirmation.get(),
        [](bool checked) {
            // Checked switches further confirmations off; the dialog on screen stays.
            SettingData::GetInstance().tradeConfirmation.setValue(SettingValue(!checked));
        },
        18, QMarginsF());
    check_->setObjectName(QStringLiteral("tradeDialogCheck"));
    headRow->addWidget(check_, 0, Qt::AlignVCenter);
    headRow->addSpacing(UiScale::px(6));
    headRow->addWidget(
        styledLabel(S().signWithoutReminder(), Font::LightFont_DefaultSize_NormalWeight()));
    column->addWidget(header);
    column->addSpacing(UiScale::px(16));

    auto* rowsBox = new QWidget;
    rowsBox->setObjectName(QStringLiteral("tradeDialogRows"));
    auto* body = new QVBoxLayout(rowsBox);
    body->setContentsMargins(UiScale::px(16), 0, UiScale::px(16), 0);
    body->setSpacing(0);
    for (QWidget* row : rows) {
        const bool hidden = offstage(row);
        body->addWidget(row);
        // An off-stage row takes no gap, so it leaves no hole. At a scale of 1, a visible, a
        // hidden and a visible row give gaps of 8, 0 and 8.
        const int gap = hidden ? 0 : UiScale::px(8);
        rowGaps_.push_back(gap);
        if (gap > 0) body->addSpacing(gap);
    }
    body->addSpacing(UiScale::px(16));
    rowsArea_ = new QScrollArea;
    rowsArea_->setObjectName(QStringLiteral("tradeDialogRowsArea"));
    rowsArea_->setFrameShape(QFrame::NoFrame);
    rowsArea_->setWidgetResizable(true);
    rowsArea_->setStyleSheet(
        QStringLiteral("QScrollArea, #tradeDialogRows { background: transparent; }"));
    rowsArea_->viewport()->setAutoFillBackground(false);
    rowsArea_->setWidget(rowsBox);
    column->addWidget(rowsArea_);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(UiScale::px(16), 0, UiScale::px(16), 0);
    buttons->setSpacing(UiScale::px(8));
    // Cancel pops false and OK pops true. A click outside the dialog pops an empty value instead,
    // which showCDialog() reports as no answer.
    cancel_ = button(S().cancel(), SkinMgr::PrimaryBg(), SkinMgr::Font(),
                     [this] { DialogRoute::close(this, false); });
    cancel_->setObjectName(QStringLiteral("tradeDialogCancel"));
    ok_ =
        button(S().ok(), SkinMgr::Orange(), Qt::white, [this] { DialogRoute::close(this, true); });
    ok_->setObjectName(QStringLiteral("tradeDialogOk"));
    buttons->addWidget(cancel_, 1);
    buttons->addWidget(ok_, 1);
    column->addLayout(buttons);

    header_ = header;
    rowsBox_ = rowsBox;
    rowsArea_->setFixedHeight(rowsBox->sizeHint().height());
    // The height of everything except the rows. It works because the area was just fixed to the
    // rows' hint, so that hint is contained in the content's hint: 300 in all with 180 of rows
    // leaves 120.
    others_ = content->sizeHint().height() - rowsBox->sizeHint().height();
    const int frameWidth = std::max(
        UiScale::px(kMinWidth), std::max(header->sizeHint().width(), rowsBox->sizeHint().width()) +
                                    static_cast<int>(2 * kFrameBorder));
    // singleBg() is given a base width, so the real pixels are divided by the scale: 450 at a
    // factor of 1.5 is passed as 300. fit() later sets the real width directly.
    frame_ = BaseControl::singleBg(content, {.width = frameWidth / UiScale::factor()});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kShadowRoom, kShadowRoom, kShadowRoom, kShadowRoom);
    layout->addWidget(frame_);
    fit(room);
}

// Sizes the frame and the rows area from the rows' current hints, so it can be called again at any
// time. It relies on others_ and frame_, which the constructor must set first.
void FutuTraDialog::fit(QSize room) {
    // At least the standard width, wider for a row that would be cut: a long name or an English
    // line; never wider or taller than the window, where the rows scroll instead. The frame's
    // width is a base width, scaled as the rest.
    const QSize rowsHint = rowsBox_->sizeHint();
    const int natural = std::max(header_->sizeHint().width(), rowsHint.width());
    const int edge = kShadowRoom + UiScale::px(16);
    // With an edge of 30, a window 400 wide allows 340. Rows that want 500 then get a frame of 340
    // and scroll sideways. The window's limit is applied last, so it also wins over the minimum
    // width.
    const int widest = room.isValid() ? room.width() - 2 * edge : QWIDGETSIZE_MAX;
    const int frameWidth = std::min(
        widest, std::max(UiScale::px(kMinWidth), natural + static_cast<int>(2 * kFrameBorder)));
    const int tallest = room.isValid() ? room.height() - 2 * edge - others_ : QWIDGETSIZE_MAX;
    const bool sideways = rowsHint.width() > frameWidth - static_cast<int>(2 * kFrameBorder);
    // A sideways scroll bar takes its height from the area, so that height is added; otherwise
    // rows that fit would start to scroll vertically as well.
    const int bar = sideways ? rowsArea_->horizontalScrollBar()->sizeHint().height() : 0;
    // The floor of 32 is applied last: it holds even when a very low window makes the tallest
    // value smaller or negative.
    rowsArea_->setFixedHeight(
        std::max(UiScale::px(32), std::min(rowsHint.height() + bar, tallest)));
    frame_->setFixedWidth(frameWidth);
}

void FutuTraDialog::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The window may be made smaller while the dialog shows: it fits again each time.
    QWidget* top = window();
    // Nothing to watch when the dialog is itself the window, and a repeated show in the same
    // window must not move the filter. In a new window the old filter is removed first, so only
    // one window drives fit().
    if (top == this || top == watched_) return;
    if (watched_) watched_->removeEventFilter(this);
    watched_ = top;
    watched_->installEventFilter(this);
}

bool FutuTraDialog::eventFilter(QObject* watched, QEvent* event) {
    // The window already has its new size when this event arrives. The filter only looks on: the
    // event goes to the base class and then to the window as usual.
    if (watched == watched_ && event->type() == QEvent::Resize) fit(watched_->size());
    return QWidget::eventFilter(watched, event);
}

// Completes with true for OK, false for cancel and no value when the dialog closes without an
// answer, so callers must tell no value from false. The call takes over the rows, and callers must
// not use them afterwards.
engine::Future<std::optional<bool>> FutuTraDialog::showCDialog(std::vector<QWidget*> rows,
                                                               QWidget* context,
                                                               std::optional<QString> title) {
    engine::Promise<std::optional<bool>> done;
    if (!SettingData::GetInstance().tradeConfirmation.get()) {
        // No dialog will adopt the rows here, so they are deleted by hand.
        for (QWidget* row : rows)
            delete row;
        // Bound to the engine, not the screen: a screen that goes meanwhile still gets its
        // answer rather than a future that never completes.
        engine::singleShot(0, &engine::Engine::requireCurrent(),
                           [done] { done.complete(std::optional<bool>(true)); });
        return done.future();
    }
    const QSize room = context && context->window() ? context->window()->size() : QSize();
    // The builder moves the rows and title out of its capture, so it can build a proper dialog
    // only once.
    DialogRoute::show(context, [rows = std::move(rows), title = std::move(title), room]() mutable {
        return new FutuTraDialog(std::move(rows), std::move(title), nullptr, room);
    }).then([done](const engine::Result<QVariant>& result) {
        // A failed result and an empty one both become no value; only a real bool counts as an
        // answer.
        const QVariant answer = result.ok() ? result.value() : QVariant();
        done.complete(answer.typeId() == QMetaType::Bool ? std::optional<bool>(answer.toBool())
                                                         : std::nullopt);
    });
    return done.future();
}

}  // namespace quillon
