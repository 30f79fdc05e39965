/*
 * Builds the root widget of a window. The constructor installs the translations, picks one screen
 * name from the kind of window and lays that screen out edge to edge, then subscribes to skin
 * changes. Later changes take two paths: a skin index from the event stream ends in a repaint, and
 * a locale change from Qt reloads the translations.
 */
#include "app/PCData/my_app.h"

#include <QEvent>
#include <QVBoxLayout>

#include "app/NetModule/events/event_dispatch.h"
#include "app/PCUI/pending_screen.h"
#include "app/generated/l10n/app_localization_delegate.h"
#include "app/packages/multi_window/multi_window.h"
#include "app/packages/platform/target_platform.h"

namespace quillon {

MyApp::MyApp() {
    setObjectName("MyApp");
    // Comes before buildHome, so that translations are in place when the first screen is created.
    AppLocalizationDelegate::install(AppLocalizationDelegate::systemLocales());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    home_ = buildHome(homeScreenName());
    layout->addWidget(home_);
    // The stream replays the latest skin index, so a view built after a change starts right.
    themeSubscription_ = EventDispatch::GetInstance()
                             .getStream<int>(EventCode::changeTheme)
                             .listen([this](const std::optional<int>& index) {
                                 // An event without an index leaves the current theme as it is.
                                 if (index) setThemeIndex(*index);
                             });
}

void MyApp::setThemeIndex(int index) {
    themeIndex_ = index;
    // Schedules a repaint of this widget; the home screen is not built again.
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
    // The fallback: a window that is neither main, video nor mini-quote shows the chart panel.
    return "ChartFloatPanel";
}

QWidget* MyApp::buildHome(const std::string& name) {
    // Without a current MultiWindow the screen is given the key "main" and index 0.
    const MultiWindow* running = MultiWindow::current();
    return new PendingScreen(name, running ? running->key() : "main",
                             running ? running->index() : 0);
}

}  // namespace quillon
