#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "app/DataBase/settings/setting_item.h"
#include "engine/async/future.h"
#include "engine/async/stream.h"
#include "engine/core/singleton.h"

namespace quillon {

// The settings table: kind, key, default, in the order of the stored JSON object. The change
// callbacks are a second table in setting_data.cpp.
#define QUILLON_SETTINGS(X)              \
    X(Int, tZone, 0)                     \
    X(Int, quoteInterval2, 1)            \
    X(Bool, inverColor, false)           \
    X(Bool, showCurLine, true)           \
    X(Bool, shhowKlineInfo, true)        \
    X(Bool, showFlashingPoint, true)     \
    X(Bool, sharingAllKLine, false)      \
    X(Int, skin, 1)                      \
    X(Bool, showTradePoint, false)       \
    X(Bool, showLongShort, false)        \
    X(Bool, bShake, true)                \
    X(Bool, bShowQuoteWallCard, false)   \
    X(Real, fontSize, 16.0)              \
    X(Int, KLineRed, 0xFFD94C58LL)       \
    X(Int, KLineGreen, 0xFF08A68CLL)     \
    X(Int, KLineForecast, 0x99666666LL)  \
    X(Bool, showNewsReminder, true)      \
    X(Bool, ShowCountdown, false)        \
    X(Bool, detail, false)               \
    X(Bool, showGrid, true)              \
    X(Bool, showSelected, true)          \
    X(Bool, showBuySell, false)          \
    X(Bool, showPlayWarn, false)         \
    X(Bool, fuAutoSure, false)           \
    X(Int, language, 1)                  \
    X(Int, brightness, 100)              \
    X(Int, fps, 1)                       \
    X(Bool, bShowRTrade, true)           \
    X(Int, scaleType, 0)                 \
    X(Bool, wakelock, false)             \
    X(Text, calenderTypeABList, "[1]")   \
    X(Text, calenderFilterState, "全部") \
    X(Text, calenderFilterCountry, "[]") \
    X(Text, calenderClock, "[]")         \
    X(Bool, showTradeData, false)        \
    X(Bool, showVerticalDrawTool, false) \
    X(Text, newsTitle, "[]")             \
    X(Int, layoutType, 8)                \
    X(Int, layoutType1, 8)               \
    X(Int, layoutType2, 8)               \
    X(Int, layoutType3, 8)               \
    X(Bool, showCross, true)             \
    X(Bool, showChartDetail, true)       \
    X(Text, warnMusicPath, "")           \
    X(Int, iMulWindowCount, 0)           \
    X(Bool, foldFutures, false)          \
    X(Text, devices, "")                 \
    X(Bool, showcase, true)              \
    X(Int, tempKlineType, 0)             \
    X(Bool, chartToAll, false)           \
    X(Bool, tradeConfirmation, true)     \
    X(Bool, closeConfirmation, false)    \
    X(Bool, showBottomQuote, true)       \
    X(Bool, indicatorToAll, false)       \
    X(Bool, scrollKLine, false)          \
    X(Int, rightCount, 10)               \
    X(Int, leftCount, 10)                \
    X(Bool, openChartNews, true)         \
    X(Int, futuColseTypeN, 0)            \
    X(Bool, fullScreen, false)           \
    X(Bool, windowLinkage, false)        \
    X(Bool, scaleLinkage, false)         \
    X(Bool, cycleLinkage, false)

namespace setting_detail {
template <class Tag>
struct ItemOf;
struct Bool;
struct Int;
struct Real;
struct Text;
template <>
struct ItemOf<Bool> {
    using type = BoolSetting;
    using value = bool;
};
template <>
struct ItemOf<Int> {
    using type = IntSetting;
    using value = std::int64_t;
};
template <>
struct ItemOf<Real> {
    using type = RealSetting;
    using value = double;
};
template <>
struct ItemOf<Text> {
    using type = TextSetting;
    using value = std::string;
};
}  // namespace setting_detail

// The charts' side of the settings; the chart subsystem installs it when it starts.
class ChartSettingEffects {
  public:
    static constexpr const char* kPortName = "ChartSettingEffects";
    virtual ~ChartSettingEffects() = default;
    // scaleType: end a chart mouse operation in progress.
    virtual void endChartMouse() = 0;
    // fullScreen: save the chart list; "onFullScreen" follows its completion (at once when no
    // charts are installed).
    virtual engine::Future<engine::Unit> saveChartList() = 0;
};

// futuColseTypeN: recompute change and percent of the domestic futures on the new base.
class FuturesRiseFall {
  public:
    static constexpr const char* kPortName = "FuturesRiseFall";
    virtual ~FuturesRiseFall() = default;
    virtual void updateFuturesRiseFall() = 0;
};

// The main window's send of one setting change to every open extra window (the JSON text of
// the op message).
class ExtraWindowSender {
  public:
    static constexpr const char* kPortName = "ExtraWindowSender";
    virtual ~ExtraWindowSender() = default;
    virtual void sendToExtraWindows(const std::string& message) = 0;
};

// The window's settings table: one item per setting, named after its key, created in table
// order. Only the main window writes the preference "setting"; the other windows send their
// changes to it and hear every change back (SettingNotify).
class SettingData : public engine::Singleton<SettingData> {
  public:
    SettingData();
    SettingData(const SettingData&) = delete;
    SettingData& operator=(const SettingData&) = delete;

    // The registry comes first so that it exists before the items append themselves.
    SettingRegistry sAllItem;

#define QUILLON_DECLARE_SETTING(kind, name, initial) \
    setting_detail::ItemOf<setting_detail::kind>::type name{sAllItem, #name, initial};
    QUILLON_SETTINGS(QUILLON_DECLARE_SETTING)
#undef QUILLON_DECLARE_SETTING

    // Main window: writes the table under "setting"; elsewhere writes nothing. True when
    // written (or nothing was to be written); false, and nothing written, while the stored
    // table has not been read, so that defaults never replace the user's settings.
    engine::Future<bool> saveToLocal();
    void loadDataFromLocal();
    void decodeSetting(const std::string& text);
    // The stored table has been read into the items (at creation, or by decodeSetting).
    bool isLoaded() const {
        return bLoaded_;
    }
    // The stored JSON object of the whole table, in table order.
    nlohmann::ordered_json toJson() const;
    // The main window's handling of an extra window's "setSetting". An unknown key or a value
    // of another kind changes nothing (logged).
    void setValueForKey(std::string_view key, const nlohmann::ordered_json& data);

    std::int64_t getLayoutType() const;
    void setLayoutType(std::int64_t type);

  private:
    // Gives every item its default and its change callback.
    void defaultSetting();
    // Lets every item read the stored text; false when it is not a JSON object (logged).
    bool readItems(const std::string& text);

    bool bLoaded_ = false;
};

// Spreads setting changes across windows. The main window broadcasts {"op":"dataSynchronize",
// "key","data"} to every open extra window; an extra window sends {"op":"setSetting","key",
// "data"} to the main window and listens for "onDataChange" (the broadcast, posted by its
// window-message handler with the decoded object).
class SettingNotify : public engine::Singleton<SettingNotify> {
  public:
    SettingNotify();
    ~SettingNotify();
    SettingNotify(const SettingNotify&) = delete;
    SettingNotify& operator=(const SettingNotify&) = delete;

    // Creates the spreader of the current window if it does not exist yet.
    static void init();
    static void notifyAll(const SettingItem& item);

    // The window-message text of one change.
    static std::string message(std::string_view op, const SettingItem& item);

  private:
    void onDataChange(const nlohmann::ordered_json& object);

    engine::Subscription observer_;
};

}  // namespace quillon
