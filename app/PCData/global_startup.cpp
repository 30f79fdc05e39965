#include "app/PCData/global_startup.h"

#include <QDebug>

#include "engine/core/singleton.h"

namespace quillon {
namespace {

// The statics of GlobalStartup, one set per window.
struct StartupState : engine::Singleton<StartupState> {
    std::string writablePath;
    bool bInit = false;
    double sGlobalScale = 1.0;
};

}  // namespace

void GlobalStartup::Init() {
    StartupState& s = StartupState::GetInstance();
    if (s.bInit) return;
    s.bInit = true;
}

bool GlobalStartup::bInit() {
    return StartupState::GetInstance().bInit;
}

const std::string& GlobalStartup::getWritablePath() {
    const std::string& path = StartupState::GetInstance().writablePath;
    if (path.empty()) qCritical("Global: the writable path was read before it was set");
    return path;
}

void GlobalStartup::setWritablePath(std::string path) {
    StartupState::GetInstance().writablePath = std::move(path);
}

double GlobalStartup::sGlobalScale() {
    return StartupState::GetInstance().sGlobalScale;
}

const std::vector<QLocale>& GlobalStartup::localeList() {
    static const std::vector<QLocale> locales{QLocale(QLocale::English),
                                              QLocale(QLocale::Chinese, QLocale::China),
                                              QLocale(QLocale::Chinese, QLocale::Taiwan)};
    return locales;
}

}  // namespace quillon
