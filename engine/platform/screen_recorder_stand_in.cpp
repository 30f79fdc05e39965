#include "engine/platform/screen_recorder_stand_in.h"

#include <QDebug>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "engine/channels/method_channel.h"
#include "engine/core/application.h"
#include "engine/core/bound.h"
#include "engine/core/engine.h"

#ifdef QUILLON_HAVE_X11
// After every Qt header: Xlib's macros clash with Qt names.
#include <X11/Xlib.h>
#endif

namespace quillon::engine {

namespace {

constexpr const char* kChannel = "screen_recorder";
// ffmpeg's diagnostics kept for the log when it fails.
constexpr qsizetype kKeptDiagnostics = 4096;

struct Recording {
    QPointer<QProcess> process;
    // Stop calls waiting for ffmpeg to end, with the engine each answer goes to.
    std::vector<std::pair<Engine*, std::unique_ptr<MethodReply>>> waiting;

    // Answers the waiting stops, or only those of `engine`.
    void answer(const Engine* engine = nullptr) {
        auto pending = std::move(waiting);
        waiting.clear();
        for (auto& [asker, reply] : pending) {
            if (engine && asker != engine)
                waiting.emplace_back(asker, std::move(reply));
            else
                reply->success();
        }
    }
};

Recording& recording() {
    return Application::instance()->service<Recording>();
}

// The X screen's size in pixels; absent without a display.
std::optional<QSize> displaySize(const QString& display) {
#ifdef QUILLON_HAVE_X11
    Display* x = XOpenDisplay(display.toLocal8Bit().constData());
    if (!x) return std::nullopt;
    const int screen = DefaultScreen(x);
    const QSize size(DisplayWidth(x, screen), DisplayHeight(x, screen));
    XCloseDisplay(x);
    return size;
#else
    Q_UNUSED(display);
    return std::nullopt;
#endif
}

void keepDiagnostics(QProcess& process) {
    const QByteArray kept =
        process.property("diagnostics").toByteArray() + process.readAllStandardError();
    process.setProperty("diagnostics", kept.right(kKeptDiagnostics));
}

// A loaded machine can keep ffmpeg busy for seconds while it writes the index; past these it
// gets a termination signal, then a kill.
constexpr int kQuitWaitMs = 15000;
constexpr int kTerminateWaitMs = 5000;

// Asks ffmpeg to write the end of the file: "q" on its input.
void askToQuit(QProcess& process) {
    process.write("q\n");
    process.closeWriteChannel();
}

// The last window is going: nothing would be left to finish the file, so it waits a bounded
// time; no other window is held by it.
void finishNow(QProcess* process) {
    if (!process || process->state() == QProcess::NotRunning) return;
    askToQuit(*process);
    if (process->waitForFinished(kQuitWaitMs)) return;
    process->terminate();
    if (process->waitForFinished(kTerminateWaitMs)) return;
    process->kill();
    process->waitForFinished(1000);
}

// Asks ffmpeg to finish the file; the UI thread goes on meanwhile. Timers on the process escalate
// to terminate and kill, and end with it.
void askToFinish(QProcess& process) {
    // A second stop while the first waits only waits too.
    if (process.property("stopping").toBool()) return;
    process.setProperty("stopping", true);
    askToQuit(process);
    QProcess* p = &process;
    singleShot(kQuitWaitMs, p, [p] {
        qWarning("screen recorder: ffmpeg did not stop on request, terminating it");
        p->terminate();
        singleShot(kTerminateWaitMs, p, [p] { p->kill(); });
    });
}

// Answers once ffmpeg has ended.
void finishThenAnswer(Engine& engine, QProcess* process, std::unique_ptr<MethodReply> reply) {
    if (!process || process->state() == QProcess::NotRunning) return reply->success();
    recording().waiting.emplace_back(&engine, std::move(reply));
    askToFinish(*process);
}

// Lives as long as its engine's singletons: when the window goes while recording, its answers
// are given while the engine is whole, and ffmpeg finishes the file under the application, so
// the other windows go on meanwhile.
struct RecorderWindow {
    Engine* engine = &Engine::requireCurrent();

    ~RecorderWindow() {
        Recording& state = recording();
        state.answer(engine);
        QProcess* process = state.process;
        if (!process || process->state() == QProcess::NotRunning) return;
        const auto engines = Application::instance()->engines();
        const bool last = std::all_of(engines.begin(), engines.end(), [this](const Engine* e) {
            return e == engine || e->isClosing();
        });
        if (last) {
            finishNow(process);
            return;
        }
        if (process->parent() == engine) process->setParent(Application::instance());
        askToFinish(*process);
    }
};

void start(Engine& engine, const EncodableValue& args, std::unique_ptr<MethodReply> reply) {
    auto* path = args.member("path") ? args.member("path")->as<std::string>() : nullptr;
    if (!path || path->empty()) {
        qWarning("screen recorder: start needs a file path");
        return reply->success(false);
    }
    if (recording().process) {
        qWarning("screen recorder: a recording is already running");
        return reply->success(false);
    }
    const QString display = qEnvironmentVariable("DISPLAY");
    const auto size = display.isEmpty() ? std::nullopt : displaySize(display);
    if (!size) {
        qWarning("screen recorder: no X display to record");
        return reply->success(false);
    }
    const QString ffmpeg = QStandardPaths::findExecutable("ffmpeg");
    if (ffmpeg.isEmpty()) {
        qWarning("screen recorder: ffmpeg is not installed");
        return reply->success(false);
    }
    // The encoder wants even sizes. The file is named with "file:" and an absolute path, so
    // ffmpeg takes it neither for an option nor for another protocol.
    const QString videoSize =
        QStringLiteral("%1x%2").arg(size->width() & ~1).arg(size->height() & ~1);
    const QString output = "file:" + QFileInfo(QString::fromStdString(*path)).absoluteFilePath();
    const QStringList arguments{
        "-hide_banner", "-loglevel", "error",       "-nostats", "-y",      "-f",    "x11grab",
        "-framerate",   "25",        "-video_size", videoSize,  "-i",      display, "-c:v",
        "libx264",      "-preset",   "ultrafast",   "-pix_fmt", "yuv420p", output};

    engine.singleton<RecorderWindow>();
    auto* process = new QProcess(&engine);
    process->setStandardOutputFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::readyReadStandardError, process,
                     [process] { keepDiagnostics(*process); });
    QObject::connect(process, &QProcess::finished, process,
                     [process](int code, QProcess::ExitStatus status) {
                         keepDiagnostics(*process);
                         if (status != QProcess::NormalExit || code != 0) {
                             qWarning("screen recorder: ffmpeg ended with %d: %s", code,
                                      process->property("diagnostics").toByteArray().constData());
                         }
                         // The application ends a handed-over ffmpeg as it goes: nothing is
                         // left to answer then.
                         if (Application::instance()) recording().answer();
                         process->deleteLater();
                     });
    auto answer = std::make_shared<std::unique_ptr<MethodReply>>(std::move(reply));
    QObject::connect(process, &QProcess::started, process, [answer] {
        if (*answer) (*answer)->success(true);
        answer->reset();
    });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, answer](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart) return;
                         qWarning("screen recorder: cannot start ffmpeg: %s",
                                  qPrintable(process->errorString()));
                         if (*answer) (*answer)->success(false);
                         answer->reset();
                         process->deleteLater();
                     });
    recording().process = process;
    process->start(ffmpeg, arguments);
}

void stop(Engine& engine, std::unique_ptr<MethodReply> reply) {
    // The recording counts as running until ffmpeg has ended: a start meanwhile is refused.
    finishThenAnswer(engine, recording().process, std::move(reply));
}

}  // namespace

void registerScreenRecorderStandIn(Engine& engine) {
    MethodChannel(engine.platformMessenger(), kChannel)
        .setMethodCallHandler(
            [&engine](const MethodCall& call, std::unique_ptr<MethodReply> reply) {
                if (call.method == "start") {
                    start(engine, call.arguments, std::move(reply));
                } else if (call.method == "stop") {
                    stop(engine, std::move(reply));
                } else {
                    reply->notImplemented();
                }
            });
}

}  // namespace quillon::engine
