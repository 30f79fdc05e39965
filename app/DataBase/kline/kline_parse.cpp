#include "app/DataBase/kline/kline_parse.h"

#include <dirent.h>
#include <fcntl.h>
#include <fmt/format.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <sys/stat.h>
#include <algorithm>
#include <cmath>
#include <memory>
#include <string_view>
#include <unordered_set>

#include "app/DataBase/calendars/trade_time.h"
#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/kline/chart_info.h"
#include "app/DataBase/kline/chart_manager.h"
#include "app/DataBase/kline/history_decoder.h"
#include "app/DataBase/kline/kline_network.h"
#include "app/DataBase/kline/kline_time_utils.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/config.h"
#include "app/PCData/global_files.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/start_timing.h"
#include "engine/core/bound.h"
#include "engine/core/engine.h"
#include "engine/core/ports.h"

namespace quillon {
namespace {

// A load frees the lists its batches grew through; the allocator keeps those pages unless told.
// It is told a while later, off the load's path: loads that follow one another reuse them.
void returnFreedMemorySoon() {
#if defined(__GLIBC__)
    if (engine::Engine* window = engine::Engine::current())
        engine::singleShot(std::chrono::seconds(3), window, [] { malloc_trim(0); });
#endif
}

constexpr std::chrono::milliseconds kJumpInterval{2000};
constexpr int kJumpTries = 4;

// The start's timing name of a step of a chart's newest history: "<step>-<index>-<code>".
std::string historyPart(std::string_view step, const KLineParse& chart) {
    return fmt::format("{}-{}-{}", step, chart.iChartIndex,
                       chart.pStockInfo ? chart.pStockInfo->strCodeMarket : std::string());
}

std::array<int, 23> makeTimeValue() {
    std::array<int, 23> minutes{};
    for (std::size_t i = 0; i < minutes.size(); ++i)
        minutes[i] = quoteTypeTable()[i].minutes;
    return minutes;
}

// What a reply's cache folder holds: whether it has a pack, and which copies kept before packs
// it still has. For a few files each is looked up by name; for a reply of many the folder is
// read once instead, which costs the window's thread less than a look-up per file. A copy that
// goes missing after all reads as a bad one on the worker, and is downloaded.
class CacheLookup {
  public:
    CacheLookup(std::string folder, std::size_t files)
        : folder_(std::move(folder)), single_(files <= kSingleLookups) {
        if (single_) {
            packed_ = isFile(AT_FDCWD, (folder_ + "/" + HistoryPacks::kPackName).c_str());
            return;
        }
        const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder_.c_str()), &::closedir);
        if (!dir) return;
        while (const dirent* entry = ::readdir(dir.get())) {
            const bool file = entry->d_type == DT_REG ||
                              ((entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) &&
                               isFile(::dirfd(dir.get()), entry->d_name));
            if (!file) continue;
            if (std::string_view(entry->d_name) == HistoryPacks::kPackName)
                packed_ = true;
            else
                loose_.emplace(entry->d_name);
        }
    }

    bool packed() const { return packed_; }
    bool hasLoose(const std::string& fullPath) const {
        if (single_) return isFile(AT_FDCWD, fullPath.c_str());
        return loose_.contains(std::string_view(fullPath).substr(folder_.size() + 1));
    }

  private:
    // Regular files only, a link followed as a look-up by name would.
    static bool isFile(int folder, const char* name) {
        struct stat status {};
        return ::fstatat(folder, name, &status, 0) == 0 && S_ISREG(status.st_mode);
    }

    struct Hash : std::hash<std::string_view> {
        using is_transparent = void;
    };
    static constexpr std::size_t kSingleLookups = 8;
    std::string folder_;
    bool single_ = true;
    bool packed_ = false;
    std::unordered_set<std::string, Hash, std::equal_to<>> loose_;
};

}  // namespace

const std::array<int, 23> KLineParse::TimeValue = makeTimeValue();

KLineParse::KLineParse(QuoteType type, KLineViewType viewType, int chartIndex, KLineParse* parent,
                       Managers managersIn)
    : eQuoteType(type),
      eViewType(viewType),
      iChartIndex(chartIndex),
      managers(std::move(managersIn)),
      pParent(parent),
      live_(this) {
    if (!managers.indicator) managers.indicator = std::make_unique<IndicatorManagerBase>();
    if (!managers.drawing) managers.drawing = std::make_unique<DrawToolManagerBase>();
    if (!managers.orders) managers.orders = std::make_unique<KLineOrderManagerBase>();
    if (pParent)
        managers.overlay.reset();
    else if (!managers.overlay)
        managers.overlay = std::make_unique<OverlayManagerBase>();
}

KLineParse::~KLineParse() = default;

// ---- Lifecycle ----

void KLineParse::setStockInfo(StockInfo* stock) {
    StockInfo* old = pStockInfo;
    pStockInfo = stock;
    quoteObserver_ = {};
    repaintObserver_ = {};
    if (!stock) return;
    if (stock != old) {
        managers.orders->initMarOrderInfo();
        if (auto* points = engine::PortRegistry::current().optional<KLineOrderPoints>())
            points->loadLockDataByCode(stock->strCodeMarket);
    }
    // A time-share chart of an instrument not quoted yet asks for history with the first quote;
    // later quotes ask nothing more, each time being asked once.
    quoteObserver_ = observe(topics::kAdvQuote, [this](StockInfo* const& posted) {
        if (posted == pStockInfo && iStartTime != 0) requestHistoryFileOfTime(iStartTime, -1);
    });
    // A condition order of the contract changed.
    repaintObserver_ = observe(topics::kKLineRepaint, [this](const std::string& code) {
        if (pStockInfo && code == pStockInfo->strCode) repaint();
    });
    post(topics::kHideSection);
}

void KLineParse::initChartInfo(const ChartInfo& info) {
    StockInfo* stock = StockData::GetInstance().getStock(info.strCodeMarket);
    if (!stock) {
        LogUtils::e(fmt::format("initChartInfo: unknown instrument \"{}\"", info.strCodeMarket));
        return;
    }
    setStockInfo(stock);
    managers.indicator->setIndicatorExist(info.indicatorEx);
    if (isQuoteTypeIndex(info.timeType)) eQuoteType = static_cast<QuoteType>(info.timeType);
    // A stored zoom out of range would lay out every bar in each frame.
    scaleX = ChartViewportBase::clampScaleX(info.scaleX);
    height = info.height;
    candleScaleX = ChartViewportBase::clampScaleX(info.candleScaleX);
    managers.drawing->setVisibleAll(info.visibleAll);
    managers.drawing->setLockAll(info.lockAll);
    setKLineType(static_cast<KLineType>(info.klineType), false);
    max = info.max;
    layout = info.layout;
    vtStoredOverlay = info.overlays;
    managers.overlay->restoreStored();
}

void KLineParse::setKLineType(KLineType type, bool bSave) {
    eKLineType = type;
    repaint();
    if (bSave) ChartManager::GetInstance().saveDataToLocal();
    if (managers.overlay) managers.overlay->setKLineType(type);
}

void KLineParse::refreshKLineOrder() {
    if (vtKLineNode.empty() || !pStockInfo) return;
    if (eViewType != KLineViewType::normal && eViewType != KLineViewType::horizonal) return;
    if (auto* points = engine::PortRegistry::current().optional<KLineOrderPoints>())
        points->addOrderPointMsg(*pStockInfo, vtKLineNode.front().iTime, vtKLineNode.back().iTime);
}

void KLineParse::refresh() {
    if (!bLoadFinish || bRefreshed) return;
    bRefreshed = true;
    managers.drawing->refreshDrawTool();
    managers.orders->refresDrawOrder();
}

void KLineParse::refreshEx() {
    setKLineTimeType(eQuoteType);
    requestHistoryFileOfTime(HistoryFiles::kLatestTime, -1);
    post(topics::kChangeIndicator, this);
}

void KLineParse::onReconnect() {
    if (eBaseQuoteType == QuoteType::QuoteType_MAX) return;
    setKLineTimeType(eQuoteType);
    if (managers.overlay)
        for (KLineParse* overlay : managers.overlay->overlayCharts())
            overlay->onReconnect();
    post(topics::kReconnect, this);
}

void KLineParse::clear(bool isSetTimeJump) {
    scaleX = candleScaleX;
    bFirstKLine = bLoadFinish = bNoMoreHistory = bRefreshed = false;
    strNextHistroyCodeMarket.clear();
    vtKLineNode.clear();
    sortedEnd_ = 0;
    tailSorted_ = true;
    mapBaseKLine.clear();
    vtDrawNode.clear();
    vtRequestTime.clear();
    vtHistoryFile.clear();
    openFiles_.reset();
    pendingFiles_.clear();
    mergePosted_ = false;
    chainingFiles_ = 0;
    if (mergeTimer_) mergeTimer_->stop();
    fLastDragX = fMaxValue = fMinValue = fOffsetX = 0;
    managers.indicator->clear();
    height = 1.0;
    // A period switch keeps the overlays; another instrument does not.
    if (!pParent && !isSetTimeJump) {
        vtStoredOverlay.clear();
        if (managers.overlay) managers.overlay->removeAll();
    }
    bShowCross = false;
    iNextHistoryTime = HistoryFiles::kLatestTime;
    stopJump();
    ++iLoadId_;
    if (viewport) viewport->onChartCleared();
}

void KLineParse::destroy() {
    managers.drawing->destroy();
    managers.indicator->destroy();
    managers.orders->destroy();
    quoteObserver_ = {};
    repaintObserver_ = {};
    if (pStockInfo)
        if (auto* points = engine::PortRegistry::current().optional<KLineOrderPoints>())
            points->hideOrderPointMsgByCode(pStockInfo->strCode);
    pStockInfo = nullptr;
    pendingFiles_.clear();
    mergePosted_ = false;
    chainingFiles_ = 0;
    if (mergeTimer_) mergeTimer_->stop();
    stopJump();
    ++iLoadId_;
}

// ---- Lookups ----

std::optional<std::size_t> KLineParse::findNode(std::int64_t time) const {
    const auto search = [&](std::size_t from, std::size_t to) -> std::optional<std::size_t> {
        if (from == to || time < vtKLineNode[from].iTime || time > vtKLineNode[to - 1].iTime)
            return std::nullopt;
        const auto it =
            std::lower_bound(vtKLineNode.begin() + static_cast<std::ptrdiff_t>(from),
                             vtKLineNode.begin() + static_cast<std::ptrdiff_t>(to), time,
                             [](const KLineNode& node, std::int64_t t) { return node.iTime < t; });
        if (it->iTime != time) return std::nullopt;
        return static_cast<std::size_t>(it - vtKLineNode.begin());
    };
    // A live chart asks for its newest bar at every tick.
    if (sortedEnd_ > 0 && vtKLineNode[sortedEnd_ - 1].iTime == time) return sortedEnd_ - 1;
    if (auto found = search(0, sortedEnd_)) return found;
    if (tailSorted_) return search(sortedEnd_, vtKLineNode.size());
    for (std::size_t i = sortedEnd_; i < vtKLineNode.size(); ++i)
        if (vtKLineNode[i].iTime == time) return i;
    return std::nullopt;
}

void KLineParse::appendNode(KLineNode node) {
    const std::size_t n = vtKLineNode.size();
    // A chart of 100,000 bars grows by an eighth, not double: a derived period builds its bars
    // one by one, and a live bar after a history reserved to its size would double the list.
    if (n == vtKLineNode.capacity()) vtKLineNode.reserve(n + n / 8 + 64);
    if (sortedEnd_ == n) {
        if (n == 0 || node.iTime > vtKLineNode.back().iTime)
            ++sortedEnd_;
        else
            tailSorted_ = true;  // a new run begins
    } else if (node.iTime < vtKLineNode.back().iTime) {
        tailSorted_ = false;
    }
    vtKLineNode.push_back(std::move(node));
}

void KLineParse::sortNodes() {
    const auto mid = vtKLineNode.begin() + static_cast<std::ptrdiff_t>(sortedEnd_);
    if (sortedEnd_ < vtKLineNode.size()) {
        // History arrives file by file, each in order: merging the new run is linear, and a
        // run older than every bar only moves in front of them.
        if (tailSorted_ && sortedEnd_ > 0 && vtKLineNode.back().iTime < vtKLineNode.front().iTime)
            std::rotate(vtKLineNode.begin(), mid, vtKLineNode.end());
        else if (tailSorted_)
            std::inplace_merge(vtKLineNode.begin(), mid, vtKLineNode.end(), compKLineNode);
        else
            std::stable_sort(vtKLineNode.begin(), vtKLineNode.end(), compKLineNode);
    }
    sortedEnd_ = vtKLineNode.size();
    tailSorted_ = true;
    for (std::size_t i = 0; i < vtKLineNode.size(); ++i)
        vtKLineNode[i].iIndex = static_cast<int>(i);
}

const KLineNode* KLineParse::getKLineNode(std::int64_t time) const {
    const auto at = findNode(time);
    return at ? &vtKLineNode[*at] : nullptr;
}

double KLineParse::priceAt(std::int64_t time, double KLineNode::*price) const {
    if (vtKLineNode.empty() || time < vtKLineNode.front().iTime || time > vtKLineNode.back().iTime)
        return 0;
    if (const auto at = findNode(time)) return vtKLineNode[*at].*price;
    // Between two bars: the earlier one.
    const auto it =
        std::upper_bound(vtKLineNode.begin(), vtKLineNode.end(), time,
                         [](std::int64_t t, const KLineNode& node) { return t < node.iTime; });
    return it == vtKLineNode.begin() ? 0 : (*(it - 1)).*price;
}

double KLineParse::getKLineNodeHigh(std::int64_t time) const {
    return priceAt(time, &KLineNode::fHight);
}

double KLineParse::getKLineNodeClose(std::int64_t time) const {
    return priceAt(time, &KLineNode::fClose);
}

// ---- History files ----

bool KLineParse::requestHistoryFileOfTime(std::int64_t time, int direction) {
    if (!pStockInfo) return false;
    if (std::find(vtRequestTime.begin(), vtRequestTime.end(), time) != vtRequestTime.end())
        return false;
    auto* network = engine::port<KLineNetwork>();
    if (!network) return false;
    const std::string& key =
        strNextHistroyCodeMarket.empty() ? pStockInfo->strCodeMarket : strNextHistroyCodeMarket;
    network->requestFindHistoryFile(iChartIndex, key, quoteTypeIndex(eBaseQuoteType), time,
                                    direction);
    LogUtils::i(fmt::format("requestHistoryFileOfTime: {}, {}", pStockInfo->strName, time));
    if (time == HistoryFiles::kLatestTime) {
        StartTiming::markOnce("history-requested");
        StartTiming::begin(historyPart("history-list", *this));
        StartTiming::begin(historyPart("history", *this));
    }
    vtRequestTime.push_back(time);
    return true;
}

bool KLineParse::sameLoad(std::uint64_t load, int quoteTypeIndexAtStart) const {
    return pStockInfo && load == iLoadId_ && quoteTypeIndex(eQuoteType) == quoteTypeIndexAtStart;
}

void KLineParse::askOrderPoints(std::span<const std::shared_ptr<HistoryFile>> files,
                                int quoteTypeIndex) const {
    if (!isQuoteTypeIndex(quoteTypeIndex) || eQuoteType == QuoteType::QuoteType_timeShar1min)
        return;
    switch (static_cast<QuoteType>(quoteTypeIndex)) {
        case QuoteType::QuoteType_TICK:
        case QuoteType::QuoteType_WEEKLY:
        case QuoteType::QuoteType_MONTHLY:
        case QuoteType::QuoteType_QUARTERLY:
        case QuoteType::QuoteType_ANNUAL:
            return;
        default:
            break;
    }
    auto* points = engine::PortRegistry::current().optional<KLineOrderPoints>();
    if (!points) return;
    // Each file's span to the end of its last bar; the first (newest) an hour beyond it.
    bool first = true;
    for (const auto& file : files) {
        const std::int64_t end =
            file->iEndTime + std::int64_t{iTimeValue} * 60 - 1 + (first ? 3600 : 0);
        first = false;
        points->addOrderPointMsg(*pStockInfo, file->iBeginTime, end);
    }
}

void KLineParse::getHistoryFileName(const HistoryFileResult& result) {
    if (!pStockInfo || result.iQuoteType != quoteTypeIndex(eBaseQuoteType)) return;
    if (result.strCodeMarket != pStockInfo->strCodeMarket &&
        result.strCodeMarket != strNextHistroyCodeMarket)
        return;
    if (result.iTime == HistoryFiles::kLatestTime)
        StartTiming::end(historyPart("history-list", *this));
    if (result.iCount > 0 && !result.vtFileName.empty()) {
        const std::vector<std::string>& names = result.vtFileName;
        const std::string oss = Config::GetInstance().getString("oss");
        // Kept under the key they were listed for (a year-back contract names its files as the
        // chart's own contract does), in one folder resolved once.
        const auto folderName =
            HistoryFiles::getCacheFolder(result.strCodeMarket, result.iQuoteType);
        const auto folder = folderName ? GlobalFiles::resolveDataPath(*folderName) : std::nullopt;
        // Every listed file is known before any is loaded, so loading cannot count as finished
        // while later names of the same reply wait.
        std::vector<std::shared_ptr<HistoryFile>> listed;
        listed.reserve(names.size());
        for (std::size_t i = 0; i < names.size(); ++i) {
            // Newest first: a reply of newer files lists them oldest first.
            const std::string& name = names[result.iDirection == 1 ? names.size() - 1 - i : i];
            auto file = HistoryFile::fromListedName(name, result.strCodeMarket);
            if (!file) {
                LogUtils::e(fmt::format("onGetHistoryFileName:error history file:{}, {}",
                                        result.strCodeMarket, name));
                continue;
            }
            file->initUrl(oss, result.strCodeMarket, result.iQuoteType);
            if (auto path =
                    folder ? HistoryFiles::cacheNameIn(*folder, file->strLocalName) : std::nullopt)
                file->strCachePath = std::move(*path);
            listed.push_back(std::make_shared<HistoryFile>(std::move(*file)));
            vtHistoryFile.push_back(listed.back());
        }
        openFiles_.reset();
        std::stable_sort(vtHistoryFile.begin(), vtHistoryFile.end(), compHistoryFile);
        askOrderPoints(listed, result.iQuoteType);
        const std::uint64_t load = iLoadId_;
        std::optional<CacheLookup> cached;
        if (folder) cached.emplace(*folder, listed.size());
        bool first = true;
        for (const auto& file : listed) {
            if (load != iLoadId_) return;  // a decoded file led to a reload
            // The newest file is never taken from the cache.
            const bool fresh = result.iTime == HistoryFiles::kLatestTime && first;
            first = false;
            if (!fresh && cached && !file->strCachePath.empty()) {
                HistoryDecoder::Job job;
                job.inPack = cached->packed();
                if (cached->hasLoose(file->strCachePath)) job.loosePath = file->strCachePath;
                if (job.inPack || !job.loosePath.empty()) {
                    job.cacheFolder = *folder;
                    job.cacheName = file->strLocalName;
                    decodeLater(file, std::move(job), false);
                    continue;
                }
            }
            downloadHistoryFile(file);
        }
        return;
    }
    LogUtils::e(fmt::format("no history file, {}, {}", result.strCodeMarket, result.iQuoteType));
    const bool listedForNext = std::any_of(
        vtHistoryFile.begin(), vtHistoryFile.end(),
        [&](const auto& file) { return file->strCodeMarket == strNextHistroyCodeMarket; });
    if (pStockInfo->isCnFuture && (strNextHistroyCodeMarket.empty() || listedForNext)) {
        const std::string& key =
            strNextHistroyCodeMarket.empty() ? pStockInfo->strCodeMarket : strNextHistroyCodeMarket;
        if (auto back = HistoryFiles::yearBackKey(key, pStockInfo->strMarket, pStockInfo->isCZC)) {
            strNextHistroyCodeMarket = std::move(*back);
            std::erase(vtRequestTime, result.iTime);
            LogUtils::i(fmt::format("strNextHistroyCodeMarket:{}", strNextHistroyCodeMarket));
            requestHistoryFileOfTime(iNextHistoryTime, -1);
            return;
        }
    }
    bLoadFinish = true;
    bNoMoreHistory = true;
    noteHistoryLoaded();
    repaint();
}

void KLineParse::noteHistoryLoaded() {
    StartTiming::end(historyPart("history", *this));
    if (pParent) return;
    if (engine::Engine* window = engine::Engine::current())
        if (ChartManager* charts = window->findSingleton<ChartManager>()) charts->noteLiveCharts();
}

void KLineParse::downloadHistoryFile(const std::shared_ptr<HistoryFile>& file) {
    ++file->iTryCount;
    if (file->iTryCount > HistoryFiles::kMaxTries) {
        onHistoryFileFailed(*file);
        return;
    }
    auto* network = engine::port<KLineNetwork>();
    if (!network) return;
    const LiveRef<KLineParse> weak = live_.ref();
    const std::uint64_t load = iLoadId_;
    const int period = quoteTypeIndex(eQuoteType);
    network->getHistoryFile(file->strUrl,
                            [weak, load, period, file](std::optional<HistoryDownload> download) {
                                KLineParse* const self = weak.get();
                                if (!self || !self->sameLoad(load, period)) return;
                                self->onDownloaded(file, std::move(download));
                            });
}

void KLineParse::onHistoryFileFailed(HistoryFile& file) {
    // Loading ends without it.
    file.bFailed = true;
    openFiles_.reset();
    checkLoadHistoryFinish();
    // The decoded files that waited for this one are merged without it.
    scheduleMerge();
    repaint();
    // Files decoded but not merged yet count as pending: their merge offers the retry.
    const bool pending = std::any_of(vtHistoryFile.begin(), vtHistoryFile.end(),
                                     [](const auto& f) { return !f->bDownloaded && !f->bFailed; });
    if (!pending && viewport) viewport->onHistoryFailed();
}

void KLineParse::onDownloaded(const std::shared_ptr<HistoryFile>& file,
                              std::optional<HistoryDownload> download) {
    if (!download) {
        // The client has reported the transport failure; no second try.
        onHistoryFileFailed(*file);
        return;
    }
    if (download->statusCode == 200) {
        HistoryDecoder::Job job;
        job.bytes = std::move(download->body);
        // Kept as downloaded, still compressed.
        if (!file->strCachePath.empty()) {
            job.cacheFolder = file->strCachePath.substr(0, file->strCachePath.rfind('/'));
            job.cacheName = file->strLocalName;
        }
        decodeLater(file, std::move(job), true);
        return;
    }
    LogUtils::e(fmt::format("download history file fail {}", file->strUrl));
    downloadHistoryFile(file);
}

std::int64_t KLineParse::historyNotBefore() const {
    // The quote wall shows today's session only.
    if (eViewType == KLineViewType::trend && pStockInfo)
        return TradeTime::GetInstance().getLastOpenTime(*pStockInfo);
    return 0;
}

void KLineParse::decodeLater(const std::shared_ptr<HistoryFile>& file, HistoryDecoder::Job job,
                             bool downloaded) {
    const LiveRef<KLineParse> weak = live_.ref();
    const std::uint64_t load = iLoadId_;
    const int period = quoteTypeIndex(eQuoteType);
    job.notBefore = historyNotBefore();
    HistoryDecoder::GetInstance().decode(
        std::move(job), [weak, load, period, file, downloaded](HistoryDecoder::Bars bars) {
            KLineParse* const self = weak.get();
            if (!self || !self->sameLoad(load, period)) return;
            self->onDecoded(file, std::move(bars), downloaded);
        });
}

void KLineParse::onDecoded(const std::shared_ptr<HistoryFile>& file, HistoryDecoder::Bars bars,
                           bool downloaded) {
    if (!bars) {
        // A bad cached copy is downloaded; a bad download is tried once more.
        if (downloaded) LogUtils::e(fmt::format("download history file fail {}", file->strUrl));
        downloadHistoryFile(file);
        return;
    }
    pendingFiles_.push_back({file, std::move(bars->bars), bars->ascending});
    scheduleMerge();
}

std::size_t KLineParse::filesInFlight() {
    // Counted once per change of the files rather than once per decoded file: a load of many
    // files would walk its list once for each of them.
    if (!openFiles_)
        openFiles_ = static_cast<std::size_t>(
            std::count_if(vtHistoryFile.begin(), vtHistoryFile.end(),
                          [](const auto& f) { return !f->bDownloaded && !f->bFailed; }));
    const std::size_t waiting = pendingFiles_.size() + chainingFiles_;
    return *openFiles_ > waiting ? *openFiles_ - waiting : 0;
}

void KLineParse::scheduleMerge() {
    // Each merge moves every bar the chart has: the files of a load join in one merge, not
    // one merge per file.
    if (pendingFiles_.empty() || mergePosted_) return;
    const LiveRef<KLineParse> weak = live_.ref();
    const std::uint64_t load = iLoadId_;
    if (filesInFlight() == 0) {
        mergePosted_ = true;
        if (mergeTimer_) mergeTimer_->stop();
        engine::Engine::requireCurrent().post([weak, load] {
            KLineParse* const self = weak.get();
            if (self && self->iLoadId_ == load) self->mergePendingFiles();
        });
        return;
    }
    // A slow file does not keep the others off the screen. The timer stays with the chart and
    // is only stopped: a merge may clear the chart from inside its signal.
    if (!mergeTimer_) {
        mergeTimer_ = std::make_unique<engine::Timer>();
        mergeTimer_->setSingleShot(true);
        mergeTimer_->setInterval(kMergeWait);
        QObject::connect(mergeTimer_.get(), &QTimer::timeout, mergeTimer_.get(), [weak] {
            if (KLineParse* const self = weak.get()) self->mergePendingFiles();
        });
    }
    if (!mergeTimer_->isActive()) mergeTimer_->start();
}

void KLineParse::mergePendingFiles() {
    mergePosted_ = false;
    if (mergeTimer_) mergeTimer_->stop();
    // The chaining under way takes these up when it ends.
    if (chainingFiles_ > 0) return;
    auto files = std::exchange(pendingFiles_, {});
    if (files.empty()) return;
    // Oldest first, so that the bars join the list as one run in time order.
    std::stable_sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
        const std::int64_t ta = a.bars.empty() ? a.file->iBeginTime : a.bars.front().iTime;
        const std::int64_t tb = b.bars.empty() ? b.file->iBeginTime : b.bars.front().iTime;
        return ta < tb;
    });
    if (olderThanEveryBar(files)) {
        chainOlderFiles(std::move(files));
        return;
    }
    const std::size_t before = vtKLineNode.size();
    std::size_t incoming = 0;
    for (const auto& decoded : files)
        incoming += decoded.bars.size();
    if (!isDerivedQuoteType(eQuoteType)) vtKLineNode.reserve(before + incoming);
    for (const DecodedFile& decoded : files) {
        markDecoded(*decoded.file, std::span<const KLine>(decoded.bars));
        appendBatch(decoded.bars, decoded.file->iTag);
    }
    finishMerge(static_cast<int>(vtKLineNode.size() - before), false);
}

void KLineParse::finishMerge(int added, bool settled) {
    std::stable_sort(vtHistoryFile.begin(), vtHistoryFile.end(), compHistoryFile);
    const bool wasLoading = !bLoadFinish;
    checkLoadHistoryFinish();
    // The first load ended with this merge after a file had failed: the retry is offered now.
    if (wasLoading && bLoadFinish && hasFailedHistory() && viewport) viewport->onHistoryFailed();
    if (settled)
        afterBarsSettled(added);
    else
        afterAddGroupKLine(added);
    refresh();
    if (bLoadFinish) noteHistoryLoaded();
    if (wasLoading && bLoadFinish) returnFreedMemorySoon();
    checkRequestHistoryFile();
}

bool KLineParse::olderThanEveryBar(std::span<const DecodedFile> files) const {
    if (isDerivedQuoteType(eQuoteType) || sortedEnd_ != vtKLineNode.size()) return false;
    // The worker found each file in order; only where files meet is left to look at.
    std::optional<std::int64_t> last;
    for (const DecodedFile& decoded : files) {
        if (decoded.bars.empty()) continue;
        if (!decoded.ascending || (last && decoded.bars.front().iTime <= *last)) return false;
        last = decoded.bars.back().iTime;
    }
    return last && (vtKLineNode.empty() || *last < vtKLineNode.front().iTime);
}

void KLineParse::chainOlderFiles(std::vector<DecodedFile> files) {
    std::vector<std::shared_ptr<HistoryFile>> listed;
    std::vector<std::size_t> counts;
    std::vector<HistoryDecoder::File> work;
    for (DecodedFile& decoded : files) {
        listed.push_back(decoded.file);
        counts.push_back(decoded.bars.size());
        work.push_back({decoded.file->iTag, std::move(decoded.bars)});
    }
    chainingFiles_ = listed.size();
    const LiveRef<KLineParse> weak = live_.ref();
    const std::uint64_t load = iLoadId_;
    const int period = quoteTypeIndex(eQuoteType);
    // Room for the bars there are now and the live bars that may come meanwhile.
    constexpr std::size_t kLiveRoom = 64;
    HistoryDecoder::GetInstance().chain(std::move(work), vtKLineNode.size() + kLiveRoom,
                                        [weak, load, period, listed = std::move(listed),
                                         counts = std::move(counts)](HistoryDecoder::Nodes nodes) {
                                            KLineParse* const self = weak.get();
                                            if (!self || !self->sameLoad(load, period)) return;
                                            self->onChained(listed, counts, std::move(nodes));
                                        });
}

void KLineParse::onChained(std::span<const std::shared_ptr<HistoryFile>> files,
                           std::span<const std::size_t> counts, HistoryDecoder::Nodes nodes) {
    chainingFiles_ = 0;
    std::size_t at = 0;
    for (std::size_t k = 0; k < files.size() && k < counts.size(); ++k) {
        const std::size_t n = std::min(counts[k], nodes.size() - at);
        markDecoded(*files[k], std::span<const KLineNode>(nodes).subspan(at, n));
        at += n;
    }
    const std::size_t before = vtKLineNode.size();
    // Bars that came meanwhile may have changed the shape; then they join as any batch does.
    const bool inFront = !nodes.empty() && sortedEnd_ == vtKLineNode.size() &&
                         (vtKLineNode.empty() || nodes.back().iTime < vtKLineNode.front().iTime);
    if (inFront) {
        // The same numbers and colours as a sort and a recolouring of the whole list would give.
        bool previous = nodes.back().bRed;
        for (const KLineNode& old : vtKLineNode) {
            KLineNode& node = nodes.emplace_back(old);
            node.iIndex = static_cast<int>(nodes.size() - 1);
            previous = node.updateColor(previous);
        }
        vtKLineNode = std::move(nodes);
        sortedEnd_ = vtKLineNode.size();
        tailSorted_ = true;
    } else {
        for (const KLineNode& node : nodes) {
            KLine bar;
            bar.iTime = node.iTime;
            bar.fOpen = node.fOpen;
            bar.fHight = node.fHight;
            bar.fLow = node.fLow;
            bar.fClose = node.fClose;
            bar.volume = node.iVolume;
            takeBar(bar, node.iFileTag);
        }
    }
    finishMerge(static_cast<int>(vtKLineNode.size() - before), inFront);
    // Files decoded while these were chained.
    scheduleMerge();
}

template <class Bar>
void KLineParse::markDecoded(HistoryFile& file, std::span<const Bar> bars) {
    openFiles_.reset();
    file.bDownloaded = true;
    file.bFailed = false;
    // A file without bars keeps the times it was listed with, so the next history asked for
    // is still the one before it.
    if (!bars.empty()) {
        file.iBeginTime = bars.front().iTime;
        file.iEndTime = bars.back().iTime;
    }
}

bool KLineParse::decodeHistoryFile(std::span<const std::uint8_t> bytes, HistoryFile& file) {
    const auto body = HistoryFiles::gunzip(bytes);
    if (!body || body->empty()) return false;
    const std::vector<KLine> bars = HistoryFiles::decodeBars(*body, historyNotBefore());
    markDecoded(file, std::span<const KLine>(bars));
    std::stable_sort(vtHistoryFile.begin(), vtHistoryFile.end(), compHistoryFile);
    checkLoadHistoryFinish();
    insertHistoryKLine(bars, file.iTag);
    refresh();
    checkRequestHistoryFile();
    return true;
}

void KLineParse::checkLoadHistoryFinish() {
    if (bLoadFinish) return;
    bLoadFinish = !vtHistoryFile.empty() &&
                  std::all_of(vtHistoryFile.begin(), vtHistoryFile.end(),
                              [](const auto& file) { return file->bDownloaded || file->bFailed; });
}

bool KLineParse::hasFailedHistory() const {
    return std::any_of(vtHistoryFile.begin(), vtHistoryFile.end(),
                       [](const auto& file) { return file->bFailed; });
}

void KLineParse::retryHistoryFiles() {
    const auto files = vtHistoryFile;
    for (const auto& file : files) {
        if (!file->bFailed) continue;
        file->bFailed = false;
        openFiles_.reset();
        file->iTryCount = 0;
        downloadHistoryFile(file);
    }
}

void KLineParse::recordNextHistoryTime() {
    if (vtHistoryFile.empty() || vtKLineNode.empty()) return;
    if (vtHistoryFile.front()->iBeginTime < iNextHistoryTime)
        iNextHistoryTime = vtHistoryFile.front()->iBeginTime - 1;
}

void KLineParse::checkRequestHistoryFile() {
    if (fOffsetX > 0 && !vtKLineNode.empty() && bLoadFinish)
        requestHistoryFileOfTime(iNextHistoryTime, -1);
    for (std::size_t i = 1; i < vtDrawNode.size(); ++i) {
        const KLineNode& left = vtKLineNode[vtDrawNode[i - 1]];
        const KLineNode& right = vtKLineNode[vtDrawNode[i]];
        if (left.iFileTag == KLineNode::kNoFileTag || right.iFileTag == KLineNode::kNoFileTag)
            continue;
        if (left.iFileTag + 1 < right.iFileTag) {
            requestHistoryFileOfTime(left.iTime + 1, 1);
            return;
        }
    }
}

void KLineParse::stopJump() {
    jumpTimer_.reset();
}

void KLineParse::jumpToTime(std::int64_t time) {
    stopJump();
    fLastDragX = -1;
    iJumpTime = time;
    iJumpTry = 0;
    requestHistoryFileOfTime(time, -1);
    jumpTimer_ = std::make_unique<engine::Timer>();
    jumpTimer_->setInterval(kJumpInterval);
    QObject::connect(jumpTimer_.get(), &QTimer::timeout, jumpTimer_.get(), [this] {
        if (iJumpTime <= 0) return;
        if (checkJumpToPos() || ++iJumpTry >= kJumpTries) {
            iJumpTime = 0;
            jumpTimer_->stop();
        }
    });
    jumpTimer_->start();
}

bool KLineParse::checkJumpToPos() {
    if (vtKLineNode.empty() || iJumpTime < vtKLineNode.front().iTime) return false;
    // The bar at or before the date; a date after the newest bar shows the newest.
    const auto it =
        std::upper_bound(vtKLineNode.begin(), vtKLineNode.end(), iJumpTime,
                         [](std::int64_t t, const KLineNode& node) { return t < node.iTime; });
    const double at = static_cast<double>(it - vtKLineNode.begin()) - 1;
    const double x = fChartWidth / 2 - at * fSpaceX;
    if (viewport)
        viewport->setKLinePositionX(x);
    else
        fOffsetX = x;
    updateDrawNodes();
    if (viewport) viewport->updateExternalPos();
    repaint();
    return true;
}

// ---- Bars ----

bool KLineParse::isFixedView() const {
    return eViewType == KLineViewType::trend || eViewType == KLineViewType::temp;
}

bool KLineParse::isSessionTimed() const {
    return pStockInfo && (pStockInfo->isCnFuture || pStockInfo->isSHSZ);
}

void KLineParse::setKLineTimeType(QuoteType type, std::int64_t startTime) {
    eQuoteType = type;
    eBaseQuoteType = baseQuoteType(type);
    clear(true);
    iTimeValue = quoteTypeMinutes(type);
    if (type != QuoteType::QuoteType_timeShar1min || (pStockInfo && pStockInfo->iQuoteTime != 0)) {
        iStartTime = 0;
        requestHistoryFileOfTime(startTime, -1);
    } else {
        iStartTime = startTime;
    }
    managers.indicator->setKLineTimeType(type);
    if (!pParent && managers.overlay) managers.overlay->setKLineTimeType(type);
    managers.orders->refresDrawOrder();
    repaint();
    if (auto* shell = engine::PortRegistry::current().optional<KLineSubscriptionShell>()) {
        shell->clearLastKlineQuote();
        shell->sendKlineQuoteSoon();
    }
}

void KLineParse::addFirstKLine(const FirstKLine& first) {
    if (!pStockInfo || first.strCodeMarket != pStockInfo->strCodeMarket) return;
    if (first.iQuoteType != quoteTypeIndex(eBaseQuoteType)) return;
    if (eViewType == KLineViewType::temp || bFirstKLine) return;
    bFirstKLine = true;
    insertHistoryKLine(first.vtKLine, KLineNode::kNoFileTag);
}

void KLineParse::insertHistoryKLine(const std::vector<KLine>& bars, int tag) {
    if (bars.empty()) return;
    const std::size_t before = vtKLineNode.size();
    // Grown to size in one step: a list that doubles leaves touched memory behind it.
    // A batch that brings bars the chart holds already (a reconnect's) fits in the room it has.
    if (!isDerivedQuoteType(eQuoteType) && before + bars.size() > vtKLineNode.capacity())
        vtKLineNode.reserve(before + bars.size());
    appendBatch(bars, tag);
    afterAddGroupKLine(static_cast<int>(vtKLineNode.size() - before));
}

void KLineParse::appendBatch(const std::vector<KLine>& bars, int tag) {
    if (bars.empty()) return;
    if (!isDerivedQuoteType(eQuoteType)) {
        for (const KLine& bar : bars)
            takeBar(bar, tag);
    } else {
        auto [low, high] = std::minmax_element(bars.begin(), bars.end(), compKLine);
        const std::int64_t from = low->iTime;
        const std::int64_t to = high->iTime;
        mapBaseKLine.insertOrAssign(bars);
        mergeBaseRange(from, to, tag);
    }
}

void KLineParse::takeBar(const KLine& bar, int tag) {
    if (const auto at = findNode(bar.iTime)) {
        vtKLineNode[*at].updateData(bar);
        vtKLineNode[*at].iFileTag = tag;
        return;
    }
    KLineNode node(bar);
    node.iFileTag = tag;
    appendNode(std::move(node));
}

void KLineParse::mergeBaseRange(std::int64_t from, std::int64_t to, int tag) {
    // The base bars from `from` to `to`, widened to whole derived bars at both ends: only the
    // derived bars they fall into are made again, from every base bar each holds.
    auto begin = mapBaseKLine.lowerBound(from);
    auto end = mapBaseKLine.upperBound(to);
    if (begin == end) return;
    if (const std::int64_t first = calcKlineTime(*begin); first >= 0)
        while (begin != mapBaseKLine.begin() && calcKlineTime(*std::prev(begin)) == first)
            --begin;
    if (const std::int64_t last = calcKlineTime(*std::prev(end)); last >= 0)
        while (end != mapBaseKLine.end() && calcKlineTime(*end) == last)
            ++end;
    std::optional<std::int64_t> lowest;
    std::int64_t highest = 0;
    for (auto it = begin; it != end; ++it)
        if (const std::int64_t t = calcKlineTime(*it); t >= 0) {
            if (!lowest) lowest = t;
            highest = t;
        }
    if (!lowest) return;
    for (KLineNode& node : derivedNodesIn(*lowest, highest))
        node.init(false);
    for (std::size_t i = sortedEnd_; i < vtKLineNode.size(); ++i)
        if (vtKLineNode[i].iTime >= *lowest && vtKLineNode[i].iTime <= highest)
            vtKLineNode[i].init(false);
    bool previous = false;
    for (auto it = begin; it != end; ++it) {
        auto node = customKline(previous, *it);
        if (!node || node->iTime <= 0) continue;
        node->iFileTag = tag;
        previous = node->bRed;
        appendNode(std::move(*node));
    }
}

std::span<KLineNode> KLineParse::derivedNodesIn(std::int64_t lowest, std::int64_t highest) {
    const auto sorted = vtKLineNode.begin() + static_cast<std::ptrdiff_t>(sortedEnd_);
    const auto a = std::lower_bound(vtKLineNode.begin(), sorted, lowest,
                                    [](const KLineNode& n, std::int64_t t) { return n.iTime < t; });
    const auto b = std::upper_bound(a, sorted, highest,
                                    [](std::int64_t t, const KLineNode& n) { return t < n.iTime; });
    return {a, b};
}

void KLineParse::recalcCustomKline(int tag) {
    if (mapBaseKLine.empty()) return;
    for (KLineNode& node : vtKLineNode)
        node.init(false);
    bool previous = false;
    for (const KLine& bar : mapBaseKLine) {
        auto node = customKline(previous, bar);
        if (!node || node->iTime <= 0) continue;
        node->iFileTag = tag;
        previous = node->bRed;
        appendNode(std::move(*node));
    }
}

std::optional<KLineNode> KLineParse::customKline(bool previous, const KLine& bar) {
    const std::int64_t t = calcKlineTime(bar);
    const auto at = t < 0 ? std::nullopt : findNode(t);
    if (!at) {
        // Outside the sessions (t < 0) the caller drops it.
        KLineNode node(bar, previous);
        node.updateTime(t, bar.iTime, bar.volume);
        if (t >= 0) node.updateColor(previous);
        return node;
    }
    KLineNode& n = vtKLineNode[*at];
    if (n.iBaseTime == 0) {
        n.updateData(bar);
        n.updateTime(t, bar.iTime, bar.volume);
    } else {
        if (bar.iTime > n.iBaseTime) {
            n.iVolume += bar.volume;
            n.iBaseTime = bar.iTime;
            n.iBaseVolume = bar.volume;
            n.fClose = bar.fClose;
        } else if (bar.iTime == n.iBaseTime) {
            // The same base bar again: its share of the volume is replaced, not added.
            n.iVolume = n.iVolume - n.iBaseVolume + bar.volume;
            n.iBaseVolume = bar.volume;
            n.fClose = bar.fClose;
        }
        n.fHight = std::max(n.fHight, bar.fHight);
        n.fLow = std::min(n.fLow, bar.fLow);
    }
    n.updateColor(previous);
    return std::nullopt;
}

std::int64_t KLineParse::calcKlineTime(const KLine& bar) {
    // Session-timed markets stamp a bar with the end of its period, the others with its start.
    if (isSessionTimed())
        return KLineTimeUtils::GetInstance().getKlineTime(pStockInfo->strCodeMarket, bar.iTime - 1,
                                                          iTimeValue);
    return KLineTimeUtils::alignChinaTime(bar.iTime, eQuoteType);
}

void KLineParse::addKLine(const KLine& bar) {
    if (eViewType == KLineViewType::temp) return;
    mapBaseKLine.insertOrAssign(bar);
    KLineNode node(bar);
    if (isDerivedQuoteType(eQuoteType)) {
        // The flag of the displayed bar before the one this base bar falls into.
        const std::int64_t t = calcKlineTime(bar);
        const auto it =
            std::lower_bound(vtKLineNode.begin(), vtKLineNode.end(), t,
                             [](const KLineNode& n, std::int64_t time) { return n.iTime < time; });
        const bool previous = it == vtKLineNode.begin() ? false : (it - 1)->bRed;
        auto made = customKline(previous, bar);
        if (!made) {
            if (!vtKLineNode.empty()) afterAddKLine(vtKLineNode.size() - 1, false);
            return;
        }
        if (made->iTime < 0) return;
        node = std::move(*made);
    }
    if (const auto at = findNode(node.iTime)) {
        KLineNode& existing = vtKLineNode[*at];
        existing.updateData(bar);
        existing.updateColor(*at == 0 ? existing.bRed : vtKLineNode[*at - 1].bRed);
        afterAddKLine(*at, false);
        return;
    }
    const bool older = !vtKLineNode.empty() && node.iTime < vtKLineNode.back().iTime;
    node.iIndex = static_cast<int>(vtKLineNode.size());
    node.updateColor(vtKLineNode.empty() ? node.bRed : vtKLineNode.back().bRed);
    const std::int64_t time = node.iTime;
    appendNode(std::move(node));
    std::size_t at = vtKLineNode.size() - 1;
    if (older) {
        // A late bar takes its place in time; every index again equals its position.
        sortNodes();
        at = *findNode(time);
        KLineNode& placed = vtKLineNode[at];
        placed.updateColor(at == 0 ? placed.bRed : vtKLineNode[at - 1].bRed);
    }
    afterAddKLine(at, true);
}

void KLineParse::afterAddKLine(std::size_t index, bool isNew) {
    if (!pParent) {
        if (isNew) {
            fKLineTotalWidth = static_cast<double>(vtKLineNode.size()) * fSpaceX;
            if (isFixedView())
                fOffsetX = 0;
            else if (fLastDragX == 0 && eQuoteType == QuoteType::QuoteType_timeShar1min)
                // The session's first bar stays at the left edge.
                fOffsetX = getTodayKLineCount() * fSpaceX - fKLineTotalWidth;
            else if (fLastDragX == 0)
                // Unscrolled, the newest bars keep their place on screen.
                fOffsetX -= fSpaceX;
        }
        updateDrawNodes();
        if (viewport) viewport->onBarAdded();
        managers.drawing->updatePosition();
        managers.indicator->afterAddKLine(vtKLineNode[index], isNew);
        managers.orders->updatePosition();
    } else if (pParent->managers.overlay) {
        pParent->managers.overlay->afterAddKLine(*this, vtKLineNode[index]);
    }
    repaint();
}

void KLineParse::afterAddGroupKLine(int added) {
    // A batch reserves room for every bar it brings, also those the chart held already.
    const std::size_t bars = vtKLineNode.size();
    if (vtKLineNode.capacity() > bars + bars / 8 + 64) vtKLineNode.shrink_to_fit();
    settleNodes();
    afterBarsSettled(added);
}

void KLineParse::settleNodes() {
    if (vtKLineNode.empty()) return;
    sortNodes();
    bool previous = vtKLineNode.front().bRed;
    for (KLineNode& node : vtKLineNode)
        previous = node.updateColor(previous);
}

void KLineParse::afterBarsSettled(int added) {
    if (pParent) {
        if (pParent->managers.overlay) pParent->managers.overlay->afterAddGroupKLine(*this);
        return;
    }
    if (viewport) viewport->onBarsAdded();
    fKLineTotalWidth =
        vtKLineNode.empty() ? fChartWidth : static_cast<double>(vtKLineNode.size()) * fSpaceX;
    if (isFixedView())
        fOffsetX = 0;
    else if (fLastDragX != 0)
        fOffsetX -= added * fSpaceX;
    else if (eQuoteType == QuoteType::QuoteType_timeShar1min)
        fOffsetX = getTodayKLineCount() * fSpaceX - fKLineTotalWidth;
    else
        fOffsetX = 0.75 * fChartWidth - fKLineTotalWidth;
    updateDrawNodes();
    recordNextHistoryTime();
    getTimeShareFirstKLine();
    managers.drawing->afterAddGroupKLine(added);
    managers.indicator->afterAddGroupKLine(added);
    managers.orders->afterAddGroupKLine(added);
    bShowCross = false;
    repaint();
}

void KLineParse::updateDrawNodes() {
    if (viewport) {
        viewport->getNeedDrawKLine();
        return;
    }
    vtDrawNode.clear();
    if (vtKLineNode.empty() || fSpaceX <= 0 || fChartWidth <= 0) return;
    const double n = static_cast<double>(vtKLineNode.size());
    // Bars whose centre lies on the canvas or one spacing beyond either edge.
    const double first = std::max(0.0, std::ceil((-fSpaceX - fOffsetX) / fSpaceX));
    const double last = std::min(n - 1, std::floor((fChartWidth + fSpaceX - fOffsetX) / fSpaceX));
    for (double i = first; i <= last; ++i)
        vtDrawNode.push_back(static_cast<std::size_t>(i));
}

void KLineParse::getTimeShareFirstKLine() {
    if (eQuoteType != QuoteType::QuoteType_timeShar1min || !pStockInfo) return;
    for (KLineNode& node : vtKLineNode)
        node.bSessionStart = false;
    std::optional<std::int64_t> open;
    for (std::size_t i = vtKLineNode.size(); i-- > 0;) {
        KLineNode& node = vtKLineNode[i];
        if (!open || node.iTime < *open) {
            if (open && i + 1 < vtKLineNode.size()) vtKLineNode[i + 1].bSessionStart = true;
            // Domestic futures follow the futures session table, the others the native one.
            open = TradeTime::GetInstance().getLastOpenTime(*pStockInfo, node.iTime);
        }
        if (node.iTime == *open) node.bSessionStart = true;
    }
}

void KLineParse::onKLineTimesReady() {
    if (managers.overlay)
        for (KLineParse* overlay : managers.overlay->overlayCharts())
            overlay->onKLineTimesReady();
    if (!isDerivedQuoteType(eQuoteType) || !isSessionTimed() || mapBaseKLine.empty()) return;
    const std::size_t before = vtKLineNode.size();
    recalcCustomKline(KLineNode::kNoFileTag);
    afterAddGroupKLine(static_cast<int>(vtKLineNode.size() - before));
}

int KLineParse::getTodayKLineCount() const {
    if (!pStockInfo || vtKLineNode.empty()) return 0;
    // The session of the instrument's last quote, not of the clock: over a weekend, a holiday
    // or a feed that lags, today's session may not have begun in the data yet. Before the
    // first full quote the newest bar stands for it; the clock would put every bar off the
    // left edge.
    const std::int64_t last =
        pStockInfo->iQuoteTime != 0 ? pStockInfo->iQuoteTime : vtKLineNode.back().iTime;
    const std::int64_t open = TradeTime::GetInstance().getLastOpenTime(*pStockInfo, last);
    const auto it =
        std::lower_bound(vtKLineNode.begin(), vtKLineNode.end(), open,
                         [](const KLineNode& node, std::int64_t t) { return node.iTime < t; });
    return static_cast<int>(vtKLineNode.end() - it);
}

}  // namespace quillon
