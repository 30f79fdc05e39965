#include "app/DataBase/catalogue/stock_info.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "app/DataBase/economic_calendar/calendar_date_model.h"
#include "app/DataBase/quotes/added_info.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/NetModule/events/event_dispatch.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/skin_mgr.h"
#include "engine/core/engine.h"
#include "engine/core/ports.h"
#include "engine/core/singleton.h"

namespace quillon {
namespace {

constexpr std::string_view kLastUpdate = "最后更新:";
constexpr int kMaxTextDecimals = 17;

// A double's fixed text with up to kMaxTextDecimals decimals, a sign and a suffix fit.
constexpr std::size_t kTextBuffer = 400;

// The last two decimal digits of `digits` written before `at`, which they are taken off: two at a
// time halve the chain of divisions that dominates a price text.
char* writeTwoDigitsBefore(char* at, std::uint64_t& digits) {
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    const auto pair = static_cast<std::size_t>(digits % 100) * 2;
    digits /= 100;
    at -= 2;
    at[0] = kPairs[pair];
    at[1] = kPairs[pair + 1];
    return at;
}

// The fixed text of an ordinary price (decimals 0 to 8, below 4e15 once scaled) without the
// general formatter, which costs several times more: the scaled value rounded to an integer
// gives the digits. The scaled double lies within 1.2e-16 of itself from the exact product, so
// its rounding is trusted only where the fraction is clearly further than that from one half.
// Writes backwards so that the text ends at `end`; returns its first character, or null to leave
// the value, ties included, to the general formatter.
char* fixedFast(char* end, double value, int decimals) {
    static constexpr double kScale[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    if (decimals > 8) return nullptr;
    const double scaled = std::fabs(value) * kScale[decimals];
    if (!(scaled < 4e15)) return nullptr;  // NaN too
    const auto whole = static_cast<std::uint64_t>(scaled);
    const double fraction = scaled - static_cast<double>(whole);
    if (std::fabs(fraction - 0.5) <= scaled * 4.5e-16) return nullptr;
    std::uint64_t digits = whole + (fraction > 0.5 ? 1 : 0);
    char* at = end;
    int left = decimals;
    for (; left >= 2; left -= 2)
        at = writeTwoDigitsBefore(at, digits);
    if (left == 1) {
        *--at = static_cast<char>('0' + digits % 10);
        digits /= 10;
    }
    if (decimals > 0) *--at = '.';
    while (digits >= 100)
        at = writeTwoDigitsBefore(at, digits);
    if (digits >= 10)
        at = writeTwoDigitsBefore(at, digits);
    else
        *--at = static_cast<char>('0' + digits);
    // As the general formatter does, a negative value keeps its sign even when it rounds to 0.
    if (std::signbit(value)) *--at = '-';
    return at;
}

// Writes `text` over `out`. A quote's texts mostly keep their length (a price moves in its last
// digits), and then the characters are written in place: the general assign checks aliasing and
// capacity each time, which is a good part of a quote's cost.
void assignText(std::string& out, std::string_view text) {
    if (out.size() == text.size())
        std::char_traits<char>::move(out.data(), text.data(), text.size());
    else
        out.assign(text);
}

// The same for a copy of another text, whose own assignment is the cheaper general form.
void assignText(std::string& out, const std::string& text) {
    if (out.size() == text.size())
        std::char_traits<char>::move(out.data(), text.data(), text.size());
    else
        out = text;
}

// Fixed-point text with the given decimals between prefix and suffix; never an exponent,
// whatever the magnitude. Written over `out`, so a text that fits its storage allocates nothing:
// every quote rewrites a dozen of them.
void assignFixed(std::string& out, double value, std::int64_t decimals,
                 std::string_view prefix = {}, std::string_view suffix = {}) {
    const int precision = static_cast<int>(std::clamp<std::int64_t>(decimals, 0, kMaxTextDecimals));
    char buffer[kTextBuffer];
    char* const end = buffer + sizeof buffer;
    char* const numberEnd = end - suffix.size();
    std::copy(suffix.begin(), suffix.end(), numberEnd);
    if (char* start = fixedFast(numberEnd, value, precision)) {
        for (auto c = prefix.rbegin(); c != prefix.rend(); ++c)
            *--start = *c;
        assignText(out, std::string_view(start, end));
        return;
    }
    char* at = std::copy(prefix.begin(), prefix.end(), buffer);
    const auto result = std::isfinite(value) ? std::to_chars(at, numberEnd, value,
                                                             std::chars_format::fixed, precision)
                                             : std::to_chars_result{at, std::errc::value_too_large};
    at = result.ec == std::errc{} ? result.ptr : std::copy_n("--", 2, at);
    at = std::copy(suffix.begin(), suffix.end(), at);
    assignText(out, std::string_view(buffer, at));
}

void assignInteger(std::string& out, std::int64_t value, std::string_view prefix = {}) {
    char buffer[32];
    char* at = std::copy(prefix.begin(), prefix.end(), buffer);
    at = std::to_chars(at, buffer + sizeof buffer, value).ptr;
    assignText(out, std::string_view(buffer, at));
}

// The sign of a change text, also in front of the percent: it follows the change.
std::string_view signOf(double change) {
    return change > 0 ? "+" : "";
}

void writeTwoDigits(char* at, int value) {
    at[0] = static_cast<char>('0' + value / 10 % 10);
    at[1] = static_cast<char>('0' + value % 10);
}

// "HH:mm:ss" of a quote time in the display time zone. The zone is a whole-hour offset, so
// the clock is plain arithmetic, cheap enough for every tick.
std::string clockText(std::int64_t seconds) {
    constexpr std::int64_t kDay = 86400;
    const std::int64_t at = ((seconds + displayZoneOffset()) % kDay + kDay) % kDay;
    std::array<char, 8> text{};
    writeTwoDigits(&text[0], static_cast<int>(at / 3600));
    text[2] = ':';
    writeTwoDigits(&text[3], static_cast<int>(at / 60 % 60));
    text[5] = ':';
    writeTwoDigits(&text[6], static_cast<int>(at % 60));
    return std::string(text.data(), text.size());
}

// Search forms are compared with an upper-cased keyword; only ASCII letters change.
std::string asciiUpper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// A window without an image pack is told once.
struct FlagImageSource : engine::Singleton<FlagImageSource> {
    bool missingLogged = false;
};

// A flag the image pack lacks falls back to the default.
std::string flagImage(const std::string& name) {
    constexpr const char* kDefaultFlag = "img/flags/defualt.png";
    // Bare records made outside any window (tests) show the default.
    if (!engine::Engine::current()) return kDefaultFlag;
    const ImagePackIndex* pack = engine::PortRegistry::current().find<ImagePackIndex>();
    if (!pack) {
        FlagImageSource& source = FlagImageSource::GetInstance();
        if (!source.missingLogged)
            LogUtils::e("instrument: no image pack installed in this window; default flags");
        source.missingLogged = true;
        return kDefaultFlag;
    }
    std::string path = "img/flags/" + name + ".png";
    return pack->isContain(path) ? path : kDefaultFlag;
}

}  // namespace

StockTick& TickList::pushFront() {
    if (slots_.size() < capacity_) {
        // All slots at the first tick: a growing list never moves its ticks, and the pages of
        // slots not yet used are not touched.
        if (slots_.capacity() < capacity_) slots_.reserve(capacity_);
        return slots_.emplace_back();
    }
    StockTick& reused = slots_[oldest_];
    oldest_ = oldest_ + 1 == slots_.size() ? 0 : oldest_ + 1;
    return reused;
}

void TickList::prefetchNext() const {
    if (slots_.size() < capacity_) return;
    const auto* bytes = reinterpret_cast<const char*>(&slots_[oldest_]);
    constexpr std::size_t kLine = 64;
    for (std::size_t at = 0; at < sizeof(StockTick); at += kLine)
        __builtin_prefetch(bytes + at, 1);
}

void StockInfo::prefetchForQuote() const {
    constexpr std::uintptr_t kLine = 64;
    const auto lineOf = [](const void* address) {
        return reinterpret_cast<std::uintptr_t>(address) & ~(kLine - 1);
    };
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(&priceTextMemo_ + 1);
    for (std::uintptr_t line = lineOf(&tAdvQuote); line < end; line += kLine)
        __builtin_prefetch(reinterpret_cast<const void*>(line), 1);
    // The decimals, the twins and the tick list share a line or two further up.
    __builtin_prefetch(&iDecimal, 0);
    __builtin_prefetch(&vtTick, 0);
    if (tAdvQuote) {
        const std::uintptr_t quoteEnd = reinterpret_cast<std::uintptr_t>(tAdvQuote.get() + 1);
        for (std::uintptr_t line = lineOf(tAdvQuote.get()); line < quoteEnd; line += kLine)
            __builtin_prefetch(reinterpret_cast<const void*>(line), 1);
    }
    vtTick.prefetchNext();
}

StockInfo::StockInfo(std::string code, std::string market, std::string name) {
    init(false, false, 2, 0, std::move(name), std::move(code), {}, std::move(market), {});
}

void StockInfo::init(bool showEvent, bool tradable, std::int64_t decimals, std::int64_t fileIndex,
                     std::string name, std::string code, std::string currency, std::string market,
                     std::string type) {
    strMarket = std::move(market);
    strName = std::move(name);
    strCode = std::move(code);
    strNType = std::move(type);
    iDecimal = decimals;
    strCurrency = std::move(currency);
    isTradable = tradable;
    isShowEvent = showEvent;
    iFileIndex = fileIndex;
    iFavoritesSort = 65000;
    iNextOpenTimestamp = 0;
    eAccountType = StockAccountType::StockAccountType_None;
    strCodeMarket = MAKE_CODE_KEY(strCode, strMarket);
    strMarketNType = strMarket + "-" + strNType;
    // The volume text counts lots on the stock exchanges: made again under the new market.
    priceTextMemo_ = {};
    strLastUpdate = std::string(kLastUpdate) + "--";

    const std::string& m = strMarket;
    isSHF = m == "SHF" || m == "INE";
    isCF = m == "CF";
    isCZC = m == "CZC";
    isGFEX = m == "GFEX";
    isSHSZ = m == "SH" || m == "SZ";
    isDCE = m == "DCE";
    isICBCM = m == "ICBCM";
    isCnFuture = m == "CF" || m == "CZC" || m == "DCE" || m == "INE" || m == "SHF" || m == "GFEX";
    isCnMarket = isCnFuture || isSHSZ;
    isOption = strNType == "OPTION";
    // Code and name are searchable at once; the pinyin job adds the pinyin forms later.
    strCodeUpper = asciiUpper(strCode);
    strNameUpper = asciiUpper(strName);
    strFlag = flagImage(isSHSZ ? strCodeMarket : strCode);
}

std::string StockInfo::MAKE_CODE_KEY(std::string_view code, std::string_view market) {
    std::string key;
    key.reserve(code.size() + 1 + market.size());
    key.append(code).append(".").append(market);
    return key;
}

const char* StockInfo::getDecimalType() const {
    // Zero decimals print in fixed point for every market: "%g" turns large prices into
    // exponent texts.
    static constexpr std::array<const char*, 9> kFormats = {"%.0f", "%.1f", "%.2f", "%.3f", "%.4f",
                                                            "%.5f", "%.6f", "%.7f", "%.8f"};
    if (iDecimal < 0 || iDecimal > 8) return "%g";
    return kFormats[static_cast<std::size_t>(iDecimal)];
}

std::int64_t StockInfo::getDecimalTypeNuber() const {
    return iDecimal >= 1 && iDecimal <= 8 ? iDecimal : 0;
}

namespace {

// The volume text of getFormatTradeValue, written over `out`.
void assignTradeValue(std::string& out, std::int64_t volume, bool isShSz) {
    double v = static_cast<double>(volume);
    if (isShSz) v = std::trunc(v * 0.01 + 0.5);
    if (v > 100000000.0)
        assignFixed(out, v * 1e-8, 2, {}, "亿");
    else if (v <= 10000.0)
        assignFixed(out, v, 0);
    else
        assignFixed(out, v * 1e-4, 2, {}, "万");
}

}  // namespace

std::string StockInfo::getFormatTradeValue(std::int64_t volume, bool isShSz) {
    std::string text;
    assignTradeValue(text, volume, isShSz);
    return text;
}

namespace {

// The tick of the current texts, unless the newest tick has the same price text; `clock` is the
// quote time as "HH:mm:ss".
void addTick(StockInfo& stock, const std::string& clock) {
    auto& ticks = stock.vtTick;
    if (!ticks.empty() && ticks.front().strPrice == stock.strPrice) return;
    // Filled in place, over the dropped oldest tick once the list is full: its strings keep their
    // storage.
    StockTick& tick = ticks.pushFront();
    assignText(tick.strTime, clock);
    assignText(tick.strPrice, stock.strPrice);
    assignText(tick.strPercent, stock.strPercent);
    assignText(tick.strOpenClose, stock.strOpenClose);
    assignText(tick.strCurVolume, stock.strCurVolume);
    assignText(tick.strPositionChange, stock.strPositionChange);
    tick.bPositionUp = stock.bPositionUp;
    tick.bOpenCloseUp = stock.bOpenCloseUp;
    tick.fPrice = stock.tAdvQuote ? stock.tAdvQuote->fPrice : 0;
    tick.iOpenCloseType = stock.iOpenCloseType;
    post(topics::kStockTick, &stock);
}

void applyTradeState(StockInfo& stock, TradeState state, std::int64_t nextOpenTime,
                     const std::string& clock) {
    stock.iNextOpenTimestamp = nextOpenTime;
    // Every quote rewrites it; mostly only the clock's digits change.
    std::string& text = stock.strLastUpdate;
    if (text.size() == kLastUpdate.size() + clock.size() && text.starts_with(kLastUpdate))
        std::char_traits<char>::copy(text.data() + kLastUpdate.size(), clock.data(), clock.size());
    else
        text.assign(kLastUpdate).append(clock);
    if (state == stock.eTradeState) return;
    stock.eTradeState = state;
    post(topics::kUpdateTradeState, &stock);
}

}  // namespace

void StockInfo::updateAdvanceQuote(const std::shared_ptr<AdvancedQuote>& quote, std::int64_t iTime,
                                   AddedInfo kind) {
    if (!quote) return;
    // Mostly the quote it already holds, filled in place: no count to change then.
    if (tAdvQuote != quote) tAdvQuote = quote;
    iQuoteTime = iTime;
    eAddedInfo = kind;

    const AdvancedQuote& q = *tAdvQuote;
    PriceTextMemo& memo = priceTextMemo_;
    const bool sameDecimals = memo.made && memo.decimals == iDecimal;
    // A short quote rewrote the first three since they were made.
    const bool shortTextsKept = sameDecimals && memo.shortTextsMade;
    memo.made = true;
    memo.shortTextsMade = true;
    memo.decimals = iDecimal;
    const auto changed = [&](std::size_t i, double value, bool kept) {
        const auto bits = std::bit_cast<std::uint64_t>(value);
        if (kept && memo.bits[i] == bits) return false;
        memo.bits[i] = bits;
        return true;
    };
    if (changed(0, q.fPrice, shortTextsKept)) assignFixed(strPrice, q.fPrice, iDecimal);
    // The percent's sign follows the change, so a new change makes both texts again.
    const bool riseFallChanged = changed(1, q.fRiseFall, shortTextsKept);
    if (riseFallChanged) assignFixed(strRiseFall, q.fRiseFall, iDecimal, signOf(q.fRiseFall));
    if (changed(2, q.fPercent, shortTextsKept && !riseFallChanged))
        assignFixed(strPercent, q.fPercent, 2, signOf(q.fRiseFall), "%");
    const std::array<std::pair<double, std::string*>, 6> prices = {{{q.fBid, &strBid},
                                                                    {q.fAsk, &strAsk},
                                                                    {q.fHstClose, &strHstClose},
                                                                    {q.fHigh, &strHigh},
                                                                    {q.fLow, &strLow},
                                                                    {q.fOpen, &strOpen}}};
    for (std::size_t i = 0; i < prices.size(); ++i) {
        if (changed(3 + i, prices[i].first, sameDecimals))
            assignFixed(*prices[i].second, prices[i].first, iDecimal);
    }
    if (memo.volume != q.iVolume) {
        memo.volume = q.iVolume;
        assignTradeValue(strVolume, q.iVolume, isSHSZ);
    }

    // Once per quote: the tick and the last-update text show the same time.
    const std::string clock = clockText(iQuoteTime);
    const auto* futures = kind == AddedInfo::eAddedInfo_h5futures
                              ? dynamic_cast<const H5AddedInfo*>(q.pAddInfo.get())
                              : nullptr;
    if (futures) {
        if (memo.openCloseType != futures->iOpenCloseType) {
            memo.openCloseType = futures->iOpenCloseType;
            strOpenClose = H5AddedInfo::getOpenCloseName(futures->iOpenCloseType);
        }
        if (memo.curVolume != futures->iCurVolume) {
            memo.curVolume = futures->iCurVolume;
            assignInteger(strCurVolume, futures->iCurVolume);
        }
        iOpenCloseType = futures->iOpenCloseType;
        const std::int64_t change = futures->iPositionChange;
        if (change != 0) bPositionUp = change > 0;
        if (memo.positionChange != change) {
            memo.positionChange = change;
            assignInteger(strPositionChange, change, change < 0 ? "" : "+");
        }
        bOpenCloseUp = H5AddedInfo::getOpenCloseISUp(futures->iOpenCloseType);
        if (futures->iCurVolume != 0 || change != 0) addTick(*this, clock);
    } else {
        addTick(*this, clock);
    }

    updateColor(q.fPercent);
    applyTradeState(*this, eTradeState, iNextOpenTimestamp, clock);

    NotifyCenter& center = NotifyCenter::GetInstance();
    center.post(topics::kAdvQuote, this);
    center.post(topics::kShortQuote, this);
    EventDispatch::GetInstance().dispatch(events::kUpdateAdvQuote, this);
}

void StockInfo::updateShortQuote(const mS_AdvancedQuoteShort& quote) {
    if (quote.fCurPrice == tShortQuote.fCurPrice) return;
    tShortQuote = quote;
    priceTextMemo_.shortTextsMade = false;
    assignFixed(strPrice, quote.fCurPrice, iDecimal);
    assignFixed(strRiseFall, quote.fRiseFall, iDecimal, signOf(quote.fRiseFall));
    assignFixed(strPercent, quote.iRiseFallPercent, 2, signOf(quote.fRiseFall), "%");
    updateColor(quote.iRiseFallPercent);
    post(topics::kShortQuote, this);
}

void StockInfo::insertTick() {
    addTick(*this, clockText(iQuoteTime));
}

void StockInfo::updateColor(double percent) {
    // The user's rise and fall colours, as the candles show them.
    if (percent > 0)
        tColor = SkinMgr::KLineRedCustom();
    else if (percent < 0)
        tColor = SkinMgr::KLineGreenCustom();
    else
        tColor = QColor::fromRgba(kNeutralColor);
    fLastPercent = percent;
}

void StockInfo::updateTradeState(TradeState state, std::int64_t nextOpenTime) {
    applyTradeState(*this, state, nextOpenTime, clockText(iQuoteTime));
}

void StockInfo::updateRiseFall() {
    if (!tAdvQuote) return;
    AdvancedQuote& q = *tAdvQuote;
    double base = q.fBase;
    switch (SettingData::GetInstance().futuColseTypeN) {
        case 1:
            base = q.fHstClose;
            break;
        case 2:
            base = q.fOpen;
            break;
        default:
            break;
    }
    q.updateRiseFall(base);
    // Copies: a twin's update must not see the quote pointer swapped under it.
    const std::shared_ptr<AdvancedQuote> quote = tAdvQuote;
    const std::int64_t time = iQuoteTime;
    const AddedInfo kind = eAddedInfo;
    updateAdvanceQuote(quote, time, kind);
    for (StockInfo* twin : vtSameKey)
        if (twin) twin->updateAdvanceQuote(quote, time, kind);
}

bool StockInfo::isIcbcTrade() const {
    return strMarket == "ICBCM" && (strNType == "METAL" || strNType == "FUTURES_GOODS");
}

}  // namespace quillon
