#include "app/PCData/global_startup.h"

#include <fmt/format.h>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "app/PCData/config.h"
#include "app/PCData/font.h"
#include "app/PCData/global_files.h"
#include "app/PCData/http_transport.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/platform_data.h"
#include "app/PCData/user_default.h"
#include "app/generated/intl/messages_all.h"
#include "app/packages/platform/target_platform.h"
#include "app/packages/window_size/window_size_utils.h"
#include "engine/core/bound.h"
#include "engine/core/engine.h"
#include "engine/core/ports.h"
#include "engine/core/singleton.h"

namespace quillon {
namespace {

// The statics of GlobalStartup, one set per window.
struct StartupState : engine::Singleton<StartupState> {
    std::string writablePath;
    bool bInit = false;
    double sGlobalScale = 1.0;
    std::optional<bool> debugServer;
    std::vector<std::function<void()>> storeInitSteps;
};

// The configuration key of this platform's version file; Linux reads the desktop one.
std::optional<std::string> versionFileKey() {
    const auto& platform = TargetPlatform::GetInstance();
    if (platform.isMacOS()) return "MacVerUrl";
    if (platform.isWindows() || platform.isLinux()) return "WinVerUrl";
    if (platform.isIOS()) return "IosVerUrl";
    if (platform.isAndroid()) return "AndroidVerUrl";
    return std::nullopt;
}

// The body was read one character per byte: turn a text back into its bytes and read them as
// UTF-8, so Chinese survives.
std::string latin1ToUtf8Bytes(const std::string& text) {
    const QString wide = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    const QByteArray bytes = wide.toLatin1();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace

void GlobalStartup::Init() {
    StartupState& s = StartupState::GetInstance();
    if (s.bInit) return;
    if (s.writablePath.empty()) {
        const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        if (!QDir().mkpath(dir)) qCritical("Global: cannot create %s", qPrintable(dir));
        s.writablePath = QDir::toNativeSeparators(dir).toStdString();
    }
    LogUtils::Init();
    LogUtils::i(s.writablePath);
    intl::IntlState::GetInstance().setLogSink([](const std::string& line) { LogUtils::e(line); });
    PlatformData::Init();
    isDebugServer();
    for (const auto& step : s.storeInitSteps)
        step();
    s.bInit = true;
}

void GlobalStartup::setStoreInitSteps(std::vector<std::function<void()>> steps) {
    StartupState::GetInstance().storeInitSteps = std::move(steps);
}

bool GlobalStartup::isDebugServer() {
    std::optional<bool>& taken = StartupState::GetInstance().debugServer;
    if (!taken) taken = UserDefault::GetBoolForKey("isDebugServer");
    return *taken;
}

bool GlobalStartup::bInit() {
    return StartupState::GetInstance().bInit;
}

const std::string& GlobalStartup::getWritablePath() {
    // Empty before Init: file helpers refuse to write and the log keeps its lines waiting.
    return StartupState::GetInstance().writablePath;
}

void GlobalStartup::setWritablePath(std::string path) {
    StartupState::GetInstance().writablePath = std::move(path);
}

double GlobalStartup::sGlobalScale() {
    return StartupState::GetInstance().sGlobalScale;
}

double GlobalStartup::scaleForSetting(std::int64_t globalScale) {
    switch (globalScale) {
        case 1:
            return 1.25;
        case 2:
            return 1.5;
        default:
            return 1.0;
    }
}

void GlobalStartup::initGlobalScale() {
    StartupState::GetInstance().sGlobalScale =
        scaleForSetting(UserDefault::GetIntForKey("globalScale", 0));
    Font::updateGlobalScale();
    LogUtils::i(fmt::format("startup: UI scale {}", StartupState::GetInstance().sGlobalScale));
}

GlobalStartup::ScopedScale::ScopedScale(double scale)
    : previous_(StartupState::GetInstance().sGlobalScale) {
    StartupState::GetInstance().sGlobalScale = scale;
    Font::updateGlobalScale();
}

GlobalStartup::ScopedScale::~ScopedScale() {
    StartupState::GetInstance().sGlobalScale = previous_;
    Font::updateGlobalScale();
}

void GlobalStartup::setGlobalScale() {
    StartupState::GetInstance().sGlobalScale = 1.0;
    Font::updateGlobalScale();
}

std::span<const intl::LocaleId> GlobalStartup::localeList() {
    return intl::supportedLocales();
}

void GlobalStartup::restart() {
    // The new process reads the preferences at its start: what waits to be written (a new UI
    // scale, as a rule) must be in the file before it begins.
    if (!UserDefault::flush()) LogUtils::e("restart: the preferences could not be written");
    const std::string exe = GlobalFiles::getExePathWindows();
    if (exe.empty() || !QProcess::startDetached(QString::fromStdString(exe), {"-force"})) {
        LogUtils::e("restart: cannot start " + exe);
        return;
    }
    engine::singleShot(0, &engine::Engine::requireCurrent(), [] { closeMainWindow(); });
}

void GlobalStartup::closeMainWindow() {
    // The desktop branch: close the embedded browser first, then end with code 0.
    window_size::closeBrowser().then([](const auto&) {
        LogUtils::flush();
        QCoreApplication::exit(0);
    });
}

const char* GlobalStartup::versionKey() {
    return Config::GetInstance().getBool("TestUpdate") ? "test_ver" : "ver";
}

std::optional<nlohmann::ordered_json> GlobalStartup::versionAnswer(const std::string& body,
                                                                   std::int64_t currentVersion,
                                                                   const char* versionKey) {
    // The body is read one character per byte, as the version service sends it.
    const QByteArray utf8 =
        QString::fromLatin1(body.data(), static_cast<qsizetype>(body.size())).toUtf8();
    const auto file = nlohmann::json::parse(utf8.constData(), utf8.constData() + utf8.size(),
                                            nullptr, /*allow_exceptions=*/false);
    // Not a version file: treated as an answer without an update.
    if (!file.is_object() || !file.contains(versionKey) || !file[versionKey].is_number_integer() ||
        !file.contains("msg") || !file["msg"].is_array())
        return std::nullopt;
    const std::int64_t ver = file[versionKey].get<std::int64_t>();
    if (ver <= currentVersion) return std::nullopt;
    nlohmann::ordered_json answer;
    answer["updateVersion"] = std::to_string(ver);
    if (file.contains("title") && file["title"].is_string())
        answer["strUpdateTitle"] = latin1ToUtf8Bytes(file["title"].get<std::string>());
    // A member of another type is left out, as a missing one: the offer itself still stands.
    const auto force = file.find("force");
    answer["bForce"] = force != file.end() && force->is_boolean() && force->get<bool>();
    auto lines = nlohmann::ordered_json::array();
    for (const auto& line : file["msg"])
        if (line.is_string()) lines.push_back(latin1ToUtf8Bytes(line.get<std::string>()));
    answer["vtUpdateMsg"] = lines;
    const auto text = [&file](const char* key) -> std::optional<std::string> {
        const auto it = file.find(key);
        if (it == file.end() || !it->is_string()) return std::nullopt;
        return it->get<std::string>();
    };
    answer["strUpdateUrl"] = text("zipurl").value_or(text("resurl").value_or(std::string()));
    return answer;
}

void GlobalStartup::checkVersion(VersionCallback callback, bool isDelExe) {
    const auto key = versionFileKey();
    if (!key) return;
    const std::string url = Config::GetInstance().getString(*key);
    HttpTransport* http = engine::PortRegistry::current().find<HttpTransport>();
    if (!http) {
        LogUtils::i("checkVersion: no HTTP client to ask " + url);
        return;
    }
    // Failures end as the client reports them (a tip); nothing else follows.
    http->request({.url = url})
        .then([callback = std::move(callback),
               isDelExe](const engine::Result<HttpTransport::Answer>& reply) {
            if (!reply.ok() || reply->status != 200) return;
            const std::string body(reply->body.begin(), reply->body.end());
            const auto answer =
                versionAnswer(body, Config::GetInstance().getInt("UpdateVersion"), versionKey());
            if (answer) {
                if (callback) callback(*answer);
            } else if (isDelExe) {
                delExe();
            }
        });
}

bool GlobalStartup::isUpdateInstallerName(const std::string& name) {
    static const QRegularExpression installer(QStringLiteral("^Quillon\\d+\\.exe$"));
    return installer.match(QString::fromStdString(name)).hasMatch();
}

void GlobalStartup::delExe() {
    const QDir dir(QString::fromStdString(getWritablePath()));
    if (getWritablePath().empty()) return;
    // Files only, and only the installers the updater writes: never folders, never other names.
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot)) {
        if (entry.isSymLink() || !isUpdateInstallerName(entry.fileName().toStdString())) continue;
        if (!QFile::remove(entry.absoluteFilePath()))
            LogUtils::i("delExe: cannot delete " + entry.fileName().toStdString());
    }
}

}  // namespace quillon
