/*
 * Loads the instrument catalogue and keeps it current. A gzip symbol file, from the cache or over
 * HTTP, is inflated and read item by item into records held in blocks; categories and exchanges
 * are decoded next, and only then is each record linked to its lists, exchange and code key. Once
 * loaded, a newer file is merged by adding what is unknown, and quotes and trade states are passed
 * to the record of a key and its twins. vtAllStock doubles as the batch out for pinyin conversion,
 * so it must not change until the answer is stored.
 */
#include "app/DataBase/catalogue/stock_data.h"

#include <zlib.h>

#include <QDateTime>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>

#include <fmt/format.h>
#endif

#include "app/DataBase/catalogue/isolate_thread.h"
#include "app/DataBase/catalogue/symbol_file_reader.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/config.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/global_files.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/http_transport.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/start_timing.h"
#include "app/PCData/utils.h"
#include "app/packages/multi_window/multi_window.h"
#include "engine/core/bound.h"
#include "engine/core/engine.h"
#include "engine/core/ports.h"

namespace quillon {

namespace {

constexpr const char* kDebugStockListKey = "DebugStockList";
constexpr const char* kDefaultDebugStockList =
    "https://files-test.quillon.example/symbolist_new_pc.txt";

using Json = StockData::Json;

// Gives a reference into the document, or to a static empty string when the key is absent or not a
// string. The reference lives no longer than the document does, so callers copy what they keep.
const std::string& textOf(const Json& object, const char* key) {
    static const std::string empty;
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get_ref<const std::string&>() : empty;
}

const Json* arrayOf(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_array() ? &*it : nullptr;
}

std::vector<std::string> textsOf(const Json& object, const char* key) {
    std::vector<std::string> out;
    if (const Json* array = arrayOf(object, key))
        for (const auto& item : *array)
            if (item.is_string()) out.push_back(item.get<std::string>());
    return out;
}

// A symbol file's text: tens of megabytes for a large catalogue, so on record-block storage.
using InflatedText = std::vector<char, detail::RecordBlockAllocator<char>>;

// The length the gzip trailer states (modulo 4 GiB) when the stream can hold that much, else a
// guess from the stream's size.
std::size_t inflatedSizeHint(std::span<const std::uint8_t> bytes) {
    constexpr std::size_t kDeflateMaxRatio = 1032;
    constexpr std::size_t kSmallestGzip = 18;
    const std::size_t guess = std::max<std::size_t>(bytes.size() * 6, 1 << 16);
    if (bytes.size() < kSmallestGzip) return guess;
    const std::uint8_t* t = bytes.data() + bytes.size() - 4;
    // The trailer's last four bytes hold the length, lowest byte first: 00 00 01 00 reads as
    // 65,536. Each byte is widened before the shift, so the top one cannot overflow an int.
    const std::size_t size = std::size_t{t[0]} | std::size_t{t[1]} << 8 | std::size_t{t[2]} << 16 |
                             std::size_t{t[3]} << 24;
    // A stated length beyond what deflate can reach is not believed: a 1,000-byte stream can hold
    // at most 1,032,000 bytes. This keeps a damaged trailer from causing a huge allocation.
    return size > 0 && size <= bytes.size() * kDeflateMaxRatio ? size : guess;
}

// Inflates a whole gzip stream; none when it is cut short, damaged or its checksum or length
// does not match.
std::optional<InflatedText> gunzip(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return std::nullopt;
    z_stream stream{};
    // 15 is the largest window and the added 16 makes zlib accept the gzip format only, so that it
    // checks the trailer's checksum and length itself before it reports Z_STREAM_END.
    if (inflateInit2(&stream, 15 + 16) != Z_OK) return std::nullopt;
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    // Sized from the trailer, the text is inflated in one piece without copies; the room for
    // one more byte lets the stream end before the buffer does.
    InflatedText out;
    out.resize(inflatedSizeHint(bytes) + 1);
    int result = Z_OK;
    while (true) {
        // Both output fields are set anew in each round from total_out, because a resize may move
        // the buffer and leave the old next_out dangling.
        if (stream.total_out >= out.size()) out.resize(out.size() * 2);
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + stream.total_out);
        stream.avail_out = static_cast<uInt>(out.size() - stream.total_out);
        result = inflate(&stream, Z_NO_FLUSH);
        if (result == Z_STREAM_END) break;
        // Z_BUF_ERROR with no output room left only means that the buffer is full; the next round
        // doubles it. Any other error ends the loop and is reported below.
        if (result != Z_OK && !(result == Z_BUF_ERROR && stream.avail_out == 0)) break;
        // With all input consumed and output room to spare, the end of the stream can no longer
        // come. The result stays Z_OK, which is not Z_STREAM_END and therefore counts as a
        // failure.
        if (result == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) break;  // cut short
    }
    const auto produced = stream.total_out;
    const char* message = stream.msg;
    inflateEnd(&stream);
    if (result != Z_STREAM_END) {
        LogUtils::e(fmt::format("symbol file: gzip error {} ({})", result,
                                message ? message : "truncated"));
        return std::nullopt;
    }
    // Cuts off the spare byte and any overestimate, so that the parser sees only the produced
    // text.
    out.resize(produced);
    return out;
}

}  // namespace

namespace detail {

// The size alone decides which allocator serves the block, and freeRecordBlock repeats the same
// test; both must therefore be given the same byte count.
void* allocateRecordBlock(std::size_t bytes) {
    if (bytes < kHugeBlockBytes) return ::operator new(bytes);
#if defined(__linux__)
    // aligned_alloc wants a multiple of the alignment: with 2 MiB huge pages a 5 MiB request
    // becomes 6 MiB.
    const std::size_t rounded = (bytes + kHugeBlockBytes - 1) / kHugeBlockBytes * kHugeBlockBytes;
    if (void* block = std::aligned_alloc(kHugeBlockBytes, rounded)) {
        // Advice only: without huge pages the block is ordinary memory.
        madvise(block, rounded, MADV_HUGEPAGE);
        return block;
    }
    throw std::bad_alloc();
#else
    return ::operator new(bytes);
#endif
}

void releaseRecordBlockTail(void* block, std::size_t bytes, std::size_t used) noexcept {
#if defined(__linux__)
    // Smaller blocks come from operator new and may share their pages with other allocations, so
    // their tails are left alone.
    if (bytes < kHugeBlockBytes) return;
    const std::size_t rounded = (bytes + kHugeBlockBytes - 1) / kHugeBlockBytes * kHugeBlockBytes;
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    // Rounded up, so that the page holding the last used byte is kept: with 4,096-byte pages,
    // 5,000 used bytes release from 8,192 on. The end is rounded as in allocateRecordBlock.
    const std::size_t from = (used + page - 1) / page * page;
    if (from < rounded) madvise(static_cast<char*>(block) + from, rounded - from, MADV_DONTNEED);
#else
    (void)block;
    (void)bytes;
    (void)used;
#endif
}

void freeRecordBlock(void* block, std::size_t bytes) noexcept {
#if defined(__linux__)
    // Must mirror the threshold in allocateRecordBlock: memory from aligned_alloc goes back
    // through free, the rest through operator delete.
    if (bytes >= kHugeBlockBytes) {
        std::free(block);
        return;
    }
#endif
    ::operator delete(block);
}

}  // namespace detail

StockData::StockData() = default;

StockData::~StockData() = default;

// The callback runs for any HTTP response, whatever its status, so callers check for 200
// themselves. It does not run when the address or the HTTP client is missing.
void StockData::fetch(const std::string& configKey, FetchOptions options, FetchDone done) {
    const std::string url = Config::GetInstance().getString(configKey);
    if (url.empty()) {
        LogUtils::e(fmt::format("StockData: no address for {}", configKey));
        return;
    }
    HttpTransport* http = engine::PortRegistry::current().find<HttpTransport>();
    if (!http) {
        LogUtils::e(fmt::format("StockData: no HTTP client to fetch {}", configKey));
        return;
    }
    // The callbacks passed in capture the catalogue's raw pointer. The weak pointer expires with
    // alive_, so an answer that arrives after the catalogue is destroyed is dropped before that
    // pointer is used.
    std::weak_ptr<int> alive = alive_;
    http->request({.url = url, .repeat = options.repeat})
        .then([alive, done = std::move(done)](const engine::Result<HttpTransport::Answer>& answer) {
            if (answer.ok() && !alive.expired()) done(answer->status, answer->body);
        });
}

void StockData::afterDelay(int seconds, std::function<void()> call) {
    engine::Engine* engine = engine::Engine::current();
    if (!engine) return;
    std::weak_ptr<int> alive = alive_;
    // A coarse timer may fire 5 % early; the retry pause is a promise to the server.
    quillon::engine::singleShot(
        std::chrono::seconds(seconds), engine,
        [alive, call = std::move(call)] {
            if (!alive.expired()) call();
        },
        Qt::PreciseTimer);
}

void StockData::downloadFile() {
    // A repeated call on a loaded catalogue just announces it again, so a listener that came late
    // still gets its event.
    if (bLoaded) {
        post(topics::kFinishSymbolList);
        return;
    }
    // Overwrites the StockList address before any fetch below reads it.
    if (GlobalStartup::isDebugServer())
        Config::GetInstance().set("StockList", Config::GetInstance().getString(
                                                   kDebugStockListKey, kDefaultDebugStockList));
    const auto reading = StartTiming::Clock::now();
    if (auto cached = GlobalFiles::GetFileData(kCacheFile)) {
        StartTiming::part("catalogue-read", reading);
        // The cache was just read from disk, so save is false and it is not written back.
        if (parseSymbleList(*cached, false)) {
            if (!MultiWindow::IsMainWindow()) return;
            // The main window refreshes the cache for the next start; a damaged download
            // never replaces a good cache.
            fetch("StockList", {}, [](int status, std::vector<std::uint8_t> body) {
                if (status == 200) keepIfSound(std::move(body));
            });
            return;
        }
        // An unreadable cache would fail every later start: keep it aside and download anew.
        moveCacheAside();
    }
    StartTiming::begin("catalogue-download");
    fetch("StockList", {}, [this](int status, std::vector<std::uint8_t> body) {
        StartTiming::end("catalogue-download");
        if (status == 200) {
            parseSymbleList(body, true);
            return;
        }
        // A response other than 200 shows the error and starts the whole method over after
        // kRetrySeconds, so a cache file present by then is tried first.
        LogUtils::e(fmt::format("symbol file download failed: status {}", status));
        GlobalDialogs::ShowError(kDownloadFailText);
        afterDelay(kRetrySeconds, [this] { downloadFile(); });
    });
}

void StockData::moveCacheAside() {
    const auto from = GlobalFiles::resolveDataPath(kCacheFile);
    if (!from) return;
    // The time stamp in the name keeps earlier set-aside files from being overwritten, except by
    // one of the same stamp, which is removed first because rename does not replace an existing
    // file on every platform.
    const std::string to = *from + ".bad-" + std::to_string(Utils::GetTimeStamp());
    std::remove(to.c_str());
    if (std::rename(from->c_str(), to.c_str()) != 0) {
        LogUtils::e("symbol cache unreadable and cannot be moved aside; deleting it");
        // The file must leave its place one way or the other, or the next start would read the
        // same bad cache again.
        GlobalFiles::DeleteDataFile(kCacheFile);
        return;
    }
    LogUtils::e(fmt::format("symbol cache unreadable; kept aside as {}", to));
}

// Returns a string literal or null, so the result can cross threads without anyone owning it.
// Items are read without a receiver, since only the validity of the text matters here.
const char* StockData::symbolFileFault(std::span<const std::uint8_t> bytes) {
    const auto text = gunzip(bytes);
    if (!text || text->empty()) return "not a gzip file, or damaged";
    Json document;
    if (!SymbolFileReader::read(std::string_view(text->data(), text->size()), document, {}) ||
        !document.is_object())
        return "not a JSON object";
    return nullptr;
}

void StockData::keepIfSound(std::vector<std::uint8_t> body) {
    // Read whole only to be checked: on a worker, so that the window does not stand still for
    // the second it takes. Parented to the window's engine: gone with it, the result is dropped.
    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(body));
    // The connection is made before setFuture, so that a conversion which ends at once cannot
    // finish unnoticed. Both lambdas share the bytes: the worker checks them and the watcher's
    // thread then saves the same buffer.
    auto* watcher = new QFutureWatcher<const char*>(&engine::Engine::requireCurrent());
    QObject::connect(watcher, &QFutureWatcher<const char*>::finished, watcher, [watcher, bytes] {
        watcher->deleteLater();
        if (const char* fault = watcher->result()) {
            LogUtils::e(
                fmt::format("downloaded symbol file is damaged ({}); the cache stays", fault));
            return;
        }
        GlobalFiles::SaveToFile(*bytes, kCacheFile);
    });
    watcher->setFuture(QtConcurrent::run([bytes] { return symbolFileFault(*bytes); }));
}

// onItem runs while the text is still being read, so the caller may already hold items when the
// result turns out to be none, and must then discard them itself.
std::optional<Json> StockData::archiveStockFile(std::span<const std::uint8_t> bytes,
                                                const SymbolFileReader::OnItem& onItem) {
    const auto text = gunzip(bytes);
    if (!text || text->empty()) {
        LogUtils::e("archive fail");
        return std::nullopt;
    }
    Json document;
    if (!SymbolFileReader::read(std::string_view(text->data(), text->size()), document, onItem) ||
        !document.is_object()) {
        LogUtils::e("archive fail: not a JSON object");
        return std::nullopt;
    }
    return document;
}

bool StockData::parseSymbleList(std::span<const std::uint8_t> bytes, bool save) {
    LogUtils::i("start parse symbol file");
    if (bLoaded) {
        LogUtils::i("symbol file already parsed");
        return true;
    }
    const auto parsing = StartTiming::Clock::now();
    // Each instrument is read the moment the parser has it, so the whole list never stands as
    // a document beside the records made from it.
    std::vector<StockInfo*> stocks;
    std::size_t skipped = 0;
    // An upper bound for sizing blocks: a text of 1,700,000 characters holds at most 100,000
    // instruments at 17 characters each. newStock counts it down and clamps it to the block
    // limits.
    stocksToCome_ = inflatedSizeHint(bytes) / kSmallestStockText;
    const auto parsed =
        archiveStockFile(bytes, [&](SymbolItem& item, std::int64_t position, bool isObject) {
            if (!isObject || item.strCode.empty() || item.strMarket.empty()) {
                ++skipped;
                return;
            }
            StockInfo& stock = newStock();
            stocks.push_back(&stock);
            readStockFields(stock, item, position);
        });
    // Back to zero, so that a block opened by a later merge is sized for kSmallStockBlock records
    // and not for a whole catalogue.
    stocksToCome_ = 0;
    releaseUnfilledRecords();
    // The arrays sim and all_type are required; all_exchange and curexchange may be missing. Up to
    // here only records were made, nothing was entered in a map or list, so dropping them restores
    // the earlier state.
    if (!parsed || !arrayOf(*parsed, "sim") || !arrayOf(*parsed, "all_type")) {
        dropNewestStocks(stocks.size());
        LogUtils::e("format error");
        return false;
    }
    const Json& document = *parsed;
    m_vtSimTitle = document["sim"];
    // The simulated-trading cache builds its variety tree from getSimTitle when it exists.
    for (const auto& type : document["all_type"])
        if (type.is_object()) decodeTypeObj(type);
    if (const Json* exchanges = arrayOf(document, "all_exchange"))
        for (const auto& exchange : *exchanges) {
            if (!exchange.is_object()) continue;
            const std::string& code = textOf(exchange, "name");
            mapMarket[code] = MarketInfo{textOf(exchange, "cn"), code, {}};
        }
    mapIndirectCur.clear();
    if (const auto it = document.find("curexchange"); it != document.end() && it->is_object())
        for (const auto& [currency, key] : it->items()) {
            if (!key.is_string()) continue;
            const std::string& codeKey = key.get_ref<const std::string&>();
            const auto at = codeKey.find(currency);
            mapIndirectCur.emplace(currency,
                                   std::pair{codeKey, at != std::string::npos && at >= 1});
        }
    // Categories and exchanges may follow the instruments in the file: link once all are read.
    vtAllStock = std::move(stocks);
    mapStock.reserve(mapStock.size() + vtAllStock.size());
    vtStockOrder_.reserve(vtStockOrder_.size() + vtAllStock.size());
    for (StockInfo* stock : vtAllStock)
        linkStock(*stock);
    if (skipped)
        LogUtils::e(
            fmt::format("symbol file: {} instruments without code or market skipped", skipped));
    // Set before the event is posted, because getStock and getIndirectCur answer nothing until
    // then and the listeners may look instruments up.
    bLoaded = true;
    StartTiming::part("catalogue-parse", parsing);
    // What the list's listeners build on it, the cache, the pinyin and the sort keys.
    const auto finishing = StartTiming::Clock::now();
    post(topics::kFinishSymbolList);
    if (save) GlobalFiles::SaveToFile(bytes, kCacheFile);
    decodePinYin();
    addSortCode(vtAllStock);
    iLastParseTime = Utils::GetTimeStamp();
    LogUtils::i("end parse symbol file");
    StartTiming::part("catalogue-finish", finishing);
    // Runs last, when the catalogue is complete and the pinyin job has been started. The held
    // merge is moved out and cleared first, so it is applied once.
    if (heldMerge_) {
        HeldMerge held = std::move(*heldMerge_);
        heldMerge_.reset();
        mergeSymbolFile(held.document, held.stocks);
    }
    return true;
}

void StockData::decodeTypeObj(const Json& object) {
    auto category = std::make_unique<StockTypeItem>();
    category->strNameCN = textOf(object, "name");
    category->vtRecommand = textsOf(object, "recommand");
    if (const Json* lists = arrayOf(object, "list"))
        for (const auto& list : *lists)
            if (list.is_object()) decodeShowListObj(list, *category);
    vtTypeItem.push_back(std::move(category));
}

// Appends the list's market-type keys to vtExchangeKey, where linkStock looks up iListIndex; keys
// are only appended, so indexes already given stay valid. The category owns the list, while
// vtListItem holds a plain pointer for walking all lists in order.
void StockData::decodeShowListObj(const Json& object, StockTypeItem& category) {
    auto list = std::make_unique<StockListItem>(textOf(object, "showname"));
    list->strTypeName = category.strNameCN;
    list->vtExchange = textsOf(object, "exchange");
    for (const auto& key : list->vtExchange)
        vtExchangeKey.push_back(key);
    list->vtSubclass = textsOf(object, "subclass");
    vtListItem.push_back(list.get());
    category.vtListItem.push_back(std::move(list));
}

// Reads and links in one step. This suits a merge, where categories and exchanges are already in
// place; the first parse has to keep the two steps apart.
void StockData::decodeStockInfoItem(StockInfo& stock, SymbolItem& item, std::int64_t fileIndex) {
    readStockFields(stock, item, fileIndex);
    linkStock(stock);
}

void StockData::readStockFields(StockInfo& stock, SymbolItem& item, std::int64_t fileIndex) {
    stock.init(item.hasEvent, item.tradable, item.decimals, fileIndex, std::move(item.strName),
               std::move(item.strCode), std::move(item.strCurrency), std::move(item.strMarket),
               std::move(item.strNType));
    // Judged from the record and not the item, whose texts init has been handed by now.
    stock.eAccountType = judgeAccounype(stock);
    stock.vtSubclassIndex = std::move(item.subclasses);
    // Sorted so that linkStock adds the sub-class names in the order of the list's own
    // sub-classes.
    std::sort(stock.vtSubclassIndex.begin(), stock.vtSubclassIndex.end());
}

void StockData::linkStock(StockInfo& stock) {
    // The first position of the key counts when several lists name it; -1 means that no list does.
    const auto at = std::find(vtExchangeKey.begin(), vtExchangeKey.end(), stock.strMarketNType);
    stock.iListIndex = at == vtExchangeKey.end() ? -1 : at - vtExchangeKey.begin();
    const auto market = mapMarket.find(stock.strMarket);
    if (market != mapMarket.end()) market->second.vtStock.push_back(&stock);
    enterStock(stock);
    for (StockListItem* list : vtListItem) {
        if (std::find(list->vtExchange.begin(), list->vtExchange.end(), stock.strMarketNType) ==
            list->vtExchange.end())
            continue;
        // An instrument can belong to several lists and is added to each of them, but the names
        // kept on the record are those of the last match.
        stock.strListName = list->strShowName;
        stock.strTypeName = list->strTypeName;
        list->vtStock.push_back(&stock);
        if (stock.isCnFuture)
            for (const std::int64_t k : stock.vtSubclassIndex)
                if (k < static_cast<std::int64_t>(list->vtSubclass.size()))
                    stock.vtSubclassName.push_back(list->vtSubclass[static_cast<std::size_t>(k)]);
    }
    // Without a list, the exchange's name stands in, and a fixed text when the exchange is unknown
    // too.
    if (stock.strListName.empty())
        stock.strListName = market != mapMarket.end() ? market->second.strCN : "未知";
}

StockInfo& StockData::newStock() {
    // A new block is opened once the last is full, instead of letting it grow, since growth would
    // move records that maps and lists point to. When stockBlocks_ itself grows, the blocks are
    // moved and keep their storage.
    if (stockBlocks_.empty() || stockBlocks_.back().size() == stockBlocks_.back().capacity())
        stockBlocks_.emplace_back().reserve(
            std::clamp(stocksToCome_, kSmallStockBlock, kStockBlock));
    if (stocksToCome_ > 0) --stocksToCome_;
    // Within the reserved capacity: the records already handed out stay where they are.
    return stockBlocks_.back().emplace_back();
}

void StockData::releaseUnfilledRecords() {
    // Earlier blocks are full before a new one is opened, so only the last can have unused pages.
    // Its capacity stays and later records still go there.
    if (stockBlocks_.empty()) return;
    StockBlock& block = stockBlocks_.back();
    detail::releaseRecordBlockTail(block.data(), block.capacity() * sizeof(StockInfo),
                                   block.size() * sizeof(StockInfo));
}

// Works only on records that nothing points to yet. Emptied blocks are removed at once, so back()
// is the newest remaining record in each round.
void StockData::dropNewestStocks(std::size_t count) {
    for (; count > 0; --count) {
        stockBlocks_.back().pop_back();
        if (stockBlocks_.back().empty()) stockBlocks_.pop_back();
    }
}

void StockData::enterStock(StockInfo& stock) {
    // The first record of a key stays in the map and in the catalogue order; a later one with the
    // same key only hangs on it as a twin and is reached through it.
    const auto [first, inserted] = mapStock.emplace(stock.strCodeMarket, &stock);
    searchDirty_ = true;
    if (inserted)
        vtStockOrder_.push_back(&stock);
    else
        (*first)->vtSameKey.push_back(&stock);
}

void StockData::updateStockConfig(bool force) {
    // Without force, a call within a minute of the last parse does nothing: parsed at 1000, it
    // returns at 1059 and fetches at 1060.
    if (!force && Utils::GetTimeStamp() - iLastParseTime < kMergeGapSeconds) return;
    fetch("StockList", {}, [this](int status, std::vector<std::uint8_t> body) {
        if (status != 200) return;
        std::vector<SymbolItem> stocks;
        const auto document =
            archiveStockFile(body, [&](SymbolItem& item, std::int64_t, bool isObject) {
                // Items are collected instead of entered, because the merge must add new
                // categories and exchanges before it can link an instrument to them.
                if (isObject) stocks.push_back(std::move(item));
            });
        if (!document) {
            LogUtils::e("format error");
            return;
        }
        // The body has just been read whole, so it can replace the cache without the separate
        // check of keepIfSound.
        GlobalFiles::SaveToFile(body, kCacheFile);
        if (!bLoaded) {
            // Merged now, the first parse would enter every instrument a second time: the
            // newest file waits for the load.
            LogUtils::i("symbol file merge held until the catalogue is loaded");
            heldMerge_ = HeldMerge{std::move(*document), std::move(stocks)};
            return;
        }
        mergeSymbolFile(*document, stocks);
    });
}

void StockData::mergeSymbolFile(const Json& document, std::vector<SymbolItem>& stocks) {
    if (const Json* types = arrayOf(document, "all_type"))
        for (const auto& type : *types) {
            if (!type.is_object()) continue;
            const std::string& name = textOf(type, "name");
            // Categories are matched by name, and show-lists by name within their category. What
            // is known stays as it is, with the instruments and pointers it already holds.
            const auto known = std::find_if(vtTypeItem.begin(), vtTypeItem.end(),
                                            [&](const auto& t) { return t->strNameCN == name; });
            if (known == vtTypeItem.end()) {
                decodeTypeObj(type);
                continue;
            }
            if (const Json* lists = arrayOf(type, "list"))
                for (const auto& list : *lists) {
                    if (!list.is_object()) continue;
                    const std::string& show = textOf(list, "showname");
                    const auto& have = (*known)->vtListItem;
                    if (std::none_of(have.begin(), have.end(),
                                     [&](const auto& l) { return l->strShowName == show; }))
                        decodeShowListObj(list, **known);
                }
        }
    if (const Json* exchanges = arrayOf(document, "all_exchange"))
        for (const auto& exchange : *exchanges) {
            if (!exchange.is_object()) continue;
            const std::string& code = textOf(exchange, "name");
            // Assigning to a known exchange would empty its instrument list, so only new codes are
            // entered.
            if (!mapMarket.count(code))
                mapMarket[code] = MarketInfo{textOf(exchange, "cn"), code, {}};
        }
    // New instruments are numbered on from the count of distinct keys: with 500 keys known, the
    // first one added gets 500. Skipped items use up no number.
    auto next = static_cast<std::int64_t>(mapStock.size());
    std::vector<StockInfo*> added;
    for (SymbolItem& item : stocks) {
        if (item.strCode.empty() || item.strMarket.empty()) continue;
        // Known keys are passed over, including one entered a moment ago from this same file, so a
        // merge makes no twins.
        if (mapStock.contains(StockInfo::MAKE_CODE_KEY(item.strCode, item.strMarket))) continue;
        StockInfo& stock = newStock();
        decodeStockInfoItem(stock, item, next++);
        added.push_back(&stock);
    }
    if (added.empty()) return;
    // The pinyin and initials of the new instruments, so that they are found as the others.
    if (engine::Engine::current() && IsolateThread::GetInstance().isRunning()) {
        pinyinWaiting_.insert(pinyinWaiting_.end(), added.begin(), added.end());
        return;
    }
    vtAllStock = std::move(added);
    decodePinYin();
}

// Names go out in the order of vtAllStock, and the answer is matched by position alone. An empty
// batch starts no job, which also ends the chain begun by onDecodePinYin.
void StockData::decodePinYin() {
    if (!engine::Engine::current() || vtAllStock.empty()) return;
    std::vector<std::string> names;
    names.reserve(vtAllStock.size());
    for (const StockInfo* stock : vtAllStock)
        names.push_back(stock->strName);
    IsolateThread::GetInstance().connect(std::move(names));
}

StockInfo* StockData::getStock(const std::string& strCodeMarket) const {
    // Records may already exist before the load, from addStock for example; they stay hidden from
    // lookups until bLoaded is set.
    if (strCodeMarket.empty() || !bLoaded) return nullptr;
    StockInfo* const* stock = mapStock.find(strCodeMarket);
    return stock ? *stock : nullptr;
}

const MarketInfo* StockData::getMarketInfoByCode(const std::string& code) const {
    const auto it = mapMarket.find(code);
    return it == mapMarket.end() ? nullptr : &it->second;
}

std::optional<std::pair<std::string, bool>> StockData::getIndirectCur(
    const std::string& currency) const {
    if (!bLoaded) return std::nullopt;
    const auto it = mapIndirectCur.find(currency);
    if (it == mapIndirectCur.end()) return std::nullopt;
    return it->second;
}

void StockData::updateColor() {
    for (StockInfo* stock : vtStockOrder_)
        stock->updateColor(stock->fLastPercent);
}

// The order of the tests matters: the listed foreign markets are decided before isCnFuture is
// looked at. T+D needs both the ICBCM market and one of the three codes; whatever matches nothing
// is FXSpot.
StockAccountType StockData::judgeAccounype(const StockInfo& stock) {
    static constexpr std::string_view kForeign[] = {"NYM", "LME", "CMX", "CBT",
                                                    "CBF", "SIM", "ZHC"};
    static constexpr std::string_view kTD[] = {"Ag(T+D)", "Au(T+D)", "mAu(T+D)"};
    if (stock.isSHSZ) return StockAccountType::StockAccountType_SHSZ;
    if (std::find(std::begin(kForeign), std::end(kForeign), stock.strMarket) != std::end(kForeign))
        return StockAccountType::StockAccountType_FnFut;
    if (stock.isCnFuture) return StockAccountType::StockAccountType_CnFut;
    if (stock.strMarket == "ICBCM" &&
        std::find(std::begin(kTD), std::end(kTD), stock.strCode) != std::end(kTD))
        return StockAccountType::StockAccountType_AccountTD;
    return StockAccountType::StockAccountType_FXSpot;
}

// Enters the record by code key only; it gets no exchange or show-list, as linkStock is not
// called. The reference stays valid because owned_ holds the pointer, not the record itself.
StockInfo& StockData::addStock(std::unique_ptr<StockInfo> stock) {
    StockInfo& added = *stock;
    owned_.push_back(std::move(stock));
    enterStock(added);
    return added;
}

bool StockData::updateAdvanceQuoteByCode(const std::string& strCodeMarket,
                                         std::shared_ptr<AdvancedQuote> quote, std::int64_t iTime,
                                         AddedInfo kind) {
    StockInfo* stock = getStock(strCodeMarket);
    if (!stock) return false;
    // Applied to the record and its twins before the event goes out, so that listeners read the
    // new quote. One event per key covers the twins as well.
    applyAdvanceQuote(*stock, quote, iTime, kind);
    post(topics::kUpdateAdvance, topics::CustomEventData{0, iTime, strCodeMarket});
    return true;
}

void StockData::applyAdvanceQuote(StockInfo& stock, const std::shared_ptr<AdvancedQuote>& quote,
                                  std::int64_t iTime, AddedInfo kind) {
    stock.updateAdvanceQuote(quote, iTime, kind);
    for (StockInfo* twin : stock.vtSameKey)
        twin->updateAdvanceQuote(quote, iTime, kind);
}

bool StockData::updateShortQuoteByCode(const std::string& strCodeMarket,
                                       const mS_AdvancedQuoteShort& quote) {
    StockInfo* stock = getStock(strCodeMarket);
    if (!stock) return false;
    stock->updateShortQuote(quote);
    // The watch list's short-quote forwarding joins here once the watch list exists.
    for (StockInfo* twin : stock->vtSameKey)
        twin->updateShortQuote(quote);
    return true;
}

bool StockData::updateCodeTradeState(const std::string& strCodeMarket, TradeState state,
                                     std::int64_t nextOpenTime) {
    StockInfo* stock = getStock(strCodeMarket);
    if (!stock) return false;
    stock->updateTradeState(state, nextOpenTime);
    for (StockInfo* twin : stock->vtSameKey)
        twin->updateTradeState(state, nextOpenTime);
    return true;
}

void StockData::onDecodePinYin(const std::vector<std::string>& answer) {
    auto upper = [](std::string text) {
        for (char& c : text)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        return text;
    };
    // Instrument j takes texts 2j and 2j+1, so the third one (j = 2) reads 4 and 5. An answer that
    // is too short leaves the remaining instruments unchanged.
    for (std::size_t j = 0; j < vtAllStock.size() && 2 * j + 1 < answer.size(); ++j) {
        StockInfo& stock = *vtAllStock[j];
        stock.strPinYin = answer[2 * j];
        stock.strJianPin = answer[2 * j + 1];
        stock.strPinYinUpper = upper(stock.strPinYin);
        stock.strJianPinUpper = upper(stock.strJianPin);
    }
    // The finished batch gives way to the waiting one only after its answer is stored; the
    // decodePinYin below then sends exactly these names.
    vtAllStock = std::move(pinyinWaiting_);
    pinyinWaiting_.clear();
    // The pinyin is part of what a search matches, so the search text built earlier is out of
    // date.
    searchDirty_ = true;
    addOption();
    // The worker takes the waiting names once this answer is through.
    decodePinYin();
}

}  // namespace quillon
