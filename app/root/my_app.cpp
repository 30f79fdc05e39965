#include "app/root/my_app.h"

#include <QEvent>
#include <QPointer>
#include <QVBoxLayout>

#include "app/DataBase/login_services.h"
#include "app/NetModule/events/event_dispatch.h"
#include "app/PCUI/pending_screen.h"
#include "app/UI/Login/login_page_ex.h"
#include "app/generated/l10n/app_localization_delegate.h"
#include "app/packages/multi_window/multi_window.h"
#include "app/packages/platform/target_platform.h"

namespace quillon {
namespace {

constexpr const char* kHomePage = "HomePage";

}  // namespace

MyApp::MyApp() {
    setObjectName("MyApp");
    AppLocalizationDelegate::install(AppLocalizationDelegate::systemLocales());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    home_ = buildHome(homeScreenName());
    layout->addWidget(home_);
    installHomeHooks();
    // The stream replays the latest skin index, so a view built after a change starts right.
    themeSubscription_ = EventDispatch::GetInstance()
                             .getStream<int>(EventCode::changeTheme)
                             .listen([this](const std::optional<int>& index) {
                                 if (index) setThemeIndex(*index);
                             });
}

void MyApp::setThemeIndex(int index) {
    themeIndex_ = index;
    update();
}

void MyApp::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LocaleChange) {
        AppLocalizationDelegate::load(
            AppLocalizationDelegate::resolve(AppLocalizationDelegate::systemLocales()));
    }
    QWidget::changeEvent(event);
}

std::string MyApp::homeScreenName() {
    if (MultiWindow::IsMainWindow())
        return TargetPlatform::GetInstance().isDesktop() ? "LoginPageEx" : "ConnectPage";
    if (MultiWindow::IsVideoWindow()) return "VideoWindow";
    if (MultiWindow::IsMinQuoteWindow()) return "MinQuoteWindow";
    return "ChartFloatPanel";
}

void MyApp::showScreen(QWidget* screen) {
    layout()->replaceWidget(home_, screen);
    // The old screen may be the caller (a login page entering the home page).
    home_->hide();
    home_->deleteLater();
    home_ = screen;
    screen->show();
}

void MyApp::installHomeHooks() {
    if (!MultiWindow::IsMainWindow()) return;
    LoginServices& services = LoginServices::GetInstance();
    QPointer<MyApp> self(this);
    // The home page is still to come: its place shows the pending screen of that name.
    services.pushHomePage = [self] {
        if (!self || self->home_->objectName() == kHomePage) return;
        const MultiWindow* running = MultiWindow::current();
        self->showScreen(new PendingScreen(kHomePage, running ? running->key() : "main",
                                           running ? running->index() : 0));
    };
    services.homePageBuilt = [self] { return self && self->home_->objectName() == kHomePage; };
}

QWidget* MyApp::buildHome(const std::string& name) {
    if (name == "LoginPageEx") return new LoginPageEx();
    const MultiWindow* running = MultiWindow::current();
    return new PendingScreen(name, running ? running->key() : "main",
                             running ? running->index() : 0);
}

}  // namespace quillon
