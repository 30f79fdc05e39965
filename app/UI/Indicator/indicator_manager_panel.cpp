/*
 * Lays out an indicator page with a grouped, searchable list on the left, a right area that shows
 * either the settings or the explanation of the selected type, and a bar of actions below. The
 * catalogue holds the selection, the list contents and the draft being edited; taps, searches and
 * drops are passed to it, and then the affected half is rebuilt from what it reports. The settings
 * page works directly on the draft, so it has to be deleted before a call that replaces or resets
 * that draft. Drags are followed by an event filter on the list rows, while plain taps run through
 * the rows' own callbacks.
 */
#include "app/UI/Indicator/indicator_manager_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cmath>
#include <utility>

#include "app/DataBase/settings/setting_data.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/font.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/Indicator/IndicatorData/indicator_base.h"
#include "app/UI/Indicator/indicator_catalogue.h"
#include "app/UI/Indicator/indicator_def.h"
#include "app/UI/Indicator/indicator_explain.h"
#include "app/UI/Indicator/indicator_page_style.h"
#include "app/UI/Indicator/indicator_setting_page.h"
#include "app/UI/Indicator/indicator_tap_box.h"
#include "app/UI/common/buttons/round_check_box.h"
#include "app/UI/common/controls/base_control.h"
#include "app/UI/common/controls/my_expansion_panel_list.h"
#include "app/UI/common/controls/no_data_widget.h"
#include "app/UI/common/pictures/image_mgr.h"
#include "app/generated/l10n.h"
#include "engine/core/bound.h"

namespace quillon {
namespace {

using indicator_style::label;
using indicator_style::line;
using indicator_style::px;

using G = IndicatorUIType;
// The order here is the order of the headings. Groups the catalogue does not show are skipped, so
// a position in the list is not a position in this array.
constexpr G kGroups[] = {G::IndicatorUIType_Enjoy, G::IndicatorUIType_Main,
                         G::IndicatorUIType_Vice};
constexpr QRgb kAccent = 0xFFFE7241;

// The add icon of the image pack, "img/ic_add.png" in the day skin.
QPixmap addIconPicture() {
    // Looked up whenever an icon is painted, so a changed skin index takes effect with the next
    // repaint and needs no rebuild.
    return ImageMgr::pixmap(SkinMgr::s_iSkinIndex() == 0 ? "img/ic_add.png" : "img/ic_addD.png");
}

}  // namespace

IndicatorManagerPanel::IndicatorManagerPanel(IndicatorManager* manager, bool popTag,
                                             QWidget* parent)
    : QWidget(parent), catalogue_(std::make_unique<IndicatorCatalogue>(manager)), popTag_(popTag) {
    setObjectName(QString::fromLatin1(kObjectName));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* upper = new QHBoxLayout;
    upper->setSpacing(0);

    auto* left = new QVBoxLayout;
    left->setContentsMargins(0, 0, 0, 0);
    auto* search = BaseControl::singleSearchInput(
        [this](const QString& text) { onSearchText(text); },
        {.autofocus = true, .text = S().messageByName("indicator_tips_7")});
    search_ = search;
    left->addWidget(search);
    groupScroll_ = new QScrollArea;
    groupScroll_->setFrameShape(QFrame::NoFrame);
    groupScroll_->setWidgetResizable(true);
    groupScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The rows and the note in the bottom bar use the same 240, which keeps the dividers in line.
    // With the horizontal bar off, a wider row would be cut with no way to scroll to it.
    groupScroll_->setFixedWidth(px(240));
    groups_ = new QWidget;
    auto* groupColumn = new QVBoxLayout(groups_);
    groupColumn->setContentsMargins(0, 0, 0, 0);
    groupColumn->setSpacing(0);
    // A tap on a heading reports the group's state before it; the toggle sets that as its
    // collapsed flag.
    groupList_ = new MyExpansionPanelList(
        {},
        [this](int index, bool) {
            // The index counts the groups shown, not kGroups. When only Main and Vice are shown,
            // index 0 means Main, which is why shownGroups_ translates it.
            if (index >= 0 && index < static_cast<int>(shownGroups_.size()))
                onToggleGroup(shownGroups_[static_cast<std::size_t>(index)]);
        },
        groups_);
    groupColumn->addWidget(groupList_);
    // The scroll area stretches its widget to the viewport; the stretch takes up the spare height,
    // so a short list stays at the top.
    groupColumn->addStretch();
    groupScroll_->setWidget(groups_);
    left->addWidget(groupScroll_, 1);
    upper->addLayout(left);
    upper->addWidget(line(true));

    rightColumn_ = new QVBoxLayout;
    rightColumn_->setContentsMargins(px(20), px(20), px(20), 0);
    rightColumn_->setSpacing(0);
    auto* segments = new QHBoxLayout;
    segments->setSpacing(0);
    // Segment 0 shows the parameters and segment 1 the explanation, as rebuildRight() reads
    // segment_. The callbacks copy the index and the title because they run long after the loop
    // has ended.
    for (int i = 0; i < 2; ++i) {
        const QString title = S().messageByName(i == 0 ? "indicator_tips_5" : "indicator_tips_6");
        QWidget* button = new IndicatorTapBox(
            QSize(px(120), px(32)),
            [this, i, title](QPainter& p, const QRectF& r, bool) {
                // Read at paint time, so onSelectSegment() only has to repaint the buttons to move
                // the highlight.
                const bool selected = segment_ == i;
                p.fillRect(r, selected ? SkinMgr::MinorBg() : SkinMgr::PrimaryBg());
                p.setFont(Font::Font_DefaultSize_NormalWeight().font());
                p.setPen(selected ? SkinMgr::Font() : SkinMgr::LightFont());
                p.drawText(r, Qt::AlignCenter, title);
            },
            [this, i] { onSelectSegment(i); });
        segments_.push_back(button);
        segments->addWidget(button);
    }
    segments->addStretch();
    rightColumn_->addLayout(segments);
    rightColumn_->addSpacing(px(32));
    upper->addLayout(rightColumn_, 1);
    column->addLayout(upper, 1);
    column->addWidget(line(false));

    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(0, 0, px(12), 0);
    QLabel* note =
        label(S().messageByName("indicator_tips_33"), Font::LightFont_SmallSize_NormalWeight());
    note->setWordWrap(true);
    note->setFixedWidth(px(240));
    bottom->addWidget(note);
    bottom->addWidget(line(true));
    bottom->addSpacing(px(12));
    globalApply_ = new RoundCheckBoxAText(
        SettingData::GetInstance().indicatorToAll.get(),
        label(S().messageByName("globalApply"), Font::Font_DefaultSize_NormalWeight()),
        [](bool value) { SettingData::GetInstance().indicatorToAll.setValue(value); });
    bottom->addWidget(globalApply_);
    bottom->addStretch();
    resetButton_ =
        indicatorTextButton(S().messageByName("reset"), QSize(px(72), px(32)), SkinMgr::PrimaryBg(),
                            SkinMgr::Font(), [this] { onPressReset(); });
    bottom->addWidget(resetButton_);
    bottom->addSpacing(px(12));
    // Passes no type, unlike the add icons in the rows, which name the type of their own row.
    addButton_ = indicatorTextButton(S().messageByName("indicator_tips_11"), QSize(px(85), px(32)),
                                     QColor::fromRgba(kAccent), Qt::white,
                                     [this] { catalogue_->addIndicator(); });
    bottom->addWidget(addButton_);
    auto* bar = new QWidget;
    bar->setFixedHeight(px(47));
    bar->setLayout(bottom);
    column->addWidget(bar);

    // The global apply box of the active list changed the setting: the box here follows.
    panelObserver_ = observe(topics::kIndicatorPanel, [this] {
        if (auto* box = static_cast<RoundCheckBoxAText*>(globalApply_))
            box->setValue(!SettingData::GetInstance().indicatorToAll.get());
    });
    rebuildGroups();
    rebuildRight();
    // Despite its name, rightScrollPos keeps the position of this left-hand list, and it outlives
    // the panel.
    groupScroll_->verticalScrollBar()->setValue(
        static_cast<int>(IndicatorDef::GetInstance().rightScrollPos));
    // Connected after the restore, so a value the bar clamps during that call is not written back
    // over the stored position.
    connect(groupScroll_->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [](int value) { IndicatorDef::GetInstance().rightScrollPos = value; });
}

// Members are destroyed before the base class deletes child widgets. Left to that order, the page
// would outlive catalogue_ and the draft it refers to.
IndicatorManagerPanel::~IndicatorManagerPanel() {
    // The embedded settings page edits the draft: it goes (and confirms) while the draft lives.
    delete right_;
}

QLineEdit* IndicatorManagerPanel::searchField() const {
    return static_cast<SearchInput*>(search_)->field();
}

// Null for a type that is filtered out or whose group is collapsed, and also once the row has been
// deleted, because the map holds guarded pointers.
QWidget* IndicatorManagerPanel::entry(IndicatorType type) const {
    const auto it = entries_.find(type);
    return it == entries_.end() ? nullptr : it->second.data();
}

QWidget* IndicatorManagerPanel::addIcon(IndicatorType type) const {
    const auto it = addIcons_.find(type);
    return it == addIcons_.end() ? nullptr : it->second.data();
}

QWidget* IndicatorManagerPanel::groupHeading(IndicatorUIType group) const {
    const auto it = headings_.find(group);
    return it == headings_.end() ? nullptr : it->second.data();
}

// A group that was never toggled has no record and counts as open. The lookup adds none.
bool IndicatorManagerPanel::collapsed(IndicatorUIType group) const {
    const auto it = collapsed_.find(group);
    return it != collapsed_.end() && it->second;
}

// Builds new rows and headings from the catalogue and hands them to the list as one set. The
// lookup maps are emptied first, so they describe only the new rows; without popTag_ they stay
// empty and the list gets no panels.
void IndicatorManagerPanel::rebuildGroups() {
    entries_.clear();
    addIcons_.clear();
    headings_.clear();
    std::vector<MyExpansionPanel> panels;
    std::vector<G> shown;
    // The list waits for the panel's opening transition.
    if (popTag_)
        for (G group : kGroups) {
            if (!catalogue_->shownGroups().contains(group)) continue;
            shown.push_back(group);
            const bool open = !collapsed(group);
            auto* body = new QWidget;
            auto* rows = new QVBoxLayout(body);
            rows->setContentsMargins(0, 0, 0, 0);
            rows->setSpacing(0);
            for (IndicatorType type : catalogue_->shownList(group)) {
                const QString name = QString::fromStdString(IndicatorCatalogue::displayName(type));
                // The background depends on dragging_ and the current type at paint time, so a
                // selection or a drag needs only update() on the row. The drag colour wins when a
                // row is both selected and dragged.
                auto* row = new IndicatorTapBox(
                    QSize(px(240), px(28)),
                    [this, type, name](QPainter& p, const QRectF& r, bool) {
                        if (dragging_ == type)
                            p.fillRect(r, SkinMgr::MinorBg());
                        else if (catalogue_->curIndicatorType == type)
                            p.fillRect(r, SkinMgr::PrimaryBg());
                        p.setFont(Font::Font_DefaultSize_NormalWeight().font());
                        p.setPen(SkinMgr::Font());
                        p.drawText(r.adjusted(px(40), 0, 0, 0), Qt::AlignVCenter, name);
                    },
                    [this, type] { onSelect(type); }, body);
                auto* icon = new IndicatorTapBox(
                    QSize(px(16), px(16)),
                    [](QPainter& p, const QRectF& r, bool) {
                        p.drawPixmap(r.toRect(), addIconPicture());
                    },
                    [this, type] { catalogue_->addIndicator(type); }, row);
                // Centres the icon vertically: a row height of 28 and an icon height of 16 give an
                // offset of 6.
                icon->move(px(16), (row->height() - icon->height()) / 2);
                row->installEventFilter(this);
                // Marks the widget as a list entry for eventFilter(), both as the source and as
                // the target of a drag. The number must be one that indicatorTypeAt() can turn
                // back into a type, since its result is dereferenced unchecked there.
                row->setProperty("indicatorType", position(type));
                // A closing group keeps its rows while it folds away, but none is shown.
                if (open) {
                    entries_[type] = row;
                    addIcons_[type] = icon;
                }
                rows->addWidget(row);
            }
            panels.push_back({.headerBuilder = [group](bool) -> QWidget* {
                                  auto* heading = new QLabel(indicator_style::groupHeading(group));
                                  heading->setFont(Font::LightFont_SmallSize_NormalWeight().font());
                                  QPalette palette = heading->palette();
                                  palette.setColor(QPalette::WindowText, SkinMgr::LightFont());
                                  heading->setPalette(palette);
                                  heading->setContentsMargins(px(12), 0, 0, 0);
                                  heading->setFixedHeight(px(32));
                                  return heading;
                              },
                              .body = body,
                              .isExpanded = open,
                              .backgroundColor = Qt::transparent});
        }
    // The header rows are asked for after the panels are set, because they belong to the new set.
    // Panels and shown are filled in step, so index i names the same group in both.
    groupList_->setChildren(std::move(panels));
    for (std::size_t i = 0; i < shown.size(); ++i)
        headings_[shown[i]] = groupList_->headerRow(static_cast<int>(i));
    shownGroups_ = std::move(shown);
}

// Replaces the right area according to the segment and the draft. Each branch assigns right_, so
// the deleted pointer does not survive; callers that delete the page themselves must set right_ to
// null first, or it would be deleted twice here.
void IndicatorManagerPanel::rebuildRight() {
    // Never asked from inside the right area, so its old content can go at once.
    delete right_;
    delete limitTip_;
    // A tip is not created on every pass, so without this the next rebuild would delete the old
    // label again.
    limitTip_ = nullptr;
    IndicatorBase* draft = catalogue_->draft();
    // Checked before the draft, so the explanation appears even for a type that has no draft or no
    // setting.
    if (segment_ == 1)
        right_ = new IndicatorExplain(catalogue_->curIndicatorType, false);
    else if (draft && draft->setting)
        right_ = new IndicatorSettingPage(*draft, true, 81);
    else
        right_ = NoDataWidget::noDataUI();
    rightColumn_->addWidget(right_, 1);
    const std::string tip = IndicatorCatalogue::getLimtTip(catalogue_->curIndicatorType);
    // Independent of the segment: the tip stands below the explanation as well as below the
    // settings page.
    if (draft && !tip.empty()) {
        limitTip_ = label(QString::fromStdString(tip), Font::LightFont_SmallSize_NormalWeight());
        rightColumn_->addWidget(limitTip_);
    }
}

// Turns a long press followed by a move into a drag of the row, and its release into a reorder.
// Presses, moves and releases without a drag go on to the row, so an ordinary tap still selects;
// only the release that ends a drag is swallowed.
bool IndicatorManagerPanel::eventFilter(QObject* watched, QEvent* event) {
    const QVariant typeValue = watched->property("indicatorType");
    if (!typeValue.isValid()) return QWidget::eventFilter(watched, event);
    const IndicatorType type = *indicatorTypeAt(typeValue.toInt());
    // Null for events that are not mouse events; it is dereferenced only in the three mouse cases
    // below.
    auto* mouse = dynamic_cast<QMouseEvent*>(event);
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (mouse->button() == Qt::LeftButton) {
                pressed_ = type;
                pressedAt_ = mouse->timestamp();
                dragging_.reset();
            }
            break;
        case QEvent::MouseMove:
            // Only a move can start a drag, and only kDelayDragMs after the press. With a press at
            // 1000, a move at 1100 does nothing and one at 1180 starts the drag. Holding still and
            // releasing remains a tap.
            if (pressed_ == type && !dragging_ && (mouse->buttons() & Qt::LeftButton) &&
                mouse->timestamp() >= pressedAt_ + kDelayDragMs) {
                dragging_ = type;
                static_cast<QWidget*>(watched)->update();
            }
            break;
        case QEvent::MouseButtonRelease: {
            pressed_.reset();
            if (!dragging_) break;
            // Cleared before the drop is looked up, so the drag ends even when the pointer is over
            // no entry.
            const IndicatorType dragged = *std::exchange(dragging_, std::nullopt);
            // The entry under the drop, found where the pointer is in the list.
            const QPoint at = groups_->mapFromGlobal(mouse->globalPosition().toPoint());
            // childAt() gives the innermost widget, which may be the add icon, so the walk goes up
            // until a widget carries the type. Over a heading or empty space it runs out of
            // parents and nothing is moved.
            for (QWidget* child = groups_->childAt(at); child; child = child->parentWidget()) {
                const QVariant target = child->property("indicatorType");
                if (!target.isValid()) continue;
                // The drop selects the dragged entry: the old draft's page goes first.
                delete right_;
                right_ = nullptr;
                if (catalogue_->reorder(dragged, *indicatorTypeAt(target.toInt())))
                    // The list is rebuilt after this event, which its old entry still handles.
                    engine::singleShot(0, this, [this] { rebuildGroups(); });
                // Needed even when reorder() returns false, because the page was already deleted
                // above.
                rebuildRight();
                break;
            }
            // A drop never counts as a tap on the dragged entry.
            return true;
        }
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

// Rebuilds only the list; the right area and any edits in it are left alone.
void IndicatorManagerPanel::onSearchText(const QString& text) {
    catalogue_->onSearchText(text.toStdString());
    rebuildGroups();
}

// Tapping the type already selected keeps the open page with its edits. The comparison has to come
// before select(), which sets the new current type.
void IndicatorManagerPanel::onSelect(IndicatorType type) {
    const bool changed = type != catalogue_->curIndicatorType;
    if (changed) {
        // The page of the old draft confirms its edits before the draft is replaced.
        delete right_;
        right_ = nullptr;
    }
    catalogue_->select(type);
    if (changed) rebuildRight();
    // The highlight leaves one row and enters another, so the shown rows are all repainted; the
    // list itself does not change.
    for (const auto& [t, row] : entries_)
        if (row) row->update();
}

// The first toggle of a group finds no record, reads false and stores true. The flag survives
// rebuilds, so a collapsed group stays collapsed through a search.
void IndicatorManagerPanel::onToggleGroup(IndicatorUIType group) {
    collapsed_[group] = !collapsed(group);
    rebuildGroups();
}

// Swaps only the view: the catalogue keeps its type and draft, so returning to segment 0 builds a
// new page on the same draft. A tap on the active segment returns early and leaves the page in
// place.
void IndicatorManagerPanel::onSelectSegment(int index) {
    if (index == segment_) return;
    segment_ = index;
    for (QWidget* s : segments_)
        s->update();
    rebuildRight();
}

void IndicatorManagerPanel::onPressReset() {
    // The embedded page goes first: it would count its edits as confirmed over the reset.
    delete right_;
    // rebuildRight() deletes right_ again, which is harmless only for null.
    right_ = nullptr;
    catalogue_->reset();
    rebuildRight();
}

}  // namespace quillon
