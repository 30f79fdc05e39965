#pragma once

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace quillon::testing {

// A private X server (Xvfb) for one test, named in DISPLAY while it lives. Tests of the X11
// paths skip themselves on machines without Xvfb or the tools they drive it with.
class VirtualDisplay {
  public:
    VirtualDisplay() = default;
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    ~VirtualDisplay() {
        qunsetenv("DISPLAY");
        if (server_.state() == QProcess::NotRunning) return;
        server_.terminate();
        if (!server_.waitForFinished(5000)) server_.kill();
        server_.waitForFinished(1000);
    }

    static bool installed(const QStringList& programs) {
        for (const QString& p : programs)
            if (QStandardPaths::findExecutable(p).isEmpty()) return false;
        return true;
    }

    // Starts the server on a free display number; false when it does not come up.
    bool start() {
        server_.start("Xvfb", {"-displayfd", "1", "-screen", "0", "640x480x24", "-nolisten", "tcp",
                               "-noreset"});
        if (!server_.waitForStarted(5000)) return false;
        QElapsedTimer timer;
        timer.start();
        while (!server_.canReadLine() && timer.elapsed() < 10000)
            server_.waitForReadyRead(200);
        const QByteArray number = server_.readLine().trimmed();
        if (number.isEmpty()) return false;
        name_ = ":" + QString::fromLatin1(number);
        qputenv("DISPLAY", name_.toLatin1());
        return true;
    }

    // Types a key combination ("ctrl+F5") on the server, as a user would.
    bool press(const QString& combination) const {
        return QProcess::execute("xdotool", {"key", combination}) == 0;
    }

    const QString& name() const { return name_; }

  private:
    QProcess server_;
    QString name_;
};

}  // namespace quillon::testing
