/*
 * Puts together the futures dock, open and folded: a half with order forms, a half with tables,
 * and a painted strip that switches between futures and options. The choices live in
 * FuturesSelection, which outlasts the widgets; a tap writes the choice there first, and the
 * widgets are then updated or rebuilt from it. The discrepancy form pulls the table half along
 * through the kSwitcFMoney notice, which swaps in the transfer table and later brings back the
 * earlier one. Both halves use DockTabStrip, which paints its titles itself and works out layout
 * and scrolling only when they are needed.
 */
#include "app/PCUI/trading/dock/futures_dock.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <array>
#include <cmath>

#include "app/DataBase/settings/show_case_data.h"
#include "app/DataBase/trading/futures/futures_cache.h"
#include "app/DataBase/trading/futures/futures_selection.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/NetModule/events/event_dispatch.h"
#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/events/topics.h"
#include "app/PCData/font.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/notices/futu_notify_panel.h"
#include "app/PCUI/trading/analysis/futu_account_analysis_view.h"
#include "app/PCUI/trading/dock/futu_condition_panel.h"
#include "app/PCUI/trading/dock/futu_condition_stop_panel.h"
#include "app/PCUI/trading/dock/futu_condition_table.h"
#include "app/PCUI/trading/dock/futu_fund_account_panel.h"
#include "app/PCUI/trading/dock/futu_order_tables.h"
#include "app/PCUI/trading/dock/futu_position_panel.h"
#include "app/PCUI/trading/dock/futu_profit_loss_panel.h"
#include "app/PCUI/trading/dock/futures_account_panels.h"
#include "app/PCUI/trading/dock/futures_order_panel.h"
#include "app/PCUI/trading/dock/trading_table.h"
#include "app/PCUI/trading/futures/futu_exercise_orders.h"
#include "app/PCUI/trading/futures/futu_history_tables.h"
#include "app/PCUI/trading/futures/futures_discrepancy_panel.h"
#include "app/PCUI/trading/futures_inquire/futu_contract_panel.h"
#include "app/PCUI/trading/trading_look.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/basics/ui_timer.h"
#include "app/UI/common/tour/show_case_widget.h"
#include "app/packages/multi_window/multi_window.h"

namespace quillon {
namespace {

const QColor kAccent = QColor::fromRgba(0xFFFE7241);
constexpr double kFormWidth = 400;
constexpr double kGap = 16;

FuturesSelection& selection() {
    return FuturesSelection::GetInstance();
}

// Stands in where makeTable() has no table for a tag, so that rebuild() still gets a widget to
// add.
QWidget* emptyArea(QWidget* parent) {
    auto* area = new QWidget(parent);
    area->setObjectName("futuEmptyTable");
    return area;
}

QPushButton* textButton(const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(Font::Font_DefaultSize_NormalWeight().font());
    button->setStyleSheet(QString("QPushButton{color:%1;border:none;background:transparent;}")
                              .arg(SkinMgr::Font().name(QColor::HexArgb)));
    return button;
}

}  // namespace

// ---- Tab strip ----

DockTabStrip::DockTabStrip(std::vector<QString> titles, int selected,
                           std::function<void(int)> onTap, QWidget* parent)
    : QWidget(parent), titles_(std::move(titles)), selected_(selected), onTap_(std::move(onTap)) {
    // The starting selection is not reported through onTap. It may be -1, in which case no title
    // is highlighted.
    setCursor(Qt::PointingHandCursor);
}

// Does not call onTap_, so a tap handler can call it without looping. Resetting settledWidth_
// makes the next settle() bring the newly selected title into view.
void DockTabStrip::setSelected(int index) {
    if (index == selected_) return;
    selected_ = index;
    settledWidth_ = -1;
    update();
}

// The list goes by title position and may be shorter than the titles; paintEvent() treats the
// missing entries as unmarked.
void DockTabStrip::setMarks(std::vector<bool> marks) {
    if (marks == marks_) return;
    marks_ = std::move(marks);
    update();
}

void DockTabStrip::setTitles(std::vector<QString> titles) {
    if (titles == titles_) return;
    titles_ = std::move(titles);
    // layout() compares only the number of titles, so five titles in a new language would pass for
    // the old five; the cache has to be emptied here.
    layout_ = {};
    settledWidth_ = -1;
    update();
}

// Gives the box in widget coordinates, with the scroll offset taken off, or an empty rectangle for
// an index out of range. settle() runs first because a changed selection or width may still have
// to move the offset.
QRect DockTabStrip::titleRect(int index) const {
    const std::vector<QRect>& boxes = layout().boxes;
    if (index < 0 || index >= static_cast<int>(boxes.size())) return {};
    settle();
    return boxes[static_cast<std::size_t>(index)].translated(-offset_, 0);
}

// QRect::right() is the last pixel inside the box, hence the + 1. At scale 1, titles 40 and 60
// wide lie at 12 and 76; the last right edge is 135, and 135 + 1 + 12 gives 148.
int DockTabStrip::titlesWidth() const {
    const std::vector<QRect>& boxes = layout().boxes;
    return boxes.empty() ? 0 : boxes.back().right() + 1 + UiScale::px(12);
}

int DockTabStrip::arrowWidth() const {
    return UiScale::px(18);
}

// When the titles overflow, both arrows take their room at the right end. The lower bound of 0
// keeps a very narrow strip from giving a negative width.
QRect DockTabStrip::titleArea() const {
    return overflows() ? QRect(0, 0, std::max(0, width() - 2 * arrowWidth()), height()) : rect();
}

QRect DockTabStrip::backArrow() const {
    return QRect(width() - 2 * arrowWidth(), 0, arrowWidth(), height());
}

QRect DockTabStrip::onArrow() const {
    return QRect(width() - arrowWidth(), 0, arrowWidth(), height());
}

// With titles 148 wide in a strip of 120 that shows its arrows, the area is 120 - 36 = 84 and the
// offset can reach 64.
int DockTabStrip::maxScroll() const {
    return std::max(0, titlesWidth() - titleArea().width());
}

int DockTabStrip::scrolled() const {
    settle();
    return offset_;
}

// Brings the offset up to date just before it is used, as the strip may have no final width when
// titles or selection are set. The selected title is pulled into view only if the width differs
// from the last settled one, so a user's own scrolling stays until a resize or a new selection;
// the clamp runs every time.
void DockTabStrip::settle() const {
    const std::vector<QRect>& boxes = layout().boxes;
    const int area = titleArea().width();
    if (settledWidth_ != width() && selected_ >= 0 && selected_ < static_cast<int>(boxes.size())) {
        const QRect& box = boxes[static_cast<std::size_t>(selected_)];
        const int pad = UiScale::px(12);
        // With an area of 84 and a title from 76 to 135, the right edge asks for 148 - 84 = 64.
        // The left edge is tested second and so wins when a title is wider than the area, which
        // shows its beginning.
        if (box.right() + 1 + pad > offset_ + area) offset_ = box.right() + 1 + pad - area;
        if (box.left() - pad < offset_) offset_ = box.left() - pad;
    }
    settledWidth_ = width();
    offset_ = std::clamp(offset_, 0, maxScroll());
}

// Takes over the offset of an earlier strip. The value may not fit this one, so settle() is made
// to run in full: it brings the selected title into view and clamps the offset.
void DockTabStrip::scrollLike(int offset) {
    offset_ = offset;
    settledWidth_ = -1;
    update();
}

// Moves by whole titles, forward for positive steps and back for negative ones. It settles first,
// so that a scroll still owed to a new selection does not override this one at the next paint.
void DockTabStrip::scrollTitles(int steps) {
    settle();
    const std::vector<QRect>& boxes = layout().boxes;
    const int area = titleArea().width();
    const int pad = UiScale::px(12);
    for (; steps > 0; --steps) {
        // The first title not wholly in sight comes in at the right.
        const auto next = std::find_if(boxes.begin(), boxes.end(), [&](const QRect& box) {
            return box.right() + 1 > offset_ + area;
        });
        // Nothing is hidden on this side any more, so further steps are dropped.
        if (next == boxes.end()) break;
        offset_ = next->right() + 1 + pad - area;
    }
    for (; steps < 0; ++steps) {
        // Searched from the end, which finds the nearest title cut off at the left rather than the
        // first of the strip. From offset 64 with titles at 12 and 76, that is the one at 12, and
        // the offset becomes 0.
        const auto previous = std::find_if(boxes.rbegin(), boxes.rend(),
                                           [&](const QRect& box) { return box.left() < offset_; });
        if (previous == boxes.rend()) break;
        offset_ = previous->left() - pad;
    }
    offset_ = std::clamp(offset_, 0, maxScroll());
    update();
}

// Only reports the tap. The strip does not change its own selection; the owner calls setSelected()
// or replaces the strip.
void DockTabStrip::tap(int index) {
    if (index < 0 || index >= count()) return;
    if (onTap_) onTap_(index);
}

// Returns the cached boxes and texts as long as height, both fonts and the number of titles are
// the same, and rebuilds them all otherwise. The reference points into the strip's own cache, so
// it shows new contents after a later rebuild.
const DockTabStrip::Layout& DockTabStrip::layout() const {
    const QFont normal = Font::Font_DefaultSize_NormalWeight().font();
    const QFont bold = Font::Font_DefaultSize_BoldWeight().font();
    if (layout_.height == height() && layout_.normal == normal && layout_.bold == bold &&
        layout_.boxes.size() == titles_.size())
        return layout_;
    layout_ = Layout{normal, bold, height(), {}, {}, {}};
    // Boxes take the bold width in both states, so selecting a title does not shift the ones after
    // it.
    const QFontMetrics metrics(bold);
    int x = UiScale::px(12);
    for (const QString& title : titles_) {
        const int w = metrics.horizontalAdvance(title);
        layout_.boxes.emplace_back(x, 0, w, height());
        x += w + UiScale::px(24);
        // Each title is prepared in both weights, so a change of selection picks another ready
        // text instead of laying one out during the paint.
        for (auto [texts, font] :
             {std::pair{&layout_.normalTexts, &normal}, std::pair{&layout_.boldTexts, &bold}}) {
            QStaticText text(title);
            // Without this QStaticText would check the title for markup and could read it as rich
            // text.
            text.setTextFormat(Qt::PlainText);
            text.prepare(QTransform(), *font);
            texts->push_back(std::move(text));
        }
    }
    return layout_;
}

void DockTabStrip::paintArrow(QPainter& painter, const QRect& box, bool forward,
                              bool enabled) const {
    const double half = UiScale::pxF(4);
    const QPointF centre = QRectF(box).center();
    // The sign turns one shape into both arrows: with half at 4 the points run from 2 left of the
    // centre to 2 right of it and back for forward, and mirrored for back.
    const double tip = forward ? half / 2 : -half / 2;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(enabled ? SkinMgr::Font() : SkinMgr::Line(), UiScale::pxF(1.5)));
    painter.drawPolyline(std::array<QPointF, 3>{QPointF(centre.x() - tip, centre.y() - half),
                                                QPointF(centre.x() + tip, centre.y()),
                                                QPointF(centre.x() - tip, centre.y() + half)}
                             .data(),
                         3);
    painter.restore();
}

void DockTabStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Layout and offset are fixed before anything is drawn, since the arrows' colours and the
    // title positions both depend on them.
    const Layout& laid = layout();
    settle();
    if (overflows()) {
        paintArrow(painter, backArrow(), false, offset_ > 0);
        paintArrow(painter, onArrow(), true, offset_ < maxScroll());
    }
    // Set after the arrows are drawn: it keeps scrolled titles from running under them and would
    // cut the arrows off if it came earlier.
    painter.setClipRect(titleArea());
    for (std::size_t i = 0; i < titles_.size(); ++i) {
        const bool on = static_cast<int>(i) == selected_;
        const QRect box = laid.boxes[i].translated(-offset_, 0);
        const QStaticText& text = on ? laid.boldTexts[i] : laid.normalTexts[i];
        painter.setFont(on ? laid.bold : laid.normal);
        painter.setPen(on ? kAccent : SkinMgr::Font());
        // The normal text is centred in a box measured for bold. Rounding down to whole pixels
        // keeps the glyphs from being drawn between two.
        const double x = box.left() + (box.width() - text.size().width()) / 2;
        const double y = box.top() + (box.height() - text.size().height()) / 2;
        painter.drawStaticText(QPointF(std::floor(x), std::floor(y)), text);
        if (on)
            painter.fillRect(
                QRect(box.left(), height() - UiScale::px(3), box.width(), UiScale::px(3)), kAccent);
        // The dot starts 2 to the right of the title and is 6 wide, so it ends well inside the gap
        // of 24 before the next one.
        if (i < marks_.size() && marks_[i]) {
            const double r = UiScale::pxF(3);
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(kAccent);
            painter.drawEllipse(QPointF(box.right() + r + UiScale::pxF(2), y + r), r, r);
            painter.restore();
        }
    }
}

void DockTabStrip::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // The arrows are tested before the titles, and an arrow at its end is harmless because
    // scrollTitles() stops and clamps.
    if (overflows() && backArrow().contains(at)) return scrollTitles(-1);
    if (overflows() && onArrow().contains(at)) return scrollTitles(1);
    if (!titleArea().contains(at)) return;
    for (int i = 0; i < count(); ++i)
        if (titleRect(i).adjusted(-UiScale::px(12), 0, UiScale::px(12), 0).contains(at))
            return tap(i);
}

void DockTabStrip::wheelEvent(QWheelEvent* event) {
    // With all titles in sight the event goes to the base class, so a parent that scrolls can use
    // it.
    if (!overflows()) return QWidget::wheelEvent(event);
    const QPoint delta = event->angleDelta();
    // A turn down or to the right moves on to the later titles; a touchpad's small steps add up.
    wheelRest_ += delta.y() != 0 ? delta.y() : -delta.x();
    // Qt reports 120 for one notch of a common wheel. Three touchpad steps of -50 add up to -150,
    // which gives one step and leaves -30 for the next event; the division rounds toward zero, so
    // both directions behave alike.
    const int steps = wheelRest_ / 120;
    wheelRest_ -= steps * 120;
    if (steps != 0) scrollTitles(-steps);
    event->accept();
}

// The order must match that in which makePages() adds the forms, because one index serves as tab,
// page and selectTabTag.
std::vector<QString> FutuFuncTag::titles() {
    std::vector<QString> out;
    for (const char* key : {"transactionTitle_12", "futures_tips_0", "futures_tips_1",
                            "discrepancy", "accountInformation"})
        out.push_back(NScrollControl::text(key));
    return out;
}

// ---- Form halves ----

FuturesFuncPanel::FuturesFuncPanel(QWidget* parent) : QWidget(parent) {
    setObjectName("futuresFuncPanel");
    setFixedWidth(UiScale::px(kFormWidth));
    // constract() is matched by release() in the destructor, and judgeCache() runs before the tabs
    // and forms are made from the selection.
    constract();
    selection().judgeCache();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    tabs_ = new DockTabStrip(
        FutuFuncTag::titles(), selection().selectTabTag,
        [this](int index) { updateBarSelect(index); }, this);
    tabs_->setFixedSize(UiScale::size(356, 35));
    column->addWidget(tabs_);
    auto* divider = new QWidget(this);
    divider->setFixedHeight(1);
    divider->setAttribute(Qt::WA_StyledBackground);
    divider->setStyleSheet(QString("background:%1;").arg(SkinMgr::Line().name(QColor::HexArgb)));
    column->addWidget(divider);
    pages_ = new QStackedWidget(this);
    makePages();
    column->addWidget(pages_, 1);
    observers_.push_back(observe(topics::kSwitchFutuFunc, this, [this](int tag) {
        // The tag comes from outside and is used as an index, so one out of range is ignored; a
        // good one takes the same path as a tap.
        if (tag >= 0 && tag < tabs_->count()) updateBarSelect(tag);
    }));
    observers_.push_back(observe(topics::kSetLanguage, this, [this] {
        tabs_->setTitles(FutuFuncTag::titles());
        // The forms write their captions once: they are made again in the new language, from
        // the selection, which outlives them.
        while (QWidget* page = pages_->widget(0)) {
            // Taking the page out is what ends the loop, since widget(0) would otherwise return it
            // again. deleteLater() keeps it alive until control is back in the event loop, in case
            // the notice was posted from inside it.
            pages_->removeWidget(page);
            page->hide();
            page->deleteLater();
        }
        makePages();
    }));
}

void FuturesFuncPanel::makePages() {
    pages_->addWidget(new FuturesOrderPanel(pages_));
    pages_->addWidget(new FuturesStopLossOrderPanel(pages_));
    pages_->addWidget(new FuturesConditionPanel(pages_));
    pages_->addWidget(new FuturesDiscrepancyPanel(pages_));
    pages_->addWidget(new FuturesAccountPanel(pages_));
    // Comes after the pages are added, so that a language change returns to the form that was
    // open.
    pages_->setCurrentIndex(selection().selectTabTag);
}

FuturesFuncPanel::~FuturesFuncPanel() {
    release();
    selection().clearCache();
}

// Taps and the kSwitchFutuFunc notice both end here. The last step posts true for the discrepancy
// form and false for the others, which tells the table half to show the transfer table or go back
// to its own.
void FuturesFuncPanel::updateBarSelect(int index) {
    selection().selectTabTag = index;
    tabs_->setSelected(index);
    pages_->setCurrentIndex(index);
    post(topics::kSwitcFMoney, index == FutuFuncTag::Discrepancy);
}

// Adds to the caller's set and leaves what is already in it; a code given twice counts once if
// several panels fill the same set.
void FuturesFuncPanel::getAdvQuote(CodeSet& codes) {
    for (const std::string& code : selection().getAdvanceCode())
        codes.insert(code);
}

FuturesFuncFoldPanel::FuturesFuncFoldPanel(QWidget* parent) : QWidget(parent) {
    setObjectName("futuresFuncFoldPanel");
    setFixedSize(UiScale::size(kFormWidth, 36));
    constract();
    selection().judgeCache();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    tabs_ = new DockTabStrip(
        FutuFuncTag::titles(), selection().selectTabTag,
        [this](int index) { updateBarSelect(index); }, this);
    column->addWidget(tabs_);
    observers_.push_back(observe(topics::kSwitchFutuFunc, this, [this](int tag) {
        if (tag >= 0 && tag < tabs_->count()) updateBarSelect(tag);
    }));
    observers_.push_back(
        observe(topics::kSetLanguage, this, [this] { tabs_->setTitles(FutuFuncTag::titles()); }));
}

FuturesFuncFoldPanel::~FuturesFuncFoldPanel() {
    release();
    selection().clearCache();
}

// Choosing a form in the folded dock unfolds it. Both tags are written before foldFutures(false),
// because the open panels take their starting tab and table from the selection in their
// constructors.
void FuturesFuncFoldPanel::updateBarSelect(int index) {
    selection().selectTabTag = index;
    if (index == FutuFuncTag::Discrepancy)
        selection().selectContentTag = FuturesContentPanel::kTransferFlow;
    selection().foldFutures(false);
}

void FuturesFuncFoldPanel::getAdvQuote(CodeSet& codes) {
    for (const std::string& code : selection().getAdvanceCode())
        codes.insert(code);
}

// ---- Table halves ----

const std::vector<int>& FuturesContentPanel::arrTag(bool options) {
    static const std::vector<int> futures{0, 1, 2, 3, 7, 4, 5, 6, 8, 9, 10, 11};
    static const std::vector<int> optionTags{0, 12, 1, 2, 3, 7, 4, 5, 6, 8, 9};
    return options ? optionTags : futures;
}

// A tag added to arrTag() needs a case here for its title and a branch in makeTable() for its
// table.
const char* FuturesContentPanel::titleKey(int tag) {
    switch (tag) {
        case 0:
            return "stockTickTitle14";
        case 1:
            return "futures_type_0";
        case 2:
            return "HistoricalCommission";
        case 3:
            return "futures_type_1";
        case 4:
            return "TThostFtdcContingentConditionType_4";
        case 5:
            return "futures_type_3";
        case 6:
            return "futures_type_4";
        case 7:
            return "HistoricalTransaction2";
        case 8:
            return "futures_type_6";
        case 9:
            return "futures_type_5";
        case 10:
            return "AccountAnalysis";
        case 11:
            return "news_name_1";
        case 12:
            return "exercise";
        default:
            return "";
    }
}

FuturesContentPanel::FuturesContentPanel(QWidget* parent) : QWidget(parent) {
    setObjectName("futuresContentPanel");
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    FuturesSelection& s = selection();
    // The transfer table has no tab strip of its own, so showing it beside another form would
    // leave no tab to get away from it. The remembered table is taken instead.
    if (s.selectContentTag == kTransferFlow && s.selectTabTag != FutuFuncTag::Discrepancy)
        s.selectContentTag = rememberedContentTag;
    observers_.push_back(observe(topics::kSwitcFMoney, this, [this](bool transfer) {
        FuturesSelection& sel = selection();
        if (transfer) {
            // The earlier table is remembered only on the way in. A second true would otherwise
            // store the transfer tag itself, and the later false would lead back to it: with table
            // 3 open, true, true, false must end at 3.
            if (sel.selectContentTag != kTransferFlow) {
                rememberedContentTag = sel.selectContentTag;
                sel.selectContentTag = kTransferFlow;
            }
        } else if (sel.selectContentTag == kTransferFlow) {
            sel.selectContentTag = rememberedContentTag;
        }
        rebuild();
    }));
    observers_.push_back(observe(topics::kRefreshFutuShow, this, [this] { rebuild(); }));
    observers_.push_back(observe(topics::kSwitchFutuOption, this, [this] { rebuild(); }));
    // The tab titles and the table's own in the new language.
    observers_.push_back(observe(topics::kSetLanguage, this, [this] { rebuild(); }));
    // A new entry changes only the marks, so the table and its scroll position are left alone.
    observers_.push_back(EventDispatch::GetInstance().listen(events::kUpdateFutuPositioned,
                                                             [this] { refreshMarks(); }));
    rebuild();
}

void FuturesContentPanel::refreshMarks() {
    // There is no strip while the transfer table is shown.
    if (!tabs_) return;
    FuturesSelection& s = selection();
    // The table on view has its new entries in sight.
    s.seenPositioned(s.selectContentTag);
    // Built in the order of arrTag(), since the strip knows its marks by position and not by tag.
    std::vector<bool> marks;
    for (const int tag : arrTag(s.selOptions))
        marks.push_back(s.isPositioned(tag));
    tabs_->setMarks(std::move(marks));
}

// Makes a new table for the tag, with this panel as parent, and does not return null. The contract
// table takes the futures or options mode at construction, which is one reason a change of mode
// needs a rebuild.
QWidget* FuturesContentPanel::makeTable(int tag) {
    if (tag == 0) return new FutuPositionPanel(this);
    if (tag == 1) return new FutuCommissionPanel(this);
    if (tag == 3) return new FutuTradePanel(this);
    if (tag == 4) return new FutuPrepartionPanel(this);
    if (tag == 5) return new FutuConditionPanel(this);
    if (tag == 9) return new FutuFundAccountPanel(this);
    if (tag == 11) return new FutuNotifyPanel(this);
    if (tag == 2) return new FutuHisCommissionPanel2(this);
    if (tag == 7) return new FutuHisTradePanel2(this);
    if (tag == 8) return new FutuContractPanel(selection().selOptions, this);
    if (tag == 10) return new FutuAccountAnalysisView(this);
    if (tag == 12) return new FutuExerciseOrderPanel(this);
    if (tag == 6) return new FutuProfitLossPanel(this);
    if (tag == kTransferFlow) return new FuturesTransferFlow(this);
    // The stop-loss table belongs to another part of the dock.
    return emptyArea(this);
}

// Replaces strip and table with new ones made from the selection, so callers write the new tag or
// mode there first.
void FuturesContentPanel::rebuild() {
    // The rebuild may run inside a tap on the strip itself: the old parts go once it returns.
    // The titles stay where the user scrolled them.
    const int scrolled = tabs_ ? tabs_->scrolled() : 0;
    for (QWidget* old : {strip_.data(), table_.data()}) {
        if (!old) continue;
        column_->removeWidget(old);
        old->hide();
        old->deleteLater();
    }
    // The old widgets live on until the event loop runs again; clearing the pointers now keeps the
    // rest of this call from using them.
    strip_ = nullptr;
    table_ = nullptr;
    tabs_ = nullptr;
    FuturesSelection& s = selection();
    if (s.selectContentTag != kTransferFlow) {
        auto* strip = new QWidget(this);
        strip->setFixedHeight(UiScale::px(36));
        auto* row = new QHBoxLayout(strip);
        row->setContentsMargins(0, 0, UiScale::px(8), 0);
        const std::vector<int>& tags = arrTag(s.selOptions);
        std::vector<QString> titles;
        // Stays -1 when the current tag is not in this mode's list, and then no title is
        // highlighted.
        int selected = -1;
        for (std::size_t i = 0; i < tags.size(); ++i) {
            titles.push_back(NScrollControl::text(titleKey(tags[i])));
            if (tags[i] == s.selectContentTag) selected = static_cast<int>(i);
        }
        tabs_ = new DockTabStrip(
            std::move(titles), selected,
            [this](int index) {
                // The strip reports a position, which is turned into a tag through the list for
                // the current mode before the rebuild reads it.
                selection().selectContentTag =
                    arrTag(selection().selOptions)[static_cast<std::size_t>(index)];
                rebuild();
            },
            strip);
        tabs_->scrollLike(scrolled);
        row->addWidget(tabs_, 1);
        // Needs tabs_ set. It also marks the entries of the table now on view as seen, so its own
        // tab carries no dot.
        refreshMarks();
        if (!MultiWindow::IsTradeWindow()) {
            QPushButton* fold = textButton(NScrollControl::text("fold"), strip);
            fold->setObjectName("futuFold");
            connect(fold, &QPushButton::clicked, this, [] { selection().foldFutures(true); });
            row->addWidget(fold);
        }
        strip_ = strip;
        column_->addWidget(strip);
    }
    // Made last and for the transfer table too, which then fills the panel without a strip above
    // it.
    table_ = makeTable(s.selectContentTag);
    column_->addWidget(table_, 1);
}

FuturesContentFoldPanel::FuturesContentFoldPanel(QWidget* parent) : QWidget(parent) {
    setObjectName("futuresContentFoldPanel");
    setFixedHeight(UiScale::px(36));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, UiScale::px(8), 0);
    strip_ = new FuturesAccountFoldPanel(this);
    row->addWidget(strip_, 1);
    QPushButton* unfold = textButton(NScrollControl::text("unfold"), this);
    unfold->setObjectName("futuUnfold");
    connect(unfold, &QPushButton::clicked, this, [] { selection().foldFutures(false); });
    row->addWidget(unfold);
    // The layout and the button are this panel's own, so they outlive the subscription.
    language_ = observe(topics::kSetLanguage, this, [this, row, unfold] {
        unfold->setText(NScrollControl::text("unfold"));
        // The strip's titles are written once: a new strip takes the new language.
        auto* again = new FuturesAccountFoldPanel(this);
        // replaceWidget() hands back the old layout item, which the caller must delete. The widget
        // is not deleted with it, so it is hidden and released separately.
        delete row->replaceWidget(strip_, again);
        strip_->hide();
        strip_->deleteLater();
        strip_ = again;
    });
}

// ---- Docks ----

namespace {
constexpr double kModeStrip = 30;
constexpr int kModeLines = 4;

// Han characters stand one under another; a word of another script would break into letters.
bool stacksInColumn(const QString& caption) {
    // The test for empty is needed because all_of is true for an empty range, which would send an
    // empty caption down the column path.
    return !caption.isEmpty() && std::all_of(caption.begin(), caption.end(), [](QChar c) {
        return c.script() == QChar::Script_Han;
    });
}

// A mode tab's caption: a Han caption as a column of at most four characters, any other turned
// a quarter clockwise on one line, elided to its half of the strip.
void paintModeCaption(QPainter& painter, const QRect& box, const QString& caption) {
    if (stacksInColumn(caption)) {
        QStringList column;
        for (const QChar c : caption.left(kModeLines))
            column << QString(c);
        painter.drawText(box, Qt::AlignCenter, column.join('\n'));
        return;
    }
    // The line will run along the box's height once turned, so the height less a margin is the
    // room for eliding.
    const int room = box.height() - UiScale::px(8);
    const QString line = painter.fontMetrics().elidedText(caption, Qt::ElideRight, room);
    painter.save();
    // The origin moves to the centre before the turn, so the text rectangle is centred on 0 with
    // width and height swapped: a box 30 wide and 200 high gives one from -100, -15 that is 200 by
    // 30.
    painter.translate(QRectF(box).center());
    painter.rotate(90);
    painter.drawText(QRectF(-box.height() / 2.0, -box.width() / 2.0, box.height(), box.width()),
                     Qt::AlignCenter, line);
    painter.restore();
}
}  // namespace

FuturePanel::FuturePanel(QWidget* parent) : QWidget(parent) {
    setObjectName("futurePanel");
    tradingLook(*this);
    setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(this);
    // The left margin keeps the mode strip free of child widgets; paintEvent() draws it and
    // mousePressEvent() handles its taps.
    row->setContentsMargins(UiScale::px(kModeStrip), 0, 0, 0);
    row->setSpacing(0);
    forms_ = new FuturesFuncPanel(this);
    row->addWidget(forms_);
    row->addSpacing(UiScale::px(kGap));
    content_ = new FuturesContentPanel(this);
    row->addWidget(content_, 1);
    // The options tab is drawn by the panel; the tour's step lies over it and lets taps through.
    const AnchorKey key = ShowCaseData::getKeyByType();
    tourKey_ = ShowCaseData::keyName(key);
    auto* target = new QWidget;
    key.attach(target);
    optionsStep_ = new Showcase(tourKey_, target,
                                {.description = NScrollControl::text("futuOptionTour"),
                                 .descriptionStyle = {.family = Font::DEFAULT_FONT_NAME(),
                                                      .fontSize = Font::BIG_FONT_SIZE(),
                                                      .color = Qt::white},
                                 .overlayOpacity = 0.5,
                                 .tooltipColor = kAccent},
                                this);
    optionsStep_->setAttribute(Qt::WA_TransparentForMouseEvents);
    tourCheck_ = UiTimers::create(this);
    observers_.push_back(observe(topics::kSelectFutuOrderItem, this, [this] {
        update();
        scheduleTourCheck();
    }));
    // The mode switch's labels are painted in the language of the moment.
    observers_.push_back(observe(topics::kSetLanguage, this, [this] { update(); }));
    scheduleTourCheck();
}

FuturePanel::~FuturePanel() = default;

void FuturePanel::scheduleTourCheck() {
    // After the next frame, when the tab has its place.
    tourCheck_->start(std::chrono::seconds(1), false, [this] { checkTour(); });
}

// Starts the tour only if steps are still open, a ShowCaseWidget is found among the parents and
// this step is not already on show. The last test matters because every order item selected
// schedules another check.
void FuturePanel::checkTour() {
    std::vector<QString> keys;
    for (const AnchorKey& key : ShowCaseData::getUncompleteKeyByType({ShowCaseType::FutuOption}))
        keys.push_back(ShowCaseData::keyName(key));
    if (keys.empty()) return;
    ShowCaseWidget* host = nullptr;
    for (QWidget* w = parentWidget(); w && !host; w = w->parentWidget())
        host = dynamic_cast<ShowCaseWidget*>(w);
    if (!host || host->activeKey() == tourKey_) return;
    host->startShowCase(std::move(keys));
}

void FuturePanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int half = height() / 2;
    // Covers the lower half, where the options tab is painted, and takes the odd pixel as well: a
    // height of 101 gives a start at 50 and a height of 51.
    optionsStep_->setGeometry(0, half, UiScale::px(kModeStrip), height() - half);
}

void FuturePanel::tapMode(bool options) {
    // A tap on the mode already shown must not switch again.
    if (options == selection().selOptions) return;
    selection().switchOptions(options);
    update();
}

void FuturePanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), SkinMgr::Panel());
    const int w = UiScale::px(kModeStrip);
    const int half = height() / 2;
    const bool options = selection().selOptions;
    const std::array<QString, 2> labels{NScrollControl::text("market_id_2"),
                                        NScrollControl::text("Options")};
    for (int i = 0; i < 2; ++i) {
        // Index 0 is futures and 1 is options, so exactly one of the two compares equal to the
        // current mode.
        const bool on = (i == 1) == options;
        const QRect box(0, i * half, w, half);
        painter.fillRect(box, on ? SkinMgr::PrimaryBg() : SkinMgr::Panel());
        painter.setPen(on ? kAccent : SkinMgr::LightFont());
        painter.setFont(Font::Font_BigSize_NormalWeight().font());
        paintModeCaption(painter, box, labels[static_cast<std::size_t>(i)]);
    }
    // A simulated broker's account carries its mark over the futures tab.
    if (FuturesManager::GetInstance().isSimulated) {
        const QPixmap mark = GlobalDialogs::loadImage("img/ic_futu_sim.png");
        // The mark is scaled to the strip's width with its proportions kept: a picture of 60 by 40
        // in a strip of 30 is drawn 20 high.
        if (!mark.isNull())
            painter.drawPixmap(QRect(0, 0, w, w * mark.height() / std::max(1, mark.width())), mark);
    }
    painter.setPen(SkinMgr::Line());
    // Lies on the strip's last pixel column, so the forms beside it, which start at w, do not
    // cover it.
    painter.drawLine(w - 1, 0, w - 1, height());
}

void FuturePanel::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (at.x() >= UiScale::px(kModeStrip)) return QWidget::mousePressEvent(event);
    // Splits at the same height / 2 as paintEvent(), so the tapped half is the one drawn there.
    tapMode(at.y() >= height() / 2);
}

FutureFoldPanel::FutureFoldPanel(QWidget* parent) : QWidget(parent) {
    setObjectName("futureFoldPanel");
    // A plain subclass of QWidget paints a style sheet background only with this attribute.
    setAttribute(Qt::WA_StyledBackground);
    // Naming the object limits the background to this widget; a rule without a selector would also
    // reach its children.
    setStyleSheet(
        QString("#futureFoldPanel{background:%1;}").arg(SkinMgr::Panel().name(QColor::HexArgb)));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(new FuturesFuncFoldPanel(this));
    row->addSpacing(UiScale::px(kGap));
    row->addWidget(new FuturesContentFoldPanel(this), 1);
}

// Holds no content of its own, only the dock's background colour.
SimulatedPanel::SimulatedPanel(QWidget* parent) : QWidget(parent) {
    setObjectName("simulatedPanel");
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        QString("#simulatedPanel{background:%1;}").arg(SkinMgr::Panel().name(QColor::HexArgb)));
}

}  // namespace quillon
