/*
 * Draws the toolbar at the left of the window and hosts what it opens: side panels beside the
 * charts and the quote wall above them. A click runs MyRefreshIcon::toggle(), which posts
 * kSwitchLeftPanel; LeftPanelMaster::onSwitch() flips the flag in the shared LeftPanelState,
 * rebuilds its row and dispatches kShowQuoteWall to QuoteWallLayer. The item then reads the state
 * back to learn whether a panel appeared, so the host must have handled the notice by the time
 * post() returns. The dock items take effect through kChangeBottomShow instead; the host ignores
 * their tags.
 */
#include "app/PCUI/shell/left_panel.h"
#include "app/PCUI/trading/dock/bottom_panel_master.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

#include "app/DataBase/settings/guide_data.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/NetModule/events/event_dispatch.h"
#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/future_log.h"
#include "app/PCData/font.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/home/visitor_login.h"
#include "app/PCUI/shell/account_cards.h"
#include "app/PCUI/shell/caption_panel.h"
#include "app/PCUI/shell/futu_open_panel.h"
#include "app/PCUI/shell/top_panel.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/generated/l10n.h"
#include "engine/core/ports.h"

namespace quillon {
namespace {

// Indexed by tag without a range check, so the order must follow LeftTag.
constexpr std::array<const char*, LeftPanel::kItemCount> kLabelKeys = {
    "favorites", "news", "rili", "quoteList", "teachingVideo", "market_id_2", "phoneDemoe",
};

LeftPanelState& state() {
    return LeftPanelState::GetInstance();
}

// Looks the state up for callers that can do without it: with no engine or no state yet it is
// null, and getWidth() then gives 0 and bShowQuoteWall() false.
const LeftPanelState* existingState() {
    engine::Engine* current = engine::Engine::current();
    return current ? current->findSingleton<LeftPanelState>() : nullptr;
}

// Decides which panels rebuild() enters in LeftPanelState::kept. The others remain children of
// their host, so they are destroyed with it and made anew by the next one.
bool keptAcrossRebuilds(int tag) {
    return tag == kLeftNews || tag == kLeftVideo;
}

LeftPanelScreens* screens() {
    return engine::PortRegistry::current().find<LeftPanelScreens>();
}

// The screen of a top tag, or null with a line in the log: the item still toggles, its panel
// simply is not there.
QWidget* makePanel(int tag, QWidget* parent) {
    LeftPanelScreens* port = screens();
    QWidget* panel = port ? port->makePanel(tag, parent) : nullptr;
    if (!panel)
        LogUtils::e("left panel: no screen for \"" +
                    std::string(kLabelKeys[static_cast<std::size_t>(tag)]) + "\" (tag " +
                    std::to_string(tag) + ") in this build; nothing is shown");
    return panel;
}

// The selected flag of an item when the toolbar is built.
bool selectedAtBuild(int tag) {
    const LeftPanelState& s = state();
    if (tag == kLeftFavorites && SettingData::GetInstance().showcase) return true;
    if (tag == kLeftQuoteWall) return s.bShowQuoteWall;
    if (LeftManager::isTopTag(tag)) return s.vtIsShowPanel[static_cast<std::size_t>(tag)];
    // The docks' flags count from 0: tag 5 reads entry 0 and tag 6 entry 1.
    return BottomPanelMaster::vtIsShowPanel()[static_cast<std::size_t>(tag - 5)];
}

// The tag and flag of an "onChangeBottomShow", or none when it is not shaped so.
std::optional<std::pair<int, bool>> bottomShow(const topics::Json& data) {
    const auto tag = data.find("tag");
    const auto show = data.find("show");
    if (tag == data.end() || show == data.end() || !tag->is_number_integer() || !show->is_boolean())
        return std::nullopt;
    return std::pair{tag->get<int>(), show->get<bool>()};
}

}  // namespace

double LeftManager::Width() {
    return kWidth * UiScale::factor();
}

bool LeftManager::judgeLeftNCall(int tag) {
    if (tag != kLeftFutures && tag != kLeftSimulated) return false;
    // A visitor is sent to the login for either dock.
    if (SetVisitorLogin()) return true;
    if (tag == kLeftSimulated) return false;
    FuturesAccountFigures* futures =
        engine::PortRegistry::current().optional<FuturesAccountFigures>();
    // With no FuturesAccountFigures installed the user counts as not logged in, so the click is
    // refused and the login opens.
    if (futures && futures->loggedIn()) return false;
    // Not logged in to the futures account: its login opens in the centre instead.
    post(topics::kDaraDedov,
         static_cast<int>(NFuturesAccountMaster_Tag::NFuturesAccountMaster_LoginAccount));
    return true;
}

MyRefreshIcon::MyRefreshIcon(QString label, int tag, bool selected, QWidget* parent)
    : BasePopupPanel(parent),
      BasePageState(this),
      label_(std::move(label)),
      tag_(tag),
      selected_(selected) {
    setObjectName(QStringLiteral("leftItem_%1").arg(tag));
    setCursor(Qt::PointingHandCursor);
    setFixedSize(static_cast<int>(std::lround(LeftManager::Width())),
                 UiScale::px(kBoxHeight + kSpacing));
    observe();
    initState();
}

std::string MyRefreshIcon::iconPath(int tag, bool selected, int skinIndex) {
    // Picture files count from 1 and tags from 0. Tag 0 gives homeIcon_1_sel.png when selected,
    // else homeIcon_1_day.png with skin index 0 and homeIcon_1.png with another index.
    const std::string base = "img/left/homeIcon_" + std::to_string(tag + 1);
    if (selected) return base + "_sel.png";
    return base + (skinIndex != 0 ? ".png" : "_day.png");
}

std::string MyRefreshIcon::currentIcon() const {
    return iconPath(tag_, selected_, SkinMgr::s_iSkinIndex());
}

void MyRefreshIcon::observe() {
    addNotify(topics::kTapLeftPanel, [this](int tag) {
        if (tag == tag_) toggle(false);
    });
    addNotify(topics::kOpenLeft, [this](int tag) {
        // The quote item does this whichever tag is asked for, so asking for a panel that is
        // already open still uncovers it. The wall's flag is tested first because the host flips
        // it on each notice: if the opened panel's own switch has put the wall away, a second one
        // would bring it back. Asked for tag 3 with the wall up, the item clears it, then toggles
        // it on again.
        if (tag_ == kLeftQuoteWall && LeftPanelMaster::bShowQuoteWall()) clearQuoteWall();
        if (tag == tag_ && !selected_) toggle(false);
    });
    if (tag_ == kLeftQuoteWall) {
        addNotify(topics::kSwitchLeftPanel, [this](int tag) {
            // Any side panel that opens or closes puts the quote wall away.
            if (tag != kLeftQuoteWall && LeftManager::isTopTag(tag) && selected_) {
                // The host clears bShowQuoteWall itself in onSwitch(), so nothing is posted here;
                // another switch would bring the wall back.
                selected_ = false;
                update();
            }
        });
        addNotify(topics::kCloseQuotePanel, [this] {
            if (selected_) toggle(false);
        });
    }
    if (tag_ == kLeftFutures) {
        // A refused click returns before the flip, so the item is still unlit when this notice
        // arrives and the toggle, now without the rules, lights it.
        addNotify(topics::kDaraDedovSuccess, [this] { toggle(false); });
        addNotify(topics::kPopShowFutu, [this] {
            if (!selected_) toggle(true);
        });
    }
    if (!LeftManager::isTopTag(tag_)) {
        // An item also hears the notice of its own toggle(), where the flag already matches and
        // nothing happens. With the futures dock lit, tag 6 with show = true gives next = false
        // for tag 5 and clears it. Nothing is posted from here, so the docks cannot set each other
        // off.
        addNotify(topics::kChangeBottomShow, [this](const topics::Json& data) {
            const auto change = bottomShow(data);
            if (!change || LeftManager::isTopTag(change->first)) return;
            // One dock at a time: another dock's news clears this item.
            const bool next = change->first == tag_ ? change->second : false;
            if (next == selected_) return;
            selected_ = next;
            update();
        });
    }
}

// Call it while the wall is up: the host toggles on this notice rather than setting a value, so a
// closed wall would open.
void MyRefreshIcon::clearQuoteWall() {
    selected_ = false;
    update();
    post(topics::kSwitchLeftPanel, static_cast<int>(kLeftQuoteWall));
}

void MyRefreshIcon::onTap() {
    toggle(true);
}

void MyRefreshIcon::toggle(bool check) {
    if (check && LeftManager::judgeLeftNCall(tag_)) return;
    // The flag holds the wish until the host has acted. For a news item without a screen,
    // selected_ becomes true, the host sets vtIsShowPanel[1] but leaves shown[1] false, and the
    // check below takes both the item and the host's flag back to false.
    selected_ = !selected_;
    update();
    FutureLog::GetInstance().send(FutuLogOpType::Click, "首页",
                                  {.strOpObj = label_.toStdString(), .strOpType = "主菜单"});
    post(topics::kSwitchLeftPanel, tag_);
    if (selected_ && LeftManager::isTopTag(tag_) && !opened(tag_)) {
        // This build has no screen for it: the item does not stay lit over nothing, and the
        // host forgets the request.
        selected_ = false;
        update();
        LeftPanelState& s = state();
        if (tag_ == kLeftQuoteWall) {
            s.bShowQuoteWall = false;
            // The host has already dispatched true, so the layer has to be told again.
            EventDispatch::GetInstance().dispatch(events::kShowQuoteWall, false);
        } else {
            // Left true, the flag would make later rebuilds ask for the missing screen again, and
            // the next click would switch it off instead of retrying.
            s.vtIsShowPanel[static_cast<std::size_t>(tag_)] = false;
        }
    }
    // Posted after the correction above, so listeners hear show = false for a panel that did not
    // open.
    post(topics::kChangeBottomShow, topics::Json{{"tag", tag_}, {"show", selected_}});
}

// Takes a top tag, 0 to 4, as shown has no entries for the docks; toggle() tests isTopTag() first.
bool MyRefreshIcon::opened(int tag) {
    // The wall's layer makes it when the dispatch reaches it, after this: the screens' owner
    // stands for it.
    if (tag == kLeftQuoteWall) return screens() != nullptr;
    return state().shown[static_cast<std::size_t>(tag)];
}

void MyRefreshIcon::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double icon = UiScale::pxF(kIcon);
    // At scale 1 the icon starts at x = (56 - 24) / 2 = 16 and the label at y = 24 + 4 = 28, with
    // 17 left of the box height of 45.
    const QRectF box((width() - icon) / 2, 0, icon, icon);
    const QColor color = selected_ ? SkinMgr::Orange() : SkinMgr::LightFont();
    const QPixmap picture = GlobalDialogs::loadImage(currentIcon());
    if (!picture.isNull()) {
        p.drawPixmap(box, picture, picture.rect());
    } else {
        // Without the image pack a plain outline keeps the item recognisable.
        p.setPen(QPen(color, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box.adjusted(3, 3, -3, -3), 4, 4);
    }
    QFont font(QStringLiteral("HanSans"));
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(Font::SMALLER_FONT_SIZE()))));
    p.setFont(font);
    p.setPen(color);
    const double top = box.bottom() + UiScale::pxF(4);
    p.drawText(QRectF(0, top, width(), UiScale::pxF(kBoxHeight) - top),
               Qt::AlignHCenter | Qt::AlignTop, label_);
}

void MyRefreshIcon::mousePressEvent(QMouseEvent* event) {
    // An accepted press makes this widget receive the release; ignored, it would go on to the
    // parent and the tap would be lost.
    event->accept();
}

void MyRefreshIcon::mouseReleaseEvent(QMouseEvent* event) {
    // The whole box reacts, as far down as the label.
    if (event->button() == Qt::LeftButton &&
        QRect(0, 0, width(), UiScale::px(kBoxHeight)).contains(event->position().toPoint()))
        onTap();
    event->accept();
}

LeftPanel::LeftPanel(QWidget* parent) : QWidget(parent) {
    setObjectName("leftPanel");
    setFixedWidth(static_cast<int>(std::lround(LeftManager::Width())));
    // The window's height decides the layout, never the other way round.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    // 2 above the bar, 8 and 12 inside it at the top and bottom.
    layout->setContentsMargins(0, 2 + UiScale::px(8), 0, UiScale::px(12));
    layout->setSpacing(0);
    observers_.push_back(observe(topics::kChangeBottomShow, this, [this](const topics::Json& d) {
        if (const auto change = bottomShow(d)) keepDockFlags(change->first, change->second);
    }));
    // The window may not have its final height yet, so resizeEvent() and showEvent() measure again
    // and rebuild if the answer changes.
    overflow_ = overflows(window()->height());
    build();
}

const std::array<const char*, LeftPanel::kItemCount>& LeftPanel::labelKeys() {
    return kLabelKeys;
}

bool LeftPanel::overflows(double windowHeight) {
    const double available = windowHeight - TopPanel::Height() - CaptionPanel::Height();
    // At scale 1 the items need 63 × 7 = 441: with 440 available they scroll, with 441 they do
    // not.
    return available < kItemPitch * kItemCount * UiScale::factor();
}

MyRefreshIcon* LeftPanel::item(int tag) const {
    if (tag < 0 || tag >= kItemCount) return nullptr;
    return items_[static_cast<std::size_t>(tag)];
}

void LeftPanel::keepDockFlags(int tag, bool show) {
    // The dock host keeps the flags; the toolbar applies the same change for a window that
    // shows no host.
    BottomPanelMaster::applyBottomShow(tag, show);
}

void LeftPanel::build() {
    builtOverflow_ = overflow_;
    // In the scrolling form content_ is the QScrollArea, which owns the column, so one delete
    // takes the items along in either form and the QPointers in items_ turn null. The new items
    // take their selection from selectedAtBuild(), not from the old ones.
    delete content_;
    content_ = new QWidget(this);
    content_->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (int tag = 0; tag < kItemCount; ++tag) {
        // This stretch pushes both docks to the bottom. In one list it goes after the last item
        // instead, which keeps the items together at the top.
        if (tag == kLeftFutures && !overflow_) column->addStretch(1);
        auto* icon = new MyRefreshIcon(S().messageByName(kLabelKeys[static_cast<std::size_t>(tag)]),
                                       tag, selectedAtBuild(tag), content_);
        items_[static_cast<std::size_t>(tag)] = icon;
        column->addWidget(icon, 0, Qt::AlignHCenter);
    }
    if (overflow_) column->addStretch(1);
    auto* outer = static_cast<QVBoxLayout*>(layout());
    if (!overflow_) {
        outer->addWidget(content_, 1);
        return;
    }
    // Too low for both groups: one scrolling list.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName("leftPanelScroll");
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;border:none}"));
    scroll->setWidgetResizable(true);
    scroll->setWidget(content_);
    content_ = scroll;
    outer->addWidget(scroll, 1);
}

void LeftPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    overflow_ = overflows(window()->height());
    if (builtOverflow_ != overflow_) build();
}

void LeftPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    overflow_ = overflows(window()->height());
    if (builtOverflow_ != overflow_) build();
}

void LeftPanel::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect().adjusted(0, 2, 0, 0), SkinMgr::Panel());
}

LeftPanelMaster::LeftPanelMaster(QWidget* parent) : BasePopupPanel(parent), BasePageState(this) {
    setObjectName("leftPanelMaster");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row_ = row;
    addNotify(topics::kSwitchLeftPanel, [this](int tag) { onSwitch(tag); });
    LeftPanelState& s = state();
    // Adopts the panels a former host left in kept. They must be in panels_ before rebuild(),
    // which would otherwise make a second panel for an open tag.
    for (std::size_t i = 0; i < s.kept.size(); ++i) {
        QWidget* panel = s.kept[i];
        if (!panel) continue;
        panel->hide();
        panel->setParent(this);
        // The scale may have changed while it was away.
        panel->setFixedWidth(static_cast<int>(std::lround(panelWidth(static_cast<int>(i)))));
        panels_[i] = panel;
    }
    rebuild();
    initState();
}

// Must run before the old host is destroyed, because the kept panels are its children and would go
// with it. Their new parent also makes the old host's rebuild() return early.
void LeftPanelMaster::keepPanels(QWidget* home) {
    if (!existingState()) return;
    for (QPointer<QWidget>& panel : state().kept) {
        if (!panel) continue;
        panel->hide();
        panel->setParent(home);
    }
}

void LeftPanelMaster::initPanels() {
    LeftPanelState& s = state();
    s.vtIsShowPanel = {};
    s.shown = {};
    // Another home page's panels are not this one's.
    for (QPointer<QWidget>& panel : s.kept) {
        // deleteLater() leaves the panel alive until the event loop runs, so the entry is cleared
        // at once; a host constructed meanwhile would otherwise adopt it.
        if (panel) panel->deleteLater();
        panel = nullptr;
    }
    if (SettingData::GetInstance().showcase) s.vtIsShowPanel[kLeftFavorites] = true;
}

double LeftPanelMaster::ItemPageWidth() {
    return kItemPageWidth * UiScale::factor();
}

double LeftPanelMaster::ItemPageWidth2() {
    return kItemPageWidth2 * UiScale::factor();
}

double LeftPanelMaster::panelWidth(int tag) {
    return tag == kLeftNews || tag == kLeftCalendar ? ItemPageWidth2() : ItemPageWidth();
}

double LeftPanelMaster::getWidth() {
    const LeftPanelState* s = existingState();
    if (!s) return 0;
    double width = 0;
    // Favorites and news shown at scale 1 give 320 + 2 + 348 + 2 = 672; the gap is not scaled. The
    // quote wall adds nothing, since rebuild() keeps shown[3] false.
    for (int tag = 0; tag < 5; ++tag)
        if (s->vtIsShowPanel[static_cast<std::size_t>(tag)] &&
            s->shown[static_cast<std::size_t>(tag)])
            width += panelWidth(tag) + kGap;
    return width;
}

bool LeftPanelMaster::bShowQuoteWall() {
    const LeftPanelState* s = existingState();
    return s && s->bShowQuoteWall;
}

QWidget* LeftPanelMaster::panel(int tag) const {
    if (tag < 0 || tag >= 5 || !state().shown[static_cast<std::size_t>(tag)]) return nullptr;
    return panels_[static_cast<std::size_t>(tag)];
}

void LeftPanelMaster::onSwitch(int tag) {
    // The dock items post the same notice, and their tags have no entry in the arrays.
    if (tag >= kLeftFutures || tag < 0) return;
    LeftPanelState& s = state();
    if (tag == kLeftQuoteWall) {
        // The wall lies over the side panels, so their flags and the row stay as they are and show
        // again once it goes.
        s.bShowQuoteWall = !s.bShowQuoteWall;
    } else {
        s.bShowQuoteWall = false;
        s.vtIsShowPanel[static_cast<std::size_t>(tag)] =
            !s.vtIsShowPanel[static_cast<std::size_t>(tag)];
        rebuild();
    }
    EventDispatch::GetInstance().dispatch(events::kShowQuoteWall, s.bShowQuoteWall);
}

void LeftPanelMaster::rebuild() {
    // A host whose kept panels were taken out for the next home page is on its way out.
    for (const QPointer<QWidget>& panel : panels_)
        if (panel && panel->parentWidget() != this) return;
    LeftPanelState& s = state();
    // Deleting a layout item frees its place in the row, not the widget, so closed panels live on
    // in panels_.
    while (row_->count() > 0)
        delete row_->takeAt(0);
    for (int tag = 0; tag < 5; ++tag) {
        const auto i = static_cast<std::size_t>(tag);
        QPointer<QWidget>& panel = panels_[i];
        const bool open = tag != kLeftQuoteWall && s.vtIsShowPanel[i];
        // A panel keeps its state while closed; it is made the first time it opens.
        if (open && !panel) {
            panel = makePanel(tag, this);
            if (panel) panel->setFixedWidth(static_cast<int>(std::lround(panelWidth(tag))));
            if (panel && tag == kLeftFavorites) GuideData::attach(kGuideWatchList, panel);
            if (panel && keptAcrossRebuilds(tag)) s.kept[i] = panel;
        }
        // Records the outcome, not the request: toggle() reads it through opened(), and getWidth()
        // below needs it to decide whether the host shows.
        s.shown[i] = open && panel;
        if (panel) panel->setVisible(s.shown[i]);
        if (!s.shown[i]) continue;
        row_->addWidget(panel);
        row_->addSpacing(kGap);
    }
    setVisible(getWidth() > 0);
    updateGeometry();
    update();
}

QuoteWallLayer::QuoteWallLayer(QWidget* area) : QWidget(area) {
    setObjectName("quoteWallLayer");
    area->installEventFilter(this);
    setGeometry(area->rect());
    listening_ = EventDispatch::GetInstance().listen(events::kShowQuoteWall,
                                                     [this](bool show) { showWall(show); });
    // The flag in LeftPanelState can already be set when the layer is constructed, and no dispatch
    // would follow to say so.
    showWall(LeftPanelMaster::bShowQuoteWall());
}

void QuoteWallLayer::showWall(bool show) {
    // The wall is made at its first showing and then kept while hidden. If no screen came back,
    // the next request tries again.
    if (show && !wall_) {
        wall_ = makePanel(kLeftQuoteWall, this);
        if (wall_) {
            auto* fill = new QVBoxLayout(this);
            fill->setContentsMargins(0, 0, 0, 0);
            fill->addWidget(wall_);
        }
    }
    const bool visible = show && wall_;
    setVisible(visible);
    if (visible) raise();
}

bool QuoteWallLayer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(static_cast<QWidget*>(watched)->rect());
    // The base filter lets the event through, so the area still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

}  // namespace quillon
