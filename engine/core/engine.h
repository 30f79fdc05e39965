#pragma once

#include <QObject>
#include <QPoint>
#include <QSize>
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/channels/binary_messenger.h"
#include "engine/channels/plugin_registrar.h"

class QWidget;

namespace quillon::engine {

class ChannelEndpoint;
class EngineWindow;

namespace detail {

// A move-only void() call that keeps a small callable (up to kInline bytes) inside itself, so a
// batched call costs no allocation of its own; larger ones go to the heap.
class BatchedCall {
  public:
    static constexpr std::size_t kInline = 56;

    // Implicit: a call converts to this.
    template <class F, class D = std::decay_t<F>>
    BatchedCall(F&& f) requires(!std::is_same_v<D, BatchedCall> && std::is_invocable_v<D&>) {
        if constexpr (sizeof(D) <= kInline && alignof(D) <= alignof(std::max_align_t) &&
                      std::is_nothrow_move_constructible_v<D>) {
            ::new (static_cast<void*>(storage_)) D(std::forward<F>(f));
            ops_ = &kInlineOps<D>;
        } else {
            ::new (static_cast<void*>(storage_)) D*(new D(std::forward<F>(f)));
            ops_ = &kHeapOps<D>;
        }
    }
    BatchedCall(BatchedCall&& other) noexcept : ops_(std::exchange(other.ops_, nullptr)) {
        if (ops_) ops_->relocate(other.storage_, storage_);
    }
    BatchedCall& operator=(BatchedCall&& other) noexcept {
        if (this == &other) return *this;
        reset();
        ops_ = std::exchange(other.ops_, nullptr);
        if (ops_) ops_->relocate(other.storage_, storage_);
        return *this;
    }
    BatchedCall(const BatchedCall&) = delete;
    BatchedCall& operator=(const BatchedCall&) = delete;
    ~BatchedCall() { reset(); }

    void operator()() { ops_->call(storage_); }

  private:
    struct Ops {
        void (*call)(void* self);
        // Moves the callable to `to` and ends the one at `from`.
        void (*relocate)(void* from, void* to) noexcept;
        void (*destroy)(void* self) noexcept;
    };
    template <class D>
    static D& held(void* p) {
        return *std::launder(static_cast<D*>(p));
    }
    template <class D>
    static constexpr Ops kInlineOps = {
        [](void* p) { held<D>(p)(); },
        [](void* from, void* to) noexcept {
            ::new (to) D(std::move(held<D>(from)));
            held<D>(from).~D();
        },
        [](void* p) noexcept { held<D>(p).~D(); },
    };
    template <class D>
    static constexpr Ops kHeapOps = {
        [](void* p) { (*held<D*>(p))(); },
        [](void* from, void* to) noexcept { ::new (to) D*(held<D*>(from)); },
        [](void* p) noexcept { delete held<D*>(p); },
    };
    void reset() noexcept {
        if (ops_) std::exchange(ops_, nullptr)->destroy(storage_);
    }

    alignas(std::max_align_t) unsigned char storage_[kInline];
    const Ops* ops_ = nullptr;
};

}  // namespace detail

// How an engine window is opened: its identity and its first look.
struct EngineConfig {
    std::string key = "main";
    int index = 0;
    // The start arguments handed to the application running in this engine.
    std::vector<std::string> arguments;
    std::string title;
    QSize size{1280, 800};
    bool maximize = false;
    // Screen position; the window system places the window when absent.
    std::optional<QPoint> position;
};

// One engine window: an application instance with its own singletons, its own channels and its
// own top-level window. Engines share nothing and talk only through queued window messages.
class Engine : public QObject {
    Q_OBJECT

  public:
    explicit Engine(EngineConfig config);
    ~Engine() override;

    // The engine whose event is being delivered (or whose Scope is open) on this thread.
    static Engine* current();
    // As current(), but aborts with a clear message when no engine is current.
    static Engine& requireCurrent();
    // The engine that owns an object of its tree; null for objects outside every engine.
    static Engine* of(const QObject* object);

    // Makes an engine current for code that runs outside an event (start-up, building objects
    // in tests). Never run the event loop with one open: the application does not, and events
    // would find an engine they do not own (Application::notify refuses it). A Scope of no
    // engine (nullptr) makes none current for what runs inside it.
    class Scope {
      public:
        explicit Scope(Engine& engine);
        explicit Scope(Engine* engine);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        Engine* previous_;
    };

    const std::string& key() const { return config_.key; }
    int index() const { return config_.index; }
    const std::vector<std::string>& arguments() const { return config_.arguments; }
    const EngineConfig& config() const { return config_; }

    // The engine's top-level window; the application puts its root view inside.
    EngineWindow& window() { return *window_; }
    void setRootWidget(std::unique_ptr<QWidget> root);
    QWidget* rootWidget() const;

    // The application side and the native side of this engine's channels.
    BinaryMessenger& messenger();
    BinaryMessenger& platformMessenger();
    // The C handle given to plug-in libraries.
    QuillonPluginRegistrarRef registrar() { return &registrar_; }
    // Calls a plug-in library's exported registration function for this engine.
    void registerPlugin(QuillonPluginRegisterFunction registerFunction);

    // A call queued to this engine's event loop; dropped when the engine is gone by then.
    void post(std::function<void()> call);
    // For calls that come in bursts on the engine's own thread (quote notifications): the first
    // call of a burst queues one loop event and later ones join it until it runs, so a burst
    // wakes the loop once instead of once per call. The calls keep their order among themselves
    // and after every post() made before them; each runs even when an earlier one throws.
    // A call small enough (a few pointers and a value) is kept without an allocation.
    void postBatched(detail::BatchedCall call);

    // Closes the window; the engine and its singletons end on the next turn of the loop.
    void close();
    bool isClosing() const { return closing_; }

    // The per-engine instance of T, created on first use.
    template <class T>
    T& singleton();
    // The instance of T when it exists, without creating it.
    template <class T>
    T* findSingleton() const;
    // Puts a ready-made instance in place (tests, or singletons built with arguments).
    template <class T>
    T& install(std::unique_ptr<T> instance);

  Q_SIGNALS:
    // Before the window goes: listeners still find the engine intact.
    void closing();
    // The keyboard focus left or entered a widget of this engine (either may be null or belong
    // to another engine), emitted with this engine current. Connect through onFocusChanged.
    void focusChanged(QWidget* old, QWidget* now);

  private:
    static std::size_t nextSlot();
    template <class T>
    static std::size_t slotOf() {
        static const std::size_t slot = nextSlot();
        return slot;
    }
    struct SingletonSlot {
        std::shared_ptr<void> object;  // type-erased owner
        bool constructing = false;
    };
    SingletonSlot& slot(std::size_t index);
    void adopt(std::size_t index, std::shared_ptr<void> object);
    [[noreturn]] static void failCycle(const char* type);
    void destroySingletons();
    using Burst = std::vector<detail::BatchedCall>;
    void runBurst(const std::shared_ptr<Burst>& burst);

    EngineConfig config_;
    std::unique_ptr<EngineWindow> window_;
    std::unique_ptr<ChannelEndpoint> appSide_;
    std::unique_ptr<ChannelEndpoint> platformSide_;
    QuillonPluginRegistrar registrar_{};
    std::vector<SingletonSlot> slots_;
    std::vector<std::size_t> creationOrder_;
    std::vector<std::pair<void*, void (*)(void*)>> plugins_;
    QObject* callSink_ = nullptr;  // owned as a child
    // The burst whose loop event is still queued, and the post() count when it was queued: a
    // post() since then closes it, so a later batched call cannot overtake that post.
    std::shared_ptr<Burst> openBurst_;
    std::uint64_t openBurstPosts_ = 0;
    // A burst that has run, emptied and kept with its capacity for the next one.
    std::shared_ptr<Burst> spareBurst_;
    std::atomic<std::uint64_t> posts_{0};
    bool closing_ = false;

    friend class ChannelEndpoint;
    friend void addPluginThunk(void*, void*, void (*)(void*));
};

template <class T>
T& Engine::singleton() {
    const std::size_t index = slotOf<T>();
    SingletonSlot& s = slot(index);
    if (s.object) return *static_cast<T*>(s.object.get());
    if (s.constructing) failCycle(typeid(T).name());
    s.constructing = true;
    Scope scope(*this);
    auto object = std::make_shared<T>();
    slot(index).constructing = false;
    adopt(index, object);
    return *object;
}

template <class T>
T* Engine::findSingleton() const {
    const std::size_t index = slotOf<T>();
    if (index >= slots_.size()) return nullptr;
    return static_cast<T*>(slots_[index].object.get());
}

template <class T>
T& Engine::install(std::unique_ptr<T> instance) {
    T& ref = *instance;
    adopt(slotOf<T>(), std::shared_ptr<T>(std::move(instance)));
    return ref;
}

}  // namespace quillon::engine
