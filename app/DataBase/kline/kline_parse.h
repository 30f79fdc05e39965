#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/DataBase/kline/base_bars.h"
#include "app/DataBase/kline/chart_model_managers.h"
#include "app/DataBase/kline/history_decoder.h"
#include "app/DataBase/kline/history_file.h"
#include "app/DataBase/kline/kline.h"
#include "app/DataBase/kline/kline_network.h"
#include "app/PCData/live_ref.h"
#include "engine/async/stream.h"

namespace quillon {

class StockInfo;
struct ChartInfo;
enum class KLineType;
namespace engine {
class Timer;
}

enum class KLineViewType { normal, horizonal, trend, temp };
// The price region the chart shades while the pointer rests on a quick order's buy (long) or
// sell (short) button.
enum class KLineLongShortAreaType { normal, long_, short_ };

// The data model of one chart: its instrument, shown and base periods, bars, history state and
// the managers that hang on it. Bars come from history files, the first-bars reply and
// real-time bars; derived periods are merged here from their base bars.
class KLineParse {
  public:
    // Minutes of each period, by index; QuoteType_MAX has none.
    static const std::array<int, 23> TimeValue;

    static bool compKLine(const KLine& a, const KLine& b) { return a.iTime < b.iTime; }
    static bool compKLineNode(const KLineNode& a, const KLineNode& b) { return a.iTime < b.iTime; }
    static bool compHistoryFile(const std::shared_ptr<HistoryFile>& a,
                                const std::shared_ptr<HistoryFile>& b) {
        return a->iBeginTime < b->iBeginTime;
    }

    // The managers a chart owns; any left empty is a null manager.
    struct Managers {
        std::unique_ptr<IndicatorManagerBase> indicator;
        std::unique_ptr<DrawToolManagerBase> drawing;
        std::unique_ptr<KLineOrderManagerBase> orders;
        // Only a chart without parent has overlays.
        std::unique_ptr<OverlayManagerBase> overlay;
    };

    // Makes no request: a chart shows nothing until it is bound and a period is loaded.
    KLineParse(QuoteType type, KLineViewType viewType, int chartIndex, KLineParse* parent = nullptr,
               Managers managers = {});
    ~KLineParse();
    KLineParse(const KLineParse&) = delete;
    KLineParse& operator=(const KLineParse&) = delete;

    // Lifecycle.
    void setStockInfo(StockInfo* stock);
    // Restores a saved entry; an instrument the catalogue does not know leaves the chart as it
    // is. Loading the period is the caller's.
    void initChartInfo(const ChartInfo& info);
    void setKLineType(KLineType type, bool bSave = true);
    // Asks the accounts that trade the instrument for the order points of the loaded bars.
    void refreshKLineOrder();
    // Once loading has finished: drawings and order markers are loaded again, once.
    void refresh();
    // The chart menu's refresh: reloads the shown period from the newest history.
    void refreshEx();
    // After the gateway came back: reloads the period of a chart that ever loaded one, and its
    // overlays.
    void onReconnect();
    void clear(bool isSetTimeJump = false);
    // For overlay charts being removed: releases the managers, observers and timers.
    void destroy();

    // Styles: the chart's type, period, zoom values and indicator layout as a record, and that
    // record applied to this chart. Without `bApplyTime` the chart keeps its period and the
    // first shown bar stays at the left edge under the new bar width.
    ChartInfo copyChartStyle() const;
    void pasteChartStyle(const ChartInfo& style, bool bApplyTime = true);

    // Lookups. High and close fall back to the bar a time lies after; 0 outside the bars.
    const KLineNode* getKLineNode(std::int64_t time) const;
    double getKLineNodeHigh(std::int64_t time) const;
    double getKLineNodeClose(std::int64_t time) const;
    double getLastKLineFClose() const { return vtKLineNode.back().fClose; }
    std::int64_t getLastKLineITime() const { return vtKLineNode.back().iTime; }

    // History files.
    // Asks once per time until the next clear; true when a request was sent.
    bool requestHistoryFileOfTime(std::int64_t time, int direction);
    void getHistoryFileName(const HistoryFileResult& result);
    void downloadHistoryFile(const std::shared_ptr<HistoryFile>& file);
    bool decodeHistoryFile(std::span<const std::uint8_t> bytes, HistoryFile& file);
    void checkLoadHistoryFinish();
    void recordNextHistoryTime();
    void checkRequestHistoryFile();
    // Goes to a date: asks for its history and looks for its bar every 2 s, four times.
    void jumpToTime(std::int64_t time);
    // Some file failed every try: loading has ended without it.
    bool hasFailedHistory() const;
    // Older history is on its way: a backward request of this load awaits its reply, within
    // the reply wait, or a listed file is neither in nor given up.
    bool isLoadingHistory() const;
    // A reply not come by then never will (a comeback or another sign-in has dropped it); the
    // time stays asked.
    static constexpr std::chrono::milliseconds kHistoryReplyWait{30'000};
    std::chrono::milliseconds historyReplyWait = kHistoryReplyWait;
    // Starts the failed files' downloads over.
    void retryHistoryFiles();

    // Bars.
    void setKLineTimeType(QuoteType type, std::int64_t iStartTime = HistoryFiles::kLatestTime);
    void addFirstKLine(const FirstKLine& first);
    void insertHistoryKLine(const std::vector<KLine>& bars, int tag);
    void addKLine(const KLine& bar);
    void afterAddKLine(std::size_t index, bool isNew);
    void afterAddGroupKLine(int added);
    void recalcCustomKline(int tag);
    // A new derived bar when the base bar opens one (the caller stores it), else nothing.
    std::optional<KLineNode> customKline(bool previous, const KLine& bar);
    // The aligned time of a base bar in the shown period; negative outside the sessions.
    std::int64_t calcKlineTime(const KLine& bar);
    void getTimeShareFirstKLine();
    // The futures session table has reached the bar-time tables: derived bars that had no time
    // without it are merged again, on the overlays too.
    void onKLineTimesReady();
    int getTodayKLineCount() const;
    // The canvas's repaint; nothing to paint until a view hosts the chart. Counted, so that what
    // asks for one can be seen without a canvas.
    void repaint() {
        ++iRepaintCount;
        if (viewport) viewport->repaint(false);
    }
    // Stores the area to shade and repaints the canvas at once.
    void showLongShortArea(KLineLongShortAreaType type) {
        if (eLongShortArea == type) return;
        eLongShortArea = type;
        ++iRepaintCount;
        if (viewport) viewport->repaint(true);
    }
    KLineLongShortAreaType eLongShortArea = KLineLongShortAreaType::normal;
    // A handle that goes null with the chart, for panels that may outlive it.
    LiveRef<KLineParse> live() const { return live_.ref(); }

    // Bars, periods, history and binding.
    StockInfo* pStockInfo = nullptr;
    QuoteType eQuoteType;
    QuoteType eBaseQuoteType = QuoteType::QuoteType_MAX;
    int iTimeValue = 0;
    KLineViewType eViewType;
    int iChartIndex;
    // Displayed bars, ascending time, each iIndex its position after every batch.
    std::vector<KLineNode> vtKLineNode;
    BaseBars mapBaseKLine;
    bool bFirstKLine = false;
    std::vector<std::shared_ptr<HistoryFile>> vtHistoryFile;
    std::vector<std::int64_t> vtRequestTime;
    std::int64_t iNextHistoryTime = 0;
    std::string strNextHistroyCodeMarket;
    bool bLoadFinish = false;
    bool bNoMoreHistory = false;
    bool bRefreshed = false;
    std::int64_t iStartTime = 0;
    std::int64_t iJumpTime = 0;
    int iJumpTry = 0;
    KLineType eKLineType{};
    std::uint64_t iRepaintCount = 0;

    // The chart host's state of the chart's cell, saved with the chart list.
    bool bSelect = false;
    bool bUsing = false;
    bool max = false;
    int layout = 0;
    // The price pane's share of the height against the sub-chart panes.
    double height = 1.0;
    // The overlays the user added, kept while the chart has no canvas to show them.
    std::vector<StoredOverlay> vtStoredOverlay;

    Managers managers;
    KLineParse* pParent = nullptr;
    // The canvas's viewport while one is attached; it places the shown bars.
    ChartViewportBase* viewport = nullptr;

    // Geometry this model keeps for its history and bar intake.
    double fChartWidth = 0;
    double fChartHeight = 0;
    double fOffsetX = 0;
    double fSpaceX = 10;
    double scaleX = 3;
    double candleScaleX = 3;
    double fKLineTotalWidth = 0;
    double fLastDragX = 0;
    double fMaxValue = 0;
    double fMinValue = 0;
    // Positions in vtKLineNode of the bars on screen, oldest first.
    std::vector<std::size_t> vtDrawNode;
    bool bShowCross = false;

  private:
    struct DecodedFile {
        std::shared_ptr<HistoryFile> file;
        std::vector<KLine> bars;
        bool ascending = true;
    };
    // A file decoded while others of its load are still on their way waits at most this long
    // for them.
    static constexpr std::chrono::milliseconds kMergeWait{150};

    // The start's timing lines of a history that has come.
    void noteHistoryLoaded();
    // Position of the displayed bar at that time, if any.
    std::optional<std::size_t> findNode(std::int64_t time) const;
    // Appends a bar, keeping track of whether the list is still in time order.
    void appendNode(KLineNode node);
    // Sorts the bars (an appended run merges in without a full sort) and renumbers them.
    void sortNodes();
    void updateDrawNodes();
    bool checkJumpToPos();
    void stopJump();
    bool isSessionTimed() const;
    // The quote wall's and the export's views never scroll: bar 0 stays at the left edge.
    bool isFixedView() const;
    bool sameLoad(std::uint64_t load, int quoteTypeIndex) const;
    // A file failed its last try; once no file is pending the view offers a retry.
    void onHistoryFileFailed(HistoryFile& file);
    // The accounts that trade the instrument are asked for the order points of listed files.
    void askOrderPoints(std::span<const std::shared_ptr<HistoryFile>> files,
                        int quoteTypeIndex) const;
    void onDownloaded(const std::shared_ptr<HistoryFile>& file,
                      std::optional<HistoryDownload> download);
    // The bars before this time are left out of history files.
    std::int64_t historyNotBefore() const;
    // The file goes to the decoding worker; `downloaded` when its bytes came from the store.
    void decodeLater(const std::shared_ptr<HistoryFile>& file, HistoryDecoder::Job job,
                     bool downloaded);
    void onDecoded(const std::shared_ptr<HistoryFile>& file, HistoryDecoder::Bars bars,
                   bool downloaded);
    void mergePendingFiles();
    // Merges the decoded files once no listed file is still on its way, or after a file has
    // waited kMergeWait for the others.
    void scheduleMerge();
    std::size_t filesInFlight();
    // A file's bars are in: its times become those of its first and last bar.
    template <class Bar>
    void markDecoded(HistoryFile& file, std::span<const Bar> bars);
    // Whether the decoded files, each in order, are older than every bar: they can go in front
    // of the bars as one run.
    bool olderThanEveryBar(std::span<const DecodedFile> files) const;
    // Such files become displayed bars on the decoding worker; the window's thread only puts
    // them in front of the bars it has.
    void chainOlderFiles(std::vector<DecodedFile> files);
    void onChained(std::span<const std::shared_ptr<HistoryFile>> files,
                   std::span<const std::size_t> counts, HistoryDecoder::Nodes nodes);
    // What every merge ends with; `settled` when the bars are in order, numbered and coloured.
    void finishMerge(int added, bool settled);
    // One bar of a history batch of a period the server sends: replaces the bar of its time or
    // joins the list.
    void takeBar(const KLine& bar, int tag);
    // The order, positions and colours of the bars after a batch.
    void settleNodes();
    // The after-batch updates once the bars are settled.
    void afterBarsSettled(int added);
    // Takes the bars into the lists without the after-batch updates.
    void appendBatch(const std::vector<KLine>& bars, int tag);
    // Derived bars made again from the base bars of a span of time, and new ones added.
    void mergeBaseRange(std::int64_t from, std::int64_t to, int tag);
    // The displayed bars of the sorted part with times from `lowest` to `highest`.
    std::span<KLineNode> derivedNodesIn(std::int64_t lowest, std::int64_t highest);
    double priceAt(std::int64_t time, double KLineNode::*price) const;

    // Bars before this position are in time order.
    std::size_t sortedEnd_ = 0;
    // Whether the bars after sortedEnd_ are in time order among themselves.
    bool tailSorted_ = true;
    // Decoded files waiting for their one merge.
    std::vector<DecodedFile> pendingFiles_;
    bool mergePosted_ = false;
    // Files being chained on the decoding worker; the next merge waits for them.
    std::size_t chainingFiles_ = 0;
    // Listed files neither in nor given up; none when the files have changed since counted.
    std::optional<std::size_t> openFiles_;
    std::unique_ptr<engine::Timer> mergeTimer_;
    // Counts period loads and clears, so that late answers of an earlier load are dropped.
    std::uint64_t iLoadId_ = 0;
    std::unique_ptr<engine::Timer> jumpTimer_;
    // Times asked backwards whose replies are awaited, until the reply wait ends.
    std::vector<std::int64_t> awaitedTimes_;
    std::unique_ptr<engine::Timer> replyWaitTimer_;
    void awaitReply(std::int64_t time);
    engine::Subscription quoteObserver_;
    engine::Subscription repaintObserver_;
    // Callbacks and panels hold this weakly; it ends with the chart.
    LiveToken<KLineParse> live_;
};

}  // namespace quillon
