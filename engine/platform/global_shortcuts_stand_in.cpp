#include "engine/platform/global_shortcuts_stand_in.h"

#include <QDebug>
#include <QPointer>
#include <QSocketNotifier>
#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <vector>

#include "engine/channels/method_channel.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"

#ifdef QUILLON_HAVE_X11
// After every Qt header: Xlib defines macros (None, Bool, KeyPress, ...) that clash with Qt's.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#endif

namespace quillon::engine {

namespace {

constexpr const char* kChannel = "global_shortcuts";

// Display names of the shortcut settings that are not X keysym names already.
struct KeyName {
    std::string_view display;
    std::string_view keysym;
};
constexpr std::array kKeyNames{
    KeyName{"Enter", "Return"},
    KeyName{"Delete", "Delete"},
    KeyName{"Escape", "Escape"},
    KeyName{"Backspace", "BackSpace"},
    KeyName{"Tab", "Tab"},
    KeyName{"空格", "space"},
    KeyName{";", "semicolon"},
    KeyName{"'", "apostrophe"},
    KeyName{",", "comma"},
    KeyName{"/", "slash"},
    KeyName{"方向键右", "Right"},
    KeyName{"方向键左", "Left"},
    KeyName{"方向键下", "Down"},
    KeyName{"方向键上", "Up"},
    KeyName{"Numpad Divide", "KP_Divide"},
    KeyName{"Numpad Multiply", "KP_Multiply"},
    KeyName{"Numpad Subtract", "KP_Subtract"},
    KeyName{"Numpad Add", "KP_Add"},
    KeyName{"Numpad Enter", "KP_Enter"},
};

struct ModifierName {
    std::string_view name;
    unsigned flag;
};
constexpr std::array kModifierNames{
    ModifierName{"option", GlobalKeyGrabber::kAlt},
    ModifierName{"control", GlobalKeyGrabber::kControl},
    ModifierName{"shift", GlobalKeyGrabber::kShift},
};

std::optional<std::string> keysymNameOf(std::string_view key) {
    for (const auto& k : kKeyNames)
        if (k.display == key) return std::string(k.keysym);
    if (key.size() == 1 && std::isalnum(static_cast<unsigned char>(key[0])))
        return std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(key[0]))));
    auto digitsFrom = [&](std::size_t at) {
        return key.size() > at && std::all_of(key.begin() + at, key.end(),
                                              [](char c) { return c >= '0' && c <= '9'; });
    };
    if (key.starts_with("F") && digitsFrom(1)) return std::string(key);
    if (key.starts_with("Numpad ") && key.size() == 8 && digitsFrom(7))
        return "KP_" + std::string(key.substr(7));
    return std::nullopt;
}

GlobalKeyGrabber& grabber() {
    return Application::instance()->service<GlobalKeyGrabber>();
}

// The engine's registered combination, released when the engine ends.
struct EngineShortcut {
    std::optional<int> grab;
    void release() {
        if (grab) grabber().release(*grab);
        grab.reset();
    }
    ~EngineShortcut() {
        if (Application::instance()) release();
    }
};

void registerShortcut(Engine& engine, const EncodableValue& args, MethodReply& reply) {
    auto* key = args.member("key") ? args.member("key")->as<std::string>() : nullptr;
    if (!key) {
        reply.error("badArguments", "register expects {\"key\": text, \"modifiers\": [text]}");
        return;
    }
    unsigned modifiers = 0;
    if (auto* list = args.member("modifiers"); list && !list->isNull()) {
        auto* names = list->as<EncodableList>();
        if (!names) {
            reply.error("badArguments", "\"modifiers\" must be a list of texts");
            return;
        }
        for (const auto& n : *names) {
            auto* name = n.as<std::string>();
            auto it = std::find_if(kModifierNames.begin(), kModifierNames.end(),
                                   [&](const ModifierName& m) { return name && m.name == *name; });
            if (it == kModifierNames.end()) {
                qWarning("global shortcuts: unknown modifier %s", name ? name->c_str() : "?");
                reply.success(false);
                return;
            }
            modifiers |= it->flag;
        }
    }
    // The new combination replaces the engine's previous one, whether or not it can be grabbed.
    auto& shortcut = engine.singleton<EngineShortcut>();
    auto keysym = keysymNameOf(*key);
    if (!keysym) {
        qWarning("global shortcuts: no key named \"%s\"", key->c_str());
        shortcut.release();
        reply.success(false);
        return;
    }
    QPointer<Engine> target(&engine);
    // Grabbed before the old one goes, so the display connection stays open in between.
    auto grab = grabber().grab(*keysym, modifiers, [target] {
        if (target && !target->isClosing())
            MethodChannel(target->platformMessenger(), kChannel).invokeMethod("onKeyCombo");
    });
    shortcut.release();
    shortcut.grab = grab;
    reply.success(shortcut.grab.has_value());
}

}  // namespace

void registerGlobalShortcutsStandIn(Engine& engine) {
    MethodChannel(engine.platformMessenger(), kChannel)
        .setMethodCallHandler(
            [&engine](const MethodCall& call, std::unique_ptr<MethodReply> reply) {
                if (call.method == "register") {
                    registerShortcut(engine, call.arguments, *reply);
                } else if (call.method == "unregister") {
                    engine.singleton<EngineShortcut>().release();
                    reply->success();
                } else {
                    reply->notImplemented();
                }
            });
}

#ifdef QUILLON_HAVE_X11

namespace {

// Lock and Num Lock must not stop a combination, so each is grabbed under all four.
constexpr std::array<unsigned, 4> kIgnoredMasks{0, LockMask, Mod2Mask, LockMask | Mod2Mask};
constexpr unsigned kRelevantMasks = ShiftMask | ControlMask | Mod1Mask | Mod4Mask;

unsigned xMask(unsigned modifiers) {
    unsigned mask = 0;
    if (modifiers & GlobalKeyGrabber::kAlt) mask |= Mod1Mask;
    if (modifiers & GlobalKeyGrabber::kControl) mask |= ControlMask;
    if (modifiers & GlobalKeyGrabber::kShift) mask |= ShiftMask;
    return mask;
}

// Xlib reports protocol errors through one process-wide callback without user data; the trap
// points it at the grab in progress for the length of one synchronous call.
thread_local int* t_trappedError = nullptr;

int trapError(Display*, XErrorEvent* event) {
    if (t_trappedError) *t_trappedError = event->error_code;
    return 0;
}

class ErrorTrap {
  public:
    explicit ErrorTrap(Display* display) : display_(display) {
        t_trappedError = &error_;
        previous_ = XSetErrorHandler(&trapError);
    }
    ~ErrorTrap() {
        XSync(display_, False);
        XSetErrorHandler(previous_);
        t_trappedError = nullptr;
    }
    // Waits for the server's verdict on the requests made so far.
    int sync() {
        XSync(display_, False);
        return error_;
    }

  private:
    Display* display_;
    int error_ = 0;
    XErrorHandler previous_ = nullptr;
};

}  // namespace

struct GlobalKeyGrabber::Impl {
    struct Grab {
        int id;
        unsigned keycode;
        unsigned mask;
        std::function<void()> pressed;
    };

    Display* display = nullptr;
    std::unique_ptr<QSocketNotifier> notifier;
    std::vector<Grab> grabs;
    int nextId = 1;
    // The combination held down now: auto-repeat must not run it again.
    std::optional<std::pair<unsigned, unsigned>> held;

    ~Impl() { close(); }

    // The connection lives only while something is grabbed.
    void close() {
        notifier.reset();
        held.reset();
        if (!display) return;
        for (const auto& g : grabs)
            ungrab(g.keycode, g.mask);
        grabs.clear();
        XCloseDisplay(display);
        display = nullptr;
    }

    bool open() {
        if (display) return true;
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            qWarning("global keys: no X display, system-wide keys are unavailable");
            return false;
        }
        display = XOpenDisplay(nullptr);
        if (!display) {
            qWarning("global keys: cannot open the X display, system-wide keys are unavailable");
            return false;
        }
        XkbSetDetectableAutoRepeat(display, True, nullptr);
        notifier =
            std::make_unique<QSocketNotifier>(ConnectionNumber(display), QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, [this] { dispatch(); });
        return true;
    }

    Window root() const { return DefaultRootWindow(display); }

    void ungrab(unsigned keycode, unsigned mask) {
        for (unsigned extra : kIgnoredMasks)
            XUngrabKey(display, static_cast<int>(keycode), mask | extra, root());
        XFlush(display);
    }

    bool grabbed(unsigned keycode, unsigned mask) const {
        return std::any_of(grabs.begin(), grabs.end(),
                           [&](const Grab& g) { return g.keycode == keycode && g.mask == mask; });
    }

    void dispatch() {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != KeyPress && event.type != KeyRelease) continue;
            const unsigned keycode = event.xkey.keycode;
            if (event.type == KeyRelease) {
                if (held && held->first == keycode) held.reset();
                continue;
            }
            const std::pair combo{keycode, event.xkey.state & kRelevantMasks};
            if (held == combo) continue;
            held = combo;
            // Copied: a callback may grab or release.
            std::vector<std::function<void()>> calls;
            for (const auto& g : grabs)
                if (g.keycode == combo.first && g.mask == combo.second) calls.push_back(g.pressed);
            for (auto& call : calls)
                call();
            if (!display) return;  // a callback released the last grab
        }
    }
};

std::optional<int> GlobalKeyGrabber::grab(std::string_view keysymName, unsigned modifiers,
                                          std::function<void()> pressed) {
    if (!impl_->open()) return std::nullopt;
    const std::string name(keysymName);
    const KeySym keysym = XStringToKeysym(name.c_str());
    const unsigned keycode = keysym == NoSymbol ? 0 : XKeysymToKeycode(impl_->display, keysym);
    if (keycode == 0) {
        qWarning("global keys: the keyboard has no key %s", name.c_str());
        if (impl_->grabs.empty()) impl_->close();
        return std::nullopt;
    }
    const unsigned mask = xMask(modifiers);
    if (!impl_->grabbed(keycode, mask)) {
        int error = 0;
        {
            ErrorTrap trap(impl_->display);
            for (unsigned extra : kIgnoredMasks)
                XGrabKey(impl_->display, static_cast<int>(keycode), mask | extra, impl_->root(),
                         False, GrabModeAsync, GrabModeAsync);
            error = trap.sync();
            // Undo the variants that did succeed.
            if (error != 0) impl_->ungrab(keycode, mask);
        }
        if (error != 0) {
            qWarning("global keys: %s with modifiers %u is taken by another program (X error %d)",
                     name.c_str(), modifiers, error);
            if (impl_->grabs.empty()) impl_->close();
            return std::nullopt;
        }
    }
    const int id = impl_->nextId++;
    impl_->grabs.push_back({id, keycode, mask, std::move(pressed)});
    return id;
}

void GlobalKeyGrabber::release(int id) {
    auto& grabs = impl_->grabs;
    auto it = std::find_if(grabs.begin(), grabs.end(), [&](const auto& g) { return g.id == id; });
    if (it == grabs.end()) return;
    const unsigned keycode = it->keycode;
    const unsigned mask = it->mask;
    grabs.erase(it);
    if (!impl_->grabbed(keycode, mask)) impl_->ungrab(keycode, mask);
    if (grabs.empty()) impl_->close();
}

#else

struct GlobalKeyGrabber::Impl {};

std::optional<int> GlobalKeyGrabber::grab(std::string_view, unsigned, std::function<void()>) {
    qWarning("global keys: built without X11, system-wide keys are unavailable");
    return std::nullopt;
}

void GlobalKeyGrabber::release(int) {}

#endif

GlobalKeyGrabber::GlobalKeyGrabber() : impl_(std::make_unique<Impl>()) {}
GlobalKeyGrabber::~GlobalKeyGrabber() = default;

}  // namespace quillon::engine
