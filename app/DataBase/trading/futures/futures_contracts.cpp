/*
 * Loads the futures and option contract lists and the trading units from CSV files, and answers
 * questions about a contract from the maps they fill. A list is read from its cached file first
 * and then from the download, both times through parseFutuList into addRows; downloadTries limits
 * the attempts and downloaded marks a list that has been read. Margin and commission replies write
 * into the same futures rows, and addRows carries those rates over when a list replaces a row. The
 * remaining functions translate exchange and market names, build the lot tip and work out days and
 * weeks.
 */
#include "app/DataBase/trading/futures/futures_contracts.h"

#include <QDateTime>
#include <QObject>
#include <array>
#include <charconv>
#include <cmath>
#include <utility>

#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/trading/futures/futures_positions.h"
#include "app/DataBase/trading/futures/futures_selection.h"
#include "app/DataBase/trading/futures/transaction_def.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/NetModule/socket_helper.h"
#include "app/PCData/config.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/global_files.h"
#include "app/PCData/http_transport.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/trade_log.h"
#include "app/PCData/user_default.h"
#include "app/generated/l10n/amount_text.h"
#include "app/generated/l10n/text_format.h"
#include "app/generated/own_texts.h"
#include "engine/core/bound.h"
#include "engine/core/ports.h"

namespace quillon {
namespace {

// Pairs an exchange's name with the market suffix used in catalogue keys; for DCE, INE and GFEX
// the two are the same.
struct ExchangeMarket {
    std::string_view exchange;
    std::string_view market;
};
// In the order the catalogue lookup tries the markets.
constexpr std::array<ExchangeMarket, 6> kExchanges{{{"SHFE", "SHF"},
                                                    {"CZCE", "CZC"},
                                                    {"DCE", "DCE"},
                                                    {"CFFEX", "CF"},
                                                    {"INE", "INE"},
                                                    {"GFEX", "GFEX"}}};

// The exchanges keep China Standard Time all year.
constexpr int kExchangeOffsetSeconds = 8 * 3600;

// Quotes have no special meaning. Empty fields are kept: "a,,b" gives three fields and an empty
// line gives one. After the last comma the count exceeds the rest of the line, and substr cuts it
// there. The fields are views, so the line's text must outlive them.
std::vector<std::string_view> split(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = line.find(',', start);
        fields.push_back(line.substr(start, comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return fields;
}

// The whole text must be a number: empty text, "5 " and a value beyond 64 bits give nullopt.
std::optional<std::int64_t> integer(std::string_view text) {
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<double> real(std::string_view text) {
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also accepts words such as "inf" and "nan"; the finite test keeps them out of the
    // price arithmetic.
    if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Six decimals, trimmed.
std::string ratioText(double value) {
    return TransactionDef::getDoubleString(value);
}

std::string_view asText(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

bool simulated() {
    return FuturesManager::GetInstance().isSimulated;
}

}  // namespace

namespace contract_files {

// No contract's multiplier comes near this; a larger one is a damaged row, refused so that a
// position's lots times it stays far inside 64 bits.
constexpr std::int64_t kMaxVolumeMultiple = 10'000'000;

// The first line is dropped as the header. A last line without a line feed is left out, so
// "h\na\r\nb" gives just "a". Blank lines stay as empty views, which the readers reject by their
// field count.
std::vector<std::string_view> dataLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    bool header = true;
    while (true) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) break;
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!header) lines.push_back(line);
        header = false;
        start = end + 1;
    }
    return lines;
}

// Cuts the text after its first zero when that zero stands behind the point: "1.000" becomes
// "1.0". "0.20" is kept whole, because its first zero is before the point. This shapes the display
// text; priceTick is read from the full column.
std::string tickText(std::string_view column) {
    const std::size_t point = column.rfind('.');
    const std::size_t zero = column.find('0');
    if (point == std::string_view::npos || zero == std::string_view::npos || zero < point)
        return std::string(column);
    return std::string(column.substr(0, zero + 1));
}

std::map<std::string, FContractData> readList(std::string_view text) {
    std::map<std::string, FContractData> rows;
    for (const std::string_view line : dataLines(text)) {
        const std::vector<std::string_view> f = split(line);
        // Seven fields are required because f[6] is read below; the later ones are optional and
        // stay empty when absent.
        if (f.size() < 7) continue;
        const auto multiple = integer(f[5]);
        const auto tick = real(f[6]);
        // A bad number drops this row, and the rest of the list is still read.
        if (!multiple || !tick || *multiple < 0 || *multiple > kMaxVolumeMultiple) {
            LogUtils::e("futures contract list: bad numbers in \"" + std::string(line) + "\"");
            continue;
        }
        FContractData row;
        row.InstrumentID = std::string(f[0]);
        row.ExchangeID = std::string(f[1]);
        row.name = std::string(f[3]);
        row.multiplierText = std::string(f[5]);
        row.volumeMultiple = *multiple;
        row.tickText = tickText(f[6]);
        row.priceTick = *tick;
        if (f.size() >= 8) row.productId = std::string(f[7]);
        if (f.size() >= 9) row.expireDate = std::string(f[8]);
        if (f.size() >= 10) row.underlying = std::string(f[9]);
        if (f.size() >= 11) row.strikePrice = std::string(f[10]);
        if (f.size() >= 12) row.optionType = std::string(f[11]);
        rows.insert_or_assign(row.InstrumentID, std::move(row));
    }
    return rows;
}

std::map<std::string, FInstrumentUnitData> readUnits(std::string_view text) {
    std::map<std::string, FInstrumentUnitData> units;
    for (const std::string_view line : dataLines(text)) {
        const std::vector<std::string_view> f = split(line);
        if (f.size() < 3) continue;
        units.insert_or_assign(std::string(f[0]),
                               FInstrumentUnitData{std::string(f[0]), std::string(f[2])});
    }
    return units;
}

}  // namespace contract_files

FuturesContracts::FuturesContracts() = default;
FuturesContracts::~FuturesContracts() = default;

void FuturesContracts::firstDownloadFile() {
    if (!firstDownload) return;
    firstDownload = false;
    downloadFile();
    downloadFile("futuOption.csv", "FutuOptionContractUrl", true);
    downloadUnits();
}

void FuturesContracts::downloadFile(const std::string& fileName, const std::string& configName,
                                    bool isOption) {
    // Must be tested before the cached copy is read: parseFutuList marks the list as downloaded
    // for a cached copy too, and the fetch below has to go out all the same. That refreshes the
    // cached rows, while later calls stop here.
    if (downloaded[isOption] || downloadTries[isOption] <= 0) return;
    --downloadTries[isOption];
    if (const auto cached = GlobalFiles::GetFileData(fileName))
        addRows(isOption, parseFutuList(*cached, false, isOption, fileName));
    fetch(fileName, configName, isOption);
}

void FuturesContracts::fetch(const std::string& fileName, const std::string& configName,
                             bool isOption) {
    HttpTransport* http = engine::PortRegistry::current().optional<HttpTransport>();
    const std::string url = Config::GetInstance().getString(configName);
    if (!http || url.empty()) {
        LogUtils::e("futures contract list: no address under " + configName);
        return;
    }
    // Noted before the request, so the answer can tell whether there were already rows to work
    // with. With a cached copy, a status other than 200 passes without warning or retry.
    const bool cached = GlobalFiles::IsFileExist(fileName);
    HttpTransport::Request request;
    request.url = url;
    http->request(std::move(request))
        .then([fileName, configName, isOption,
               cached](const engine::Result<HttpTransport::Answer>& r) {
            FuturesContracts& self = FuturesContracts::GetInstance();
            // No answer at all: the client has shown its network tip.
            if (!r.ok()) return;
            if (r->status == 200) {
                self.addRows(isOption, self.parseFutuList(r->body, true, isOption, fileName));
                return;
            }
            if (cached) return;
            GlobalDialogs::ShowWarning(
                intl::formatText(Own().futuresListDownloadFailed(), {configName}).toStdString());
            // The retry goes back through downloadFile and so uses up a try: starting at 3, there
            // are three requests, and the timer after the third finds 0 left and does nothing.
            auto timer = std::make_unique<engine::Timer>();
            timer->setSingleShot(true);
            QObject::connect(
                timer.get(), &QTimer::timeout, timer.get(), [fileName, configName, isOption] {
                    FuturesContracts::GetInstance().downloadFile(fileName, configName, isOption);
                });
            timer->start(self.retryDelay);
            // The list owns the timer; otherwise it would be destroyed at the end of this callback
            // and not fire.
            self.retries_.push_back(std::move(timer));
        });
}

// Merges by code: contracts missing from the new rows stay in the map. Moving a row out leaves its
// entry in rows, so the empty test at the end still tells whether the list had contracts.
void FuturesContracts::addRows(bool isOption, std::map<std::string, FContractData> rows) {
    auto& map = isOption ? optionContracts : futuContracts;
    for (auto& [id, row] : rows) {
        // Rates that arrived before the list stay with the contract.
        if (const auto old = map.find(id); old != map.end() && row.rateTexts.empty()) {
            row.rateTexts = std::move(old->second.rateTexts);
            row.marginRate = old->second.marginRate;
            row.hasMargin = old->second.hasMargin;
            row.hasCommission = old->second.hasCommission;
        }
        // Without a catalogue entry the pinyin fields stay empty, and the contract inquiry can
        // find the contract by name and code only.
        if (StockInfo* stock = getCodeInfo(id)) {
            row.namePinyin = stock->strPinYinUpper;
            row.nameInitials = stock->strJianPinUpper;
        }
        map.insert_or_assign(id, std::move(row));
    }
    // A list that arrives after the login gives the dock its default contracts then.
    if (!rows.empty() &&
        FuturesManager::GetInstance().futuresLoginStatus == FuturesLoginStatus::FAccountOLogIn)
        FuturesSelection::GetInstance().judgeCache();
}

// Returns the rows without storing them; the caller passes them to addRows. Text without a line
// feed is turned away before it can be saved over the cached file or mark the list as downloaded.
std::map<std::string, FContractData> FuturesContracts::parseFutuList(
    std::span<const std::uint8_t> bytes, bool save, bool isOption, const std::string& fileName) {
    if (bytes.empty()) {
        TradeLog::showErr("parseSymbleList failed: data is null!");
        return {};
    }
    const std::string_view text = asText(bytes);
    if (text.find('\n') == std::string_view::npos) return {};
    std::map<std::string, FContractData> rows = contract_files::readList(text);
    if (save) GlobalFiles::SaveToFile(bytes, fileName);
    downloaded[isOption] = true;
    FuturesPositions& positions = FuturesPositions::GetInstance();
    positions.getTotalData();
    // The rows are handed over because the maps do not hold them until the caller has run addRows.
    positions.refreshAverages(rows);
    post(topics::kUpdateFOrder, topics::CustomEventData{0, -1, ""});
    post(topics::kRefreshRTrade);
    return rows;
}

// Grants one more request per list, and only to a list that has not been read and has no tries
// left. While tries remain, a retry timer may still be running, so the count is left alone.
void FuturesContracts::resetDownloadFile() {
    if (!downloaded[false] && downloadTries[false] < 1) {
        downloadTries[false] = 1;
        downloadFile();
    }
    if (!downloaded[true] && downloadTries[true] < 1) {
        downloadTries[true] = 1;
        downloadFile("futuOption.csv", "FutuOptionContractUrl", true);
    }
}

bool FuturesContracts::parseInstrumentUnit(std::string_view bytes) {
    instrumentUnits.clear();
    if (bytes.empty()) {
        TradeLog::showErr("parseInstrumentUnit failed: data is null!");
        return false;
    }
    instrumentUnits = contract_files::readUnits(bytes);
    return true;
}

void FuturesContracts::downloadUnits() {
    // Counted before the test, so two requests go out at most: calls 1 and 2 ask, call 3 stops.
    // clearSession does not reset this count, so it holds across sessions.
    ++unitDownloadTries;
    if (unitDownloadTries >= 3 || unitDownloaded) return;
    HttpTransport* http = engine::PortRegistry::current().optional<HttpTransport>();
    const std::string url = Config::GetInstance().getString("futuresInstrumentUnit");
    if (!http || url.empty()) return;
    HttpTransport::Request request;
    request.url = url;
    http->request(std::move(request)).then([](const engine::Result<HttpTransport::Answer>& r) {
        if (!r.ok()) return;
        FuturesContracts& self = FuturesContracts::GetInstance();
        if (r->status == 200) {
            self.unitDownloaded = true;
            self.parseInstrumentUnit(asText(r->body));
            return;
        }
        LogUtils::e("download Instrument Unit file faile");
        self.downloadUnits();
    });
}

// The rows and the downloaded marks are kept, so a list already read is not fetched again and a
// missing one gets three new tries.
void FuturesContracts::clearSession() {
    downloadTries = {{false, 3}, {true, 3}};
    firstDownload = true;
}

// Tries the instrument id with each market suffix in turn, as in "X.SHF", then "X.CZC", and
// returns the first hit. nullptr covers an empty id, no running engine, no catalogue and no hit,
// so callers must test for it.
StockInfo* FuturesContracts::getCodeInfo(const std::string& instrumentId) {
    if (instrumentId.empty()) return nullptr;
    StockData* stocks =
        engine::Engine::current() ? engine::Engine::current()->findSingleton<StockData>() : nullptr;
    if (!stocks) return nullptr;
    std::string key;
    for (const ExchangeMarket& e : kExchanges) {
        key.assign(instrumentId).append(".").append(e.market);
        if (StockInfo* stock = stocks->getStock(key)) return stock;
    }
    return nullptr;
}

std::string FuturesContracts::getCode(const std::string& instrumentId) {
    StockInfo* stock = getCodeInfo(instrumentId);
    return stock ? stock->strCodeMarket : std::string();
}

// "SHF" gives "SHFE", and an unknown market gives an empty text. In simulated mode the name is
// passed through unchanged; getExchange2 does the same in the other direction.
std::string FuturesContracts::getExchange(const std::string& market) {
    if (simulated()) return market;
    for (const ExchangeMarket& e : kExchanges)
        if (e.market == market) return std::string(e.exchange);
    return {};
}

std::string FuturesContracts::getExchange2(const std::string& exchange) {
    if (simulated()) return exchange;
    for (const ExchangeMarket& e : kExchanges)
        if (e.exchange == exchange) return std::string(e.market);
    return {};
}

bool FuturesContracts::IsSHF(std::string_view text) {
    return text == "SHF" || text == "SHFE" || text == "INE";
}

bool FuturesContracts::IsCF(std::string_view text) {
    return text == "CF" || text == "CFFEX";
}

// Picks the list by strNType, while itemContract1 picks it by isOption. The answer is false until
// the code has a row in that list.
bool FuturesContracts::judgeIsFutu(const StockInfo& stock) const {
    const auto& map = stock.strNType == "OPTION" ? optionContracts : futuContracts;
    return !map.empty() && map.contains(stock.strCode);
}

bool FuturesContracts::isFutuTrade(const StockInfo* stock) const {
    return stock && stock->isCnFuture && judgeIsFutu(*stock);
}

const FContractData* FuturesContracts::itemContract0(const std::string& instrumentId) const {
    if (const auto it = futuContracts.find(instrumentId); it != futuContracts.end())
        return &it->second;
    if (const auto it = optionContracts.find(instrumentId); it != optionContracts.end())
        return &it->second;
    return nullptr;
}

const FContractData* FuturesContracts::itemContract1(const StockInfo& stock) const {
    const auto& map = stock.isOption ? optionContracts : futuContracts;
    const auto it = map.find(stock.strCode);
    return it == map.end() ? nullptr : &it->second;
}

double FuturesContracts::getContractDataByPriceTick(const std::string& instrumentId) const {
    const FContractData* row = itemContract0(instrumentId);
    // 0 stands for an unknown contract, so a caller must test for it before dividing by the tick.
    return row ? row->priceTick : 0;
}

void FuturesContracts::callContractInfo(const InstrumentMarginRate& rate) {
    if (rate.InstrumentID.empty()) return;
    // operator[] creates the row when the list has not arrived; addRows later moves its rates into
    // the full row.
    FContractData& row = futuContracts[rate.InstrumentID];
    if (row.InstrumentID.empty()) row.InstrumentID = rate.InstrumentID;
    row.marginRate = rate;
    row.rateTexts[0] = ratioText(rate.LongMarginRatio);
    row.rateTexts[1] = ratioText(rate.ShortMarginRatio);
    row.hasMargin = true;
    post(topics::kUpdateFContract, rate.InstrumentID);
}

void FuturesContracts::callContractInfo2(const InstrumentCommissionRate& rate) {
    if (rate.InstrumentID.empty()) return;
    const std::array<double, 6> values{rate.OpenRatioByMoney,       rate.OpenRatioByVolume,
                                       rate.CloseRatioByMoney,      rate.CloseRatioByVolume,
                                       rate.CloseTodayRatioByMoney, rate.CloseTodayRatioByVolume};
    for (auto& [id, row] : futuContracts) {
        // A commission reply can name a product or a single contract. For a product, the rates go
        // into the row of each contract with that productId. Unlike the margin reply, it creates
        // no row.
        if (row.productId != rate.InstrumentID && id != rate.InstrumentID) continue;
        // Columns 0 and 1 hold the margins, so value i goes to column i + 2: CloseRatioByVolume is
        // i = 3 and lands in column 5. Even positions are ratios by money and odd ones by volume,
        // so the array above must keep alternating.
        for (std::size_t i = 0; i < values.size(); ++i)
            row.rateTexts[static_cast<int>(i) + 2] =
                i % 2 == 0 ? ratioText(values[i]) : TransactionDef::getDoubleString2(values[i]);
        row.hasCommission = true;
        post(topics::kUpdateFContract, id);
    }
}

namespace {

// The units file names units in Simplified Chinese; the common ones are shown in the window's
// language, any other as the file gives it.
QString shownUnit(const std::string& stored) {
    using Text = QString (Own::*)() const;
    static constexpr std::pair<std::string_view, Text> kUnits[] = {{"吨", &Own::unitTon},
                                                                   {"克", &Own::unitGram},
                                                                   {"千克", &Own::unitKilogram},
                                                                   {"桶", &Own::unitBarrel},
                                                                   {"立方米", &Own::unitCubicMetre},
                                                                   {"张", &Own::unitSheet},
                                                                   {"头", &Own::unitHead},
                                                                   {"箱", &Own::unitBox}};
    for (const auto& [name, text] : kUnits)
        if (name == stored) return (Own().*text)();
    return QString::fromStdString(stored);
}

}  // namespace

std::string FuturesContracts::getInstrumentUnitTips(const std::string& codeKey,
                                                    std::int64_t hands) const {
    if (codeKey.empty()) return {};
    StockData* stocks =
        engine::Engine::current() ? engine::Engine::current()->findSingleton<StockData>() : nullptr;
    StockInfo* stock = stocks ? stocks->getStock(codeKey) : nullptr;
    if (!stock) return {};
    const FContractData* row = itemContract1(*stock);
    if (!row) return {};
    const auto unit = instrumentUnits.find(row->productId);
    if (unit == instrumentUnits.end()) return {};
    const std::string plain =
        intl::formatText(Own().lotUnit(), {row->multiplierText, shownUnit(unit->second.unit)})
            .toStdString();
    if (hands == 0) return plain;
    const double ratio = row->marginRate ? row->marginRate->LongMarginRatio : 0;
    // The margin is multiplier times long ratio times price times lots: 10 * 0.1 * 3500 * 2 =
    // 7000. Until a margin reply has come the ratio is 0, and a text of "0" drops the margin part
    // below.
    const double margin = static_cast<double>(row->volumeMultiple) * ratio *
                          stock->tAdvQuote->fPrice * static_cast<double>(hands);
    const char* format = stock->getDecimalType();
    const std::string text = hands > 1
                                 ? shownAmount(TransactionDef::getDoubleString5(margin, format))
                                 : TransactionDef::getDoubleString3(margin, format);
    if (text == "0") return plain;
    return plain + intl::formatText(Own().lotMargin(), {text}).toStdString();
}

bool FuturesContracts::isTradeDayAt(std::int64_t now) {
    const QDate day =
        QDateTime::fromSecsSinceEpoch(now, Qt::OffsetFromUTC, kExchangeOffsetSeconds).date();
    // The day is judged by its ten o'clock in the morning, so the time of day in now does not
    // matter. The fixed offset decides which day it is: 20:00 UTC on Monday is 04:00 on Tuesday
    // here, and Tuesday is tested.
    const QDateTime morning(day, QTime(10, 0), Qt::OffsetFromUTC, kExchangeOffsetSeconds);
    return SocketHelper::isTradeTime(morning.toSecsSinceEpoch());
}

std::int64_t FuturesContracts::getUtcTimeByYMD(QDate today) {
    // The calendar day's own midnight: a summer-time change must not move it.
    return today.startOfDay().toSecsSinceEpoch();
}

std::int64_t FuturesContracts::getUtcTimeByYMDWeek(QDate today) {
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, so Wednesday goes back 2 days and Sunday
    // 6, both to the Monday of their week.
    return getUtcTimeByYMD(today.addDays(1 - today.dayOfWeek()));
}

}  // namespace quillon
