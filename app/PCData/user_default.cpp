#include "app/PCData/user_default.h"

#include <QDateTime>
#include <QFile>
#include <QLoggingCategory>
#include <algorithm>
#include <chrono>
#include <memory>

#include <nlohmann/json.hpp>

#include "app/PCData/global_dialogs.h"
#include "app/PCData/global_files.h"
#include "app/PCData/utils.h"
#include "app/generated/l10n.h"
#include "app/packages/multi_window/multi_window.h"
#include "app/packages/platform/target_platform.h"
#include "engine/core/application.h"
#include "engine/core/bound.h"
#include "engine/core/singleton.h"

namespace quillon {
namespace {

Q_LOGGING_CATEGORY(lcPrefs, "quillon.preferences")

using Json = nlohmann::ordered_json;

constexpr const char* kStoreFile = "shared_preferences.json";

// Writes that follow each other this closely go to the file together.
constexpr std::chrono::milliseconds kFlushDelay{200};

bool persist(const Json& prefs);

// The loaded store of this window; only the main window writes it back to the file.
struct PreferenceState : engine::Singleton<PreferenceState> {
    std::optional<Json> preferences;
    // Changed since the file was last written; the timer's flush writes it.
    bool dirty = false;
    // The last write of the file failed: what is stored since lives in memory only.
    bool writeFailed = false;
    // The file has been written (or tried) since the store was loaded. Until then a value is
    // written at once, so the first one already tells whether values reach the file.
    bool writeTried = false;
    // A damaged file was moved aside at this start and the user has not been told yet.
    bool damagedUntold = false;
    std::unique_ptr<engine::Timer> flushTimer;

    PreferenceState() = default;
    PreferenceState(const PreferenceState&) = delete;
    PreferenceState& operator=(const PreferenceState&) = delete;
    // The window is going (or the application ends): what waits is written now.
    ~PreferenceState() { flush(); }

    bool flush() {
        if (!dirty || !preferences) return !writeFailed;
        dirty = false;
        writeTried = true;
        writeFailed = !persist(*preferences);
        return !writeFailed;
    }

    void scheduleFlush() {
        dirty = true;
        if (!flushTimer) {
            flushTimer = std::make_unique<engine::Timer>();
            flushTimer->setSingleShot(true);
            flushTimer->setInterval(kFlushDelay);
            QObject::connect(flushTimer.get(), &QTimer::timeout, [this] { flush(); });
        }
        if (!flushTimer->isActive()) flushTimer->start();
    }
};

std::optional<Json> parseStore(const std::vector<std::uint8_t>& bytes) {
    Json value = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (!value.is_object()) return std::nullopt;
    return value;
}

// Keeps a damaged file for inspection instead of deleting the user's data.
void moveAside(const std::string& path) {
    const QString from = QString::fromStdString(path);
    const QString stamp = QDateTime::currentDateTime().toString("yyyyMMdd_HHmmss");
    QString to = from + ".corrupt-" + stamp;
    for (int n = 1; QFile::exists(to); ++n)
        to = from + ".corrupt-" + stamp + "-" + QString::number(n);
    if (QFile::rename(from, to)) {
        qCWarning(lcPrefs, "preferences: %s was damaged; kept as %s, starting empty", path.c_str(),
                  qPrintable(to));
        PreferenceState::GetInstance().damagedUntold = true;
    } else {
        qCWarning(lcPrefs, "preferences: %s is damaged and cannot be moved aside", path.c_str());
    }
}

const Json* lookup(const std::string& key) {
    const auto& prefs = PreferenceState::GetInstance().preferences;
    if (!prefs) {
        qCWarning(lcPrefs, "preferences: \"%s\" read before the store was loaded", key.c_str());
        return nullptr;
    }
    const auto it = prefs->find(key);
    return it == prefs->end() ? nullptr : &*it;
}

template <class T, class Check>
T typedRead(const std::string& key, T fallback, Check isType, const char* typeName) {
    const Json* v = lookup(key);
    if (!v) return fallback;
    if (!isType(*v)) {
        qCWarning(lcPrefs, "preferences: \"%s\" holds %s, not %s; the default is used", key.c_str(),
                  v->type_name(), typeName);
        return fallback;
    }
    return v->get<T>();
}

bool isStringList(const Json& v) {
    return v.is_array() &&
           std::all_of(v.begin(), v.end(), [](const Json& e) { return e.is_string(); });
}

// The whole store, written to a temporary file that then takes the place of the old one.
bool persist(const Json& prefs) {
    const std::optional<std::string> path = GlobalFiles::resolveDataPath(kStoreFile);
    if (!path) {
        qCWarning(lcPrefs, "preferences: no writable folder for %s", kStoreFile);
        return false;
    }
    const std::string text = prefs.dump();
    return GlobalFiles::writeFileAtomically(
        *path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// Writes into this window's store; the file follows after a short delay. False when the value
// will not reach the file: the store is not loaded, or its last write failed.
bool store(const std::string& key, Json value) {
    PreferenceState& s = PreferenceState::GetInstance();
    if (!s.preferences) {
        qCWarning(lcPrefs, "preferences: \"%s\" written before the store was loaded", key.c_str());
        return false;
    }
    (*s.preferences)[key] = std::move(value);
    if (!s.writeTried) {
        s.dirty = true;
        return s.flush();
    }
    s.scheduleFlush();
    return !s.writeFailed;
}

// The window message {"op", ...mapData} to the main window; nothing before the window has
// its identity.
void emitToMainWindow(const std::string& op, const Json& mapData) {
    MultiWindow* running = MultiWindow::current();
    if (!running) {
        qCWarning(lcPrefs, "preferences: no window identity yet; \"%s\" was not sent", op.c_str());
        return;
    }
    Json message = Json::object();
    message["op"] = op;
    for (const auto& [k, v] : mapData.items())
        message[k] = v;
    running->emit(message.dump());
}

// The store is a JSON file, which holds UTF-8 text only.
bool isStorable(const Json& value) {
    if (value.is_string()) return Utils::IsUtf8(value.get_ref<const std::string&>());
    if (value.is_object())
        return std::all_of(value.items().begin(), value.items().end(), [](const auto& item) {
            return Utils::IsUtf8(item.key()) && isStorable(item.value());
        });
    if (value.is_array()) return std::all_of(value.begin(), value.end(), isStorable);
    return true;
}

// The main window writes; any other window forwards the write and leaves its own copy alone.
bool writeOrForward(const std::string& key, const char* type, Json data) {
    if (!Utils::IsUtf8(key) || !isStorable(data)) {
        // The key itself is not printable text: its length tells the writes apart.
        qCWarning(lcPrefs, "preferences: a %s under a %zu-byte key is not UTF-8 text; not stored",
                  type, key.size());
        return false;
    }
    if (MultiWindow::IsMainWindow()) return store(key, std::move(data));
    Json mapData = Json::object();
    mapData["key"] = key;
    mapData["type"] = type;
    mapData["data"] = std::move(data);
    emitToMainWindow("setDefault", mapData);
    return true;
}

// A window opened in this process reads the file: the writes other windows still hold back
// go to it first, or the new window would start from settings a moment old.
void flushOtherWindows() {
    engine::Application* app = engine::Application::instance();
    if (!app) return;
    engine::Engine* self = engine::Engine::current();
    for (engine::Engine* other : app->engines()) {
        if (other == self) continue;
        if (PreferenceState* state = other->findSingleton<PreferenceState>()) {
            engine::Engine::Scope scope(other);
            state->flush();
        }
    }
}

}  // namespace

void GlobalFiles::deleteErrorConfig() {
    const TargetPlatform& platform = TargetPlatform::GetInstance();
    if (!platform.isWindows() && !platform.isLinux()) return;
    if (!GlobalFiles::IsFileExist(kStoreFile)) return;
    const auto bytes = GlobalFiles::GetFileData(kStoreFile);
    if (bytes && parseStore(*bytes)) return;
    if (const auto path = GlobalFiles::resolveDataPath(kStoreFile)) moveAside(*path);
}

void UserDefault::tellDamagedFile() {
    bool& untold = PreferenceState::GetInstance().damagedUntold;
    if (!untold) return;
    untold = false;
    GlobalDialogs::ShowWarning(S().settingsUnreadable().toStdString());
}

bool UserDefault::isLoaded() {
    return PreferenceState::GetInstance().preferences.has_value();
}

void UserDefault::Init() {
    auto& prefs = PreferenceState::GetInstance().preferences;
    if (prefs) return;
    flushOtherWindows();
    GlobalFiles::deleteErrorConfig();
    Json loaded = Json::object();
    if (GlobalFiles::IsFileExist(kStoreFile)) {
        const auto bytes = GlobalFiles::GetFileData(kStoreFile);
        if (auto parsed = bytes ? parseStore(*bytes) : std::nullopt) {
            loaded = std::move(*parsed);
        } else if (const auto path = GlobalFiles::resolveDataPath(kStoreFile)) {
            moveAside(*path);
        }
    }
    prefs = std::move(loaded);
}

bool UserDefault::GetBoolForKey(const std::string& key, bool bDefault) {
    return typedRead<bool>(
        key, bDefault, [](const Json& v) { return v.is_boolean(); }, "a boolean");
}

std::int64_t UserDefault::GetIntForKey(const std::string& key, std::int64_t iDefault) {
    return typedRead<std::int64_t>(
        key, iDefault, [](const Json& v) { return v.is_number_integer(); }, "an integer");
}

double UserDefault::GetDoubleForKey(const std::string& key, double fDefault) {
    return typedRead<double>(
        key, fDefault, [](const Json& v) { return v.is_number(); }, "a number");
}

std::string UserDefault::GetStringForKey(const std::string& key, const std::string& strDefault) {
    return typedRead<std::string>(
        key, strDefault, [](const Json& v) { return v.is_string(); }, "a text");
}

std::vector<std::string> UserDefault::GetStringListForKey(const std::string& key) {
    return typedRead<std::vector<std::string>>(key, {}, isStringList, "a list of texts");
}

std::optional<std::string> UserDefault::GetStringListForKey2Tag(const std::string& key, int index) {
    const Json* v = lookup(key);
    if (!v || !isStringList(*v)) return std::nullopt;
    if (index < 0 || static_cast<std::size_t>(index) >= v->size()) return std::nullopt;
    return (*v)[static_cast<std::size_t>(index)].get<std::string>();
}

bool UserDefault::SetBoolForKey(const std::string& key, bool value) {
    return writeOrForward(key, "bool", value);
}

bool UserDefault::SetIntForKey(const std::string& key, std::int64_t value) {
    return writeOrForward(key, "int", value);
}

bool UserDefault::SetDoubleForKey(const std::string& key, double value) {
    return writeOrForward(key, "double", value);
}

bool UserDefault::SetStringForKey(const std::string& key, const std::string& value) {
    return writeOrForward(key, "string", value);
}

bool UserDefault::SetStringListForKey(const std::string& key,
                                      const std::vector<std::string>& value) {
    return writeOrForward(key, "list", value);
}

bool UserDefault::flush() {
    return PreferenceState::GetInstance().flush();
}

void UserDefault::removeKey(const std::string& key) {
    auto& prefs = PreferenceState::GetInstance().preferences;
    if (!prefs) return;
    const auto it = prefs->find(key);
    if (it == prefs->end()) return;
    prefs->erase(it);
    // Only the main window's copy reaches the file, so windows never write it at once.
    if (MultiWindow::IsMainWindow()) PreferenceState::GetInstance().scheduleFlush();
}

void UserDefault::applyForwardedWrite(const nlohmann::ordered_json& message) {
    if (!message.is_object() || message.value("op", Json()) != "setDefault") return;
    const Json key = message.value("key", Json());
    const Json type = message.value("type", Json());
    const Json data = message.value("data", Json());
    if (!key.is_string() || !type.is_string()) {
        qCWarning(lcPrefs, "preferences: a forwarded write without key or type was ignored");
        return;
    }
    const std::string t = type.get<std::string>();
    const bool fits = (t == "bool" && data.is_boolean()) ||
                      (t == "int" && data.is_number_integer()) ||
                      (t == "double" && data.is_number()) || (t == "string" && data.is_string()) ||
                      (t == "list" && isStringList(data));
    if (t != "bool" && t != "int" && t != "double" && t != "string" && t != "list") return;
    if (!fits) {
        qCWarning(lcPrefs, "preferences: forwarded \"%s\" of type %s holds %s; ignored",
                  key.get<std::string>().c_str(), t.c_str(), data.type_name());
        return;
    }
    // Stored as the setter of that type stores it: a forwarded double stays a real.
    store(key.get<std::string>(), t == "double" ? Json(data.get<double>()) : data);
}

}  // namespace quillon
