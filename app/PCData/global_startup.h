#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/generated/l10n/locale_id.h"

namespace quillon {

// Start and stop of a window: the writable directory, the one-time initialisation, the UI
// scale, the locale list, restart, exit and the update check. Here as in the other Global*
// helpers, every static keeps its state per engine window (in engine singletons).
struct GlobalStartup {
    // Idempotent per window.
    static void Init();
    // The data stores' own start steps (display time zone, tour state, guide pages, proxy),
    // run by Init in this order after the platform data. The entry routine names them: this
    // folder sits below the data stores.
    static void setStoreInitSteps(std::vector<std::function<void()>> steps);
    static bool bInit();

    // The application-support directory of the user; every file of the system lives below it.
    // Empty until Init has set it.
    static const std::string& getWritablePath();
    // Tests point it at a temporary directory before anything reads it.
    static void setWritablePath(std::string path);

    // The preference "isDebugServer" as this window's start found it: the services keep the
    // environment they started on, and a switch on the about page counts from the next start.
    static bool isDebugServer();

    static double sGlobalScale();
    // From the preference "globalScale": 1 → 1.25, 2 → 1.5, anything else 1.0.
    static void initGlobalScale();
    // 1.0: the login page is always laid out at that scale.
    static void setGlobalScale();
    static double scaleForSetting(std::int64_t globalScale);
    // While it lives, what is built is laid out at `scale`, fonts included; the window's own
    // scale comes back at its end. A screen that must fit a small window is built smaller.
    class ScopedScale {
      public:
        explicit ScopedScale(double scale);
        ~ScopedScale();
        ScopedScale(const ScopedScale&) = delete;
        ScopedScale& operator=(const ScopedScale&) = delete;

      private:
        double previous_;
    };

    // English, Simplified Chinese, Traditional Chinese: the language setting indexes it.
    static std::span<const intl::LocaleId> localeList();

    // Starts a new instance with "-force" and closes this one on the next turn of the loop.
    static void restart();
    static void closeMainWindow();

    // Asks the version file of this platform through the window's HTTP port (logged when the
    // window has none); calls back once with the version answer map
    // ("updateVersion", "strUpdateTitle", "bForce", "vtUpdateMsg", "strUpdateUrl") when a
    // newer version exists, else deletes old installers when isDelExe.
    using VersionCallback = std::function<void(const nlohmann::ordered_json& answer)>;
    static void checkVersion(VersionCallback callback, bool isDelExe = false);
    // The version answer for a version file's raw body (read one character per byte), or absent
    // when it offers nothing newer than `currentVersion` or is not a version file.
    // `versionKey` names the member compared: "ver", or "test_ver" where test builds are
    // offered ("TestUpdate"); the answer's version is that member.
    static std::optional<nlohmann::ordered_json> versionAnswer(const std::string& body,
                                                               std::int64_t currentVersion,
                                                               const char* versionKey = "ver");
    // The member the check compares: "test_ver" only while "TestUpdate" is on.
    static const char* versionKey();
    // Deletes the update installers ("Quillon<version>.exe") left in the writable directory.
    static void delExe();
    static bool isUpdateInstallerName(const std::string& name);
};

}  // namespace quillon
