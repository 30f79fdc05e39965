// A chart's history files: asking for them, the cache, decoding, merging and the jump to a time.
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
    if (direction == -1) awaitReply(time);
    return true;
}

void KLineParse::awaitReply(std::int64_t time) {
    awaitedTimes_.push_back(time);
    // Only stopped, never freed: the repaint at its end may clear the chart.
    if (!replyWaitTimer_) {
        replyWaitTimer_ = std::make_unique<engine::Timer>();
        replyWaitTimer_->setSingleShot(true);
        QObject::connect(replyWaitTimer_.get(), &QTimer::timeout, replyWaitTimer_.get(), [this] {
            awaitedTimes_.clear();
            repaint();
        });
    }
    replyWaitTimer_->setInterval(historyReplyWait);
    replyWaitTimer_->start();
}

bool KLineParse::isLoadingHistory() const {
    return !awaitedTimes_.empty() ||
           std::any_of(vtHistoryFile.begin(), vtHistoryFile.end(),
                       [](const auto& file) { return !file->bDownloaded && !file->bFailed; });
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
    if (std::erase(awaitedTimes_, result.iTime) > 0 && awaitedTimes_.empty() && replyWaitTimer_)
        replyWaitTimer_->stop();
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

}  // namespace quillon
