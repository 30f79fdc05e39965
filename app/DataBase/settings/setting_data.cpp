/*
 * Connects the table of settings with the preference store, the parts of the program that react to
 * a change, and the other windows. The constructor fills in defaults, ties each item to its
 * callback by key and reads the stored JSON silently; loadDataFromLocal reads it again and sends
 * the notifications. Changes by key go through setValueForKey, which checks the value's kind
 * before the item takes it. SettingNotify carries changes between windows: the main window sends
 * to the extra ones, and an extra window sends through its own MultiWindow and listens for what
 * comes back.
 */
#include "app/DataBase/settings/setting_data.h"

#include <fmt/format.h>

#include <any>
#include <array>
#include <string_view>

#include "app/DataBase/catalogue/time_zone_data.h"
#include "app/DataBase/settings/chart_style_data.h"
#include "app/NetModule/events/event_dispatch.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCData/user_default.h"
#include "app/generated/l10n/language_switch.h"
#include "app/packages/multi_window/multi_window.h"
#include "app/packages/window_size/window_size_utils.h"
#include "engine/core/ports.h"

namespace quillon {
namespace {

using Json = nlohmann::ordered_json;

// The whole table is stored as one JSON text under this single preference.
constexpr const char* kPreferenceKey = "setting";

// The unused parameter is there to fit the function pointer in CallbackRow.
void postRepaint(SettingData&) {
    post(topics::kRepaintChart);
}

void applyLanguage(const SettingData& s) {
    intl::applyLanguage(static_cast<int>(s.language.get()));
}

// Going full screen also switches showChartDetail off. kFullScreen is announced when the chart
// list has been saved, whether or not the save worked, or at once in a window that has no chart
// effects registered.
void onFullScreen(SettingData& s) {
    if (s.fullScreen) {
        window_size::setWindowMax();
        s.showChartDetail.setValue(false);
    }
    auto* charts = engine::PortRegistry::current().optional<ChartSettingEffects>();
    if (!charts) {
        post(topics::kFullScreen);
        return;
    }
    charts->saveChartList().then(
        [](const engine::Result<engine::Unit>&) { post(topics::kFullScreen); });
}

// Switching the setting off does nothing. Switching it on reads tempKlineType at that moment, so
// the chart type has to be set before chartToAll.
void onChartToAll(SettingData& s) {
    if (!s.chartToAll) return;
    const std::int64_t index = s.tempKlineType;
    // The stored number is checked before the cast, because an enum value outside the range from 0
    // to bar would name no chart type for the listeners.
    if (index < 0 || index > static_cast<std::int64_t>(KLineType::bar)) {
        LogUtils::e(fmt::format("setting: tempKlineType {} names no chart type", index));
        return;
    }
    post(topics::kChartTypeToAll, static_cast<KLineType>(index));
}

// The colours are switched before the topic is posted, so that a listener that repaints finds the
// new ones.
void applyKLineColors(SettingData&) {
    SkinMgr::setInverseKLineColor();
    post(topics::kInverseKlineColor);
}

// Plain function pointers keep the table constexpr; a lambda converts to one only as long as it
// captures nothing. The key must match the item's key letter for letter, or the change has no
// effect.
struct CallbackRow {
    std::string_view key;
    void (*call)(SettingData&);
};

// What a change does, by key; keys not listed do nothing.
constexpr std::array kCallbacks = {
    CallbackRow{"tZone",
                [](SettingData&) {
                    // The zone is updated first, so that listeners to the topic work with the new
                    // one.
                    TimeZoneData::UpdateTimeZone();
                    post(topics::kChangeTimeZone);
                }},
    CallbackRow{"inverColor", applyKLineColors},
    // The user's own colours recolour the quotes as well as the candles, in every window.
    CallbackRow{"KLineRed", applyKLineColors},
    CallbackRow{"KLineGreen", applyKLineColors},
    CallbackRow{"showCurLine", postRepaint},
    CallbackRow{"shhowKlineInfo", postRepaint},
    CallbackRow{"showFlashingPoint", postRepaint},
    CallbackRow{"skin",
                [](SettingData& s) {
                    const int index = static_cast<int>(s.skin.get());
                    // The skin index is set before the event and the topic go out, so that whoever
                    // handles them reads the new skin.
                    SkinMgr::setSkinIndex(index);
                    EventDispatch::GetInstance().dispatch(events::kChangeTheme, index);
                    post(topics::kThemeMode);
                }},
    CallbackRow{"showTradePoint", [](SettingData&) { post(topics::kRefreshKlineOrder); }},
    CallbackRow{"showLongShort", [](SettingData&) { post(topics::kShortLongShort); }},
    CallbackRow{"ShowCountdown",
                [](SettingData& s) {
                    // Only switching the countdown on is announced.
                    if (s.ShowCountdown) post(topics::kShowCountdown);
                }},
    CallbackRow{"detail", [](SettingData&) { post(topics::kSetDetail); }},
    CallbackRow{"showGrid", postRepaint},
    CallbackRow{
        "showSelected",
        [](SettingData&) { EventDispatch::GetInstance().dispatch(events::kShowChartBorder); }},
    CallbackRow{"showBuySell", postRepaint},
    CallbackRow{"language", [](SettingData& s) { applyLanguage(s); }},
    CallbackRow{"fps", [](SettingData&) { post(topics::kSetFps); }},
    CallbackRow{"bShowRTrade", [](SettingData&) { post(topics::kRefreshRTrade); }},
    CallbackRow{"scaleType",
                [](SettingData&) {
                    if (auto* charts =
                            engine::PortRegistry::current().optional<ChartSettingEffects>())
                        charts->endChartMouse();
                }},
    CallbackRow{"showChartDetail", [](SettingData&) { post(topics::kSetDetail); }},
    CallbackRow{"warnMusicPath", [](SettingData&) { post(topics::kWarnMusicChange); }},
    CallbackRow{"foldFutures",
                [](SettingData& s) { post(topics::kFoldFutu, s.foldFutures.get()); }},
    CallbackRow{"chartToAll", onChartToAll},
    CallbackRow{"showBottomQuote", [](SettingData&) { post(topics::kUpdateBottomPanel); }},
    CallbackRow{"futuColseTypeN",
                [](SettingData&) {
                    // Windows without the futures store have nothing to re-base.
                    if (auto* futures = engine::PortRegistry::current().optional<FuturesRiseFall>())
                        futures->updateFuturesRiseFall();
                }},
    CallbackRow{"fullScreen", onFullScreen},
};

// Runs while SettingData is still being constructed, so the callback keeps just the function and
// looks the instance up when it is called. Looking it up here would ask for the singleton in the
// middle of its own creation. A key without a row gets an empty callback.
SettingItem::Callback callbackFor(std::string_view key) {
    for (const CallbackRow& row : kCallbacks) {
        if (row.key == key) return [call = row.call] { call(SettingData::GetInstance()); };
    }
    return {};
}

}  // namespace

SettingData::SettingData() {
    // Defaults come first, because an empty or unreadable stored text leaves the items as they
    // are.
    defaultSetting();
    // Values only: the notifications and the locale of a load belong to loadDataFromLocal,
    // which the windows run when they are ready for them.
    if (UserDefault::isLoaded()) {
        // The result is not needed: bLoaded_ says that the store was read, not that its text was
        // good. Without it saveToLocal refuses to write, until loadDataFromLocal has run.
        readItems(UserDefault::GetStringForKey(kPreferenceKey, ""));
        bLoaded_ = true;
    } else {
        LogUtils::e("setting: the table was made before the preference store was read");
    }
}

// Each item gets its own default handed back together with the callback for its key.
void SettingData::defaultSetting() {
    for (SettingItem* item : sAllItem)
        item->setDefault(item->defaultValue(), callbackFor(item->key()));
}

// The JSON type keeps insertion order, so the stored text lists the settings in the order of
// sAllItem.
Json SettingData::toJson() const {
    Json map = Json::object();
    for (const SettingItem* item : sAllItem)
        item->write(map);
    return map;
}

// Only the main window writes. Any other window answers true without saving, so true does not
// prove that something was stored. The loaded check keeps a table of bare defaults from replacing
// stored settings that were not read yet. The returned future is already complete in each case.
engine::Future<bool> SettingData::saveToLocal() {
    if (!MultiWindow::IsMainWindow()) return engine::Future<bool>::ready(true);
    if (!bLoaded_) {
        LogUtils::e("setting: the stored table has not been read; nothing is saved");
        return engine::Future<bool>::ready(false);
    }
    return engine::Future<bool>::ready(
        UserDefault::SetStringForKey(kPreferenceKey, toJson().dump()));
}

void SettingData::loadDataFromLocal() {
    decodeSetting(UserDefault::GetStringForKey(kPreferenceKey, ""));
}

// Empty text counts as success and changes nothing, as on a first start.
bool SettingData::readItems(const std::string& text) {
    if (text.empty()) return true;
    // With exceptions turned off, broken text gives a discarded value, which is not an object. The
    // one check below therefore catches both broken text and valid JSON of another shape, such as
    // a list.
    const Json map = Json::parse(text, nullptr, false);
    if (!map.is_object()) {
        LogUtils::e(
            fmt::format("setting: the stored text is not a JSON object ({} bytes); the "
                        "current values stay",
                        text.size()));
        return false;
    }
    for (SettingItem* item : sAllItem)
        item->read(map);
    return true;
}

// Sets bLoaded_ even when the text was rejected, and then sends the notifications with the values
// that are in place. Listeners hear kLoadDataComplete before the language is applied.
void SettingData::decodeSetting(const std::string& text) {
    readItems(text);
    bLoaded_ = true;
    // With nothing stored, the time zone update is left out.
    if (text.empty()) {
        // A locale that is already loaded answers at once; "setLanguage" still comes second.
        post(topics::kLoadDataComplete);
        applyLanguage(*this);
        return;
    }
    post(topics::kLoadDataComplete);
    TimeZoneData::UpdateTimeZone();
    applyLanguage(*this);
}

// A change must name a known setting and carry a value that converts to that setting's kind.
// Otherwise it is logged and dropped, and the old value stays.
void SettingData::setValueForKey(std::string_view key, const Json& data) {
    SettingItem* item = SettingItem::getSettingItemByKey(key);
    if (!item) {
        LogUtils::e(fmt::format("setting: no setting \"{}\"; the change is dropped", key));
        return;
    }
    auto v = settingValueFromJson(item->kind(), data);
    if (!v) {
        LogUtils::e(
            fmt::format("setting: \"{}\" cannot take {}; the change is dropped", key, data.dump()));
        return;
    }
    item->setValue(std::move(*v));
}

// Each window has a layout of its own. Outside the main window, "chart2" and "chart3" have their
// own items, and any other key, or no window at all, reads layoutType3.
std::int64_t SettingData::getLayoutType() const {
    if (MultiWindow::IsMainWindow()) return layoutType;
    const MultiWindow* running = MultiWindow::current();
    const std::string key = running ? running->key() : std::string();
    if (key == "chart2") return layoutType1;
    if (key == "chart3") return layoutType2;
    return layoutType3;
}

// Stricter than the getter: layoutType3 is written only for "chart4", and an unlisted key or a
// missing window changes nothing. The main window is recognised here by its key "main".
void SettingData::setLayoutType(std::int64_t type) {
    const MultiWindow* running = MultiWindow::current();
    const std::string key = running ? running->key() : std::string();
    if (key == "main")
        layoutType.setValue(type);
    else if (key == "chart2")
        layoutType1.setValue(type);
    else if (key == "chart3")
        layoutType2.setValue(type);
    else if (key == "chart4")
        layoutType3.setValue(type);
}

// ---- SettingNotify

SettingNotify::SettingNotify() {
    // The main window does not listen for synchronisations; it is the one that sends them.
    if (MultiWindow::IsMainWindow()) return;
    observer_ = observe(topics::kDataChange, [this](const Json& data) { onDataChange(data); });
}

SettingNotify::~SettingNotify() = default;

// Creating the singleton is the whole job, since its constructor subscribes.
void SettingNotify::init() {
    GetInstance();
}

// The text has three members in this order, as in {"op":"setSetting","key":"showGrid","data":...},
// where data holds the item's current value.
std::string SettingNotify::message(std::string_view op, const SettingItem& item) {
    Json m = Json::object();
    m["op"] = op;
    m["key"] = item.key();
    m["data"] = settingValueToJson(item.value());
    return m.dump();
}

void SettingNotify::notifyAll(const SettingItem& item) {
    // The spreader listens from the first change on.
    GetInstance();
    // The operation depends on the direction: "dataSynchronize" goes from the main window to the
    // extra ones, "setSetting" goes out from an extra window.
    if (MultiWindow::IsMainWindow()) {
        // A window wired without chart windows has none to tell.
        if (auto* sender = engine::PortRegistry::current().optional<ExtraWindowSender>())
            sender->sendToExtraWindows(message("dataSynchronize", item));
        return;
    }
    MultiWindow* running = MultiWindow::current();
    if (!running) {
        LogUtils::e(fmt::format("setting: no window identity; \"{}\" is not sent", item.key()));
        return;
    }
    running->emit(message("setSetting", item));
}

void SettingNotify::onDataChange(const Json& object) {
    // The type of "key" is tested before it is read, because get would throw on anything but a
    // string.
    if (!object.is_object() || !object.contains("key") || !object["key"].is_string()) {
        LogUtils::e("setting: a synchronisation without a key is ignored");
        return;
    }
    const std::string key = object["key"].get<std::string>();
    SettingItem* item = SettingItem::getSettingItemByKey(key);
    // An unknown key or a message without data is passed over without a log entry; only a value of
    // the wrong kind is logged.
    if (!item) return;
    const auto data = object.find("data");
    if (data == object.end()) return;
    auto v = settingValueFromJson(item->kind(), *data);
    if (!v) {
        LogUtils::e(fmt::format("setting: \"{}\" cannot take {}; the synchronisation is dropped",
                                key, data->dump()));
        return;
    }
    item->setValue(std::move(*v), /*notify=*/true);
}

}  // namespace quillon
