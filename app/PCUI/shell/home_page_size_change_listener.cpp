/*
 * Keeps a window's size, position and maximised flag in the preference store and reads them back
 * with defaults for a window that has none. Each value has its own key, made of the window's key
 * and a suffix, so several windows share the store without clashing. Saving is asynchronous: the
 * window key is taken first, the platform is asked, and the values are written when it answers. A
 * failed answer leaves the stored values untouched.
 */
#include "app/PCUI/shell/home_page_size_change_listener.h"

#include <QPointer>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <cmath>

#include "app/DataBase/account/login_page_state.h"
#include "app/DataBase/account/login_services.h"
#include "app/PCData/platform_data.h"
#include "app/PCData/user_default.h"
#include "app/packages/multi_window/multi_window.h"
#include "app/packages/platform/target_platform.h"
#include "app/packages/window_size/window_size_utils.h"

namespace quillon {
namespace {

// Both save functions stop on this, so the login page's own geometry does not overwrite what the
// main window is later restored from.
bool loginPageShown() {
    return LoginWindowState::GetInstance().isShow;
}

int storedInt(const std::string& key, int fallback) {
    return static_cast<int>(UserDefault::GetIntForKey(key, fallback));
}

}  // namespace

HomePageSizeChangeListener::HomePageSizeChangeListener(QWidget* child, QWidget* parent)
    : QWidget(parent) {
    setObjectName("homePageSizeChangeListener");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child) layout->addWidget(child);
}

// Falls back to "main" when no multi-window object is current. For a window keyed "chart2" the
// width is then stored under "chart2_windowWidthEx".
std::string HomePageSizeChangeListener::runningKey() {
    const MultiWindow* running = MultiWindow::current();
    return running ? running->key() : "main";
}

std::string HomePageSizeChangeListener::getMaxKey(const std::string& strKey) {
    return strKey + "_windowMaxEx";
}
std::string HomePageSizeChangeListener::getWidthKey(const std::string& strKey) {
    return strKey + "_windowWidthEx";
}
std::string HomePageSizeChangeListener::getHeightKey(const std::string& strKey) {
    return strKey + "_windowHeightEx";
}
std::string HomePageSizeChangeListener::getLeftKey(const std::string& strKey) {
    return strKey + "_windowPosX";
}
std::string HomePageSizeChangeListener::getTopKey(const std::string& strKey) {
    return strKey + "_windowPosY";
}

// Defaults to true, so a window that has never been saved counts as maximised.
bool HomePageSizeChangeListener::getIsMaxByKey(const std::string& strKey) {
    return UserDefault::GetBoolForKey(getMaxKey(strKey), true);
}
// 0 means that no width was stored; the height works the same way.
int HomePageSizeChangeListener::getWidthByKey(const std::string& strKey) {
    return storedInt(getWidthKey(strKey), 0);
}
int HomePageSizeChangeListener::getHeightByKey(const std::string& strKey) {
    return storedInt(getHeightKey(strKey), 0);
}
// The fallback is not 0, because 0 and small negative values are real positions, for instance on a
// screen left of the primary one.
int HomePageSizeChangeListener::getPosXByKey(const std::string& strKey) {
    return storedInt(getLeftKey(strKey), incorrectPos);
}
int HomePageSizeChangeListener::getPosYByKey(const std::string& strKey) {
    return storedInt(getTopKey(strKey), incorrectPos);
}
bool HomePageSizeChangeListener::getIsMax() {
    return getIsMaxByKey(runningKey());
}
int HomePageSizeChangeListener::getWidth() {
    return getWidthByKey(runningKey());
}
int HomePageSizeChangeListener::getHeight() {
    return getHeightByKey(runningKey());
}
int HomePageSizeChangeListener::getPosX() {
    return getPosXByKey(runningKey());
}
int HomePageSizeChangeListener::getPosY() {
    return getPosYByKey(runningKey());
}

SavedWindowGeometry HomePageSizeChangeListener::savedGeometry() {
    return {static_cast<double>(getWidth()), static_cast<double>(getHeight()),
            static_cast<double>(getPosX()), static_cast<double>(getPosY()), getIsMax()};
}

void HomePageSizeChangeListener::saveWindowPos() {
    if (!TargetPlatform::GetInstance().isWindows() || loginPageShown()) return;
    const std::string key = runningKey();
    window_size::getWindownRect().then([key](const engine::Result<Rect>& rect) {
        if (!rect.ok()) return;
        // Truncation goes toward zero: 120.9 is stored as 120 and -7.6 as -7.
        UserDefault::SetIntForKey(getLeftKey(key),
                                  static_cast<std::int64_t>(std::trunc(rect->left)));
        UserDefault::SetIntForKey(getTopKey(key), static_cast<std::int64_t>(std::trunc(rect->top)));
    });
}

void HomePageSizeChangeListener::saveWindowSize(QWidget* context) {
    if (PlatformData::isApp() || !context || loginPageShown()) return;
    // The size is read now and carried into the callback, so a resize before the answer arrives
    // cannot mix with this save. A width of 599 stores nothing, 600 does.
    const QSize size = context->window()->size();
    if (size.width() < kMinWidth) return;
    const std::string key = runningKey();
    window_size::isWindowZoom().then([key, size](const engine::Result<bool>& zoomed) {
        if (!zoomed.ok()) return;
        UserDefault::SetBoolForKey(getMaxKey(key), *zoomed);
        // A maximised window updates only the flag. After 1200 by 800 is maximised, those two
        // numbers stay stored as the size to return to.
        if (*zoomed) return;
        UserDefault::SetIntForKey(getWidthKey(key), size.width());
        UserDefault::SetIntForKey(getHeightKey(key), size.height());
    });
}

void HomePageSizeChangeListener::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Runs for every resize step, so dragging a window's edge saves repeatedly and the last size
    // stands.
    saveWindowSize(this);
}

}  // namespace quillon
