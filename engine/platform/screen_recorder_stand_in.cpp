#include "engine/platform/screen_recorder_stand_in.h"

#include <QDebug>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>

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

// The engine is going and nothing would answer later: waits a bounded time, so the file is
// complete before the window ends.
void finishNow(QProcess* process) {
    if (!process || process->state() == QProcess::NotRunning) return;
    askToQuit(*process);
    if (process->waitForFinished(kQuitWaitMs)) return;
    process->terminate();
    if (process->waitForFinished(kTerminateWaitMs)) return;
    process->kill();
    process->waitForFinished(1000);
}

// Answers once ffmpeg has ended; the UI thread goes on meanwhile. Timers on the process escalate
// to terminate and kill, and end with it.
void finishThenAnswer(QProcess* process, std::unique_ptr<MethodReply> reply) {
    if (!process || process->state() == QProcess::NotRunning) return reply->success();
    auto answer = std::make_shared<std::unique_ptr<MethodReply>>(std::move(reply));
    auto send = [answer] {
        if (*answer) (*answer)->success();
        answer->reset();
    };
    QObject::connect(process, &QProcess::finished, process, send);
    // Deleted without a finish (its engine went first): still answered.
    QObject::connect(process, &QObject::destroyed, send);
    // A second stop while the first waits only waits too.
    if (process->property("stopping").toBool()) return;
    process->setProperty("stopping", true);
    askToQuit(*process);
    singleShot(kQuitWaitMs, process, [process] {
        qWarning("screen recorder: ffmpeg did not stop on request, terminating it");
        process->terminate();
        singleShot(kTerminateWaitMs, process, [process] { process->kill(); });
    });
}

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
    // An engine that ends while recording still leaves a complete file.
    QObject::connect(&engine, &QObject::destroyed, process, [process] { finishNow(process); });
    recording().process = process;
    process->start(ffmpeg, arguments);
}

void stop(std::unique_ptr<MethodReply> reply) {
    // The recording counts as running until ffmpeg has ended: a start meanwhile is refused.
    finishThenAnswer(recording().process, std::move(reply));
}

}  // namespace

void registerScreenRecorderStandIn(Engine& engine) {
    MethodChannel(engine.platformMessenger(), kChannel)
        .setMethodCallHandler(
            [&engine](const MethodCall& call, std::unique_ptr<MethodReply> reply) {
                if (call.method == "start") {
                    start(engine, call.arguments, std::move(reply));
                } else if (call.method == "stop") {
                    stop(std::move(reply));
                } else {
                    reply->notImplemented();
                }
            });
}

}  // namespace quillon::engine
