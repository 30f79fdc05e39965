#include "app/root/my_app.h"

#include <QEvent>
#include <QPointer>
#include <QToolTip>
#include <QVBoxLayout>

#include "app/NetModule/events/event_dispatch.h"
#include "app/PCData/font.h"
#include "app/PCData/start_timing.h"
#include "app/PCData/user_default.h"
#include "app/PCUI/chart/chart_float_panel.h"
#include "app/PCUI/minquote/min_quote_window.h"
#include "app/PCUI/pending_screen.h"
#include "app/PCUI/video/video_window.h"
#include "app/UI/Login/login_page_ex.h"
#include "app/UI/common/controls/base_control.h"
#include "app/UI/common/dialogs/remind_panel.h"
#include "app/UI/common/routes/navigator.h"
#include "app/UI/common/routes/route_history.h"
#include "app/generated/intl/messages_all.h"
#include "app/generated/l10n/app_localization_delegate.h"
#include "app/packages/multi_window/multi_window.h"
#include "app/packages/platform/target_platform.h"
#include "engine/core/bound.h"

namespace quillon {
MyApp::MyApp() {
    setObjectName("MyApp");
    const auto texts = StartTiming::Clock::now();
    AppLocalizationDelegate::install(AppLocalizationDelegate::systemLocales());
    StartTiming::part("text-tables", texts);
    const auto fonts = StartTiming::Clock::now();
    Font::installFamilies(intl::IntlState::GetInstance().currentLocale());
    StartTiming::part("fonts", fonts);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const auto building = StartTiming::Clock::now();
    home_ = buildHome(homeScreenName());
    StartTiming::part("first-screen-build", building);
    layout->addWidget(home_);
    // Listens from the start; until it is mounted its reminders show as the bottom toast.
    remindPanel_ = new RemindPanel(this);
    remindPanel_->hide();
    applyTheme();
    // The stream replays the latest skin index, so a view built after a change starts right.
    themeSubscription_ = EventDispatch::GetInstance().listen(
        events::kChangeTheme, [this](int index) { setThemeIndex(index); });
}

MyApp::~MyApp() {
    if (auto* navigator = static_cast<Navigator*>(navigator_.data()); navigator && recorder_)
        navigator->removeObserver(recorder_.get());
}

RemindPanel* MyApp::remindPanel() const {
    return static_cast<RemindPanel*>(remindPanel_.data());
}

void MyApp::setThemeIndex(int index) {
    themeIndex_ = index;
    applyTheme();
}

void MyApp::applyTheme() {
    const QPalette palette = BaseControl::getThemeData(themeIndex_).palette();
    setPalette(palette);
    // Overlays (drop-down lists, pop-ups) are children of the window, not of this view.
    if (QWidget* w = window(); w != this) w->setPalette(palette);
    // Tooltips take Qt's own palette, not the window's.
    QToolTip::setPalette(palette);
    update();
}

void MyApp::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (windowServices_) return;
    windowServices_ = true;
    // The view sits in its window by now, so the navigator and overlay are the window's.
    if (window() != this) window()->setPalette(palette());
    Navigator* navigator = Navigator::of(this);
    navigator_ = navigator;
    if (navigator) {
        recorder_ = std::make_unique<RouteRecorder>(RouteHistory::GetInstance());
        navigator->addObserver(recorder_.get());
    }
    // The reminder stack after the first frame.
    engine::singleShot(0, this, [this] { installRemindPanel(); });
}

void MyApp::installRemindPanel() {
    if (RemindPanel* panel = remindPanel()) panel->showEx(this);
    UserDefault::tellDamagedFile();
}

void MyApp::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LocaleChange) {
        AppLocalizationDelegate::load(
            AppLocalizationDelegate::resolve(AppLocalizationDelegate::systemLocales()));
        Font::installFamilies(intl::IntlState::GetInstance().currentLocale());
    }
    QWidget::changeEvent(event);
}

std::string MyApp::homeScreenName() {
    if (MultiWindow::IsMainWindow())
        return TargetPlatform::GetInstance().isDesktop() ? "LoginPageEx" : "ConnectPage";
    if (MultiWindow::IsVideoWindow()) return "VideoWindow";
    if (MultiWindow::IsMinQuoteWindow()) return "MinQuoteWindow";
    // A chart window's root reads what its start data loaded; a window that was never started
    // (no running window) keeps the placeholder rather than read a store nobody loaded.
    return MultiWindow::current() ? "ChartFloatPanel" : "UnstartedWindow";
}

void MyApp::showScreen(QWidget* screen) {
    // The returned item is ours: the layout lets go of it.
    delete layout()->replaceWidget(home_, screen);
    // The old screen may be the caller (a login page entering the home page).
    home_->hide();
    home_->deleteLater();
    home_ = screen;
    screen->show();
}

QWidget* MyApp::buildHome(const std::string& name) {
    if (name == "LoginPageEx") return new LoginPageEx();
    if (name == "MinQuoteWindow") return new MinQuoteWindow();
    if (name == "ChartFloatPanel") return new ChartFloatPanel();
    if (name == "VideoWindow") return new VideoWindow();
    const MultiWindow* running = MultiWindow::current();
    return new PendingScreen(name, running ? running->key() : "main",
                             running ? running->index() : 0);
}

}  // namespace quillon
