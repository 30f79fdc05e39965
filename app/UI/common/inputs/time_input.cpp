/*
 * Edits a time of day through three two-digit nodes and a pair of arrows. The input holds the text
 * of the parts, and a node works on its own copy, handed over with its callbacks each time it is
 * re-created. A typed digit travels from the node through the callbacks into the parts and on to
 * the owner; a second digit also moves the selection to the next node. The arrows change the parts
 * first and then re-create all nodes, so parts and selection flags must be up to date before a
 * node is re-created.
 */
#include "app/UI/common/inputs/time_input.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include "app/DataBase/settings/key_code.h"
#include "app/DataBase/settings/shortcut_data.h"
#include "app/PCData/font.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/buttons/hover_light.h"
#include "app/UI/common/controls/styled_label.h"
#include "engine/core/bound.h"

namespace quillon {
namespace {

constexpr char32_t kArrowUp = 0xE52F;
constexpr char32_t kArrowDown = 0xE52D;
constexpr int kKeypad0 = 96;
constexpr int kKeypad9 = 105;

QString twoDigits(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// Text that is not a whole number counts as 0.
int valueOf(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : 0;
}

}  // namespace

NumNode::NumNode(Options options, QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::ClickFocus);
    setFont(Font::Font_DefaultSize_NormalWeight().font());
    recreate(std::move(options));
}

void NumNode::recreate(Options options) {
    options_ = std::move(options);
    // The new number makes focus requests still waiting from the earlier setup fail their check in
    // setUp.
    ++generation_;
    setUp();
}

void NumNode::setUp() {
    // A single digit is padded on the left, so "7" shows as "07" and both cursor positions exist.
    strShow_ = options_.numStr.rightJustified(number, QLatin1Char('0'));
    cursor_ = 0;
    selected_ = options_.initSel;
    if (selected_) {
        // The focus goes to the node once it has been drawn.
        QPointer<NumNode> self(this);
        const int generation = generation_;
        // By the time this runs the node may have been destroyed, re-created or deselected; the
        // focus is taken only if none of that has happened.
        engine::singleShot(0, this, [self, generation] {
            if (self && self->generation_ == generation && self->selected_)
                self->setFocus(Qt::OtherFocusReason);
        });
    } else if (hasFocus()) {
        // The node it stood for is gone, and with it the focus.
        clearFocus();
    }
    updateGeometry();
    update();
}

QSize NumNode::sizeHint() const {
    // The width comes from "00" and not from the shown text, so typing does not shift the
    // neighbours.
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(QStringLiteral("00")) + UiScale::px(2), metrics.height()};
}

// Tries the digit at the cursor and then at the other position. In an hours node showing "00", a 7
// fails as "70" and lands as "07". In one showing "20" with the cursor on the right, a 5 fails as
// "25" and as "50", so the text stays.
void NumNode::changeShow2Num(int digit) {
    const QChar d = QChar(u'0' + digit);
    for (int tries = 0; tries < number; ++tries) {
        QString candidate = strShow_;
        candidate[cursor_] = d;
        if (valueOf(candidate) < options_.max) {
            strShow_ = candidate;
            // The cursor wraps to 0 after the right-hand digit, which is what marks the part as
            // complete below. A digit that skipped the left position completes it too.
            cursor_ = (cursor_ + 1) % number;
            update();
            // nextCall may re-create this node; the callbacks and text of this digit stand.
            const QString shown = strShow_;
            const auto call = options_.call;
            if (cursor_ == 0 && options_.nextCall) {
                // For the seconds this call leads through resetSel and refresh back to recreate on
                // this same node, which replaces options_ while the function is running. The local
                // copy keeps it alive.
                const auto next = options_.nextCall;
                next(shown);
            }
            // The owner hears of the digit here, after nextCall has stored the text and moved the
            // selection.
            if (call) call(shown);
            return;
        }
        cursor_ = (cursor_ + 1) % number;
    }
    // Neither position takes it (a 2 in front of 4 to 9 in the hours): ignored, cursor kept.
}

bool NumNode::event(QEvent* event) {
    // Tab and the other keys handled before keyPressEvent are the node's too.
    if (event->type() == QEvent::KeyPress && hasFocus()) {
        // QWidget::event would use Tab to move the focus on, so key presses go straight to the
        // handler and count as handled.
        keyPressEvent(static_cast<QKeyEvent*>(event));
        return true;
    }
    return QWidget::event(event);
}

void NumNode::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), selected_ ? singleSelColor() : normalColor());
    const TextStyle& style = Font::Font_DefaultSize_NormalWeight();
    painter.setFont(style.font());
    painter.setPen(style.color);
    painter.drawText(rect(), Qt::AlignCenter, strShow_);
}

void NumNode::mousePressEvent(QMouseEvent* event) {
    event->accept();
    // The focus alone does not select the node, and without the focus it would get no keys, so a
    // click sets both.
    setFocus(Qt::MouseFocusReason);
    selected_ = true;
    update();
    // Tells the input which part the arrows now act on.
    if (options_.selCall) options_.selCall(true);
}

void NumNode::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    // Half-finished entry ends with the focus: the next digit starts at the left again. The
    // input's own record of the selected part is not touched, so the arrows keep working on it.
    selected_ = false;
    cursor_ = 0;
    update();
}

void NumNode::keyPressEvent(QKeyEvent* event) {
    // Digits act on release; the press is accepted so that it does not travel on to the parent
    // widgets.
    event->accept();
}

void NumNode::keyReleaseEvent(QKeyEvent* event) {
    event->accept();
    // Holding a key down sends repeated releases, which are skipped so that one key stroke enters
    // one digit.
    if (!selected_ || event->isAutoRepeat()) return;
    // The keypad modifier is not among these, so digits from the keypad still pass.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)) return;
    const int code = ShortcutData::GetKeyCode(*event);
    if (code >= key_code::kDigit0 && code <= key_code::kDigit9)
        changeShow2Num(code - key_code::kDigit0);
    else if (code >= kKeypad0 && code <= kKeypad9)
        changeShow2Num(code - kKeypad0);
}

TimeInput::TimeInput(QString hoursStr, QString minutesStr, QString secondsStr, Call call,
                     double height, QWidget* parent)
    : QWidget(parent),
      call_(std::move(call)),
      parts_{std::move(hoursStr), std::move(minutesStr), std::move(secondsStr)} {
    setObjectName(QStringLiteral("timeInput"));
    setFixedHeight(UiScale::px(height));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(UiScale::px(8), 0, UiScale::px(4), 0);
    row->setSpacing(0);
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            QLabel* colon = styledLabel(QStringLiteral(":"), Font::Font_DefaultSize_NormalWeight());
            row->addWidget(colon);
        }
        // nodeOptions reads the parts, which the initializer list has already filled.
        nodes_[i] = new NumNode(nodeOptions(i), this);
        nodes_[i]->setObjectName(QStringList{"hours", "minutes", "seconds"}[i]);
        row->addWidget(nodes_[i], 0, Qt::AlignVCenter);
    }
    row->addStretch(1);
    row->addWidget(singleRightWidget(), 0, Qt::AlignVCenter);
}

NumNode::Options TimeInput::nodeOptions(int i) {
    static constexpr int kMax[] = {24, 60, 60};
    NumNode::Options options;
    options.numStr = parts_[i];
    options.max = kMax[i];
    // Taken when the options are built, so a flag changed later shows only after another recreate.
    options.initSel = createSelected_[i];
    options.selColor = SkinMgr::OrangeBg();
    options.call = [this, i](const QString& text) { setPart(i, text); };
    // Only the record changes here; the clicked node has already selected itself.
    options.selCall = [this, i](bool) { sel_ = static_cast<TimeInput_SelType>(i); };
    options.nextCall = [this, i](const QString& text) {
        // The re-created nodes read the part, which the node's call that follows confirms.
        parts_[i] = text;
        // The seconds are the last part, so a complete entry there ends the editing instead of
        // moving on.
        if (i == 2) {
            resetSel();
            return;
        }
        sel_ = static_cast<TimeInput_SelType>(i + 1);
        createSelected_[i + 1] = true;
        // Only the next node is re-created. When it takes the focus, the node just filled gets its
        // focus-out event and deselects itself.
        nodes_[i + 1]->recreate(nodeOptions(i + 1));
    };
    return options;
}

void TimeInput::setPart(int i, const QString& text) {
    parts_[i] = text;
    if (call_) call_(text, i);
}

QWidget* TimeInput::singleRightWidget() {
    auto* column = new QWidget(this);
    column->setObjectName(QStringLiteral("timeArrows"));
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QColor hover = SkinMgr::PrimaryBg();
    hover.setAlpha(200);
    auto make = [&](char32_t glyph, std::function<void()> onTap) {
        MyIconButtonOptions options;
        options.iconD = glyph;
        options.iconSize = 14;
        options.iconNomalColor = SkinMgr::iconDefault();
        options.iconHoverColor = SkinMgr::iconDefault();
        auto* button = new MyIconButton(14, 14, hover, SkinMgr::PrimaryBg(), std::move(onTap),
                                        options, column);
        // A click on an arrow must not take the focus from the selected node, which would deselect
        // it.
        button->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(button);
        return button;
    };
    up_ = make(kArrowUp, [this] { onPressAdd(); });
    up_->setObjectName(QStringLiteral("timeUp"));
    down_ = make(kArrowDown, [this] { onPressSub(); });
    down_->setObjectName(QStringLiteral("timeDown"));
    return column;
}

// With limit 60, "58" gives "59" without a carry and "59" gives "00" with one.
std::pair<QString, bool> TimeInput::addNums(const QString& text, int limit) {
    const int next = valueOf(text) + 1;
    if (next == limit) return {QStringLiteral("00"), true};
    return {twoDigits(next), false};
}

std::pair<QString, bool> TimeInput::subNums(const QString& text) {
    const int value = valueOf(text);
    // The wrap to 59 suits minutes and seconds. The arrow handler stops before a borrow could
    // reach hours at "00".
    if (value == 0) return {QStringLiteral("59"), true};
    if (value > 0) return {twoDigits(value - 1), false};
    return {text, false};
}

void TimeInput::selectOnly(TimeInput_SelType part) {
    createSelected_ = {false, false, false};
    createSelected_[index(part)] = true;
}

void TimeInput::onPressAdd() {
    selectOnly(sel_);
    // The stop looks at the selected part and those before it: with the minutes selected, 23:59:10
    // stays as it is. The comparison is on text and relies on two-digit parts.
    const bool atTop =
        (sel_ == TimeInput_SelType::seconds && hours() == u"23" && minutes() == u"59" &&
         seconds() == u"59") ||
        (sel_ == TimeInput_SelType::minutes && hours() == u"23" && minutes() == u"59") ||
        (sel_ == TimeInput_SelType::hours && hours() == u"23");
    if (!atTop) {
        // The carry starts as true so that the selected part always moves; after that it says
        // whether the part before it moves too. From 10:59:59 with the seconds selected, the owner
        // is told "00", "00" and "11", seconds first.
        bool carry = true;
        if (sel_ == TimeInput_SelType::seconds) {
            const auto [text, over] = addNums(seconds(), 60);
            setPart(2, text);
            carry = over;
        }
        if (carry && sel_ != TimeInput_SelType::hours) {
            const auto [text, over] = addNums(minutes(), 60);
            setPart(1, text);
            carry = over;
        }
        if (carry) setPart(0, addNums(hours(), 24).first);
    }
    // Runs at the stop as well, so the selected node gets the focus back.
    refresh();
}

void TimeInput::onPressSub() {
    selectOnly(sel_);
    const bool atBottom =
        (sel_ == TimeInput_SelType::seconds && hours() == u"00" && minutes() == u"00" &&
         seconds() == u"00") ||
        (sel_ == TimeInput_SelType::minutes && hours() == u"00" && minutes() == u"00") ||
        (sel_ == TimeInput_SelType::hours && hours() == u"00");
    if (!atBottom) {
        // Works like the carry in onPressAdd: 11:00:00 with the seconds selected becomes 10:59:59.
        bool borrow = true;
        if (sel_ == TimeInput_SelType::seconds) {
            const auto [text, under] = subNums(seconds());
            setPart(2, text);
            borrow = under;
        }
        if (borrow && sel_ != TimeInput_SelType::hours) {
            const auto [text, under] = subNums(minutes());
            setPart(1, text);
            borrow = under;
        }
        if (borrow) setPart(0, subNums(hours()).first);
    }
    refresh();
}

void TimeInput::refresh() {
    for (int i = 0; i < 3; ++i)
        nodes_[i]->recreate(nodeOptions(i));
    update();
}

void TimeInput::resetSel() {
    sel_ = TimeInput_SelType::seconds;
    // Only a focus inside this input is cleared; one held elsewhere stays.
    if (QWidget* focus = focusWidget(); focus && isAncestorOf(focus)) focus->clearFocus();
    // The flags must be down before refresh, or a node would come up selected and ask for the
    // focus again.
    createSelected_ = {false, false, false};
    refresh();
}

void TimeInput::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The inset is half the pen's width, which keeps the whole outline within the widget.
    path.addRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), 4, 4);
    painter.fillPath(path, SkinMgr::InputBg());
    painter.setPen(QPen(SkinMgr::OutLine(), 0.5));
    painter.drawPath(path);
}

}  // namespace quillon
