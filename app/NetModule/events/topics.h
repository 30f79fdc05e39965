#pragma once

// The window's named notifications, each with the one payload type it carries. Post and observe
// through these (NotifyCenter::post / observe); the names are the texts the centre keys on.

#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QColor;

namespace quillon {

class DrawToolManagerBase;
class KLineParse;
class ShotController;
class StockInfo;
class STWarn;
struct AdItem;
struct AnalyseChartResult;
struct AreaItem;
struct ChartCursorNote;
struct ChartPointerNote;
struct DrawToolDownloadResult;
struct DrawToolSyncResult;
struct IndicatorAddToAll;
struct IndicatorDelToAll;
struct IndicatorSettingChange;
struct Rect;
struct QuoteSortState;
struct RemindData;
struct SortState;
enum class DisplayType;
enum class KLineType;
enum class QuoteType;

// A notification name with its payload type; T = void for posts without data.
template <class T>
struct Topic {
    using Payload = T;
    std::string_view name;
};

// Any topic, for observers that keep the raw payload (recorders, logs).
struct TopicName {
    template <class T>
    constexpr TopicName(const Topic<T>& topic) : name(topic.name) {}  // NOLINT: any topic is one
    std::string_view name;
};

namespace topics {

using Json = nlohmann::ordered_json;

// Panels and screens.
inline constexpr Topic<bool> kClosePanel{"closePanel"};  // true removes at once
inline constexpr Topic<void> kSetLanguage{"setLanguage"};
inline constexpr Topic<void> kRebuildCaption{"rebuildCaption"};
inline constexpr Topic<void> kSetLayoutType{"onSetLayoutType"};
inline constexpr Topic<std::shared_ptr<RemindData>> kAddRemindInfo{"onAddRemindInfo"};
inline constexpr Topic<std::shared_ptr<RemindData>> kRemoveRemindItem{"onRemoveRemindItem"};
inline constexpr Topic<void> kRemoveAllRemindInfo{"onRemoveAllRemindInfo"};
inline constexpr Topic<void> kRemoveRemind{"onRemoveRemind"};
inline constexpr Topic<Rect> kCaptureEx{"onCaptureEx"};
// A picture saved by the user: of one chart (its shot controller) or, with none, of the window.
inline constexpr Topic<ShotController*> kCapture{"onCapture"};
// The selected chart's picture, saved by the user.
inline constexpr Topic<void> kCaptureChart{"onCaptureChart"};
// The inner-use export of the selected chart: its levels and its uploaded picture.
inline constexpr Topic<void> kGetIndicatorData{"onGetIndicatorData"};
inline constexpr Topic<std::string> kShortcutOpenStockByStr{"onShortcutOpenStockByStr"};
inline constexpr Topic<StockInfo*> kOpenStockInfo{"onOpenStockInfo"};
// Bring forward a chart that shows the instrument, else open it; null when the catalogue lacks it.
inline constexpr Topic<StockInfo*> kOpenStockInfoInSel{"onOpenStockInfoInSel"};
// Bring that chart into the grid, selected (and maximised for ByTop).
inline constexpr Topic<KLineParse*> kOpenStock{"onOpenStock"};
inline constexpr Topic<KLineParse*> kOpenStockByTop{"onOpenStockByTop"};
// Flash a chart that shows the instrument, else open it.
inline constexpr Topic<StockInfo*> kOpenStockInfoInExist{"onOpenStockInfoInExist"};
// Put the instrument into that chart (into every linked chart with window linkage).
struct ChartStockSwitch {
    KLineParse* chart = nullptr;
    StockInfo* stock = nullptr;
};
inline constexpr Topic<ChartStockSwitch> kSwitchStockInfo{"onSwitchStockInfo"};
// The chart's cell flashes.
inline constexpr Topic<KLineParse*> kChartFade{"onChartFade"};
// The chart grid's area changed (the dock, the news strip): it lays its cells out again.
inline constexpr Topic<void> kChangeChartSize{"onChangeChartSize"};
inline constexpr Topic<void> kChartExpandNews{"chartExpandNews"};
inline constexpr Topic<void> kCloseQuotePanel{"onCloseQuotePanel"};
// The add-instrument panel went away.
inline constexpr Topic<void> kHideAddStock{"hideAddStock"};
// Open the add-instrument panel (a shortcut).
inline constexpr Topic<void> kShortcutOpenAddStock{"onShortcutOpenAddStock"};
// A subclass picked from the add-instrument panel's overflow list.
inline constexpr Topic<std::string> kSwitchAddStockSubclass{"onSwitchAddStockSubclass"};
// The home page's set-up is complete.
inline constexpr Topic<void> kFinished{"onFinished"};
// The drawing and tool screens save their state before the window closes.
inline constexpr Topic<void> kSaveTools{"onSaveTools"};
// A key event for the quote wall while it is shown: the key code, and whether it went down.
struct QuoteKey {
    int key = 0;
    bool down = true;
};
inline constexpr Topic<QuoteKey> kQuoteShort{"quoteShort"};
inline constexpr Topic<std::string> kShowLog{"showLog"};
inline constexpr Topic<void> kUpdateComplete{"updateComplete"};
inline constexpr Topic<void> kUpdateShowcase{"onUpdateShowcase"};
inline constexpr Topic<std::map<int, std::string>> kFeedbackImage{"onFeedbackImage"};
inline constexpr Topic<std::string> kFutureRisk{"onFutureRisk"};
// Results for the support and resistance export, as texts: "url" the uploaded image's address
// (empty when the capture failed), "pps" the pivot level as a number, "vpc" the JSON object
// {"value": [levels]}.
inline constexpr Topic<std::map<std::string, std::string>> kIndicatorCallback{
    "onIndicatorCallback"};
inline constexpr Topic<std::string> kImagePicked{"ImagePickerEvent"};

// Login, account and session.
inline constexpr Topic<void> kLoginElseWhere{"loginElseWhere"};
inline constexpr Topic<std::string> kLoginFail{"loginFail"};
inline constexpr Topic<void> kLoginExpire{"loginExpire"};
inline constexpr Topic<void> kLoginNetError{"loginNetError"};
inline constexpr Topic<void> kLoginSuccess{"loginSuccess"};
inline constexpr Topic<int> kLoginGatewayFail{"onLoginGatewayFail"};
inline constexpr Topic<int> kLoginTradeFail{"onLoginTradeFail"};
// A trading server connection was re-established.
inline constexpr Topic<void> kNetTradeDisconnect{"netTradeDisconnect"};
// The window's one word that an account's data must go. The user's end (logout, change of user
// or visitor, a login lost) ends every account under it; the futures end comes with the futures
// logout or kick-out, the simulated end with the simulated sign-out, the bank end with the bank
// account's sign-out. Each per-account store empties itself on the ends that reach it.
enum class AccountEnd : std::uint8_t { User, Futures, Simulated, Bank };
inline constexpr Topic<AccountEnd> kAccountEnded{"accountEnded"};
// Logout: per-user data keys, the futures and the simulated accounts are cleared.
inline constexpr Topic<void> kCleanDataKey{"cleanDataKey"};
inline constexpr Topic<void> kFutuLogout{"onFutuLogout"};
inline constexpr Topic<void> kSimulatedLogout{"onSimulatedLogout"};
inline constexpr Topic<void> kNetConnectSuccess{"netConnectSuccess"};
inline constexpr Topic<bool> kNetDisconnect{"netDisconnect"};
inline constexpr Topic<int> kDisconnect{"disconnect"};
inline constexpr Topic<void> kEnterHomePage{"enterHomePage"};
inline constexpr Topic<void> kShowLoginPage{"onShowLoginPage"};
inline constexpr Topic<std::string> kSelectAccount{"selectAccount"};
inline constexpr Topic<AreaItem> kAreaChange{"areaChange"};
inline constexpr Topic<void> kAreaListReady{"getSmsCountry"};
inline constexpr Topic<Json> kRegister{"register"};
inline constexpr Topic<Json> kModifyPwd{"modifyPwd"};
inline constexpr Topic<void> kUpdateUserInfo{"updateUserInfo"};
inline constexpr Topic<bool> kUpdateBindFut{"updateBindFut"};
inline constexpr Topic<Json> kGetCoin{"getCoin"};
inline constexpr Topic<void> kUpdateCoinNum{"updateCoinNum"};
inline constexpr Topic<void> kGetRewardState{"getRewardState"};
inline constexpr Topic<Json> kRewardStatus{"rewardStatus"};
inline constexpr Topic<void> kUpdateDotNum{"strUpdateDotNum"};

// The futures channel.
// 0 the options-trading notice, 1 the trading-right notice, other values the second one.
inline constexpr Topic<int> kShowFutuOptionTips{"onShowFutuOptionTips"};
// true shows the accumulated settlement statement, false closes it.
inline constexpr Topic<bool> kShowSettlementInfo{"showSettlementInfo"};
inline constexpr Topic<void> kSwitchFutu{"switchFutu"};
// The futures session. The simulated account arrived (its investor id), or the broker
// configuration was applied ("").
inline constexpr Topic<std::string> kFutuSimApplyAccout{"onFutuSimApplyAccout"};
// The broker demands a new password: the password-change page opens.
inline constexpr Topic<void> kShowChangePWD{"onShowChangePWD"};
inline constexpr Topic<void> kRefreshDataIndicator{"refreshDataIndicator"};
// The trading screens rebuild the part of this tag (3: the account).
inline constexpr Topic<int> kResetTransaction{"onResetTransaction"};
inline constexpr Topic<void> kFutuCacheSuccess{"onFutuCacheSuccess"};
inline constexpr Topic<void> kRefreshFutuShow{"onRefreshFutuShow"};
inline constexpr Topic<void> kSendHandleFutuPasswordUpdate{"sendHandleFutuPasswordUpdate"};
// The futures books and the trading dock. A list of the books changed (its tag, row and code);
// the account totals changed; contract rates came (the instrument id); the selected row or
// instrument changed; the dock switched between futures and options (a product's margin entry
// is "contractData", below); a form tab is asked for; the bank-transfer form is shown.
struct CustomEventData;
inline constexpr Topic<CustomEventData> kUpdateFOrder{"updateFOrder"};
inline constexpr Topic<void> kUpdateFutuTotalData{"updateFutuTotalData"};
inline constexpr Topic<std::string> kUpdateFContract{"updateFContract"};
inline constexpr Topic<void> kSelectFutuOrderItem{"selectFutuOrderItem"};
inline constexpr Topic<void> kSwitchFutuOption{"onSwitchFutuOption"};
inline constexpr Topic<int> kSwitchFutuFunc{"onSwitchFutuFunc"};
inline constexpr Topic<bool> kSwitcFMoney{"onSwitcFMoney"};

// The simulated channel.
// The instrument's long and short percentages changed.
inline constexpr Topic<StockInfo*> kLongShortPercent{"onLongShortPercent"};
inline constexpr Topic<void> kInitStockAccount{"initStockAccount"};
inline constexpr Topic<void> kUpdateSimultedDaily{"updateSimultedDaily"};
// Which simulated list changed: 0 positions, 1 history, 2 orders or their profit.
inline constexpr Topic<int> kUpdateOrder{"updateOrder"};
inline constexpr Topic<void> kUpdateOrderTotalData{"updateOrderTotalData"};
// A practice account was opened.
inline constexpr Topic<void> kUpdateTransaction{"UpdateTransaction"};
// The open simulated order dialog switches to this instrument.
inline constexpr Topic<StockInfo*> kSelectSimTraCode{"onSelectSimTraCode"};
// The held instruments of a channel (its DealType position) changed.
inline constexpr Topic<int> kRefreshPositionCode{"onRefreshPositionCode"};

// The futures analysis charts: the tags of the instrument's product came; a chart came, or
// its tag's request failed.
inline constexpr Topic<StockInfo*> kDownAnalyseTag{"downAnalyseTag"};
inline constexpr Topic<AnalyseChartResult> kDownAnalyseSuccess{"downAnalyseSuccess"};
inline constexpr Topic<int> kDownAnalyseFail{"downAnalyseFail"};

// Symbols, quotes and lists.
inline constexpr Topic<void> kFinishSymbolList{"finishSymbolList"};
inline constexpr Topic<void> kFinishFutuRecodeList{"finishFutuRecodeList"};
inline constexpr Topic<StockInfo*> kStockTick{"stockTick"};
inline constexpr Topic<StockInfo*> kUpdateTradeState{"updateTradeState"};
inline constexpr Topic<StockInfo*> kAdvQuote{"advQuote"};
inline constexpr Topic<StockInfo*> kShortQuote{"shortQuote"};
// A small change record: what changed (a list tag), a row index (-1 for all) and a code. The
// full-quote road also posts it as "updateAdvance" with the code key and the quote's time in
// seconds as its index, once per quote, for the panes that sample prices.
struct CustomEventData {
    int tag = 0;
    std::int64_t index = -1;
    std::string strCode;
};
inline constexpr Topic<CustomEventData> kUpdateAdvance{"updateAdvance"};
inline constexpr Topic<void> kFavoriteChange{"favoriteChange"};
inline constexpr Topic<StockInfo*> kFavAddRemove{"onFavAddRemove"};
inline constexpr Topic<void> kHistoryChange{"historyChange"};
inline constexpr Topic<int> kGetSort{"getSort"};
inline constexpr Topic<void> kSortTime{"sortTime"};
inline constexpr Topic<void> kGetGlobalMarketData{"onGetGlobalMarketData"};
inline constexpr Topic<void> kUpdateRankAll{"updateRankAll"};
inline constexpr Topic<void> kDownloadExtra{"downloadExtra"};
inline constexpr Topic<StockInfo*> kDownloadChain{"downloadChain"};
inline constexpr Topic<void> kWarnChange{"warnChange"};
inline constexpr Topic<std::shared_ptr<STWarn>> kTriggerWarn{"triggerWarn"};
inline constexpr Topic<int> kAddWarnResult{"addWarnResult"};

// Preferences and charts.
inline constexpr Topic<Json> kDataChange{"onDataChange"};
inline constexpr Topic<void> kLoadDataComplete{"loadDataComplete"};
inline constexpr Topic<void> kChangeTimeZone{"changeTimeZone"};
inline constexpr Topic<void> kRepaintChart{"repaintChart"};
inline constexpr Topic<void> kFullScreen{"onFullScreen"};
inline constexpr Topic<KLineType> kChartTypeToAll{"chartTypeToAll"};
inline constexpr Topic<void> kInverseKlineColor{"onInverseKlineColor"};
// Chart colours changed: the new colour of the K-line colour panel (the colour wheel follows
// it), or an invalid colour when the skin or the rise and fall colours changed as a whole.
// Screens that took the colours rebuild.
inline constexpr Topic<QColor> kChangeColor{"changeColor"};
inline constexpr Topic<void> kThemeMode{"themeModeNotifi"};
inline constexpr Topic<void> kRefreshKlineOrder{"onRefreshKlineOrder"};
// A condition order of the contract with this plain code changed: its charts repaint.
inline constexpr Topic<std::string> kKLineRepaint{"kline_repaint"};
inline constexpr Topic<void> kHideSection{"onHideSection"};
// The interval selection moved or was fixed: its statistics recompute.
inline constexpr Topic<void> kUpdateSectionShow{"onUpdateSectionShow"};
// An overlay was added to or removed from this main chart.
inline constexpr Topic<KLineParse*> kChangeChartOverlay{"onChangeChartOverlay"};
inline constexpr Topic<KLineParse*> kChangeIndicator{"changeIndicator"};
// A pasted style changes the chart's period: its period strip shows the period of this index.
struct ChartPeriodChoice {
    KLineParse* chart = nullptr;
    int timeType = 0;
};
inline constexpr Topic<ChartPeriodChoice> kSetTimeByQuoteType{"onSetTimeByQuoteType"};
// A pick in a chart's period menu: the chart and the index of the title in the menu's list.
inline constexpr Topic<ChartPeriodChoice> kSetTime{"onSetTime"};
// Period linkage moved every chart of the window to this period.
inline constexpr Topic<QuoteType> kUpdateAllChartTime{"updateAllChartTime"};
// A chart's type was picked: the chart toolbars redraw.
inline constexpr Topic<void> kSetKlineType{"setKlineType"};
// A chart's pointer as its crosshair painter hears it: the chart first, then the canvas and the
// window positions (the tap-up and the line drag carry no window position).
inline constexpr Topic<ChartPointerNote> kChartTap{"onChartTap"};
inline constexpr Topic<ChartPointerNote> kChartTapUp{"onChartTapUp"};
inline constexpr Topic<ChartPointerNote> kChartMoveUpdate{"onChartMoveUpdate"};
// The cursor a chart's painter wants over its cell.
inline constexpr Topic<ChartCursorNote> kSetMouseCursor{"onSetMouseCursor"};
// A chart was tapped (its instrument), or the chart grid changed (null).
inline constexpr Topic<StockInfo*> kUpdateCharts{"onUpdateCharts"};
// The custom rise and fall colours changed: the candle canvases take them.
inline constexpr Topic<void> kChangeSawtooth{"onChangeSawtooth"};
// The indicator pages' notifications; the payloads are the indicator framework's.
inline constexpr Topic<IndicatorSettingChange> kIndicatorSettingChange{"onIndicatorSettingChange"};
inline constexpr Topic<IndicatorAddToAll> kIndicatorAddToAll{"indicatorAddToAll"};
// The removed indicator's type, or every indicator.
inline constexpr Topic<IndicatorDelToAll> kIndicatorDelToAll{"indicatorDelToAll"};
inline constexpr Topic<void> kRefreshIndicator{"refreshIndicator"};
inline constexpr Topic<void> kIndicatorPanel{"indicatorPanel"};
// A chart reloaded its period after the gateway came back.
inline constexpr Topic<KLineParse*> kReconnect{"reconnect"};
// The maximised chart, or null when none is any more.
inline constexpr Topic<KLineParse*> kMaxChart{"onMaxChart"};
inline constexpr Topic<KLineParse*> kChangeUsingChart{"onChangeUsingChart"};
inline constexpr Topic<KLineParse*> kCloseChart{"onCloseChart"};
// The wheel in chart-switch mode: the direction (true: forward) and the amount to move the
// open-instrument bar's selection by.
struct ChartSwitchMouse {
    bool forward = false;
    double amount = 0;
};
inline constexpr Topic<ChartSwitchMouse> kChartSwitchMouse{"onChartSwitchMouse"};
// A contract file's name and value pairs; none for an empty file, an empty list after a refused
// download.
inline constexpr Topic<std::optional<std::vector<std::pair<std::string, std::string>>>>
    kGetContractInfo{"getContractInfo"};
// The same answer with the instrument (code key) it was asked for, so a panel can drop an answer
// that belongs to an instrument it no longer shows.
struct ContractInfoAnswer {
    std::string strCodeMarket;
    std::optional<std::vector<std::pair<std::string, std::string>>> pairs;
};
inline constexpr Topic<ContractInfoAnswer> kContractInfoOf{"contractInfoOf"};
// The futures margin entry of the instrument asked about: `found` false when its product has
// none; either value may be missing from the entry.
struct FutuChargeAnswer {
    std::string strCodeMarket;
    bool found = false;
    std::optional<double> margin;
    std::optional<double> contrier;
};
inline constexpr Topic<FutuChargeAnswer> kContractData{"contractData"};
// A chart asks for the pivot-level commentary of an instrument code.
inline constexpr Topic<std::string> kTcPoint{"strTcPoint"};
// The option chain of the instrument was decoded, or its download refused.
inline constexpr Topic<StockInfo*> kFutureOption{"futureOption"};
inline constexpr Topic<StockInfo*> kFutureOptionFail{"futureOptionFail"};
// The left bar opens its item (3: the quote-list panel).
inline constexpr Topic<int> kTapLeftPanel{"onTapLeftPanel"};
inline constexpr Topic<void> kShortLongShort{"onShortLongShort"};
inline constexpr Topic<void> kShowCountdown{"showCountdown"};
inline constexpr Topic<void> kSetDetail{"onSetDetail"};
inline constexpr Topic<void> kSetFps{"onSetFps"};
inline constexpr Topic<void> kRefreshRTrade{"onRefresRTrade"};
inline constexpr Topic<void> kWarnMusicChange{"warnMusicChange"};
inline constexpr Topic<bool> kFoldFutu{"foldFutu"};
inline constexpr Topic<void> kUpdateBottomPanel{"updateBottomPanel"};
inline constexpr Topic<int> kCreateDrawTool{"onCreateDrawTool"};
inline constexpr Topic<int> kChartSwitch{"onChartSwitch"};
inline constexpr Topic<DrawToolSyncResult> kUploadDrawToolData{"onUploadDrawToolDataCallback"};
inline constexpr Topic<DrawToolSyncResult> kModifyDrawTool{"onModifyDrawTool"};
inline constexpr Topic<DrawToolSyncResult> kDeleteDrawTool{"onDeleteDrawTool"};
inline constexpr Topic<DrawToolDownloadResult> kDownloadDrawToolData{"onDownloadDrawToolData"};
// The drawings of a chart.
inline constexpr Topic<void> kDrawToolFinish{"onDrawToolFinish"};
// Refreshes the drawing toolbar of that chart's drawing manager; other toolbars ignore it.
inline constexpr Topic<DrawToolManagerBase*> kUpdateDrawToolBar{"onUpdateDrawToolBar"};
inline constexpr Topic<void> kRefreshDrawToolData{"onRefreshDrawToolData"};
inline constexpr Topic<void> kShowChartMagnifier{"onShowChartMagnifier"};

// The main window's shell: its centre host, its user menu and its left toolbar.
// true opens the settings in the centre, false closes the centre panel.
inline constexpr Topic<bool> kShowSetting{"showSetting"};
inline constexpr Topic<void> kHideCenterPanel{"hideCenterPanel"};
// Opens the futures account panel in the centre on the page of an NFuturesAccountMaster_Tag.
inline constexpr Topic<int> kDaraDedov{"onDaraDedov"};
inline constexpr Topic<void> kDaraDedovSuccess{"onDaraDedovSuccess"};
inline constexpr Topic<void> kHideHeadPanel{"hideHeadPanel"};
inline constexpr Topic<bool> kFeedbackUnread{"onFeedbackUnread"};
// The feedback store's ticket list or a ticket's pictures changed.
inline constexpr Topic<void> kFeedbackHistory{"onFeedbackHistory"};
// A left-toolbar item was toggled: {"tag": item, "show": its new flag}.
inline constexpr Topic<Json> kChangeBottomShow{"onChangeBottomShow"};
// The left toolbar's item of this tag was toggled.
inline constexpr Topic<int> kSwitchLeftPanel{"onSwitchLeftPanel"};
// Opens the left toolbar's item of this tag if it is closed.
inline constexpr Topic<int> kOpenLeft{"openLeft"};
// Opens the futures dock if it is closed, with the same checks as a click on its item.
inline constexpr Topic<void> kPopShowFutu{"onPopShowFutu"};
inline constexpr Topic<void> kShowWarnList{"onShowWarnList"};
// The advert service's current advert of a place; its expiry.
inline constexpr Topic<AdItem> kGetAd{"getAd"};
inline constexpr Topic<DisplayType> kExpireAd{"expireAd"};

// Shortcut actions on the chart.
inline constexpr Topic<void> kDeleteSelectTool{"onDeleteSelectTool"};
inline constexpr Topic<void> kRecoverSelectTool{"onRecoverSelectTool"};
inline constexpr Topic<void> kTempVisIndicator{"tempVisIndicator"};
inline constexpr Topic<void> kChartMax{"onChartMax"};
inline constexpr Topic<void> kChartZoomOut{"onChartZoomOut"};
inline constexpr Topic<void> kChartZoomIn{"onChartZoomIn"};
inline constexpr Topic<void> kChartMoveLeft{"onChartMoveLeft"};
inline constexpr Topic<void> kChartMoveRight{"onChartMoveRight"};
inline constexpr Topic<void> kCopyChartInfo{"onCopyChartInfo"};

// The quote wall's screens among themselves.
// The category or sub-category changed in the category bar.
inline constexpr Topic<void> kSwitchQuoteWall{"onSwitchQuoteWall"};
// The subclass picker chose a subclass.
inline constexpr Topic<void> kSwitchQuoteWallSubclass{"onSwitchQuoteWallSubclass"};
// Search results, or none when the search box became empty.
using QuoteWallList = std::optional<std::vector<StockInfo*>>;
inline constexpr Topic<QuoteWallList> kQuoteWallSearch{"onQuoteWallSearch"};
// The table/tile switch flipped; the search results to hand to the new view.
inline constexpr Topic<QuoteWallList> kSwitchQuoteWallStyle{"onSwitchQuoteWallStyle"};
// The column editor went away: the table reloads its columns.
inline constexpr Topic<void> kQuoteSetTitle{"quoteSetTitle"};
// A header cell's sort after its click.
inline constexpr Topic<QuoteSortState*> kQuoteSort{"quoteSort"};
// A header drag: the dragged column and the pointer's window x.
inline constexpr Topic<std::pair<int, double>> kQuoteTitle{"quoteTitle"};
inline constexpr Topic<int> kQuoteTitleEnd{"quoteTitleEnd"};
// A header drop: [dragged column, target column].
inline constexpr Topic<std::pair<int, int>> kQuoteTitleSet{"quoteTitleSet"};
// The table's selected instrument, or none.
inline constexpr Topic<StockInfo*> kSelectFuture{"selectFuture"};
inline constexpr Topic<int> kSelectQuoteIndex{"selectQuoteIndex"};
// The pointer entered or left a row of the instrument.
inline constexpr Topic<StockInfo*> kQuoteEnter{"quoteEnter"};
inline constexpr Topic<StockInfo*> kQuoteExit{"quoteExit"};

// The watch-list screens among themselves.
// The watch-list page chose another group (no data).
inline constexpr Topic<void> kSwitchGroup{"switchGroup"};
// The header's sort buttons: the state of the pressed column.
inline constexpr Topic<const SortState*> kSortByPrice{"sortByPrice"};
inline constexpr Topic<const SortState*> kSortByPercent{"sortByPercent"};
// The group manager changed which groups are shown, their names or their order.
inline constexpr Topic<void> kSetShowDefaultGroup{"onSetShowDefaultGroup"};
// The watch-list manager used the group picker.
inline constexpr Topic<void> kUpdateSelectGroup{"updateSelectGroup"};
// The options of one custom group, with its name.
inline constexpr Topic<std::string> kDeleteGroup{"deleteGroup"};
inline constexpr Topic<std::string> kPlaceTop{"placeTop"};
inline constexpr Topic<std::string> kRenameGroup{"renameGroup"};
// The watch-list manager's search box and its pop-up.
inline constexpr Topic<std::string> kFavSearch{"favSearch"};
inline constexpr Topic<void> kFavSearchRemove{"favSearchRemove"};

}  // namespace topics
}  // namespace quillon
