/*
 * Gives one window its own singletons, channel sides, plug-in objects and queue of posted calls. A
 * thread-local pointer names the current engine, and scopes save and restore it like a stack.
 * Posted work goes through a child object, so event delivery finds the engine by parentage and
 * makes it current before the call runs. Closing announces itself, hides the window and leaves the
 * teardown to a deferred delete.
 */
#include "engine/core/engine.h"

#include <QDebug>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdlib>

#include "engine/core/application.h"
#include "engine/core/channel_endpoint.h"
#include "engine/core/engine_window.h"

namespace quillon::engine {
namespace {

thread_local Engine* t_current = nullptr;
// Shared by all engines: a type gets one number for the whole process and uses it as its index in
// each engine's slots_.
std::atomic<std::size_t> g_nextSlot{0};

struct PostedCall final : QEvent {
    explicit PostedCall(std::function<void()> c) : QEvent(QEvent::User), call(std::move(c)) {}
    std::function<void()> call;
};

// Runs posted calls inside the engine, so the usual event delivery makes it current.
class CallSink final : public QObject {
  public:
    using QObject::QObject;
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User) return QObject::event(e);
        // The cast is unchecked, so nothing but a PostedCall may reach this object with type User.
        static_cast<PostedCall*>(e)->call();
        return true;
    }
};

// Carries a reply through the C interface as an opaque handle. It lives on the heap so that a
// plug-in can answer after its handler has returned.
struct ReplyBox {
    BinaryReply reply;
};

void setHandlerThunk(void* context, const char* channel, QuillonMessageHandler handler,
                     void* userData, void (*destroyUserData)(void*)) {
    auto* endpoint = static_cast<ChannelEndpoint*>(context);
    std::function<void()> release;
    if (destroyUserData) release = [destroyUserData, userData] { destroyUserData(userData); };
    if (!handler) {
        endpoint->setMessageHandler(channel, {}, std::move(release));
        return;
    }
    endpoint->setMessageHandler(
        channel,
        [handler, userData](ByteSpan message, BinaryReply reply) {
            auto* box = new ReplyBox{std::move(reply)};
            // The message bytes belong to the queued call and end with it; a handler that works on
            // them later has to copy them.
            handler(message.data(), message.size(), reinterpret_cast<QuillonReplyHandle*>(box),
                    userData);
        },
        std::move(release));
}

void sendReplyThunk(void*, QuillonReplyHandle* handle, const std::uint8_t* data, std::size_t size) {
    // Takes the box back, so a handle is good for one reply. The reply inside is empty when the
    // sender asked for none.
    std::unique_ptr<ReplyBox> box(reinterpret_cast<ReplyBox*>(handle));
    if (box->reply) box->reply(ByteSpan(data, size));
}

void sendThunk(void* context, const char* channel, const std::uint8_t* data, std::size_t size) {
    static_cast<ChannelEndpoint*>(context)->send(channel, Bytes(data, data + size));
}

}  // namespace

void addPluginThunk(void* context, void* plugin, void (*destroy)(void*)) {
    auto* endpoint = static_cast<ChannelEndpoint*>(context);
    endpoint->engine().plugins_.emplace_back(plugin, destroy);
}

Engine::Engine(EngineConfig config)
    : config_(std::move(config)),
      window_(std::make_unique<EngineWindow>()),
      appSide_(std::make_unique<ChannelEndpoint>(*this)),
      platformSide_(std::make_unique<ChannelEndpoint>(*this)) {
    appSide_->connect(*platformSide_);
    platformSide_->connect(*appSide_);
    registrar_ = QuillonPluginRegistrar{QUILLON_PLUGIN_API_VERSION,
                                        platformSide_.get(),
                                        &setHandlerThunk,
                                        &sendReplyThunk,
                                        &sendThunk,
                                        &addPluginThunk};
    // Being a child of the engine lets owner() climb from here to the engine's anchor, which is
    // what makes posted calls run with this engine current.
    callSink_ = new CallSink(this);
    window_->setWindowTitle(
        QString::fromStdString(config_.title.empty() ? config_.key : config_.title));
    window_->resize(config_.size);
    if (config_.position) window_->move(*config_.position);
    connect(window_.get(), &EngineWindow::closed, this, &Engine::close);
    if (auto* app = Application::instance()) {
        app->attach(this);
        app->addAnchor(this, this);
        app->addAnchor(window_.get(), this);
    }
}

Engine::~Engine() {
    {
        // Destructors run below may ask for the current engine. The anchors are removed only after
        // this block, so owner() still resolves the engine's objects meanwhile.
        Scope scope(*this);
        destroySingletons();
        appSide_->clearHandlers();
        platformSide_->clearHandlers();
        // Handlers are already cleared here, so none is still registered when the plug-in objects
        // go, newest first.
        for (auto it = plugins_.rbegin(); it != plugins_.rend(); ++it)
            it->second(it->first);
        plugins_.clear();
        window_.reset();
    }
    if (auto* app = Application::instance()) {
        app->removeAnchors(this);
        app->detach(this);
    }
}

Engine* Engine::current() {
    return t_current;
}

Engine& Engine::requireCurrent() {
    if (!t_current) {
        const std::string where = Application::describeUnownedDelivery();
        qFatal(
            "engine: a per-window singleton was used outside any engine%s; "
            "reach per-window code through an event of its engine or the engine's bound forms "
            "(engine/core/bound.h), or open an Engine::Scope",
            where.c_str());
    }
    return *t_current;
}

Engine* Engine::of(const QObject* object) {
    auto* app = Application::instance();
    return app ? app->owner(object) : nullptr;
}

// Scopes nest and must end in reverse order, since each puts back the engine it found.
Engine::Scope::Scope(Engine& engine) : previous_(t_current) {
    t_current = &engine;
}
Engine::Scope::Scope(Engine* engine) : previous_(t_current) {
    t_current = engine;
}
Engine::Scope::~Scope() {
    t_current = previous_;
}

void Engine::setRootWidget(std::unique_ptr<QWidget> root) {
    // Deleting a layout leaves its widgets alive as children of the window, so they are deleted
    // separately. The old layout has to go first because a widget accepts only one.
    delete window_->layout();
    for (QWidget* child : window_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        delete child;
    auto* layout = new QVBoxLayout(window_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    // Adding the root makes the window its parent, which takes over the ownership released here.
    layout->addWidget(root.release());
}

QWidget* Engine::rootWidget() const {
    auto* layout = window_->layout();
    return layout && layout->count() > 0 ? layout->itemAt(0)->widget() : nullptr;
}

BinaryMessenger& Engine::messenger() {
    return *appSide_;
}
BinaryMessenger& Engine::platformMessenger() {
    return *platformSide_;
}

void Engine::registerPlugin(QuillonPluginRegisterFunction registerFunction) {
    Scope scope(*this);
    registerFunction(&registrar_);
}

void Engine::post(std::function<void()> call) {
    // The count lets postBatched() notice a post made between two batched calls.
    posts_.fetch_add(1, std::memory_order_relaxed);
    QCoreApplication::postEvent(callSink_, new PostedCall(std::move(call)));
}

void Engine::postBatched(detail::BatchedCall call) {
    const std::uint64_t posts = posts_.load(std::memory_order_relaxed);
    // Take batched A, post P, batched B, starting at count 0. A opens a burst stamped 0, P raises
    // the count to 1, and B sees 0 != 1 and opens a second burst behind P. The order stays A, P,
    // B; without the stamp B would join A and overtake P.
    if (!openBurst_ || openBurstPosts_ != posts) {
        openBurst_ = spareBurst_ ? std::exchange(spareBurst_, nullptr) : std::make_shared<Burst>();
        openBurstPosts_ = posts;
        QCoreApplication::postEvent(
            callSink_, new PostedCall([this, burst = openBurst_] { runBurst(burst); }));
    }
    openBurst_->push_back(std::move(call));
}

void Engine::runBurst(const std::shared_ptr<Burst>& burst) {
    // Calls made from here on start a burst of their own, queued behind what is waiting now.
    if (openBurst_ == burst) openBurst_.reset();
    // The burst is no longer the open one, so no call can append to this vector while it is being
    // walked.
    for (auto& call : *burst) {
        try {
            call();
        } catch (...) {
            if (auto* app = Application::instance())
                app->reportUncaughtError(std::current_exception());
            else
                qWarning("engine %s: a posted call failed", config_.key.c_str());
        }
    }
    // Quotes come in bursts all day: the next burst reuses this one's storage.
    burst->clear();
    if (!spareBurst_ && burst != openBurst_) spareBurst_ = burst;
}

void Engine::close() {
    if (closing_) return;
    // Set before the signal, so a close() made by a closing() listener returns at once and a
    // lookup by key already skips this engine.
    closing_ = true;
    Q_EMIT closing();
    window_->hide();
    // Deferred because close() may be running inside one of this engine's own event handlers.
    deleteLater();
}

std::size_t Engine::nextSlot() {
    return g_nextSlot.fetch_add(1);
}

Engine::SingletonSlot& Engine::slot(std::size_t index) {
    // Index 5 with 3 slots grows the vector to 6, leaving empty slots between. Growth moves the
    // slots, so a reference from here must not be kept across code that may ask for another one;
    // singleton() looks its slot up again after building.
    if (index >= slots_.size()) slots_.resize(index + 1);
    return slots_[index];
}

void Engine::adopt(std::size_t index, std::shared_ptr<void> object) {
    SingletonSlot& s = slot(index);
    // Each index appears once in the order, and a replacement counts as newest. A singleton is
    // recorded after its constructor ends, so one it requested while being built stands before it
    // and outlives it.
    if (s.object) std::erase(creationOrder_, index);
    s.object = std::move(object);
    creationOrder_.push_back(index);
}

void Engine::failCycle(const char* type) {
    qFatal("engine: singleton %s needs itself while it is being built", type);
}

void Engine::destroySingletons() {
    // Newest first, so each singleton can still use those it was built on.
    while (!creationOrder_.empty()) {
        const std::size_t index = creationOrder_.back();
        creationOrder_.pop_back();
        // Moved out before it is destroyed, so findSingleton() already returns null for it and a
        // change to slots_ made by its destructor cannot touch it.
        auto object = std::move(slots_[index].object);
        object.reset();
    }
    slots_.clear();
}

}  // namespace quillon::engine
