#include "app/PCData/err_mgr.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <QCoreApplication>
#include <QThread>
#include <QtGlobal>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "app/PCData/log_utils.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/ports.h"
#include "engine/core/singleton.h"

namespace quillon {
namespace {

// The per-window part: whether the stack may still go to the dialog over the home page.
struct ErrState : engine::Singleton<ErrState> {
    bool ending = false;
};

// The C hooks of the runtime and the toolkit can only hold plain pointers: the handlers that
// were there before ours, kept for chaining.
std::atomic<QtMessageHandler> g_previousMessageHandler{nullptr};
std::atomic<std::terminate_handler> g_previousTerminate{nullptr};
std::atomic<bool> g_installed{false};
std::atomic<bool> g_messageHandlerInstalled{false};
// A crash while reporting a crash goes straight on to the previous handler.
std::atomic<bool> g_reporting{false};

bool onUiThread() {
    auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// The window whose log takes a crash report: the current one, else the first open one.
engine::Engine* reportingEngine() {
    if (auto* current = engine::Engine::current()) return current;
    auto* app = engine::Application::instance();
    if (!app || app->engines().empty()) return nullptr;
    return app->engines().front();
}

std::string demangleFrame(const char* symbol) {
    // glibc writes "binary(mangled+0xoff) [0xaddr]".
    std::string frame(symbol);
    const auto open = frame.find('(');
    const auto plus = frame.find('+', open == std::string::npos ? 0 : open);
    if (open == std::string::npos || plus == std::string::npos || plus == open + 1) return frame;
    const std::string mangled = frame.substr(open + 1, plus - open - 1);
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status), &std::free);
    if (status != 0 || !name) return frame;
    return frame.substr(0, open + 1) + name.get() + frame.substr(plus);
}

// The stack line of the zone's handlers: an exception object carries no stack of its own, so
// what is taken there is where it was caught.
constexpr const char* kCatchSiteLabel = "caught at (not where it was thrown):";

void writeZoneEntries(const std::string& error, const std::vector<std::string>* stack,
                      const char* stackLabel) {
    if (!engine::Engine::current()) {
        qCritical("error outside any window: %s", error.c_str());
        return;
    }
    LogUtils::e("AppErr >>>> start");
    LogUtils::e(error);
    LogUtils::e("---------------");
    if (stack) {
        std::string formatted = ErrMgr::formatStack(*stack);
        if (stackLabel) formatted = stackLabel + ("\n" + formatted);
        LogUtils::e(formatted);
        // Held: the dialog may replace the port.
        const std::shared_ptr<StackDialog> dialog =
            ErrState::GetInstance().ending ? nullptr
                                           : engine::PortRegistry::current().share<StackDialog>();
        if (dialog) dialog->showStack(formatted);
    }
    LogUtils::e("AppErr >>>> end");
    LogUtils::flush();
}

void onUncaughtError(std::exception_ptr error) {
    const std::vector<std::string> stack = ErrMgr::currentStack(1);
    const std::string text = ErrMgr::describe(error);
    if (!engine::Engine::current()) {
        qCritical("uncaught error outside any window: %s", text.c_str());
        return;
    }
    writeZoneEntries(text, &stack, kCatchSiteLabel);
}

bool isApplicationCategory(const char* category) {
    return category && std::string_view(category).starts_with("quillon.");
}

// Warnings of the application's own categories (a damaged preference file, a configuration that
// does not parse) belong in the window's log, where the user and support find them.
void logApplicationWarning(const QMessageLogContext& context, const QString& message) {
    // A line the log itself warns about while taking one must not come round again.
    static thread_local bool logging = false;
    if (logging || !onUiThread()) return;
    engine::Engine* engine = reportingEngine();
    if (!engine) return;
    logging = true;
    engine::Engine::Scope scope(*engine);
    LogUtils::e(std::string(context.category) + ": " + message.toStdString());
    logging = false;
}

void onMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if ((type == QtWarningMsg || type == QtCriticalMsg) && isApplicationCategory(context.category))
        logApplicationWarning(context, message);
    // Only the UI thread may touch a window's log; a fatal message elsewhere still reaches the
    // previous handler, which prints it.
    if (type == QtFatalMsg && onUiThread() && !g_reporting.exchange(true)) {
        if (engine::Engine* engine = reportingEngine()) {
            engine::Engine::Scope scope(*engine);
            ErrMgr::CatchErr({message.toStdString(), ErrMgr::currentStack(1)});
            LogUtils::flushAllWindows();
        }
    }
    if (QtMessageHandler previous = g_previousMessageHandler.load()) {
        previous(type, context, message);
    }
}

[[noreturn]] void onTerminate() {
    if (onUiThread() && !g_reporting.exchange(true)) {
        if (engine::Engine* engine = reportingEngine()) {
            engine::Engine::Scope scope(*engine);
            const std::exception_ptr error = std::current_exception();
            const std::string text =
                "terminate: " + (error ? ErrMgr::describe(error) : std::string("no active error"));
            const std::vector<std::string> stack = ErrMgr::currentStack(1);
            // No dialog: the process ends right after.
            ErrState::GetInstance().ending = true;
            ErrMgr::zoneError(text, &stack);
            LogUtils::flushAllWindows();
        }
    }
    if (std::terminate_handler previous = g_previousTerminate.load()) previous();
    std::abort();
}

}  // namespace

void ErrMgr::installMessageHandler() {
    if (g_messageHandlerInstalled.exchange(true)) return;
    g_previousMessageHandler = qInstallMessageHandler(&onMessage);
}

void ErrMgr::install() {
    if (g_installed.exchange(true)) return;
    if (auto* app = engine::Application::instance()) app->setUncaughtErrorHandler(&onUncaughtError);
    installMessageHandler();
    g_previousTerminate = std::set_terminate(&onTerminate);
}

void ErrMgr::zonedRun(const std::function<void()>& body) {
    install();
    try {
        body();
    } catch (...) {
        onUncaughtError(std::current_exception());
    }
}

void ErrMgr::CatchErr(const ErrorDetails& details) {
    if (!engine::Engine::current()) {
        qCritical("toolkit error outside any window: %s", details.exception.c_str());
        return;
    }
    std::string text = "TovelErr >>>> start \r\n " + details.exception + " ";
    if (details.stack) text += "\r\n " + formatStack(*details.stack);
    text += "\r\n TovelErr >>>> end";
    LogUtils::e(text);
    LogUtils::flush();
}

void ErrMgr::zoneError(const std::string& error, const std::vector<std::string>* stack) {
    writeZoneEntries(error, stack, nullptr);
}

std::vector<std::string> ErrMgr::currentStack(int skip) {
    constexpr int kMaxFrames = 64;
    void* addresses[kMaxFrames];
    const int count = ::backtrace(addresses, kMaxFrames);
    std::unique_ptr<char*, decltype(&std::free)> symbols(::backtrace_symbols(addresses, count),
                                                         &std::free);
    std::vector<std::string> frames;
    if (!symbols) return frames;
    // Frame 0 is this function.
    for (int i = 1 + std::max(skip, 0); i < count; ++i)
        frames.push_back(demangleFrame(symbols.get()[i]));
    return frames;
}

std::string ErrMgr::formatStack(const std::vector<std::string>& frames) {
    std::string text;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (i > 0) text += '\n';
        text += "#" + std::to_string(i) + "  " + frames[i];
    }
    return text;
}

std::string ErrMgr::describe(const std::exception_ptr& error) {
    if (!error) return "unknown error";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (const std::string& s) {
        return s;
    } catch (const char* s) {
        return s ? s : "unknown error";
    } catch (...) {
        return "an error of an unknown kind";
    }
}

}  // namespace quillon
