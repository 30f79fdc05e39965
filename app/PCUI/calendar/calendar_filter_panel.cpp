/*
 * Builds the release filter panel and the bullish and bearish class chooser, which both edit the
 * shared CalendarFilterManager directly. A tap changes the manager and then calls rebuild, which
 * drops the controls and makes them again from the manager's state, so the widgets hold no
 * selection of their own. OK dispatches an event and then posts kUpateCalendarDate to have the
 * list follow; the filter panel posts it only if the manager reports a change, and the chooser
 * does neither while no class is chosen.
 */
#include "app/PCUI/calendar/calendar_filter_panel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "app/DataBase/economic_calendar/calendar_filter_manager.h"
#include "app/NetModule/events/calendar_topics.h"
#include "app/NetModule/events/event_dispatch.h"
#include "app/PCData/font.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/calendar/calendar_widgets.h"
#include "app/UI/common/basics/layout_utils.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/controls/box_shadow_effect.h"
#include "app/UI/common/controls/my_controls.h"
#include "app/generated/l10n.h"
#include "app/generated/own_texts.h"
#include "engine/core/unawaited.h"

namespace quillon {
namespace {

constexpr int kChipsPerRow = 3;

// chosen is called only while the chips are being made, so callers may let it capture locals by
// reference. onSelect is copied into each chip and runs on a later tap, so it must not refer to
// the caller's locals.
void addChips(QVBoxLayout* column, const QString& title, const QStringList& texts,
              const std::function<bool(const QString&)>& chosen,
              const std::function<void(const QString&)>& onSelect, bool flags = false) {
    column->addWidget(calendarText(title, SkinMgr::LightFont(), 12));
    auto* grid = new QGridLayout;
    grid->setSpacing(UiScale::px(8));
    for (int i = 0; i < texts.size(); ++i) {
        const QString text = texts[i];
        // The chip is named and chosen by the stored name and shows it in the window's language.
        CalendarBox* chip = choiceChip(
            CalendarFilterManager::shownName(text), chosen(text),
            [onSelect, text] { onSelect(text); }, flags ? calendarFlagUrl(text) : QString());
        // Replaces the name choiceChip set from the shown text, so the object name stays the same
        // in every language.
        chip->setObjectName(QStringLiteral("calendarChip_%1").arg(text));
        // With three chips to a row, index 4 lands in row 1, column 1.
        grid->addWidget(chip, i / kChipsPerRow, i % kChipsPerRow);
    }
    column->addLayout(grid);
}

// Unscaled sizes that must fit the chip's width of 92: 8 + 24 + a gap of 4 + 50 ends at 86 and
// leaves 6 at the right.
constexpr double kChipPad = 8;
constexpr double kChipFlagWidth = 24;
constexpr double kChipFlagHeight = 16;
constexpr double kChipNameWidth = 50;

// A chip with the country's flag at its left and the name beside it, shrunk to fit down to 12.
CalendarBox* flagChip(const QString& text, QColor color, QColor border, const QString& flagUrl,
                      std::function<void()> onSelect) {
    auto* chip = new CalendarBox(
        [text, color, border](QPainter& p, const QRect& r, bool) {
            p.setPen(QPen(border, 1));
            p.setBrush(SkinMgr::Bg());
            // The half-pixel inset puts the one-pixel border on whole pixels and keeps it inside
            // the chip.
            p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), UiScale::pxF(4),
                              UiScale::pxF(4));
            const double left = UiScale::pxF(kChipPad + kChipFlagWidth + 4);
            const QRectF name(left, 0, UiScale::pxF(kChipNameWidth), r.height());
            QFont font = calendarFont(Font::DEFAULT_FONT_SIZE() / UiScale::factor());
            const int smallest = UiScale::px(12);
            // Takes off one pixel at a time until the name fits or the floor is reached: at scale
            // 1, a start of 14 tries 13 and then 12. Only a name still too wide at 12 is cut by
            // elidedText below.
            while (font.pixelSize() > smallest &&
                   QFontMetricsF(font).horizontalAdvance(text) > name.width())
                font.setPixelSize(font.pixelSize() - 1);
            p.setFont(font);
            p.setPen(color);
            p.drawText(name, Qt::AlignLeft | Qt::AlignVCenter,
                       QFontMetricsF(font).elidedText(text, Qt::ElideRight, name.width()));
        },
        [onSelect = std::move(onSelect)](const QPoint&, const QPoint&) {
            if (onSelect) onSelect();
        });
    QWidget* flag = calendarFlag(flagUrl, kChipFlagWidth, kChipFlagHeight, chip);
    // Centres the flag by the height of 32 that choiceChip sets later, as the chip does not have
    // its final size yet: (32 - 16) / 2 puts it 8 down.
    flag->move(UiScale::px(kChipPad), (UiScale::px(32) - flag->height()) / 2);
    chip->setAccessibleName(text);
    // A name longer than the fixed room even at the smallest size is cut; the tooltip has it whole.
    const QFont smallest = calendarFont(12);
    if (QFontMetricsF(smallest).horizontalAdvance(text) > UiScale::pxF(kChipNameWidth))
        chip->setToolTip(text);
    return chip;
}

}  // namespace

// A chip not chosen gets a border in the background colour, so choosing it changes colours without
// moving anything. The look is fixed when the chip is made; a change of choice needs a new chip,
// which the panel's rebuild provides.
CalendarBox* choiceChip(const QString& text, bool chosen, std::function<void()> onSelect,
                        const QString& flagUrl) {
    const QColor color = chosen ? SkinMgr::Orange() : SkinMgr::Font();
    const QColor border = chosen ? SkinMgr::Orange() : SkinMgr::Bg();
    auto* chip = flagUrl.isEmpty()
                     ? calendarButton(text, color, std::move(onSelect), border, SkinMgr::Bg())
                     : flagChip(text, color, border, flagUrl, std::move(onSelect));
    chip->setObjectName(QStringLiteral("calendarChip_%1").arg(text));
    chip->setProperty("chosen", chosen);
    chip->setFixedSize(UiScale::px(92), UiScale::px(32));
    return chip;
}

// ---- Filter panel ----

CalendarFilterPanel::CalendarFilterPanel(QWidget* parent)
    : BasePopupPanel(parent), BasePageState(this) {
    setObjectName("calendarFilterPanel");
    // The chips scroll inside a fixed height so the panel never stretches the window.
    setFixedHeight(UiScale::px(440));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(UiScale::px(14), UiScale::px(8), UiScale::px(14), UiScale::px(8));
    outer->setSpacing(UiScale::px(8));
    // Only the chips go into the scroll area; reset and OK sit below it in the outer layout and
    // stay in view.
    scroll_ = new QScrollArea;
    scroll_->setObjectName("calendarFilterScroll");
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setStyleSheet("background: transparent;");
    auto* content = new QWidget;
    column_ = new QVBoxLayout(content);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(UiScale::px(8));
    scroll_->setWidget(content);
    outer->addWidget(scroll_, 1);

    auto* buttons = new QHBoxLayout;
    auto* reset = calendarButton(
        S().messageByName("reset"), SkinMgr::Font(), [this] { this->reset(); }, Qt::transparent,
        SkinMgr::Bg());
    reset->setObjectName("calendarFilterReset");
    auto* ok = calendarButton(
        S().messageByName("ok"), Qt::white, [this] { confirm(); }, Qt::transparent,
        SkinMgr::Orange());
    ok->setObjectName("calendarFilterOk");
    for (CalendarBox* b : {reset, ok}) {
        b->setFixedHeight(UiScale::px(32));
        buttons->addWidget(b, 1);
    }
    outer->addLayout(buttons);
    initState();
    // rebuild uses scroll_ and column_ without a check, so both must be set by now.
    rebuild();
}

void CalendarFilterPanel::chooseState(const QString& state) {
    CalendarFilterManager::GetInstance().strState = state;
    rebuild();
}

void CalendarFilterPanel::chooseAll() {
    auto& filter = CalendarFilterManager::GetInstance();
    filter.bIsSelectAll = true;
    filter.clearLtSelectState();
    rebuild();
}

// Keeps bIsSelectAll true exactly while no country is chosen: tapping the only chosen country
// empties the list and turns "all" back on, and tapping any country from "all" turns it off. The
// edit is made on a copy, and addCountry receives the whole new list.
void CalendarFilterPanel::toggleCountry(const QString& name) {
    auto& filter = CalendarFilterManager::GetInstance();
    QStringList chosen = filter.ltSelCountry;
    if (chosen.contains(name))
        chosen.removeAll(name);
    else
        chosen << name;
    filter.bIsSelectAll = chosen.isEmpty();
    filter.addCountry(chosen);
    rebuild();
}

// Needs no rebuild of its own because chooseAll ends with one, after the state has been set back
// to the first option.
void CalendarFilterPanel::reset() {
    CalendarFilterManager::GetInstance().strState = CalendarFilterManager::stateOptions().front();
    chooseAll();
}

void CalendarFilterPanel::confirm() {
    EventDispatch::GetInstance().dispatch(events::kShowCalendarFilter, false);
    if (CalendarFilterManager::GetInstance().getbIsUpdteState()) post(topics::kUpateCalendarDate);
}

void CalendarFilterPanel::rebuild() {
    // A tap rebuilds the chips; keep the reader where they were.
    const int at = scroll_->verticalScrollBar()->value();
    // The chips are direct children of the content widget, since nested layouts add no widgets.
    // Hiding them first keeps old chips from showing among the new ones, however late they are
    // destroyed.
    for (QWidget* w : scroll_->widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        w->hide();
    clearLayout(column_);
    const auto& filter = CalendarFilterManager::GetInstance();
    addChips(
        column_, S().riliLState(), CalendarFilterManager::stateOptions(),
        [&](const QString& s) { return s == filter.strState; },
        [this](const QString& s) { chooseState(s); });
    // This group has a single chip, labelled with the first state option. Its two functions ignore
    // the name and work on bIsSelectAll instead.
    addChips(
        column_, S().riliLArea(), {CalendarFilterManager::stateOptions().front()},
        [&](const QString&) { return filter.bIsSelectAll; },
        [this](const QString&) { chooseAll(); });
    // A region is a slice of the one country list: first 3 and count 4 would take indexes 3 to 6.
    // A change in the order of ltCountry therefore needs matching regions.
    for (const auto& region : CalendarFilterManager::regions())
        addChips(
            column_, CalendarFilterManager::shownName(QString::fromUtf8(region.title)),
            filter.ltCountry.mid(region.first, region.count),
            [&](const QString& name) { return filter.ltSelCountry.contains(name); },
            [this](const QString& name) { toggleCountry(name); }, true);
    column_->addStretch(1);
    // The scroll bar clamps a value to its range, so the content takes its new size before the old
    // position is put back.
    scroll_->widget()->adjustSize();
    scroll_->verticalScrollBar()->setValue(at);
    BasePageState::rebuild();
}

// ---- Class chooser ----

CalendarLiDuoKongView::CalendarLiDuoKongView(QWidget* parent)
    : BasePopupPanel(parent), BasePageState(this) {
    setObjectName("calendarClassChooser");
    // A card over the calendar: rounded, with a shadow below it.
    applyBoxShadow(this, {QColor(0, 0, 0, 90), QPointF(0, 2), UiScale::pxF(12)});
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(UiScale::px(16), UiScale::px(12), UiScale::px(16), UiScale::px(12));
    column_->setSpacing(0);
    // Shows a message posted on this topic in a dialog with just an OK. Nothing here depends on
    // the answer, so the call is not awaited.
    addNotify(topics::kTipsCalendarSelLiDuoKon, [this](const std::string& text) {
        engine::leaveUnawaited(
            GlobalDialogs::ShowDialog(
                this, {.message = QString::fromStdString(text), .strOK = S().messageByName("ok")}),
            "the class refusal");
    });
    initState();
    rebuild();
}

// Paints the card itself and leaves the corners outside the radius unpainted. The colour is read
// at each paint, so it is not stored with the widget.
void CalendarLiDuoKongView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(SkinMgr::Panel());
    p.drawRoundedRect(QRectF(rect()), UiScale::pxF(kRadius), UiScale::pxF(kRadius));
}

// index is the zero-based place in its own list. The rows are made again from ltTypeAB, so they
// show what the manager holds after the call, not simply what was tapped.
void CalendarLiDuoKongView::toggle(bool isA, int index) {
    CalendarFilterManager::GetInstance().changeType(isA, index);
    rebuild();
}

void CalendarLiDuoKongView::confirm() {
    // With no class chosen, the error is shown and neither the event nor the update notice goes
    // out.
    if (CalendarFilterManager::GetInstance().ltTypeAB.empty()) {
        GlobalDialogs::ShowError(Own().calendarChooseClass().toStdString());
        return;
    }
    EventDispatch::GetInstance().dispatch(EventCode::showLiDuoLiKong);
    post(topics::kUpateCalendarDate);
}

void CalendarLiDuoKongView::rebuild() {
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        w->hide();
    clearLayout(column_);
    const auto& filter = CalendarFilterManager::GetInstance();
    column_->addWidget(calendarText(S().rili_status_setting(), SkinMgr::Font(), 15, true));
    column_->addSpacing(UiScale::px(8));
    const auto group = [&](const QString& header, const QStringList& names, bool isA) {
        column_->addWidget(calendarText(header, SkinMgr::LightFont(), 12));
        for (int i = 0; i < names.size(); ++i) {
            // Both lists share ltTypeAB, so their codes must not overlap: row 0 of the first list
            // is 1 and its row 2 is 3, while row 0 of the second is 101.
            const int code = isA ? i + 1 : i + 101;
            const bool chosen = std::find(filter.ltTypeAB.begin(), filter.ltTypeAB.end(), code) !=
                                filter.ltTypeAB.end();
            const QString name = CalendarFilterManager::shownName(names[i]);
            auto* row = new CalendarBox(
                [name, chosen](QPainter& p, const QRect& r, bool) {
                    p.setPen(SkinMgr::Font());
                    p.setFont(calendarFont(13));
                    p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, name);
                    const double side = UiScale::pxF(12);
                    const QRectF square(r.right() - side - 1, r.center().y() - side / 2, side,
                                        side);
                    // The mark is a ring, as a radius of half the side turns the square into a
                    // circle: thick and orange when chosen, one pixel wide otherwise.
                    const double width = chosen ? 3 * UiScale::factor() : 1;
                    p.setPen(QPen(chosen ? SkinMgr::Orange() : SkinMgr::Font(), width));
                    p.setBrush(Qt::NoBrush);
                    p.drawRoundedRect(square, side / 2, side / 2);
                    p.fillRect(QRectF(r.left(), r.bottom(), r.width(), 1), SkinMgr::Line());
                },
                [this, isA, i](const QPoint&, const QPoint&) { toggle(isA, i); });
            row->setObjectName(QStringLiteral("calendarClass_%1").arg(names[i]));
            row->setProperty("chosen", chosen);
            row->setFixedHeight(UiScale::px(32));
            column_->addWidget(row);
        }
    };
    group(S().rili_status_a_0(), filter.tATitleList, true);
    column_->addSpacing(UiScale::px(18));
    group(S().rili_status_b_0(), filter.tBTitleList, false);
    column_->addStretch(1);
    // clearLayout empties the whole column, so the OK button is made again on every rebuild too.
    auto* ok = calendarButton(
        S().messageByName("ok"), Qt::white, [this] { confirm(); }, Qt::transparent,
        SkinMgr::Orange());
    ok->setObjectName("calendarClassOk");
    ok->setFixedSize(UiScale::px(120), UiScale::px(30));
    column_->addWidget(ok, 0, Qt::AlignHCenter);
    BasePageState::rebuild();
}

}  // namespace quillon
