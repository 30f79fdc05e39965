#include "app/PCData/log_utils.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QPointer>
#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <optional>

#include <fmt/format.h>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include "app/NetModule/events/notify_center.h"
#include "app/PCData/global_files.h"
#include "app/PCData/global_startup.h"
#include "engine/core/application.h"
#include "engine/core/bound.h"
#include "engine/core/engine.h"
#include "engine/core/singleton.h"

namespace quillon {
namespace {

constexpr std::chrono::milliseconds kFlushInterval{5000};
// While no file takes the lines (before Init, or after it failed), the oldest are dropped
// beyond this size, so a window without a log cannot grow without bound.
constexpr std::size_t kPendingCap = 8u << 20;

void appendToFile(const QString& path, const std::string& text) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        qWarning("log: cannot append to %s: %s", qPrintable(path), qPrintable(file.errorString()));
        return;
    }
    if (file.write(text.data(), static_cast<qint64>(text.size())) !=
        static_cast<qint64>(text.size()))
        qWarning("log: append to %s failed: %s", qPrintable(path), qPrintable(file.errorString()));
}

// What an abort finds of each window's log. SIGABRT can come before the next flush, and its
// handler may only make system calls: so each window publishes where its waiting lines are,
// clearing the pointer while it changes them. The signal's C hook can only hold plain data.
struct AbortSlot {
    std::atomic<bool> used{false};
    std::atomic<const char*> pending{nullptr};
    std::atomic<std::size_t> size{0};
    pthread_t thread{};
    char path[PATH_MAX] = {};
};
constexpr std::size_t kAbortSlots = 32;
AbortSlot g_abortSlots[kAbortSlots];
struct sigaction g_previousAbort {};
std::atomic<bool> g_abortInstalled{false};

void writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written <= 0) return;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

void onAbort(int signal) {
    static constexpr char kMarker[] = "AppErr >>>> abort (SIGABRT): the process ends here\n";
    for (AbortSlot& slot : g_abortSlots) {
        if (!slot.used.load() || !slot.path[0]) continue;
        // Another thread's window may be changing its lines right now: only the marker then.
        const bool own = pthread_equal(slot.thread, pthread_self()) != 0;
        const char* pending = own ? slot.pending.load() : nullptr;
        const int fd = ::open(slot.path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) continue;
        if (pending) writeAll(fd, pending, slot.size.load());
        writeAll(fd, kMarker, sizeof kMarker - 1);
        ::close(fd);
    }
    if (g_previousAbort.sa_handler != SIG_DFL && g_previousAbort.sa_handler != SIG_IGN &&
        !(g_previousAbort.sa_flags & SA_SIGINFO))
        g_previousAbort.sa_handler(signal);
    // Returning lets abort() go on to end the process.
}

void installAbortHandler() {
    if (g_abortInstalled.exchange(true)) return;
    struct sigaction action {};
    action.sa_handler = &onAbort;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGABRT, &action, &g_previousAbort);
}

AbortSlot* takeAbortSlot(const QString& path) {
    const QByteArray bytes = QFile::encodeName(path);
    if (bytes.size() >= PATH_MAX) return nullptr;
    for (AbortSlot& slot : g_abortSlots) {
        bool expected = false;
        if (!slot.used.compare_exchange_strong(expected, true)) continue;
        slot.pending = nullptr;
        slot.thread = pthread_self();
        std::memcpy(slot.path, bytes.constData(), static_cast<std::size_t>(bytes.size()) + 1);
        return &slot;
    }
    qWarning("log: too many windows for the abort handler; this one's lines may be lost");
    return nullptr;
}

// The statics of LogUtils, one set per window.
struct LogState : engine::Singleton<LogState> {
    std::string strWrite;
    std::optional<QString> _logFile;
    QPointer<engine::Timer> timer;
    std::function<QDateTime()> clock;
    std::chrono::milliseconds interval = kFlushInterval;

    AbortSlot* abortSlot = nullptr;

    LogState() = default;
    LogState(const LogState&) = delete;
    LogState& operator=(const LogState&) = delete;
    // The window is going: what waits is written now instead of being lost.
    ~LogState() {
        flush();
        if (abortSlot) {
            abortSlot->path[0] = '\0';
            abortSlot->used = false;
        }
    }

    QDateTime now() const { return clock ? clock() : QDateTime::currentDateTime(); }

    // Every change of the waiting lines goes through here, hidden from the abort handler.
    template <class F>
    void changePending(F&& change) {
        if (abortSlot) abortSlot->pending = nullptr;
        change(strWrite);
        if (abortSlot && !strWrite.empty()) {
            abortSlot->size = strWrite.size();
            abortSlot->pending = strWrite.data();
        }
    }

    void flush() {
        if (strWrite.empty() || !_logFile) return;
        // Taken at once: each line goes to exactly one append.
        std::string text;
        changePending([&](std::string& pending) { text = std::exchange(pending, {}); });
        appendToFile(*_logFile, text);
    }

    void append(const std::string& line) {
        changePending([&](std::string& pending) {
            pending += line;
            if (_logFile || pending.size() <= kPendingCap) return;
            const std::size_t cut = pending.find('\n', pending.size() - kPendingCap / 2);
            pending.erase(0, cut == std::string::npos ? pending.size() : cut + 1);
        });
    }
};

}  // namespace

void LogUtils::Init() {
    LogState& s = LogState::GetInstance();
    if (s._logFile) return;
    const std::string& base = GlobalStartup::getWritablePath();
    if (base.empty()) {
        qWarning("log: no writable directory; lines keep waiting in memory");
        return;
    }
    const std::string folder = base + "/log/";
    if (!GlobalFiles::CreateDirectory(folder)) {
        qWarning("log: cannot create %s; lines keep waiting in memory", folder.c_str());
        return;
    }
    const QString name =
        QStringLiteral("log_") + s.now().toString(QStringLiteral("yyyyMMdd_HHmmss")) + ".txt";
    s._logFile = QString::fromStdString(folder) + name;
    installAbortHandler();
    s.abortSlot = takeAbortSlot(*s._logFile);
    s.changePending([](std::string&) {});
    engine::Engine& owner = engine::Engine::requireCurrent();
    auto* timer = new engine::Timer(&owner, &owner);
    timer->setInterval(static_cast<int>(s.interval.count()));
    QObject::connect(timer, &engine::Timer::timeout, timer, [] { LogUtils::flush(); });
    timer->start();
    s.timer = timer;
}

void LogUtils::e(std::string_view message) {
    _collectLog("E", message);
}

void LogUtils::i(std::string_view message) {
    _collectLog("I", message);
}

void LogUtils::_collectLog(std::string_view level, std::string_view message) {
    if (!engine::Engine::current()) {
        // Outside every window there is no log to keep the line.
        qWarning("log outside any window: [%.*s] %.*s", static_cast<int>(level.size()),
                 level.data(), static_cast<int>(message.size()), message.data());
        return;
    }
    LogState& s = LogState::GetInstance();
    std::string line = s.now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
    line += " [";
    line += level;
    line += "] ";
    line += message;
    line += '\n';
    s.append(line);
    post(topics::kShowLog, line);
}

void LogUtils::exportLog(const std::string& destination) {
    LogState& s = LogState::GetInstance();
    if (!s._logFile) return;
    const QString target = QString::fromStdString(destination);
    // The user chose the name in a save dialog, which already asked about overwriting.
    if (QFile::exists(target)) QFile::remove(target);
    if (!QFile::copy(*s._logFile, target))
        qWarning("log: export to %s failed", destination.c_str());
}

void LogUtils::flush() {
    if (!engine::Engine::current()) return;
    LogState::GetInstance().flush();
}

void LogUtils::flushAllWindows() {
    auto* app = engine::Application::instance();
    if (!app) return;
    for (engine::Engine* engine : app->engines())
        if (LogState* s = engine->findSingleton<LogState>()) s->flush();
}

std::string LogUtils::logFilePath() {
    const LogState& s = LogState::GetInstance();
    return s._logFile ? s._logFile->toStdString() : std::string();
}

void LogUtils::setClockForTesting(std::function<QDateTime()> clock) {
    LogState::GetInstance().clock = std::move(clock);
}

void LogUtils::setFlushIntervalForTesting(std::chrono::milliseconds interval) {
    LogState& s = LogState::GetInstance();
    s.interval = interval;
    if (s.timer) s.timer->setInterval(static_cast<int>(interval.count()));
}

template <class T>
requires std::is_arithmetic_v<T>
void LogUtils::e(T message) {
    e(std::string_view(fmt::to_string(message)));
}

template <class T>
requires std::is_arithmetic_v<T>
void LogUtils::i(T message) {
    i(std::string_view(fmt::to_string(message)));
}

#define QUILLON_LOG_NUMBER(T)        \
    template void LogUtils::e<T>(T); \
    template void LogUtils::i<T>(T);
QUILLON_LOG_NUMBER(bool)
QUILLON_LOG_NUMBER(char)
QUILLON_LOG_NUMBER(signed char)
QUILLON_LOG_NUMBER(unsigned char)
QUILLON_LOG_NUMBER(short)
QUILLON_LOG_NUMBER(unsigned short)
QUILLON_LOG_NUMBER(int)
QUILLON_LOG_NUMBER(unsigned int)
QUILLON_LOG_NUMBER(long)
QUILLON_LOG_NUMBER(unsigned long)
QUILLON_LOG_NUMBER(long long)
QUILLON_LOG_NUMBER(unsigned long long)
QUILLON_LOG_NUMBER(float)
QUILLON_LOG_NUMBER(double)
QUILLON_LOG_NUMBER(long double)
#undef QUILLON_LOG_NUMBER

}  // namespace quillon
