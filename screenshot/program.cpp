#include "screenshot/program.h"

#include <QByteArray>
#include <QClipboard>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>

#include "screenshot/arguments.h"
#include "screenshot/engine_window.h"
#include "screenshot/single_instance.h"
#include "screenshot/taskbar.h"

namespace quillon::screenshot {
namespace {

// How long a second start waits for the running copy to take its arguments.
constexpr std::chrono::milliseconds kForwardPatience{8000};
// How long a copied picture stays on offer when no other program takes the clipboard over.
constexpr std::chrono::milliseconds kClipboardHold{10000};

void writeLogLine(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtDebugMsg) return;
    const QByteArray line = "screenshot: " + message.toUtf8() + "\n";
    std::fwrite(line.constData(), 1, std::size_t(line.size()), stderr);
    std::fflush(stderr);
    if (type == QtFatalMsg) std::_Exit(int(ExitCode::Failed));
}

ExitCode forwardToRunningCopy(const QString& serverName, const std::vector<std::string>& args) {
    switch (forwardArguments(serverName, args, kForwardPatience)) {
        case ForwardResult::Taken:
            qInfo("another copy runs; it took the arguments");
            return ExitCode::Done;
        case ForwardResult::Refused:
            qWarning("another copy runs and refused the arguments");
            return ExitCode::NotForwarded;
        case ForwardResult::NoAnswer:
            break;
    }
    qWarning("another copy runs but did not answer; the arguments were not handed over");
    return ExitCode::NotForwarded;
}

}  // namespace

ShotApplication::ShotApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // The window is a tool window; only its own close ends the program.
    setQuitOnLastWindowClosed(false);
}

bool ShotApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        qCritical("error in the event loop: %s", error.what());
    } catch (...) {
        qCritical("error in the event loop");
    }
    exit(int(ExitCode::Failed));
    return false;
}

void installLogHandler() {
    qInstallMessageHandler(&writeLogLine);
}

ExitCode exitCodeAfterLoop(int loopResult, CaptureOutcome outcome) {
    if (loopResult != 0) return ExitCode::Failed;
    return outcome == CaptureOutcome::NoScreenGrab ? ExitCode::NoScreenGrab : ExitCode::Done;
}

void holdCopiedPicture(QApplication& app, std::chrono::milliseconds patience) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard->ownsClipboard()) return;
    qInfo("the copied picture stays on offer until another program takes the clipboard");
    QTimer::singleShot(patience, &app, [] { QCoreApplication::quit(); });
    QObject::connect(clipboard, &QClipboard::changed, &app, [clipboard](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard && !clipboard->ownsClipboard()) {
            qInfo("another program took the clipboard");
            QCoreApplication::quit();
        }
    });
    app.exec();
}

int runScreenshot(int argc, char** argv) {
    installLogHandler();
    const std::vector<std::string> arguments = commandLineArgumentsUtf8(argc, argv);
    std::optional<InstanceLock> lock(std::in_place, instanceFolder());
    if (!lock->acquire()) {
        QCoreApplication core(argc, argv);
        return int(forwardToRunningCopy(lock->serverName(), arguments));
    }
    ShotApplication app(argc, argv);
    ExitCode code = ExitCode::Done;
    {
        ArgumentServer server;
        server.listen(lock->serverName());
        EngineWindow window(EngineProject{arguments});
        if (!window.open(QStringLiteral("screenshot"), QPoint(0, 0), QSize(2, 2)))
            return int(ExitCode::Failed);
        window.quitWhenClosed(true);
        server.setTaker(&window);
        removeFromTaskbar(window.handle());
        window.showTopMost();
        const int loopResult = app.exec();
        server.setTaker(nullptr);
        code = exitCodeAfterLoop(loopResult, window.outcome());
    }
    // The next start is the running copy while this one only keeps the picture on offer.
    lock.reset();
    if (code == ExitCode::Done) holdCopiedPicture(app, kClipboardHold);
    return int(code);
}

}  // namespace quillon::screenshot
