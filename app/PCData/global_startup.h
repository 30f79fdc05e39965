#pragma once

#include <QLocale>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace quillon {

// Start and stop of a window: the writable directory, the one-time initialisation, the UI
// scale, the locale list, restart, exit and the update check.
struct GlobalStartup {
    // Idempotent per window.
    static void Init();
    static bool bInit();

    // The application-support directory; every file of the system lives below it. Empty (and
    // logged) when read before Init has set it.
    static const std::string& getWritablePath();
    // Init sets it from the platform; tests point it at a temporary directory.
    static void setWritablePath(std::string path);

    static double sGlobalScale();
    static void initGlobalScale();
    static void setGlobalScale();

    // English, Simplified Chinese, Traditional Chinese: the language setting indexes it.
    static const std::vector<QLocale>& localeList();

    static void restart();
    static void closeMainWindow();
    using VersionCallback = std::function<void(const nlohmann::ordered_json& answer)>;
    static void checkVersion(VersionCallback callback, bool isDelExe = false);
    static void delExe();
};

}  // namespace quillon
