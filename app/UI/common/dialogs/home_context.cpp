/*
 * Opens the queue's dialogs over the home page: setting a page installs a RouteDialogHost in
 * DialogMgr, and clearing it or losing the page takes the host out again. The host turns a queue
 * entry into a DialogRoute, built from the entry's own content or from a named panel, and pushes
 * it on the navigator found from its context. When the route completes, its result goes back to
 * the queue through the entry's callback.
 */
#include "app/UI/common/dialogs/home_context.h"

#include <array>
#include <string_view>

#include "app/PCData/log_utils.h"
#include "app/UI/common/dialogs/custom_dialog.h"
#include "app/UI/common/dialogs/notify_panel.h"
#include "engine/core/bound.h"
#include "engine/core/engine.h"
#include "engine/core/engine_window.h"

namespace quillon {
namespace {

struct PanelMaker {
    std::string_view name;
    QWidget* (*make)(const std::string& id);
};

QWidget* makeNotifyPanel(const std::string& id) {
    return new NotifyPanel(id);
}

// The panels requesters below the controls library name.
constexpr std::array<PanelMaker, 1> kPanels{{{"NotifyPanel", makeNotifyPanel}}};

}  // namespace

QWidget* HomeContext::buildContext() {
    return GetInstance().context_;
}

void HomeContext::setBuildContext(QWidget* homePage) {
    HomeContext& self = GetInstance();
    // Setting the same page again stops here, so neither a second destroyed connection nor a new
    // host is made for it.
    if (self.context_ == homePage) return;
    self.context_ = homePage;
    DialogMgr& queue = DialogMgr::getInstance();
    if (!homePage) {
        queue.setHost(nullptr);
        return;
    }
    engine::Engine* engine = &engine::Engine::requireCurrent();
    // A home page that goes without saying so leaves the queue waiting, not stuck.
    QObject::connect(homePage, &QObject::destroyed, &engine->window(), [engine, homePage] {
        // The handler runs whenever the page dies, so it enters the captured engine's scope before
        // it asks for the singletons.
        engine::Engine::Scope scope(*engine);
        HomeContext& home = GetInstance();
        // Qt clears a QPointer before it emits destroyed, so a pointer that is still set here
        // belongs to a newer page, whose host must stay.
        if (home.context_ && home.context_ != homePage) return;
        home.context_ = nullptr;
        DialogMgr::getInstance().setHost(nullptr);
    });
    queue.setHost(std::make_shared<RouteDialogHost>(homePage));
}

RouteDialogHost::RouteDialogHost(QWidget* context)
    : context_(context), open_(std::make_shared<Route*>(nullptr)) {}

QWidget* RouteDialogHost::makePanel(const std::string& panel, const std::string& id) {
    for (const PanelMaker& maker : kPanels)
        if (maker.name == panel) return maker.make(id);
    return nullptr;
}

bool RouteDialogHost::hasPanel(const std::string& panel) {
    for (const PanelMaker& maker : kPanels)
        if (maker.name == panel) return true;
    return false;
}

void RouteDialogHost::open(const DialogMgr::Entry& entry, DialogMgr::Call closed) {
    Navigator* navigator = context_ ? Navigator::of(context_) : nullptr;
    if (!navigator) {
        LogUtils::e("DialogMgr: no window to open \"" + entry.id + "\" in");
        closed(QVariant());
        return;
    }
    // Content given by the entry wins; the panel's name is looked up when there is none.
    DialogRoute::Builder build = entry.content;
    if (!build) {
        if (!hasPanel(entry.panel)) {
            LogUtils::e("DialogMgr: no panel \"" + entry.panel + "\" for \"" + entry.id + "\"");
            // An empty result tells the queue that this entry is over although nothing was shown.
            closed(QVariant());
            return;
        }
        // The builder holds copies of both strings, because it may run after the entry reference
        // has ended.
        build = [panel = entry.panel, id = entry.id] { return makePanel(panel, id); };
    }
    auto route = std::make_unique<DialogRoute>(
        std::move(build), DialogRouteOptions{.barrierDismissible = entry.barrierDismissible,
                                             .barrierColor = Qt::transparent,
                                             .routeName = entry.routeName});
    // Taken before the move below empties the unique pointer, and noted as open before the push.
    Route* raw = route.get();
    *open_ = raw;
    QPointer<Navigator> guard(navigator);
    navigator->push(std::move(route))
        .then([open = open_, raw, guard,
               closed = std::move(closed)](const engine::Result<QVariant>& r) {
            // A later open may have stored its own route by now, and that one must not be wiped.
            if (*open == raw) *open = nullptr;
            const QVariant result = r.ok() ? r.value() : QVariant();
            // The pop is still running; the next dialog opens once it has finished. Without
            // the navigator (its window went) the queue hears of it at once.
            if (guard && r.ok())
                engine::singleShot(0, guard, [closed, result] { closed(result); });
            else
                closed(result);
        });
}

void RouteDialogHost::close(const QVariant& result) {
    Navigator* navigator = context_ ? Navigator::of(context_) : nullptr;
    // A pop removes the top route, so nothing is popped while another route lies above the host's
    // own or when its route has already gone.
    if (navigator && *open_ && navigator->top() == *open_) navigator->pop(result);
}

}  // namespace quillon
