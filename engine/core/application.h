#pragma once

#include <QApplication>
#include <QHash>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/engine.h"

namespace quillon::engine {

// The process: the toolkit's application object, the list of engine windows and the place where
// each event is tied to the engine that owns its receiver.
class Application : public QApplication {
    Q_OBJECT

  public:
    Application(int& argc, char** argv);
    ~Application() override;

    static Application* instance();

    // Runs for every new engine, after the built-in native stand-ins are registered: the host
    // registers its plug-ins and starts the application there.
    using EngineStart = std::function<void(Engine&)>;
    void setEngineStart(EngineStart start) { engineStart_ = std::move(start); }

    // Opens an engine window; it lives until it is closed.
    Engine& createEngine(EngineConfig config);
    Engine* engine(std::string_view key) const;
    std::vector<Engine*> engines() const { return engines_; }

    // Registers the native stand-ins in every new engine, before the engine start.
    void setStandIns(std::function<void(Engine&)> standIns) { standIns_ = std::move(standIns); }

    // Process-wide state of a native stand-in (the native plug-ins are process-wide), created
    // on first use.
    template <class T>
    T& service() {
        auto& slot = services_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }

    // Where exceptions that escape an event handler go (the default logs them).
    void setUncaughtErrorHandler(std::function<void(std::exception_ptr)> handler) {
        uncaughtError_ = std::move(handler);
    }

    // Gives an error nobody caught to the handler (or the log when there is none).
    void reportUncaughtError(std::exception_ptr error);

    // Delivers each event with the engine that owns its receiver current, and with no engine
    // current for receivers outside every engine (so such work cannot borrow whichever engine
    // happens to be current). The loop itself must run with no Scope open: a queued call or a
    // timer delivered from the loop while one is open aborts, naming the receiver.
    bool notify(QObject* receiver, QEvent* event) override;

    // " (while delivering <event> to <class> "<name>")" when an event to an object outside every
    // engine is being delivered, for the message of a call that found no engine; else empty.
    static std::string describeUnownedDelivery();

    // Objects at the top of an engine's trees (the engine, its window, the window's handle).
    void addAnchor(const QObject* anchor, Engine* engine) { anchors_.insert(anchor, engine); }
    void removeAnchor(const QObject* anchor) { anchors_.remove(anchor); }
    void removeAnchors(Engine* engine);
    Engine* owner(const QObject* object) const;

    // Called by engines as they are constructed and destroyed.
    void attach(Engine* engine);
    void detach(Engine* engine);

  private:
    // Hands the application's focus change to the engines that own the widgets involved.
    void fanOutFocusChange(QWidget* old, QWidget* now);

    EngineStart engineStart_;
    std::function<void(Engine&)> standIns_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
    std::function<void(std::exception_ptr)> uncaughtError_;
    std::vector<Engine*> engines_;
    QHash<const QObject*, Engine*> anchors_;
};

}  // namespace quillon::engine
