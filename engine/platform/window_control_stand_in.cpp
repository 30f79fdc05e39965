/*
 * Serves the window control channel: a call's method name is looked up in a table and the matching
 * function runs on the calling engine's window. Rectangles and points cross the channel in device
 * pixels while Qt works in logical ones, so the functions convert with the pixel ratio of the
 * window or screen. Registry flags are kept in an INI file. The hot key is shared by the process:
 * the last engine to register one replaces the earlier key, and a press hides the visible windows
 * or brings back those it hid.
 */
#include "engine/platform/window_control_stand_in.h"

#include <QDebug>
#include <QDir>
#include <QGuiApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <array>
#include <string_view>
#include <vector>

#include "engine/channels/method_channel.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/engine_window.h"
#include "engine/platform/global_shortcuts_stand_in.h"

namespace quillon::engine {

namespace {

constexpr const char* kChannel = "window_size";

// --- conversions --------------------------------------------------------------------------

std::optional<double> number(const EncodableValue& v) {
    // Whole numbers may arrive as integers, so 2 and 2.0 are both taken as 2.0.
    if (auto* d = v.as<double>()) return *d;
    if (auto i = v.asInteger()) return static_cast<double>(*i);
    return std::nullopt;
}

// A list of exactly count numbers.
std::optional<std::vector<double>> numbers(const EncodableValue& v, std::size_t count) {
    auto* list = v.as<EncodableList>();
    // The exact count is checked here and one item that is not a number rejects the whole list, so
    // callers index the result without further checks.
    if (!list || list->size() != count) return std::nullopt;
    std::vector<double> out;
    for (const auto& item : *list) {
        auto n = number(item);
        if (!n) return std::nullopt;
        out.push_back(*n);
    }
    return out;
}

// With a ratio of 1.5, a logical 800x600 at (100, 50) becomes [150, 75, 1200, 900]. The products
// stay doubles and are not rounded.
EncodableValue deviceRect(const QRect& logical, double ratio) {
    return EncodableList{logical.x() * ratio, logical.y() * ratio, logical.width() * ratio,
                         logical.height() * ratio};
}

// "visibleFrame" is the part of the screen left over by panels and docks. Each screen is scaled by
// its own ratio.
EncodableValue screenInfo(const QScreen& screen) {
    const double ratio = screen.devicePixelRatio();
    return EncodableMap{{"frame", deviceRect(screen.geometry(), ratio)},
                        {"visibleFrame", deviceRect(screen.availableGeometry(), ratio)},
                        {"scaleFactor", ratio}};
}

// --- the hot key ----------------------------------------------------------------------------

struct HotKey {
    // The grabber's id for the current combination, needed to release it; absent while no hot key
    // is held.
    std::optional<int> grab;
    // The windows the last press hid; the next press shows them again.
    std::vector<QPointer<EngineWindow>> hidden;
};

HotKey& hotKey() {
    return Application::instance()->service<HotKey>();
}

// Windows virtual-key codes the hot key accepts, as X keysym names.
std::optional<std::string> keysymOfVirtualKey(std::int64_t vk) {
    // The codes of letters and digits equal their ASCII values, but the keysym names of letters
    // are lower case: 0x41 gives "a".
    if (vk >= 'A' && vk <= 'Z') return std::string(1, static_cast<char>(vk - 'A' + 'a'));
    if (vk >= '0' && vk <= '9') return std::string(1, static_cast<char>(vk));
    // 0x74 - 0x70 + 1 is 5, so 0x74 gives "F5".
    if (vk >= 0x70 && vk <= 0x87) return "F" + std::to_string(vk - 0x70 + 1);  // F1 to F24
    return std::nullopt;
}

// Does nothing to the grabber when no key is held, so it can be called at any time. The list of
// hidden windows stays, so the first press of a new hot key shows what the old one hid.
void releaseHotKey() {
    auto& key = hotKey();
    if (key.grab) Application::instance()->service<GlobalKeyGrabber>().release(*key.grab);
    key.grab.reset();
}

// --- the registry flag ------------------------------------------------------------------------

struct RegistryValue {
    QString group;
    QString name;
};

// The backslash-joined path of parts, split into its group and its value name. Absent when a
// part is missing or a segment is empty.
std::optional<RegistryValue> registryValue(const EncodableValue& args,
                                           std::initializer_list<const char*> parts) {
    QStringList segments;
    for (const char* part : parts) {
        auto* text = args.member(part) ? args.member(part)->as<std::string>() : nullptr;
        if (!text) return std::nullopt;
        // Either slash separates, and a part may itself hold several segments: "A\B" followed by
        // "C" gives the group "A/B" and the name "C".
        segments += QString::fromStdString(*text).split(QRegularExpression(R"([\\/])"));
    }
    // A value needs at least one group segment before its name. A leading, trailing or doubled
    // separator leaves an empty segment and makes the path invalid.
    if (segments.size() < 2 || segments.contains(QString())) return std::nullopt;
    const QString name = segments.takeLast();
    return RegistryValue{segments.join('/'), name};
}

std::optional<QString> registryFile() {
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    if (dir.isEmpty()) return std::nullopt;
    // mkpath also succeeds when the directory is already there, so this fails only if it cannot be
    // created.
    if (!QDir().mkpath(dir)) return std::nullopt;
    return dir + "/registry.ini";
}

void readRegBool(const EncodableValue& args, MethodReply& reply) {
    // Reading names the value in the last segment of "key", writing in a separate "name". A flag
    // written with root "R", key "S" and name "N" is read back with root "R" and key "S\N".
    auto value = registryValue(args, {"rootKey", "key"});
    if (!value) {
        reply.error("badArguments", "readRegBool expects {\"rootKey\": text, \"key\": text}");
        return;
    }
    auto file = registryFile();
    if (!file) {
        qWarning("window control: no config location for the registry values");
        reply.success();
        return;
    }
    QSettings settings(*file, QSettings::IniFormat);
    settings.beginGroup(value->group);
    const QVariant stored = settings.value(value->name);
    // A value never written is answered with null, which the caller can tell from a stored false.
    if (!stored.isValid()) {
        reply.success();
        return;
    }
    // An INI file holds text, so a bool read back from disk comes as the string "true" or "false";
    // one still in QSettings' memory can be a real bool. Comparing the lower-case text covers
    // both.
    const QString text = stored.toString().toLower();
    if (stored.typeId() == QMetaType::Bool || text == "true" || text == "false") {
        reply.success(text == "true");
        return;
    }
    qWarning("window control: %s/%s holds %s, not a bool", qPrintable(value->group),
             qPrintable(value->name), qPrintable(text));
    reply.success();
}

void writeRegBool(const EncodableValue& args, MethodReply& reply) {
    auto value = registryValue(args, {"rootKey", "key", "name"});
    auto* flag = args.member("value") ? args.member("value")->as<bool>() : nullptr;
    if (!value || !flag) {
        reply.error("badArguments",
                    "writeRegBool expects {\"rootKey\", \"key\", \"name\": text, \"value\": bool}");
        return;
    }
    auto file = registryFile();
    if (!file) {
        qWarning("window control: no config location for the registry values");
        reply.success(false);
        return;
    }
    QSettings settings(*file, QSettings::IniFormat);
    settings.beginGroup(value->group);
    settings.setValue(value->name, *flag);
    settings.endGroup();
    // Writes the file now, so that the status below reflects this write and the answer can report
    // a failure.
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        qWarning("window control: cannot write %s", qPrintable(*file));
        reply.success(false);
        return;
    }
    reply.success(true);
}

// --- the methods ----------------------------------------------------------------------------

using Handler = void (*)(EngineWindow& window, const EncodableValue& args, MethodReply& reply);

// Logs and answers in one step; it returns void so that a method can leave with "return
// badArguments(...)".
void badArguments(MethodReply& reply, const char* expected) {
    qWarning("window control: bad arguments, expected %s", expected);
    reply.error("badArguments", std::string("expected ") + expected);
}

void setWindowFrame(EngineWindow& w, const EncodableValue& args, MethodReply& reply) {
    auto frame = numbers(args, 4);
    if (!frame) return badArguments(reply, "[left, top, width, height]");
    const double ratio = w.devicePixelRatioF();
    // Qt moves the frame but sizes the inside: take the decoration off the wanted size.
    const QSize decoration = w.frameGeometry().size() - w.geometry().size();
    // With a ratio of 2 and a decoration of 10x30, [200, 100, 1600, 1200] moves the frame to (100,
    // 50) and sizes the inside to 790x570. A wanted size smaller than the decoration ends at 1,
    // never at zero or below.
    w.move(qRound((*frame)[0] / ratio), qRound((*frame)[1] / ratio));
    w.resize(std::max(1, qRound((*frame)[2] / ratio) - decoration.width()),
             std::max(1, qRound((*frame)[3] / ratio) - decoration.height()));
    reply.success();
}

// Measures the frame with its decoration, the same rectangle that setWindowFrame takes.
void getWindowRect(EngineWindow& w, const EncodableValue&, MethodReply& reply) {
    reply.success(deviceRect(w.frameGeometry(), w.devicePixelRatioF()));
}

void getWindowInfo(EngineWindow& w, const EncodableValue&, MethodReply& reply) {
    EncodableMap info{{"frame", deviceRect(w.frameGeometry(), w.devicePixelRatioF())},
                      {"scaleFactor", w.devicePixelRatioF()}};
    // Without a screen the "screen" entry is left out of the answer.
    if (QScreen* screen = w.screen()) info.set("screen", screenInfo(*screen));
    reply.success(info);
}

void getScaleFactorByPoint(EngineWindow&, const EncodableValue& args, MethodReply& reply) {
    auto point = numbers(args, 2);
    if (!point) return badArguments(reply, "[x, y]");
    for (QScreen* screen : QGuiApplication::screens()) {
        const double ratio = screen->devicePixelRatio();
        const QRectF g = screen->geometry();
        // Each screen's origin and size are scaled by its own ratio: 1920x1080 at (0, 0) with
        // ratio 2 covers device points up to (3840, 2160), so [3000, 1000] answers 2. On an edge
        // shared by two screens the first in Qt's list wins; a point on no screen is answered with
        // null.
        const QRectF device(g.x() * ratio, g.y() * ratio, g.width() * ratio, g.height() * ratio);
        if (device.contains((*point)[0], (*point)[1])) return reply.success(ratio);
    }
    reply.success();
}

void setWindowTitle(EngineWindow& w, const EncodableValue& args, MethodReply& reply) {
    auto* title = args.as<std::string>();
    if (!title) return badArguments(reply, "a title text");
    w.setWindowTitle(QString::fromStdString(*title));
    reply.success();
}

void setWindowVisibility(EngineWindow& w, const EncodableValue& args, MethodReply& reply) {
    auto* visible = args.as<bool>();
    if (!visible) return badArguments(reply, "a bool");
    w.setVisible(*visible);
    reply.success();
}

// Minimises the window; despite the name, no minimum size is involved. setWindowMaximum maximises
// in the same way.
void setWindowMinimum(EngineWindow& w, const EncodableValue&, MethodReply& reply) {
    w.showMinimized();
    reply.success();
}

void setWindowMaximum(EngineWindow& w, const EncodableValue&, MethodReply& reply) {
    w.showMaximized();
    reply.success();
}

void setWindowRestore(EngineWindow& w, const EncodableValue&, MethodReply& reply) {
    w.showNormal();
    reply.success();
}

void closeWindow(EngineWindow& w, const EncodableValue&, MethodReply& reply) {
    // Answered first: the window's owner may end the engine as it closes.
    reply.success();
    // The answer has already gone out, so it does not tell whether the window really closed: a
    // close request can still be turned down.
    w.close();
}

// Answers 1 or 0 as an integer, not a bool, as isFullScreen does.
void isZoomed(EngineWindow& w, const EncodableValue&, MethodReply& reply) {
    reply.success(std::int32_t{w.isMaximized() ? 1 : 0});
}

void isFullScreen(EngineWindow& w, const EncodableValue&, MethodReply& reply) {
    reply.success(std::int32_t{w.isFullScreen() ? 1 : 0});
}

void placeTop(EngineWindow& w, bool on) {
    // Changing a window flag hides the window; show it again as it was.
    const bool visible = w.isVisible();
    w.setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (visible) w.show();
}

void setPlaceTop(EngineWindow& w, const EncodableValue&, MethodReply& reply) {
    placeTop(w, true);
    reply.success();
}

void setCancelPlaceTop(EngineWindow& w, const EncodableValue&, MethodReply& reply) {
    placeTop(w, false);
    reply.success();
}

void setBringToTop(EngineWindow& w, const EncodableValue&, MethodReply& reply) {
    // Brought back on screen first, so there is a window to raise and activate. showNormal also
    // clears the maximised state, so a window minimised from maximised returns at its normal size.
    if (w.isMinimized()) w.showNormal();
    w.raise();
    w.activateWindow();
    reply.success();
}

void registerHotKey(EngineWindow&, const EncodableValue& args, MethodReply& reply) {
    auto* list = args.as<EncodableList>();
    // The size is checked before either item is read; a wrong count leaves both values absent and
    // ends in the same error.
    auto modifiers = list && list->size() == 2 ? (*list)[0].asInteger() : std::nullopt;
    auto key = list && list->size() == 2 ? (*list)[1].asInteger() : std::nullopt;
    if (!modifiers || !key) return badArguments(reply, "[modifiers, key code]");
    auto keysym = keysymOfVirtualKey(*key);
    if (!keysym) {
        qWarning("window control: no system-wide hot key for key code %lld",
                 static_cast<long long>(*key));
        // A key without a keysym name still ends the previous hot key. The answer is null as after
        // a successful registration; only the log tells them apart.
        releaseHotKey();
        return reply.success();
    }
    constexpr std::int64_t kKnown =
        GlobalKeyGrabber::kAlt | GlobalKeyGrabber::kControl | GlobalKeyGrabber::kShift;
    // The known flags add up to 7. Modifiers of 10 are split into 8, which is logged and dropped,
    // and 2 (control), which is used.
    if (*modifiers & ~kKnown)
        qWarning("window control: hot-key modifier flags %lld ignored",
                 static_cast<long long>(*modifiers & ~kKnown));
    // One hot key at a time: the new one replaces the old, grabbed first so the display
    // connection stays open in between.
    auto grab = Application::instance()->service<GlobalKeyGrabber>().grab(
        *keysym, static_cast<unsigned>(*modifiers & kKnown), [] { toggleEngineWindows(); });
    // The new id is stored only after this call, which releases the id in hotKey().grab and clears
    // it. Stored earlier, the new grab would be released and the old id lost. If the new grab
    // failed, the old key is gone all the same and no hot key remains.
    releaseHotKey();
    hotKey().grab = grab;
    if (!hotKey().grab) qWarning("window control: the hot key is not registered");
    reply.success();
}

void unregisterHotKey(EngineWindow&, const EncodableValue&, MethodReply& reply) {
    releaseHotKey();
    reply.success();
}

void engLang(EngineWindow&, const EncodableValue&, MethodReply& reply) {
    qInfo("window control: the input language is left to the desktop here");
    reply.success();
}

// Passes nothing on: the arguments are ignored and the answer is always false.
void copyData(EngineWindow&, const EncodableValue&, MethodReply& reply) {
    reply.success(false);
}

// This and writeRegBoolMethod fit the registry functions, which need no window, to the table's
// signature.
void readRegBoolMethod(EngineWindow&, const EncodableValue& args, MethodReply& reply) {
    readRegBool(args, reply);
}

void writeRegBoolMethod(EngineWindow&, const EncodableValue& args, MethodReply& reply) {
    writeRegBool(args, reply);
}

// Does nothing, but has an entry so that the call is answered with null instead of not
// implemented.
void closeBrowser(EngineWindow&, const EncodableValue&, MethodReply& reply) {
    reply.success();
}

struct Method {
    std::string_view name;
    Handler handler;
};
// The names are the ones sent over the channel and must match exactly. A new method needs a
// function with the Handler signature and an entry here; the array's length follows by itself.
constexpr std::array kMethods{
    Method{"setWindowFrame", &setWindowFrame},
    Method{"getWindowRect", &getWindowRect},
    Method{"getWindowInfo", &getWindowInfo},
    Method{"getScaleFactorByPoint", &getScaleFactorByPoint},
    Method{"setWindowTitle", &setWindowTitle},
    Method{"setWindowVisibility", &setWindowVisibility},
    Method{"setWindowMinimum", &setWindowMinimum},
    Method{"setWindowMaximum", &setWindowMaximum},
    Method{"setWindowRestore", &setWindowRestore},
    Method{"close", &closeWindow},
    Method{"isZoomed", &isZoomed},
    Method{"isFullScreen", &isFullScreen},
    Method{"setPlaceTop", &setPlaceTop},
    Method{"setCancelPlaceTop", &setCancelPlaceTop},
    Method{"setBringToTop", &setBringToTop},
    Method{"registerHotKey", &registerHotKey},
    Method{"unregisterHotKey", &unregisterHotKey},
    Method{"engLang", &engLang},
    Method{"copyData", &copyData},
    Method{"readRegBool", &readRegBoolMethod},
    Method{"writeRegBool", &writeRegBoolMethod},
    Method{"closeBrowser", &closeBrowser},
};

}  // namespace

void toggleEngineWindows() {
    auto& key = hotKey();
    // Windows deleted since the last press have become null and must go first. They would be
    // dereferenced below, and a list of nothing but dead windows would make this press show
    // nothing instead of hiding the visible ones.
    std::erase_if(key.hidden, [](const QPointer<EngineWindow>& w) { return w.isNull(); });
    if (!key.hidden.empty()) {
        for (auto& w : key.hidden) {
            w->show();
            w->raise();
            w->activateWindow();
        }
        // Emptied so that the next press hides again.
        key.hidden.clear();
        return;
    }
    for (Engine* engine : Application::instance()->engines()) {
        EngineWindow& w = engine->window();
        // Windows already hidden for another reason are not recorded, so the next press does not
        // show them by mistake; closing ones are left alone.
        if (engine->isClosing() || !w.isVisible()) continue;
        key.hidden.emplace_back(&w);
        w.hide();
    }
}

void registerWindowControlStandIn(Engine& engine) {
    MethodChannel(engine.platformMessenger(), kChannel)
        .setMethodCallHandler(
            [&engine](const MethodCall& call, std::unique_ptr<MethodReply> reply) {
                // The reply is lent to the method by reference and destroyed when this handler
                // returns, so each method has to answer before it returns.
                for (const auto& m : kMethods) {
                    if (m.name == call.method)
                        return m.handler(engine.window(), call.arguments, *reply);
                }
                reply->notImplemented();
            });
}

}  // namespace quillon::engine
