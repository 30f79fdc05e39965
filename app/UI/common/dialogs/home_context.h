#pragma once

#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <memory>

#include "app/DataBase/windows/dialog_mgr.h"
#include "engine/core/singleton.h"

namespace quillon {

class Route;

// The main window's home page as the place where queued dialogs, centre toasts and notice
// panels open. The home page sets itself once it is built; other windows never set it, so
// there these open nowhere.
class HomeContext : public engine::Singleton<HomeContext> {
  public:
    // Null until the home page is built, after it is gone, and in other windows.
    static QWidget* buildContext();
    // Also makes the dialog queue open its dialogs over `homePage`; null takes that back
    // (waiting requests then wait for the next home page).
    static void setBuildContext(QWidget* homePage);

  private:
    QPointer<QWidget> context_;
};

// Opens the queue's dialogs as dialog routes over the window of a context, with the
// queue's transparent barrier.
class RouteDialogHost : public DialogMgr::Host {
  public:
    explicit RouteDialogHost(QWidget* context);

    void open(const DialogMgr::Entry& entry, DialogMgr::Call closed) override;
    void close(const QVariant& result) override;

    // The dialog widget of a panel named by a requester below the controls library; null
    // for a name the library does not have.
    static QWidget* makePanel(const std::string& panel, const std::string& id);
    static bool hasPanel(const std::string& panel);

  private:
    QPointer<QWidget> context_;
    // Compared, never followed: the route the host opened last, while it is open. Shared with
    // the route's completion, which may come after the host is replaced.
    std::shared_ptr<Route*> open_;
};

}  // namespace quillon
