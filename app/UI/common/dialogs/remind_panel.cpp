/*
 * Shows short reminders as a column of cards at the lower left of the window and takes them away
 * by countdown, by close button or by message. RemindPanel listens to the reminder topics; each
 * change edits reminders_, then rebuild() brings the card widgets in line and place() sets the
 * column's position and the mask. showEx() has to mount the panel in an overlay first, and until
 * then a new reminder goes out as a toast. RemindItem is one card: it slides in and hands mouse
 * events it does not use to the widget beneath.
 */
#include "app/UI/common/dialogs/remind_panel.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>

#include "app/PCData/config.h"
#include "app/PCData/font.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/global_processes.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/common/basics/ui_curves.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/basics/ui_timer.h"
#include "app/UI/common/buttons/hover_light.h"
#include "app/UI/common/controls/entry_effect.h"
#include "app/UI/common/controls/styled_label.h"
#include "app/UI/common/routes/overlay.h"
#include "app/generated/l10n.h"
#include "app/generated/own_texts.h"
#include "app/packages/multi_window/multi_window.h"
#include "engine/core/bound.h"
#include "engine/core/unawaited.h"

namespace quillon {
namespace {

constexpr char32_t kCloseGlyph = 0xE539;

QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(alpha);
    return color;
}

// The kind's sign, drawn in one colour: a check mark in a circle, an information or error sign
// in a circle, or a video camera.
class RemindIcon : public QWidget {
  public:
    RemindIcon(RemindType type, QColor color) : type_(type), color_(color) {
        setFixedSize(UiScale::px(20), UiScale::px(20));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The shapes below are drawn on a 20 by 20 grid, which this factor stretches to the
        // widget's real size.
        const double s = width() / 20.0;
        p.scale(s, s);
        p.setPen(QPen(color_, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        switch (type_) {
            case RemindType::live:
                p.drawRoundedRect(QRectF(2, 6, 11, 9), 2, 2);
                p.drawPolygon(QPolygonF(
                    {QPointF(13, 9.5), QPointF(18, 7), QPointF(18, 14), QPointF(13, 11.5)}));
                break;
            case RemindType::info:
            case RemindType::notify:
                p.drawEllipse(QRectF(2, 2, 16, 16));
                p.drawPolyline(
                    QPolygonF({QPointF(6.5, 10.2), QPointF(9, 12.7), QPointF(13.8, 7.6)}));
                break;
            case RemindType::warn:
            case RemindType::error: {
                p.drawEllipse(QRectF(2, 2, 16, 16));
                // "i" for information, "!" for an error.
                const bool bang = type_ == RemindType::error;
                // For an error the stroke runs from 5.8 to 11.2 with the dot below it at 14; for a
                // warning from 9 to 14.2 with the dot above it at 6.2.
                p.drawLine(QPointF(10, bang ? 5.8 : 9), QPointF(10, bang ? 11.2 : 14.2));
                // The dot is filled and has no outline, unlike the strokes before it.
                p.setBrush(color_);
                p.setPen(Qt::NoPen);
                p.drawEllipse(QPointF(10, bang ? 14 : 6.2), 1.1, 1.1);
                break;
            }
        }
    }

  private:
    RemindType type_;
    QColor color_;
};

// A text that opens something when clicked.
class LinkLabel : public QLabel {
  public:
    LinkLabel(const QString& text, std::function<void()> onTap)
        : QLabel(text), onTap_(std::move(onTap)) {
        setCursor(Qt::PointingHandCursor);
    }

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        event->accept();
        // A press that is dragged off the label and released elsewhere does not count as a click.
        if (rect().contains(event->position().toPoint()) && onTap_) onTap_();
    }
    // Accepting the press makes this label receive the release. Ignored, it would go up to the
    // card, which passes it to the widget beneath.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }

  private:
    std::function<void()> onTap_;
};

}  // namespace

QString RemindItem::titleOf(RemindType type) {
    switch (type) {
        case RemindType::info:
            return Own().remindSuccess();
        case RemindType::warn:
            return Own().remindWarning();
        case RemindType::error:
            return Own().remindFailure();
        case RemindType::notify:
            return S().rili_show_tip();
        case RemindType::live:
            return Own().remindLive();
    }
    // Reached just by a value outside the cases above, which gets an empty title.
    return {};
}

// The colour tints the card's gradient and border, and also its sign except on a live card.
QColor RemindItem::colorOf(RemindType type) {
    switch (type) {
        case RemindType::info:
        case RemindType::notify:
            return QColor::fromRgba(0xFF08A68C);
        case RemindType::warn:
            return SkinMgr::LinkFont();
        case RemindType::error:
            return QColor::fromRgba(0xFFD94C58);
        case RemindType::live:
            return SkinMgr::TipFont();
    }
    return {};
}

// The colour is read through data_, so data_ must be declared before color_ in the class, and the
// reminder must not be null.
RemindItem::RemindItem(std::shared_ptr<RemindData> data, QWidget* parent)
    : BasePopupPanel(parent), data_(std::move(data)), color_(colorOf(data_->type)) {
    setObjectName(QStringLiteral("remindItem"));
    auto* column = new QVBoxLayout(this);
    // The top margin is 8 for the transparent strip that paintEvent leaves above the card, plus 12
    // of padding inside it.
    column->setContentsMargins(UiScale::px(16), UiScale::px(8) + UiScale::px(12), UiScale::px(16),
                               UiScale::px(12));
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setSpacing(0);
    const bool live = data_->type == RemindType::live;
    header->addWidget(new RemindIcon(data_->type, live ? SkinMgr::Font() : color_), 0,
                      Qt::AlignVCenter);
    header->addSpacing(UiScale::px(8));
    title_ = styledLabel(titleOf(data_->type), Font::Font_BigSize_BoldWeight());
    title_->setObjectName(QStringLiteral("remindTitle"));
    header->addWidget(title_, 1);
    // The button keeps a weak reference, so it does not extend the reminder's life. A click posts
    // the removal, and the panel takes the card away.
    std::weak_ptr<RemindData> weak = data_;
    close_ =
        new HoverLightIcon(SkinMgr::LightFont(), SkinMgr::LightFont(), kCloseGlyph, 16, [weak] {
            if (auto reminder = weak.lock()) post(topics::kRemoveRemindItem, reminder);
        });
    close_->setObjectName(QStringLiteral("remindClose"));
    header->addWidget(close_, 0, Qt::AlignVCenter);
    column->addLayout(header);

    column->addSpacing(UiScale::px(4));
    message_ =
        styledLabel(QString::fromStdString(data_->strMsg), Font::Font_DefaultSize_NormalWeight());
    message_->setObjectName(QStringLiteral("remindMessage"));
    message_->setWordWrap(true);
    column->addWidget(message_);

    if (live) {
        TextStyle link = Font::Orange_DefaultSize_NormalWeight();
        link.family = QStringLiteral("HanSans");
        action_ = new LinkLabel(Own().remindGoWatch(), [] {
            // The address is read at the click, so a setting changed while the card is up still
            // counts.
            const std::string url = Config::GetInstance().getString("Live");
            engine::leaveUnawaited(GlobalProcesses::launchURL(url), "open the live page");
        });
        action_->setFont(link.font());
        action_->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                                   .arg(link.color.name(QColor::HexArgb)));
    } else if (data_->action) {
        // The reminder's own widget is used for types other than live. Adding it to the layout
        // below makes the card its parent, so it is deleted along with the card.
        action_ = data_->action.data();
    }
    if (action_) {
        // A name the widget already carries is kept.
        action_->setObjectName(action_->objectName().isEmpty() ? QStringLiteral("remindAction")
                                                               : action_->objectName());
        column->addSpacing(UiScale::px(4));
        column->addWidget(action_, 0, Qt::AlignLeft);
        // A widget that was hidden explicitly stays hidden when it joins a layout, so it is shown
        // here.
        action_->show();
    }

    slide_ = std::make_shared<AnimationController>(kSlideMs);
    // The listener holds a raw pointer to the controller that stores it; a shared one would form a
    // cycle and neither would be freed.
    auto apply = [this, slide = slide_.get()] {
        const double eased = fastOutSlowInCurve().valueForProgress(slide->value());
        // The card starts a tenth of its height too high and settles into place: at a height of
        // 100 the offset goes from -10 over -5 at half the eased way to 0.
        setEntryFrame(this, 1.0, QPointF(0, -0.1 * height() * (1.0 - eased)), slide->isCompleted());
    };
    slide_->addListener(apply);
    slide_->addStatusListener([apply](AnimationStatus) { apply(); });
    // Sets the starting frame at once, so the card does not appear at its final place before the
    // animation begins.
    apply();
    slide_->forward();
}

void RemindItem::mousePressEvent(QMouseEvent* event) {
    passOn(event);
}
void RemindItem::mouseReleaseEvent(QMouseEvent* event) {
    passOn(event);
}
void RemindItem::mouseDoubleClickEvent(QMouseEvent* event) {
    passOn(event);
}
void RemindItem::mouseMoveEvent(QMouseEvent* event) {
    passOn(event);
}

// Replays a mouse event on the widget under the card. The target is chosen at the press and kept
// for the moves and the release that follow, as Qt does with a pressed widget, so a drag that
// leaves it still reaches it.
void RemindItem::passOn(QMouseEvent* event) {
    event->accept();
    // Qt sends a double click in place of the second press, so it has to choose a target too.
    const bool starts =
        event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    if (starts) {
        beneath_ = nullptr;
        for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
            // The panel does the lookup, because it must take itself out of the hit test.
            if (auto* stack = qobject_cast<RemindPanel*>(w)) {
                beneath_ = stack->beneath(event->globalPosition());
                break;
            }
        }
        // Qt moves the focus for real clicks but not for events sent by code, so it is done here.
        // The bit test also accepts StrongFocus, which includes ClickFocus.
        if (beneath_ && (beneath_->focusPolicy() & Qt::ClickFocus))
            beneath_->setFocus(Qt::MouseFocusReason);
    }
    // A move without a button pressed on the card has nobody to go to.
    if (!beneath_) return;
    // A local guarded copy, since beneath_ is cleared on release before the event is sent.
    QPointer<QWidget> target = beneath_;
    if (event->type() == QEvent::MouseButtonRelease) beneath_ = nullptr;
    const QPointF global = event->globalPosition();
    // Positions are relative to the receiving widget, so they are worked out again from the global
    // point.
    QMouseEvent copy(event->type(), target->mapFromGlobal(global),
                     target->window()->mapFromGlobal(global), global, event->button(),
                     event->buttons(), event->modifiers(), event->pointingDevice());
    QCoreApplication::sendEvent(target, &copy);
}

void RemindItem::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The strip of 8 at the top stays unpainted and forms the gap between stacked cards, as the
    // column itself has no spacing. The half pixel puts the 1 wide border onto whole pixels.
    const QRectF card = QRectF(rect()).adjusted(0.5, UiScale::px(8) + 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(card, 8, 8);
    p.fillPath(path, SkinMgr::PrimaryBg());
    // The tint lies over the opaque background and fades from 0.2 at the top to nothing at the
    // bottom.
    QLinearGradient gradient(card.topLeft(), card.bottomLeft());
    gradient.setColorAt(0, withAlpha(color_, 0.2));
    gradient.setColorAt(1, withAlpha(color_, 0.0));
    p.fillPath(path, gradient);
    p.setPen(QPen(withAlpha(color_, 0.2), 1));
    p.drawPath(path);
}

RemindPanel::RemindPanel(QWidget* parent) : BasePopupPanel(parent), BasePageState(this) {
    setObjectName(QStringLiteral("remindPanel"));
    setAttribute(Qt::WA_NoSystemBackground);
    column_ = new QWidget(this);
    column_->setObjectName(QStringLiteral("remindColumn"));
    auto* layout = new QVBoxLayout(column_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    initState();
    addNotify(topics::kAddRemindInfo, [this](const auto& reminder) { onAdd(reminder); });
    addNotify(topics::kRemoveRemindItem, [this](const auto& reminder) { onRemoveItem(reminder); });
    addNotify(topics::kRemoveAllRemindInfo, [this] { onRemoveAll(); });
    addNotify(topics::kRemoveRemind, [this] {
        // The entry deletes this panel once the post is over.
        if (!entry_) return;
        if (stackOverlay_) stackOverlay_->remove(entry_.get());
        entry_.reset();
    });
    // One pixel outside the widget hides it and lets the pointer through. An empty region would
    // remove the mask in Qt, and the panel would cover the window.
    setMask(QRegion(-1, -1, 1, 1));
}

// The overlay holds a plain pointer to the entry, so the entry is taken out before it is
// destroyed.
RemindPanel::~RemindPanel() {
    if (tick_) tick_->stop();
    if (entry_ && stackOverlay_) stackOverlay_->remove(entry_.get());
    // Its deferred delete of this widget dies with the widget.
    entry_.reset();
}

void RemindPanel::showEx(QWidget* context) {
    // A second call while mounted changes nothing.
    if (entry_ || !context) return;
    Overlay* overlay = Overlay::of(context);
    if (!overlay) return;
    stackOverlay_ = overlay;
    entry_ = std::make_unique<OverlayEntry>(this, [this] { place(); });
    overlay->insert(entry_.get());
    // Comes after the entry is set, because place() at the end of rebuild() does nothing without
    // one.
    rebuild();
}

// Lists the cards oldest first, the reverse of their order on screen, and leaves out reminders
// without a living widget.
std::vector<RemindItem*> RemindPanel::cards() const {
    std::vector<RemindItem*> out;
    for (const auto& reminder : reminders_) {
        auto it = cards_.find(reminder.get());
        if (it != cards_.end() && it->second) out.push_back(it->second);
    }
    return out;
}

bool RemindPanel::tickRunning() const {
    return tick_ && tick_->isActive();
}

// Adds a reminder and restarts the countdown timer. Its card is made by rebuild(), so the list has
// to be complete before that call.
void RemindPanel::onAdd(const std::shared_ptr<RemindData>& reminder) {
    if (!reminder) {
        LogUtils::e("onAddRemindInfo: the data is not a reminder");
        return;
    }
    if (!entry_) {
        // Not mounted yet (the window's first frame is still to come): the bottom toast.
        GlobalDialogs::ShowInfo(reminder->strMsg, false);
        return;
    }
    // The newest success says what the last one said and more: it takes its place.
    if (reminder->type == RemindType::info)
        std::erase_if(reminders_, [](const auto& r) { return r->type == RemindType::info; });
    reminders_.push_back(reminder);
    // Each call adds one reminder, so dropping the oldest one is enough to get back to the limit.
    if (reminders_.size() > kMaxReminders) reminders_.erase(reminders_.begin());
    rebuild();
    // The running interval is thrown away and a full one begins, so the new card does not lose
    // part of its first tick. Cards already there stay up longer by the part thrown away.
    if (tick_) tick_->stop();
    tick_ = UiTimers::create(this);
    tick_->start(std::chrono::milliseconds(kTickMs), true, [this] { onTick(); });
}

void RemindPanel::onRemoveItem(const std::shared_ptr<RemindData>& reminder) {
    // Compares pointers and not contents, so two reminders with the same text stay apart. One that
    // is already gone is ignored, as when its countdown ended before the click arrived.
    auto it = std::find(reminders_.begin(), reminders_.end(), reminder);
    if (it == reminders_.end()) return;
    reminders_.erase(it);
    rebuild();
}

// Stops the timer as well, whereas removing the last single reminder leaves that to the next tick.
void RemindPanel::onRemoveAll() {
    if (tick_) tick_->stop();
    tick_.reset();
    reminders_.clear();
    rebuild();
}

void RemindPanel::onTick() {
    if (reminders_.empty()) {
        tick_->stop();
        // Forgotten after this tick has returned: the timer is running it.
        engine::singleShot(0, this, [this] {
            // A reminder added in the meantime has put a new, running timer here, and that one
            // must stay.
            if (tick_ && !tick_->isActive()) tick_.reset();
        });
        return;
    }
    for (auto it = reminders_.begin(); it != reminders_.end(); ++it) {
        (*it)->showTime -= 1;
        // A showTime of 3 goes to 2, 1 and 0, so its card leaves on the third tick. The test is
        // for exactly 0 after the subtraction, so a reminder that starts at 0 is not taken away by
        // it.
        if ((*it)->showTime == 0) {
            reminders_.erase(it);
            rebuild();
            return;
        }
    }
}

// Brings the widgets in line with reminders_. cards_ is keyed by the reminder's address, which is
// compared and not followed, and a kept card is not built again, so its slide does not restart.
void RemindPanel::rebuild() {
    auto* layout = static_cast<QVBoxLayout*>(column_->layout());
    // Cards of reminders that are gone go; the others keep their widget (and their place).
    for (auto it = cards_.begin(); it != cards_.end();) {
        const bool kept = std::any_of(reminders_.begin(), reminders_.end(),
                                      [&](const auto& r) { return r.get() == it->first; });
        if (kept) {
            ++it;
            continue;
        }
        if (it->second) {
            layout->removeWidget(it->second);
            // Hidden at once, because deleteLater waits for the event loop. Deleting directly
            // could destroy a card whose close button is still running its handler.
            it->second->setVisible(false);
            it->second->deleteLater();
        }
        it = cards_.erase(it);
    }
    // Newest on top: the layout runs top to bottom, so the newest comes first.
    for (auto it = reminders_.rbegin(); it != reminders_.rend(); ++it) {
        // A new reminder gets an empty slot here, which the next lines fill; a slot whose widget
        // was destroyed is filled again in the same way.
        QPointer<RemindItem>& card = cards_[it->get()];
        if (!card) {
            card = new RemindItem(*it, column_);
            card->setFixedWidth(UiScale::px(kWidth));
        }
        // Taking each card out and adding it at the end puts the layout into the loop's order:
        // reminders A, B, C end up as C, B, A from the top.
        layout->removeWidget(card);
        layout->addWidget(card);
        card->show();
    }
    place();
}

namespace {
constexpr const char* kKeepClear = "quillonKeepClearOfReminders";
}  // namespace

void RemindPanel::keepClearOf(QWidget* area) {
    // A mark on the widget that place() looks for; it takes effect the next time the column is
    // placed.
    if (area) area->setProperty(kKeepClear, true);
}

// Finds the widget that would get the mouse if the panel were not there, or the window itself
// where it has no child at that point.
QWidget* RemindPanel::beneath(QPointF global) {
    QWidget* top = window();
    // childAt skips widgets with this attribute, and their children with them. It is switched off
    // right after the lookup, otherwise the cards would no longer get the mouse.
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    QWidget* found = top->childAt(top->mapFromGlobal(global).toPoint());
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    return found ? found : top;
}

// Puts the column at the lower left, above the status bar in the main window and 10 from the
// bottom in others, then limits the mask to it. It has to run after each change of the cards or of
// the panel's size.
void RemindPanel::place() {
    if (!entry_) return;
    const bool main = MultiWindow::IsMainWindow();
    const int left = main ? UiScale::px(kLeftToolbarWidth) + 10 : 10;
    int bottom = height() - (main ? UiScale::px(kStatusBarHeight) : 10);
    // Cards may have just been added or removed, and the size hint must count them before it is
    // read.
    column_->layout()->activate();
    const QSize size(UiScale::px(kWidth), column_->sizeHint().height());
    // Above every marked area the column would stand over (the dock with the order form).
    const QRect lane(left, 0, size.width(), height());
    for (QWidget* area : window()->findChildren<QWidget*>()) {
        if (!area->property(kKeepClear).toBool() || !area->isVisible() || area->height() <= 0)
            continue;
        // The area can sit anywhere in the window's widget tree, so its corner goes through global
        // coordinates into the panel's own.
        const QRect at(mapFromGlobal(area->mapToGlobal(QPoint(0, 0))), area->size());
        // With a column 200 high, an area starting at 600 moves the bottom from 790 to 600, so the
        // cards fill 400 to 600. If the area starts at 100, the bottom stays at 200, so the column
        // begins at 0 and is not pushed out of the top.
        if (at.intersects(lane) && at.top() < bottom) bottom = std::max(size.height(), at.top());
    }
    column_->setGeometry(QRect(QPoint(left, bottom - size.height()), size));
    // Only the cards take the pointer; the rest of the window stays usable.
    setMask(reminders_.empty() ? QRegion(-1, -1, 1, 1) : QRegion(column_->geometry()));
}

void RemindPanel::resizeEvent(QResizeEvent*) {
    // The column hangs from the bottom edge, so a new height moves it.
    place();
}

}  // namespace quillon
