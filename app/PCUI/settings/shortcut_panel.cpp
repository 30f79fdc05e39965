/*
 * Draws the shortcut editor and turns taps and key events into calls on ShortcutEditorState, which
 * holds the list, the search and the capture. The handlers change that state first and then call
 * redraw(), which drops the rows and builds new ones from it, so a pointer to a row widget does
 * not survive a change. A capture runs from a key box's tap through startCapture() to the
 * KeyListener, whose key releases go to the state; a key that is already taken comes back through
 * askTakeOver(). release() closes the state once, whether called early or by the destructor.
 */
#include "app/PCUI/settings/shortcut_panel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "app/PCData/global_dialogs.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/settings/settings_widgets.h"
#include "app/PCUI/shell/shell_widgets.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/generated/l10n.h"
#include "app/generated/l10n/text_format.h"
#include "app/generated/own_texts.h"

namespace quillon {

namespace {

// In design pixels; redraw() scales it for each row.
constexpr double kRowHeight = 40;

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// The key box of a row: the current key's label, or the edit in orange while capturing.
class KeyBox : public QWidget {
  public:
    KeyBox(QString label, bool capturing, bool editable, std::function<void()> onTap,
           std::function<void()> onClear)
        : label_(std::move(label)),
          capturing_(capturing),
          editable_(editable),
          onTap_(std::move(onTap)),
          onClear_(std::move(onClear)) {
        setFixedSize(UiScale::px(200), UiScale::px(32));
        if (editable_) setCursor(Qt::PointingHandCursor);
    }
    const QString& label() const { return label_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Half a pixel in on each side keeps the outline inside the widget; on the edge itself the
        // outer half of the stroke would be cut off.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(capturing_ ? SkinMgr::Orange() : SkinMgr::OutLine(), capturing_ ? 1 : 0.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box, 4, 4);
        p.setFont(Font::Font_DefaultSize_NormalWeight().font());
        // Capturing is tested first, so an open box has its text and frame in the same colour. A
        // key that cannot be edited is written in the tip colour.
        p.setPen(capturing_ ? SkinMgr::Orange() : editable_ ? SkinMgr::Font() : SkinMgr::TipFont());
        p.drawText(box, Qt::AlignCenter, label_);
        // The cross shows in the same states in which mouseReleaseEvent() tests for it; change
        // both conditions together.
        if (editable_ && !capturing_) {
            p.setPen(QPen(SkinMgr::TipFont(), 1.2));
            const QRectF x = clearRect().adjusted(4, 4, -4, -4);
            p.drawLine(x.topLeft(), x.bottomRight());
            p.drawLine(x.topRight(), x.bottomLeft());
        }
    }
    // Acts on the left button's release, and a box that is not editable ignores it. During a
    // capture the cross is neither drawn nor tested, so a tap anywhere on the box counts as
    // onTap_.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton || !editable_) return;
        if (!capturing_ && clearRect().contains(event->position())) {
            if (onClear_) onClear_();
        } else if (onTap_) {
            onTap_();
        }
    }

  private:
    // The tap area of the cross, at the right edge and centred in height. At a scale of 1 the box
    // is 200 by 32, so the square starts at x = 200 - 16 - 6 = 178 and y = (32 - 16) / 2 = 8;
    // paintEvent() insets the strokes by 4 within it.
    QRectF clearRect() const {
        const double s = UiScale::pxF(16);
        return {width() - s - UiScale::pxF(6), (height() - s) / 2, s, s};
    }
    QString label_;
    bool capturing_;
    bool editable_;
    std::function<void()> onTap_;
    std::function<void()> onClear_;
};

// The key box's text: the key in the window's language, or while capturing the key pressed so
// far or the invitation to press one.
QString keyText(const ShortcutItem& item, bool capturing) {
    if (!capturing) return ShortcutData::shownKeyLabel(item.key);
    // No edit yet and an edit with key code 0 are treated alike: nothing has been pressed, so the
    // invitation stands.
    if (!item.editKey || item.editKey->key == 0) return Own().shortcutPressKey();
    return ShortcutData::shownKeyLabel(*item.editKey);
}

}  // namespace

// The invisible receiver of the keys during a capture. It takes every key, Tab included, so
// that neither the focus chain nor the window's shortcuts see them.
class ShortcutPanel::KeyListener : public QWidget {
  public:
    explicit KeyListener(ShortcutPanel* panel) : QWidget(panel), panel_(panel) {
        setObjectName("shortcutKeyListener");
        setFocusPolicy(Qt::StrongFocus);
        // One pixel is enough: the widget paints nothing, but it has to be part of the shown
        // layout to be able to hold the focus.
        setFixedSize(1, 1);
    }

  protected:
    bool event(QEvent* event) override {
        // Qt sends ShortcutOverride before it looks for a matching shortcut; accepting it makes
        // the key arrive as an ordinary press instead. The press is swallowed here, before
        // QWidget::event() could use Tab to move the focus. The key itself is read on its release.
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        if (event->type() == QEvent::KeyRelease) {
            auto* key = static_cast<QKeyEvent*>(event);
            event->accept();
            // A key held down sends repeated releases; only the real one may reach the state, or
            // one long press would count many times.
            if (key->isAutoRepeat()) return true;
            const Qt::KeyboardModifiers mods = key->modifiers();
            const int code = ShortcutData::GetKeyCode(*key);
            const auto outcome = panel_->state().onKeyUp(
                code, mods & Qt::ControlModifier, mods & Qt::ShiftModifier, mods & Qt::AltModifier);
            // An ignored key changed nothing that is shown, so the rows are left as they are.
            if (outcome != ShortcutEditorState::KeyOutcome::ignored) panel_->redraw();
            return true;
        }
        return QWidget::event(event);
    }

  private:
    ShortcutPanel* panel_;
};

ShortcutPanel::ShortcutPanel(QWidget* parent) : QWidget(parent) {
    setObjectName("shortcutPanel");
    // The state works on the shared ShortcutData and reaches the screen only through these two
    // callbacks: one shows an error, the other asks whether a key may be taken from another item.
    // It must exist before the first redraw() below.
    state_ = std::make_unique<ShortcutEditorState>(
        ShortcutData::GetInstance(),
        [] { GlobalDialogs::ShowError(S().messageByName("setTab").toStdString()); },
        [this](ShortcutItem& other, std::function<void(bool)> answer) {
            askTakeOver(other, std::move(answer));
        });
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(UiScale::px(24), UiScale::px(16), UiScale::px(24), UiScale::px(12));
    column->setSpacing(UiScale::px(8));
    listener_ = new KeyListener(this);
    column->addWidget(listener_);

    auto* header = new QHBoxLayout();
    header->addWidget(
        setting_ui::label(Own().shortcutSettingsTitle(), Font::Font_BigSize_NormalWeight()));
    header->addStretch(1);
    auto* restore = new TapBox(
        QStringLiteral("⟳ ") + Own().restoreDefaults(),
        {.hover = SkinMgr::PrimaryBg(), .textColor = SkinMgr::Font(), .radius = 4, .padding = 6},
        [this] {
            state_->restoreDefaults();
            LogUtils::i("shortcuts: restored the defaults");
            redraw();
        });
    restore->setObjectName("shortcutRestore");
    restore->setFixedHeight(UiScale::px(28));
    restore->setMinimumWidth(UiScale::px(90));
    header->addWidget(restore);
    column->addLayout(header);
    column->addWidget(
        setting_ui::label(Own().shortcutEditHint(), Font::LightFont_SmallSize_NormalWeight()));

    search_ = new QLineEdit(this);
    search_->setObjectName("shortcutSearch");
    search_->setPlaceholderText(Own().shortcutSearchHint());
    search_->setMaxLength(20);
    search_->setFixedHeight(UiScale::px(32));
    // Lets eventFilter() see the mouse press on the field, which ends a running capture.
    search_->installEventFilter(this);
    // textEdited fires for the user's typing only, not for setText(), so text set by code starts
    // no search.
    connect(search_, &QLineEdit::textEdited, this, [this](const QString& text) {
        state_->onSearchText(text.toStdString());
        redraw();
    });
    column->addWidget(search_);

    list_ = new QScrollArea(this);
    list_->setObjectName("shortcutList");
    list_->setFrameShape(QFrame::NoFrame);
    // The rows widget follows the width of the viewport, which puts the key boxes at the right
    // edge.
    list_->setWidgetResizable(true);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->addWidget(list_, 1);
    // Last, because it needs both state_ and list_.
    redraw();
}

QWidget* ShortcutPanel::keyListener() const {
    return listener_;
}

ShortcutPanel::~ShortcutPanel() {
    release();
}

// May be called before the destructor, which calls it again; the flag makes the second call do
// nothing, so the state is closed once. In the destructor the body still finds state_ and the
// child widgets alive.
void ShortcutPanel::release() {
    if (released_) return;
    released_ = true;
    if (listener_) listener_->clearFocus();
    if (search_) search_->clearFocus();
    state_->close();
    LogUtils::i("shortcuts: the table was saved");
}

bool ShortcutPanel::eventFilter(QObject* watched, QEvent* event) {
    // A tap on the search field ends a capture.
    if (watched == search_ && event->type() == QEvent::MouseButtonPress && state_->capturing()) {
        state_->onSearchTapped();
        listener_->clearFocus();
        search_->setFocus(Qt::MouseFocusReason);
        redraw();
    }
    // The base filter returns false, so the press still reaches the field and places the cursor
    // there.
    return QWidget::eventFilter(watched, event);
}

void ShortcutPanel::startCapture(const std::string& name) {
    state_->beginCapture(name);
    // The state may decline to start a capture for this item; the focus then stays where it was
    // and nothing is redrawn.
    if (!state_->capturing()) return;
    search_->clearFocus();
    // From here the keys go to the listener. Without the focus it would receive none, and the
    // capture would wait for a key that never comes.
    listener_->setFocus(Qt::OtherFocusReason);
    redraw();
}

void ShortcutPanel::askTakeOver(ShortcutItem& other, std::function<void(bool)> answer) {
    LogUtils::i("shortcuts: the key is taken by " + other.name);
    DialogRequest request{.message = intl::formatText(Own().shortcutTakeOverAsk(),
                                                      {ShortcutData::shownName(other.name)}),
                          .strOK = Own().shortcutTakeOver(),
                          .strCancel = Own().answerNo(),
                          .icon = std::string("img/ic_warn.png")};
    // The dialog is answered later, when the panel may be gone; the QPointer turns null in that
    // case and the redraw is skipped.
    QPointer<ShortcutPanel> self(this);
    GlobalDialogs::ShowDialog(this, std::move(request))
        .then([self, answer = std::move(answer)](const engine::Result<std::optional<bool>>& r) {
            // Only an explicit yes moves the key. A failed result, an empty value and a plain no
            // all count as a refusal.
            const bool takeOver = r.ok() && r.value() == std::optional<bool>(true);
            LogUtils::i(takeOver ? "shortcuts: the key moved" : "shortcuts: the key was refused");
            // The answer is passed on in every case and before the redraw, so that the new rows
            // show its effect.
            answer(takeOver);
            if (self) self->redraw();
        });
}

QWidget* ShortcutPanel::keyBoxOf(const std::string& name) const {
    if (!list_->widget()) return nullptr;
    // findChild() searches all levels by the object name that redraw() gives each box. The pointer
    // is good until the next redraw().
    return list_->widget()->findChild<QWidget*>(QStringLiteral("shortcutKey:") + qs(name));
}

void ShortcutPanel::redraw() {
    auto* rows = new QWidget();
    auto* column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    ShortcutItem* editing = state_->editingItem();
    for (ShortcutItem* item : state_->getList()) {
        auto* row = new QWidget();
        row->setFixedHeight(UiScale::px(kRowHeight));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(UiScale::px(4));
        // The count field stands where the shown name writes "?".
        const QString shown = ShortcutData::shownName(item->name);
        // Splits the name around the mark: for "Move ? bars" the mark is at 5, which gives "Move
        // ", the field and " bars". A name without a mark, or an item without valueText, becomes
        // one plain label.
        const qsizetype mark = shown.indexOf(QLatin1Char('?'));
        if (mark < 0 || !item->valueText) {
            line->addWidget(setting_ui::label(shown, Font::Font_DefaultSize_NormalWeight()));
        } else {
            line->addWidget(
                setting_ui::label(shown.left(mark), Font::Font_DefaultSize_NormalWeight()));
            auto* count = new QLineEdit(qs(item->valueText()));
            count->setObjectName(QStringLiteral("shortcutCount:") + qs(item->name));
            count->setPlaceholderText("10");
            count->setMaxLength(20);
            count->setFixedSize(UiScale::px(45), UiScale::px(24));
            const std::string name = item->name;
            // Holds the name and looks the item up at each edit, so no pointer into the table is
            // kept. It does not call redraw(), which would replace the field while the user types
            // in it.
            connect(count, &QLineEdit::textEdited, this, [name](const QString& text) {
                if (ShortcutItem* target = ShortcutData::GetInstance().getShortcutItemByName(name);
                    target && target->onValueInput)
                    target->onValueInput(text.toStdString());
            });
            line->addWidget(count);
            line->addWidget(
                setting_ui::label(shown.mid(mark + 1), Font::Font_DefaultSize_NormalWeight()));
        }
        line->addStretch(1);
        const bool capturing = item == editing;
        // A copy, since the lambdas outlive this loop and run on later taps.
        const std::string name = item->name;
        auto* box = new KeyBox(
            keyText(*item, capturing), capturing, item->editable,
            [this, name] { startCapture(name); },
            [this, name] {
                state_->clearKey(name);
                redraw();
            });
        box->setObjectName(QStringLiteral("shortcutKey:") + qs(name));
        line->addWidget(box);
        column->addWidget(row);
    }
    column->addStretch(1);
    // Read before the old rows are taken out, since the scroll range changes with the widget.
    const int at = list_->widget() ? list_->verticalScrollBar()->value() : 0;
    // The identity of the list drawn last, kept as a dynamic property; before the first redraw it
    // is unset and reads as 0.
    const int identity = property("listIdentity").toInt();
    // A redraw may come from a key box's own tap: the old rows go after that event.
    if (QWidget* old = list_->takeWidget()) {
        old->hide();
        // takeWidget() hands the ownership back, so the rows must be deleted here. Leaving them in
        // place would not do: setWidget() deletes the previous widget at once, together with the
        // box whose handler may still be running.
        old->deleteLater();
    }
    list_->setWidget(rows);
    // A new search starts the list at its top; other redraws keep the place.
    if (identity == state_->listIdentity()) list_->verticalScrollBar()->setValue(at);
    setProperty("listIdentity", state_->listIdentity());
}

}  // namespace quillon
