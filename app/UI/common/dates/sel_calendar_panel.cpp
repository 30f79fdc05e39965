/*
 * Builds a pop-up holding a two-month range view above three quick-range buttons. A finished pick
 * in the view and a click on a button both end in confirm(), which orders the dates, reports them
 * to the caller and hides the panel.
 */
#include "app/UI/common/dates/sel_calendar_panel.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/dates/two_calendar_view.h"
#include "app/generated/l10n.h"

namespace quillon {

SelCalendarPanel::SelCalendarPanel(OnSelected onSelected, QWidget* parent)
    : BasePopupPanel(parent), BasePageState(this), onSelected_(std::move(onSelected)) {
    setObjectName("selCalendarPanel");
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    view_ = new TwoCalendarView([this](const QDateTime& a, const QDateTime& b) { confirm(a, b); });
    column->addWidget(view_);
    auto* quick = new QHBoxLayout;
    quick->setContentsMargins(UiScale::px(12), UiScale::px(16), 0, UiScale::px(16));
    quick->setSpacing(UiScale::px(8));
    for (int i = 0; i < 3; ++i) {
        auto* label = new QPushButton(S().messageByName("phone_time_sel_" + std::to_string(i)));
        label->setObjectName(QStringLiteral("quickRange%1").arg(i));
        label->setFixedSize(UiScale::px(111), UiScale::px(24));
        connect(label, &QPushButton::clicked, this, [this, i] { quickRange(i); });
        quick->addWidget(label);
    }
    quick->addStretch(1);
    column->addLayout(quick);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(contentsMargins());
    initBottomToTopAnim();
    layout->addWidget(createAnimation(BaseControl::singleBg(content)));
    initState();
}

SelCalendarPanel* SelCalendarPanel::open(QWidget* button, OnSelected onSelected) {
    auto* panel = new SelCalendarPanel(std::move(onSelected));
    // The button's top left corner in its window's coordinates, the point the panel is placed
    // against.
    const QPoint corner = button->mapTo(button->window(), QPoint(0, 0));
    panel->show(button, QPointF(corner), 0, 0, kTopRight);
    return panel;
}

void SelCalendarPanel::quickRange(int index) {
    const QDateTime now = QDateTime::currentDateTime();
    // The end is the present moment, while the start is a midnight.
    confirm(quickRangeStart(index, now), now);
}

void SelCalendarPanel::confirm(QDateTime start, QDateTime end) {
    // Further clicks can arrive after the first result; the flag keeps the callback to a single
    // call.
    if (done_) return;
    done_ = true;
    // Picks come in click order, so choosing the 20th and then the 5th arrives reversed.
    if (start > end) std::swap(start, end);
    if (onSelected_) onSelected_(start, end);
    hide();
}

}  // namespace quillon
