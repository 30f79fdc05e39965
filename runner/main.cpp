// The desktop host: the application object, the main engine window and the engine plug-ins.

#include <QDir>
#include <QStandardPaths>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/root/main_pc.h"
#include "engine/core/application.h"
#include "engine/core/bound.h"
#include "engine/core/engine_window.h"
#include "engine/platform/stand_ins.h"
#include "runner/command_line.h"
#include "runner/plugin_loader.h"
#include "runner/single_instance.h"

namespace {

using quillon::engine::Application;
using quillon::engine::Engine;

// Without a display the demo run saves what the main window shows and stops.
void scheduleScreenshot(Engine& engine, const QString& path) {
    quillon::engine::singleShot(800, &engine, [&engine, path] {
        const bool saved = engine.window().grab().save(path);
        qInfo("runner: %s %s", saved ? "screenshot saved to" : "could not save screenshot to",
              qPrintable(path));
        QCoreApplication::exit(saved ? 0 : 1);
    });
}

// glibc gives a thread that finds the arenas in use one of its own, up to eight a core, and each
// arena keeps what its threads freed: on a machine of many cores the windows' threads held a
// hundred megabytes that way. One arena: malloc_trim gives back the free end of the main arena
// only, and a second one kept the history workers' freed bars, up to 30 MB. Small blocks come
// from each thread's own cache all the same, so the threads seldom meet on the arena's lock.
// Set before any thread starts; MALLOC_ARENA_MAX in the environment still decides where it is
// given.
void limitMallocArenas() {
#if defined(__GLIBC__)
    constexpr int kArenas = 1;
    if (!std::getenv("MALLOC_ARENA_MAX")) mallopt(M_ARENA_MAX, kArenas);
#endif
}

}  // namespace

int main(int argc, char** argv) {
    limitMallocArenas();
    std::vector<std::string> arguments(argv + 1, argv + argc);
    // Declared first so the libraries stay loaded until every engine, and with it every
    // plug-in object, has ended with the application object.
    quillon::runner::PluginLoader plugins;
    Application app(argc, argv);
    QCoreApplication::setApplicationName("Quillon");
    app.setStandIns(&quillon::engine::registerStandIns);

    plugins.load(QCoreApplication::applicationDirPath().toStdString(),
                 {{"libtermprobe_plugin.so", "TermprobePluginRegisterWithRegistrar"},
                  {"libstarmark_plugin.so", "StarmarkPluginRegisterWithRegistrar"}});

    app.setEngineStart([&plugins](Engine& engine) {
        for (auto registration : plugins.registrations())
            engine.registerPlugin(registration);
        quillon::appMain(engine.arguments());
        engine.window().show();
    });

    const auto start = quillon::runner::startWindowFrom(arguments);
    // A main process beside a running main window ends at once: the running one polls the
    // mini-quote request file and comes forward itself. A restart ("-force") waits for its
    // predecessor to close.
    quillon::runner::MainInstanceLock mainLock(
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    if (start.key == "main") {
        const bool force =
            std::find(arguments.begin(), arguments.end(), "-force") != arguments.end();
        if (!mainLock.acquire(std::chrono::milliseconds(force ? 10000 : 0))) {
            qInfo("runner: a main window runs already; it takes the request");
            return 0;
        }
    }
    Engine& first = app.createEngine(
        {.key = start.key, .index = start.index, .arguments = arguments, .title = "Quillon"});

    if (const QString shot = qEnvironmentVariable("QUILLON_SCREENSHOT"); !shot.isEmpty())
        scheduleScreenshot(first, shot);
    return app.exec();
}
