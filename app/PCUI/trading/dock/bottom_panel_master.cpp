/*
 * Keeps the dock area in step with the shared BottomDockState. A notification first changes the
 * flags and heights there, then rebuild reads them, swaps the dock widget if its kind changed and
 * sets the area's height. The logout handlers change nothing themselves: they post the close
 * notification, so a logout takes the same path as any other close. The state outlives this
 * widget, so the rebuild at the end of the constructor brings back a dock that was already open.
 */
#include "app/PCUI/trading/dock/bottom_panel_master.h"

#include <QVBoxLayout>
#include <cmath>

#include "app/DataBase/trading/futures/futures_selection.h"
#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/events/topics.h"
#include "app/PCUI/trading/dock/futures_dock.h"
#include "app/PCUI/trading/simulated/simulated_dock.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/dialogs/remind_panel.h"

#include <nlohmann/json.hpp>

namespace quillon {
namespace {

constexpr double kTopGap = 2;
// The dock kinds the host builds.
enum Kind { kFutures = 0, kFuturesFolded = 1, kSimulated = 2 };

bool foldShow() {
    return FuturesSelection::GetInstance().isFoldShow();
}

}  // namespace

double BottomPanelMaster::ItemPageHeight() {
    return kItemPageHeight * UiScale::factor();
}

double BottomPanelMaster::ItemPageFoldHeight() {
    return kItemPageFoldHeight * UiScale::factor();
}

double BottomPanelMaster::getHeight() {
    // applyBottomShow clears both entries before it sets one, so the sum is the height of the one
    // open dock.
    const auto& heights = BottomDockState::GetInstance().vtShowHeight;
    return heights[0] + heights[1];
}

// Only the futures dock, index 0, can fold. At scale 1 it takes 44 + 2 = 46 folded and 264
// otherwise; the gap itself is not scaled.
double BottomPanelMaster::itemHeight(int index) {
    if (index == 0 && foldShow()) return ItemPageFoldHeight() + kTopGap;
    return ItemPageHeight() + kTopGap;
}

void BottomPanelMaster::applyBottomShow(int tag, bool show) {
    if (tag < kFuturesTag || tag > kSimulatedTag) return;
    BottomDockState& state = BottomDockState::GetInstance();
    // Closing both before opening one is what keeps two docks from being open together. With show
    // false the work ends after this loop.
    for (std::size_t i = 0; i < 2; ++i) {
        if (!state.vtIsShowPanel[i]) continue;
        state.vtIsShowPanel[i] = false;
        state.vtShowHeight[i] = 0;
    }
    if (!show) return;
    const auto index = static_cast<std::size_t>(tag - kFuturesTag);
    state.vtIsShowPanel[index] = true;
    state.vtShowHeight[index] = itemHeight(static_cast<int>(index));
}

BottomPanelMaster::BottomPanelMaster(QWidget* parent)
    : BasePopupPanel(parent), BasePageState(this) {
    setObjectName("bottomPanelMaster");
    // Reminder cards stand above the dock, never over its order form.
    RemindPanel::keepClearOf(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, static_cast<int>(kTopGap), 0, 0);
    column->setSpacing(0);
    addNotify(topics::kChangeBottomShow, [this](const topics::Json& data) {
        const auto tag = data.find("tag");
        const auto show = data.find("show");
        // The types are checked before get, which throws on a value of the wrong type; a malformed
        // message is dropped.
        if (tag == data.end() || show == data.end() || !tag->is_number_integer() ||
            !show->is_boolean())
            return;
        applyBottomShow(tag->get<int>(), show->get<bool>());
        rebuild();
    });
    addNotify(topics::kFoldFutu, [this](bool) {
        BottomDockState& state = BottomDockState::GetInstance();
        // Folding changes what itemHeight(0) returns, so the stored height is renewed here. It
        // stays 0 while the futures dock is closed.
        state.vtShowHeight[0] = state.vtIsShowPanel[0] ? itemHeight(0) : 0;
        rebuild();
        post(topics::kChangeChartSize);
    });
    addNotify(topics::kFutuLogout, [] {
        post(topics::kChangeBottomShow, topics::Json{{"tag", kFuturesTag}, {"show", false}});
        post(topics::kChangeChartSize);
    });
    addNotify(topics::kSimulatedLogout, [] {
        post(topics::kChangeBottomShow, topics::Json{{"tag", kSimulatedTag}, {"show", false}});
        post(topics::kChangeChartSize);
    });
    initState();
    rebuild();
}

void BottomPanelMaster::rebuild() {
    const auto& shown = vtIsShowPanel();
    int kind = -1;
    if (shown[0])
        kind = foldShow() ? kFuturesFolded : kFutures;
    else if (shown[1])
        kind = kSimulated;
    // An unchanged kind keeps its widget and whatever has been entered in it. Folding counts as a
    // change of kind, so it replaces the widget.
    if (kind != builtKind_) {
        // The rebuild may run inside a tap on the old dock: it goes once that returns.
        if (dock_) {
            layout()->removeWidget(dock_);
            dock_->hide();
            dock_->deleteLater();
        }
        // The QPointer would clear itself only at the deferred deletion, so it is reset now and
        // dock() stops returning the old widget at once.
        dock_ = nullptr;
        builtKind_ = kind;
        if (kind == kFutures) dock_ = new FuturePanel(this);
        if (kind == kFuturesFolded) dock_ = new FutureFoldPanel(this);
        if (kind == kSimulated) dock_ = new SimulatedPage(this);
        if (dock_) layout()->addWidget(dock_);
    }
    if (kind < 0) {
        setFixedHeight(0);
        hide();
        return;
    }
    // The scaled height can be fractional: at 1.25 an open dock needs 329.5, which rounds to 330.
    setFixedHeight(static_cast<int>(std::lround(itemHeight(shown[0] ? 0 : 1))));
    show();
    BasePageState::rebuild();
}

}  // namespace quillon
