/*
 * Opens the extra chart windows, tracks them and answers what they send. CreateWindow settles
 * size, position and scale through a chain of asynchronous platform calls and hands the result to
 * open, which lists the window before asking the platform for it. From then on the window's
 * messages arrive in onEvent and are dispatched by onOperation, while outgoing ones are built by
 * opMessage. The list mapWindow_ and the key set opening_ together decide which keys are free. The
 * codes that windows report are stored with their entries and read back when the subscriptions
 * collect them.
 */
#include "app/DataBase/windows/multi_window_manager.h"

#include <fmt/format.h>

#include <QSizeF>
#include <algorithm>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/PCData/NetModule/socket_helper.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/user_default.h"
#include "app/packages/platform/target_platform.h"
#include "app/packages/window_size/window_size_utils.h"
#include "engine/core/engine.h"
#include "engine/core/ports.h"
#include "engine/core/unawaited.h"

namespace quillon {
namespace {

using engine::Failure;
using engine::Future;
using engine::Promise;
using engine::Result;
using engine::Unit;
using Json = nlohmann::ordered_json;

// The fallback size applies only when the platform names no screen; otherwise an unsaved size
// comes from kScreenShare.
constexpr double kDefaultWidth = 1280;
constexpr double kDefaultHeight = 720;
// Share of the screen's visible area a window without a saved size takes.
constexpr double kScreenShare = 0.8;
constexpr int kDefaultPos = 10;
// Marks a position that was never stored. On Windows it goes through the same isCorrectPos
// question as a real one.
constexpr std::int64_t kNeverStoredPos = -9999;

// The saved geometry of a window key, as the window's own size listener stores it.
struct SavedGeometry {
    std::int64_t width;
    std::int64_t height;
    std::int64_t x;
    std::int64_t y;
    bool maximized;

    // Reads the five values under the window's key, such as "chart2_windowPosX". A width or height
    // of 0 stands for no saved size, and a window without a saved state opens maximized.
    static SavedGeometry of(const std::string& key) {
        return {UserDefault::GetIntForKey(key + "_windowWidthEx", 0),
                UserDefault::GetIntForKey(key + "_windowHeightEx", 0),
                UserDefault::GetIntForKey(key + "_windowPosX", kNeverStoredPos),
                UserDefault::GetIntForKey(key + "_windowPosY", kNeverStoredPos),
                UserDefault::GetBoolForKey(key + "_windowMaxEx", true)};
    }
};

// The user's identity as the user record holds it; the account subsystem replaces this with
// its own packer (the simulated-trading choice included).
void packUserMembers(Json& data) {
    // A missing user ID and an empty token are both written as null, so the four members are
    // present whoever is logged in.
    const UserData& user = UserData::GetInstance();
    const auto id = user.getUserID();
    data["userID"] = id ? Json(*id) : Json(nullptr);
    data["isVisitor"] = user.isVisitor();
    data["token"] = user.getToken().empty() ? Json(nullptr) : Json(user.getToken());
    data["simulated"] = false;
}

// Keeps the strings of a JSON array in their order, duplicates included, and drops other elements:
// ["A", 3, "B"] gives A and B. Anything but an array gives an empty list, so a report without
// usable data clears what the window had reported before.
std::vector<std::string> codeList(const Json& data) {
    std::vector<std::string> codes;
    if (!data.is_array()) return codes;
    for (const Json& code : data) {
        if (code.is_string()) codes.push_back(code.get<std::string>());
    }
    return codes;
}

// Parsing without exceptions turns malformed text into a discarded value, which is not an object,
// so bad input simply counts as some other event.
bool isWindowClose(const engine::EncodableValue& data) {
    const std::string* text = data.as<std::string>();
    if (!text) return false;
    const Json event = Json::parse(*text, nullptr, /*allow_exceptions=*/false);
    if (!event.is_object()) return false;
    const auto it = event.find("event");
    return it != event.end() && it->is_string() && it->get<std::string>() == "windowClose";
}

// This engine's channel of a window's events goes with the window.
void dropEventChannel(MultiWindow& window) {
    if (auto removed = window.removeEventChannel(); !removed.ok())
        LogUtils::i(fmt::format("MultiWindowManager: event channel of {} kept: {}", window.key(),
                                removed.failure().message));
}

}  // namespace

// Filled step by step while the platform calls of CreateWindow answer. Where the system is not
// Windows, x and y keep their defaults; scale is the divisor open applies to both.
struct MultiWindowManager::Placement {
    QSizeF size;
    int x = kDefaultPos;
    int y = kDefaultPos;
    double scale = 1.0;
    bool maximized = true;
};

MultiWindowManager::MultiWindowManager() {
    // Only the main window sends the chart windows' subscriptions.
    if (!MultiWindow::IsMainWindow()) return;
    BaseShortSubscribe::constract();
    BaseAdvQuoteSubscribe::constract();
    constractKlineSubscribe();
    constractLongShortSubscribe();
}

// Every settings change of the main window reaches the open extra windows through here; with
// no manager built yet no window is open.
class MultiWindowManager::SettingSender final : public ExtraWindowSender {
  public:
    void sendToExtraWindows(const std::string& message) override {
        engine::Engine* current = engine::Engine::current();
        if (!current) return;
        // Looks for an existing manager only and does nothing when there is none.
        if (auto* manager = current->findSingleton<MultiWindowManager>())
            manager->sendText(message);
    }
};

std::shared_ptr<ExtraWindowSender> MultiWindowManager::settingSender() {
    return std::make_shared<SettingSender>();
}

std::string MultiWindowManager::windowTitle(int index) {
    return fmt::format("澜策（分屏{}）", index);
}

std::string MultiWindowManager::opMessage(const std::string& op, const Json& mapData) {
    Json message = Json::object();
    // The op goes in first and the ordered JSON type keeps it there: "FavoritesChange" with
    // {"data": "X"} gives {"op":"FavoritesChange","data":"X"}. The default mapData is null, not an
    // object, so such a message carries the op alone.
    message["op"] = op;
    if (mapData.is_object()) {
        for (const auto& [name, value] : mapData.items())
            message[name] = value;
    }
    return message.dump();
}

Json MultiWindowManager::futuresData() const {
    auto* trade = engine::PortRegistry::current().optional<TradeDataBackup>();
    return trade ? trade->backupFuturesData() : Json::object();
}

Json MultiWindowManager::simulatedData() const {
    auto* trade = engine::PortRegistry::current().optional<TradeDataBackup>();
    return trade ? trade->backupSimulatedData() : Json::object();
}

// A snapshot taken when the window is opened. The trade members can be handed over again later,
// when the window sends "initOtherWindow".
std::string MultiWindowManager::startArgument(const std::string& key, int index) const {
    Json data = Json::object();
    data["key"] = key;
    data["index"] = index;
    data["title"] = windowTitle(index);
    data["futudata"] = futuresData();
    data["simulateddata"] = simulatedData();
    // The installed identity writes into the same object after the other members, so a name it
    // shares with them would replace the earlier value.
    if (auto* identity = engine::PortRegistry::current().optional<FloatWindowIdentity>()) {
        identity->packFloatData(data);
    } else {
        packUserMembers(data);
    }
    return data.dump();
}

// The pointer belongs to the list entry and is good until that key is unlisted. Growth of the
// vector does not invalidate it, because entries hold their window by shared pointer.
MultiWindow* MultiWindowManager::findWindow(const std::string& key) const {
    const auto it = std::find_if(mapWindow_.begin(), mapWindow_.end(),
                                 [&](const WindowEntry& e) { return e.key == key; });
    return it == mapWindow_.end() ? nullptr : it->window.get();
}

// Asks for the window info first, then on Windows whether the saved position is on a screen and
// which scale applies there, and only then calls open. The key is reserved before the first
// question, so overlapping calls see it.
Future<bool> MultiWindowManager::CreateWindow() {
    // A window still opening holds its key and its place: "+" pressed while the login
    // reopens windows must not pick the same "chartN".
    if (mapWindow_.size() + opening_.size() >= kMaxWindows) return Future<bool>::ready(false);
    // Takes the lowest free number. With chart2 and chart4 in use the next is chart3; since at
    // most two keys can be taken here, the search ends at chart4 at the latest.
    int index = kFirstIndex;
    while (findWindow("chart" + std::to_string(index)) ||
           opening_.contains("chart" + std::to_string(index)))
        ++index;
    const std::string key = "chart" + std::to_string(index);
    opening_.insert(key);
    const SavedGeometry saved = SavedGeometry::of(key);
    const bool onWindows = TargetPlatform::GetInstance().isWindows();

    Promise<bool> done;
    // Shared, because the steps below run after this function has returned and each one fills in a
    // part.
    auto placement = std::make_shared<Placement>();
    placement->maximized = saved.maximized;
    // Each step that fails ends the call with its failure.
    auto fail = [this, done, key](const Failure& failure) {
        // The key is released before the future completes, so a caller that tries again on failure
        // can get the same one.
        opening_.erase(key);
        done.complete(failure);
    };
    auto finish = [this, done, key, index, placement]() {
        // The placement may be passed by reference because open reads it before it returns.
        open(key, index, *placement).then([this, done, key](const Result<bool>& r) {
            opening_.erase(key);
            done.complete(r);
        });
    };
    auto scaleStep = [placement, onWindows, finish, fail](double windowScale) {
        placement->scale = windowScale;
        // Elsewhere the scale reported with the window info is final. On Windows the scale belongs
        // to the monitor under the chosen point and replaces it.
        if (!onWindows) {
            finish();
            return;
        }
        window_size::getScaleFactorByPoint(placement->x, placement->y)
            .then([placement, finish, fail](const Result<std::optional<double>>& r) {
                if (!r.ok()) return fail(r.failure());
                // A point without a known factor counts as unscaled.
                placement->scale = r.value().value_or(1.0);
                finish();
            });
    };

    window_size::getWindowInfo().then([=](const Result<PlatformWindow>& info) {
        if (!info.ok()) return fail(info.failure());
        // The screen's frames count device pixels, a window's size logical ones: a window sized
        // from the frames of a scaled screen would stand over its edges.
        const auto& screen = info.value().screen;
        // Divides device pixels into logical ones, so a missing, zero or negative factor becomes
        // 1.
        const double screenScale = screen && screen->scaleFactor > 0 ? screen->scaleFactor : 1.0;
        // One missing dimension is enough to discard both. A visible area of 2560 by 1400 at
        // factor 2 then gives 2560 * 0.8 / 2 = 1024 by 1400 * 0.8 / 2 = 560.
        if (saved.width == 0 || saved.height == 0) {
            placement->size =
                screen ? QSizeF(screen->visibleFrame.width() * kScreenShare / screenScale,
                                screen->visibleFrame.height() * kScreenShare / screenScale)
                       : QSizeF(kDefaultWidth, kDefaultHeight);
        } else {
            placement->size =
                QSizeF(static_cast<double>(saved.width), static_cast<double>(saved.height));
        }
        // A size saved on a larger screen is cut to this one.
        if (screen)
            placement->size =
                placement->size.boundedTo(QSizeF(screen->visibleFrame.width() / screenScale,
                                                 screen->visibleFrame.height() / screenScale));
        const double windowScale = info.value().scaleFactor;
        if (!onWindows) return scaleStep(windowScale);
        // Only Windows restores the saved position.
        placement->x = static_cast<int>(saved.x);
        placement->y = static_cast<int>(saved.y);
        MultiWindow::isCorrectPos(placement->x, placement->y)
            .then([=](const Result<std::optional<bool>>& onScreen) {
                if (!onScreen.ok()) return fail(onScreen.failure());
                // The answer is optional. Only an explicit false moves the window to the default
                // corner; an empty answer keeps the saved position.
                if (onScreen.value() == false) {
                    placement->x = kDefaultPos;
                    placement->y = kDefaultPos;
                }
                // Comes after the position is settled, since the scale is looked up by that point.
                scaleStep(windowScale);
            });
    });
    return done.future();
}

// Lists the window, subscribes to its events and asks the platform to create it. The future gives
// true once the platform has answered, even if the window has closed again by then, and fails if
// creation failed.
Future<bool> MultiWindowManager::open(const std::string& key, int index,
                                      const Placement& placement) {
    // Guards the divisions below against a zero or negative factor.
    const double scale = placement.scale > 0 ? placement.scale : 1.0;
    MultiWindow::CreateArgs args{
        .key = key,
        .index = index,
        .maximize = placement.maximized,
        .data = startArgument(key, index),
        .size = placement.size,
        .title = windowTitle(index),
        // Truncated toward zero: 1920 at 1.5 is 1280.
        .x = static_cast<int>(placement.x / scale),
        .y = static_cast<int>(placement.y / scale),
    };
    // Listed and heard before it is asked for: a window that reports or closes at once, before
    // the platform has answered, is neither missed nor kept listed after it has gone.
    WindowEntry entry{key, std::make_shared<MultiWindow>(key, index), {}};
    // A window whose events cannot be heard is still opened; its messages and its closing then go
    // unnoticed here, which the log records.
    auto events = entry.window->events();
    if (events.ok()) {
        entry.events = events->listen([this, key](const DataEvent& event) { onEvent(key, event); });
    } else {
        LogUtils::e(
            fmt::format("MultiWindowManager: no events of {}: {}", key, events.failure().message));
    }
    // A second owner for the callback below, which needs the object even after the entry has left
    // the list.
    const std::shared_ptr<MultiWindow> window = entry.window;
    mapWindow_.push_back(std::move(entry));
    // Listed, it holds its key and its place from here.
    opening_.erase(key);
    Promise<bool> done;
    MultiWindow::create(args).then(
        [this, key, window, done](const Result<std::shared_ptr<MultiWindow>>& made) {
            // Compares the object, not just the key: the window may have closed while the platform
            // was busy, and another one may have taken its key since.
            const bool listed = findWindow(key) == window.get();
            if (!made.ok()) {
                // Never counted, it leaves the list as it came.
                if (listed) {
                    dropEventChannel(*window);
                    unlist(key);
                }
                done.complete(made.failure());
                return;
            }
            // Not listed any more: it has closed already.
            if (listed) updateWindowCount();
            done.complete(true);
        });
    return done.future();
}

Future<Unit> MultiWindowManager::init() {
    // Later calls are complete at once and do not wait for a reopening still under way.
    if (bInitDone) return Future<Unit>::ready(Unit{});
    // Set at once so that a second login while the windows reopen starts nothing.
    bInitDone = true;
    Promise<Unit> done;
    // The count is read once and passed down by value. Each window opened rewrites the setting
    // with the current list size, so with 3 stored it already reads 1 after the first; a loop over
    // the live setting would go wrong.
    reopen(SettingData::GetInstance().iMulWindowCount.get(), done);
    return done.future();
}

// Opens one window and calls itself with one less when that has ended. A failure is logged and the
// rest still get their turn, so the promise completes normally in either case.
void MultiWindowManager::reopen(std::int64_t left, Promise<Unit> done) {
    if (left <= 0) {
        done.complete(Unit{});
        return;
    }
    // One call after the other: each must have entered its window before the next picks a key.
    CreateWindow().then([this, left, done](const Result<bool>& r) {
        if (!r.ok()) LogUtils::e(fmt::format("MultiWindowManager init: {}", r.failure().message));
        reopen(left - 1, done);
    });
}

void MultiWindowManager::sendText(const std::string& text) {
    // No send is waited for before the next.
    for (const WindowEntry& entry : mapWindow_)
        engine::leaveUnawaited(entry.window->emit(text), "emit to " + entry.key);
}

void MultiWindowManager::EmitToWindow(const std::string& key, const std::string& op,
                                      const Json& mapData) {
    MultiWindow* window = findWindow(key);
    if (!window) return;
    engine::leaveUnawaited(window->emit(opMessage(op, mapData)), "emit " + op + " to " + key);
}

void MultiWindowManager::Broadcase(const std::string& op, const Json& mapData) {
    // Spares building the message when nobody would receive it.
    if (mapWindow_.empty()) return;
    sendText(opMessage(op, mapData));
}

void MultiWindowManager::Close() {
    // Goes by the running window and not by the list, which is empty inside a chart window.
    MultiWindow* running = MultiWindow::current();
    if (!running) return;
    engine::leaveUnawaited(running->close(), "close " + running->key());
}

// Merges into what the caller passes in without clearing it. Windows reporting A, B and B, C add
// A, B and C once each.
void MultiWindowManager::getShortQuote(std::set<std::string>& codes) const {
    for (const WindowEntry& entry : mapWindow_) {
        if (entry.window->isClosed) continue;
        codes.insert(entry.window->shortQuoteCodes.begin(), entry.window->shortQuoteCodes.end());
    }
}

void MultiWindowManager::getKlineQuote(std::set<std::string>& codes) const {
    for (const WindowEntry& entry : mapWindow_) {
        if (entry.window->isClosed) continue;
        codes.insert(entry.window->klineQuoteCodes.begin(), entry.window->klineQuoteCodes.end());
    }
}

// The member pointer picks which of a window's reported lists is read, so one loop serves the
// short-quote, K-line and long-short subscriptions.
void MultiWindowManager::collect(std::vector<std::string> MultiWindow::*reported,
                                 CodeSet& into) const {
    for (const WindowEntry& entry : mapWindow_)
        if (!entry.window->isClosed)
            for (const std::string& code : (*entry.window).*reported)
                into.insert(code);
}

void MultiWindowManager::getShortQuote(CodeSet& codes) {
    collect(&MultiWindow::shortQuoteCodes, codes);
}

void MultiWindowManager::getAdvQuote(CodeSet& codes) {
    // Has a loop of its own because the full-quote codes are kept in the list entry and not in the
    // window object that collect reads.
    for (const WindowEntry& entry : mapWindow_)
        if (!entry.window->isClosed)
            for (const std::string& code : entry.advQuoteCodes)
                codes.insert(code);
}

void MultiWindowManager::getKlineQuote(CodeSet& items) {
    collect(&MultiWindow::klineQuoteCodes, items);
}

void MultiWindowManager::getLongShort(CodeSet& codes) {
    collect(&MultiWindow::longShortCodes, codes);
}

// Stores the list size, the number init goes by when it reopens windows.
void MultiWindowManager::updateWindowCount() {
    SettingData::GetInstance().iMulWindowCount.setValue(
        static_cast<std::int64_t>(mapWindow_.size()));
}

bool MultiWindowManager::unlist(const std::string& key) {
    const auto it = std::find_if(mapWindow_.begin(), mapWindow_.end(),
                                 [&](const WindowEntry& e) { return e.key == key; });
    if (it == mapWindow_.end()) return false;
    // This may run inside the entry's own listener: the stream delivers from a copy.
    WindowEntry gone = std::move(*it);
    mapWindow_.erase(it);
    return true;
}

// Writes the count only if the key was still listed, so a second notice of the same closing
// changes nothing.
void MultiWindowManager::forget(const std::string& key) {
    if (unlist(key)) updateWindowCount();
}

void MultiWindowManager::windowGone(const std::string& key) {
    // The index and the channel are needed here, and the pointer may be dead once forget has
    // dropped the entry, so this part has to come first.
    if (MultiWindow* window = findWindow(key)) {
        SocketHelper::unregistMsgPacket(window->index());
        dropEventChannel(*window);
    }
    forget(key);
}

// Platform events and the window's own messages share one stream. Of the system events only the
// closing matters; everything else must be a JSON object in text form.
void MultiWindowManager::onEvent(const std::string& key, const DataEvent& event) {
    if (event.type == DataEventType::system) {
        if (!isWindowClose(event.data)) return;
        windowGone(key);
        LogUtils::i(fmt::format("MultiWindowManager: {} closed", key));
        return;
    }
    const std::string* text = event.data.as<std::string>();
    // Data that is not text becomes null and malformed text a discarded value, so the one object
    // check below covers both.
    const Json message =
        text ? Json::parse(*text, nullptr, /*allow_exceptions=*/false) : Json(nullptr);
    if (!message.is_object()) {
        LogUtils::i(fmt::format("MultiWindowManager: not an op message from {}", key));
        return;
    }
    onOperation(key, message);
}

// Carries out one request of a chart window. A missing or non-string op and an unknown one are
// ignored without a log entry.
void MultiWindowManager::onOperation(const std::string& key, const Json& message) {
    const auto opIt = message.find("op");
    if (opIt == message.end() || !opIt->is_string()) return;
    const std::string op = opIt->get<std::string>();
    // An absent member reads as null, which the branches below treat as an empty list or reject as
    // not a string.
    const Json data = message.value("data", Json(nullptr));
    MultiWindow* window = findWindow(key);

    if (op == "setAdvQuote") {
        const auto entry = std::find_if(mapWindow_.begin(), mapWindow_.end(),
                                        [&](const WindowEntry& e) { return e.key == key; });
        if (entry == mapWindow_.end()) return;
        // Replaces the earlier report as a whole; nothing is merged with it.
        entry->advQuoteCodes = codeList(data);
        LogUtils::i(fmt::format("MultiWindowManager: {} {} with {} entries", key, op,
                                entry->advQuoteCodes.size()));
    } else if (op == "setKLineQuote" || op == "setShortQuote" || op == "setLongShort") {
        if (!window) return;
        // A reference into the window object, so the assignment below changes what collect reads
        // next.
        auto& codes = op == "setKLineQuote"   ? window->klineQuoteCodes
                      : op == "setShortQuote" ? window->shortQuoteCodes
                                              : window->longShortCodes;
        codes = codeList(data);
        LogUtils::i(
            fmt::format("MultiWindowManager: {} {} with {} entries", key, op, codes.size()));
    } else if (op == "close") {
        forget(key);
    } else if (op == "addFavorites" || op == "removeFavorites") {
        if (!data.is_string()) return;
        // The stock is looked up in this window's own catalogue, because only its code travels in
        // the message.
        StockInfo* stock = StockData::GetInstance().getStock(data.get<std::string>());
        if (!stock) return;  // the chart window's catalogue copy may know more
        if (auto* favorites = engine::port<FavoritesRelay>()) {
            if (op == "addFavorites")
                favorites->addFavorites(*stock);
            else
                favorites->removeFavorites(*stock);
        }
    } else if (op == "showLogin") {
        if (auto* login = engine::PortRegistry::current().optional<VisitorLoginRequest>())
            login->setVisitorLogin();
    } else if (op == "initOtherWindow") {
        if (auto* trade = engine::PortRegistry::current().optional<TradeDataBackup>())
            trade->sendReacquireOrder();
        // Built right after the resend request, from what the trading side returns at this moment,
        // and sent only to the window that asked.
        Json members = Json::object();
        members["futudata"] = futuresData();
        members["simulateddata"] = simulatedData();
        EmitToWindow(key, "initCharWindow", members);
    } else if (op == "setDefault") {
        // Both take the whole message, not just its data member: first the stored defaults, then
        // the user record.
        UserDefault::applyForwardedWrite(message);
        UserData::GetInstance().onForwardedWrite(message);
    } else if (op == "setSetting") {
        const auto settingKey = message.find("key");
        // Without a string key there is no setting to address, so the message is dropped.
        if (settingKey == message.end() || !settingKey->is_string()) return;
        SettingData::GetInstance().setValueForKey(settingKey->get<std::string>(), data);
    }
}

}  // namespace quillon
