/*
 * Turns quotes into the texts, ticks and colours that screens show for one instrument. A full
 * quote is stored first, then formatted, added to the tick list and coloured, and only then
 * announced, because each later step reads what the earlier ones wrote. A short quote takes a
 * smaller path that renews price, change, percent and colour. Trade-state changes and re-basing
 * reuse the same fields, so the number of decimals and the market flags set by init have to be in
 * place before quotes arrive.
 */
#include "app/DataBase/stock_info.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <ctime>

#include "app/DataBase/added_info.h"
#include "app/DataBase/setting_data.h"
#include "app/NetModule/events/event_dispatch.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/skin_mgr.h"

namespace quillon {
namespace {

constexpr std::string_view kLastUpdate = "最后更新:";
constexpr int kMaxTextDecimals = 17;

// Fixed-point text with the given decimals; never an exponent, whatever the magnitude.
std::string fixedText(double value, std::int64_t decimals) {
    // Clamped before the narrowing cast: -1 becomes 0 and 30 becomes 17, so the precision fits the
    // buffer below.
    const int precision = static_cast<int>(std::clamp<std::int64_t>(decimals, 0, kMaxTextDecimals));
    if (!std::isfinite(value)) return "--";
    // The largest double has 309 digits before the point; with a sign, the point and 17 decimals
    // that makes 328 characters.
    std::array<char, 400> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed, precision);
    if (result.ec != std::errc{}) return "--";
    return std::string(buffer.data(), result.ptr);
}

// The plus is decided on the unrounded value, so 0.004 with two decimals reads "+0.00". Zero gets
// no sign, and a negative value brings its own minus.
std::string signedText(double value, std::int64_t decimals) {
    std::string text = fixedText(value, decimals);
    return value > 0 ? "+" + text : text;
}

// The sign follows the change, not the percent.
std::string percentText(double change, double percent) {
    // A change of 0.5 with a percent of 1.234 gives "+1.23%"; for a fall the minus comes from the
    // percent itself.
    std::string text = change > 0 ? "+" : "";
    text += fixedText(percent, 2);
    text += '%';
    return text;
}

// "HH:mm:ss" of a UNIX time in local time.
std::string clockText(std::int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (!localtime_r(&t, &local)) return "--:--:--";
    // Eight characters and a terminating zero; the pair writer pads, so hour 9 fills positions 0
    // and 1 with "09".
    std::array<char, 9> text{};
    const auto two = [&](int at, int value) {
        text[at] = static_cast<char>('0' + value / 10 % 10);
        text[at + 1] = static_cast<char>('0' + value % 10);
    };
    two(0, local.tm_hour);
    text[2] = ':';
    two(3, local.tm_min);
    text[5] = ':';
    two(6, local.tm_sec);
    return std::string(text.data(), 8);
}

// The image pack is the application's compiled-in resource tree; a flag not in it falls back to
// the default. The tree never changes at run time, so whether it has flags at all is asked once
// instead of once per instrument of a large catalogue.
std::string flagImage(const std::string& name) {
    static const bool packHasFlags = QFile::exists(QStringLiteral(":/img/flags"));
    std::string path = "img/flags/" + name + ".png";
    // The ":/" prefix serves only the existence check; the returned path is without it.
    if (packHasFlags && QFile::exists(QString::fromStdString(":/" + path))) return path;
    return "img/flags/defualt.png";
}

}  // namespace

StockInfo::StockInfo(std::string code, std::string market, std::string name) {
    init(false, false, 2, 0, std::move(name), std::move(code), {}, std::move(market), {});
}

void StockInfo::init(bool showEvent, bool tradable, std::int64_t decimals, std::int64_t fileIndex,
                     std::string name, std::string code, std::string currency, std::string market,
                     std::string type) {
    // The strings are moved into the members, so everything derived below must read the members,
    // not the emptied parameters. Quotes, ticks and price texts of an already used record are not
    // reset here.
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
    strLastUpdate = std::string(kLastUpdate) + "--";

    const std::string& m = strMarket;
    // INE counts as SHF here, so isSHF alone does not tell the two markets apart.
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
    // SH and SZ look up their image by the full key, such as "600000.SH.png"; other markets use
    // the code alone. The key must therefore be built before this line.
    strFlag = flagImage(isSHSZ ? strCodeMarket : strCode);
}

// The market comes last: code "AU" and market "SHF" give "AU.SHF". The catalogue looks instruments
// up by exactly this text.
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
    // This check also keeps the index below inside the nine formats.
    if (iDecimal < 0 || iDecimal > 8) return "%g";
    return kFormats[static_cast<std::size_t>(iDecimal)];
}

std::int64_t StockInfo::getDecimalTypeNuber() const {
    return iDecimal >= 1 && iDecimal <= 8 ? iDecimal : 0;
}

std::string StockInfo::getFormatTradeValue(std::int64_t volume, bool isShSz) {
    double v = static_cast<double>(volume);
    // Rounds to the nearest lot: 1260 shares become 12.6, plus 0.5 is 13.1, cut to 13.
    if (isShSz) v = std::trunc(v * 0.01 + 0.5);
    // Both limits are exclusive: 10000 stays "10000", while 10001 becomes "1.00万", and exactly
    // 100000000 still reads "10000.00万". The lot conversion comes before these comparisons, so for
    // SH and SZ they apply to lots.
    if (v > 100000000.0) return fixedText(v * 1e-8, 2) + "亿";
    if (v <= 10000.0) return fixedText(v, 0);
    return fixedText(v * 1e-4, 2) + "万";
}

void StockInfo::updateAdvanceQuote(std::shared_ptr<AdvancedQuote> quote, std::int64_t iTime,
                                   AddedInfo kind) {
    // A null quote leaves the previous quote and its texts standing.
    if (!quote) return;
    tAdvQuote = std::move(quote);
    // The time has to be stored before the tick and the last-update text are made, since both read
    // it from the member.
    iQuoteTime = iTime;
    eAddedInfo = kind;

    const AdvancedQuote& q = *tAdvQuote;
    strPrice = fixedText(q.fPrice, iDecimal);
    strRiseFall = signedText(q.fRiseFall, iDecimal);
    strPercent = percentText(q.fRiseFall, q.fPercent);
    strBid = fixedText(q.fBid, iDecimal);
    strAsk = fixedText(q.fAsk, iDecimal);
    strHstClose = fixedText(q.fHstClose, iDecimal);
    strHigh = fixedText(q.fHigh, iDecimal);
    strLow = fixedText(q.fLow, iDecimal);
    strOpen = fixedText(q.fOpen, iDecimal);
    strVolume = getFormatTradeValue(q.iVolume, isSHSZ);

    // The result is null when the kind is another one, when no extra data is attached or when it
    // has a different type; all three take the plain branch, which leaves the open/close texts as
    // they were.
    const auto* futures = kind == AddedInfo::eAddedInfo_h5futures
                              ? dynamic_cast<const H5AddedInfo*>(q.pAddInfo.get())
                              : nullptr;
    if (futures) {
        strOpenClose = H5AddedInfo::getOpenCloseName(futures->iOpenCloseType);
        strCurVolume = std::to_string(futures->iCurVolume);
        iOpenCloseType = futures->iOpenCloseType;
        const std::int64_t change = futures->iPositionChange;
        // An unchanged position keeps the earlier direction, while its text below becomes "+0".
        if (change != 0) bPositionUp = change > 0;
        strPositionChange = change < 0 ? std::to_string(change) : "+" + std::to_string(change);
        bOpenCloseUp = H5AddedInfo::getOpenCloseISUp(futures->iOpenCloseType);
        // A futures quote with neither current volume nor position change adds no tick. The texts
        // above must be ready by now, because insertTick copies them.
        if (futures->iCurVolume != 0 || change != 0) insertTick();
    } else {
        insertTick();
    }

    updateColor(q.fPercent);
    // Passing the held state and time back changes neither; the call is made to renew
    // strLastUpdate from the new quote time.
    updateTradeState(eTradeState, iNextOpenTimestamp);

    // Posted last, so that a listener reading this instrument finds texts, tick and colour of the
    // same quote. Twins are updated one after another and may still show the previous quote.
    NotifyCenter::GetInstance().postNotification("advQuote", this);
    NotifyCenter::GetInstance().postNotification("shortQuote", this);
    EventDispatch::GetInstance().dispatch(EventCode::updateAdvQuote, this);
}

void StockInfo::updateShortQuote(const mS_AdvancedQuoteShort& quote) {
    // Only the price is compared; a quote that differs just in change or percent is dropped.
    if (quote.fCurPrice == tShortQuote.fCurPrice) return;
    tShortQuote = quote;
    strPrice = fixedText(quote.fCurPrice, iDecimal);
    strRiseFall = signedText(quote.fRiseFall, iDecimal);
    strPercent = percentText(quote.fRiseFall, quote.iRiseFallPercent);
    updateColor(quote.iRiseFallPercent);
    NotifyCenter::GetInstance().postNotification("shortQuote", this);
}

void StockInfo::insertTick() {
    // Comparing the texts hides moves below the shown decimals: with two decimals, 1.231 after
    // 1.232 adds nothing.
    if (!vtTick.empty() && vtTick.front().strPrice == strPrice) return;
    StockTick tick;
    tick.strTime = clockText(iQuoteTime);
    tick.strPrice = strPrice;
    tick.strPercent = strPercent;
    tick.strOpenClose = strOpenClose;
    tick.strCurVolume = strCurVolume;
    tick.strPositionChange = strPositionChange;
    tick.bPositionUp = bPositionUp;
    tick.bOpenCloseUp = bOpenCloseUp;
    tick.fPrice = tAdvQuote ? tAdvQuote->fPrice : 0;
    tick.iOpenCloseType = iOpenCloseType;
    vtTick.push_front(std::move(tick));
    // One tick enters per call, so removing one from the old end is enough to hold the limit.
    if (vtTick.size() > kMaxTicks) vtTick.pop_back();
    NotifyCenter::GetInstance().postNotification("stockTick", this);
}

void StockInfo::updateColor(double percent) {
    if (percent > 0)
        tColor = SkinMgr::KLineRed();
    else if (percent < 0)
        tColor = SkinMgr::KLineGreen();
    else
        tColor = QColor::fromRgba(kNeutralColor);
    fLastPercent = percent;
}

void StockInfo::updateTradeState(TradeState state, std::int64_t nextOpenTime) {
    iNextOpenTimestamp = nextOpenTime;
    // Comes before the early return, so the text is renewed even when the state stays the same. It
    // shows the time of the last quote, not that of the state change.
    strLastUpdate = std::string(kLastUpdate) + clockText(iQuoteTime);
    if (state == eTradeState) return;
    eTradeState = state;
    NotifyCenter::GetInstance().postNotification("updateTradeState", this);
}

void StockInfo::updateRiseFall() {
    if (!tAdvQuote) return;
    AdvancedQuote& q = *tAdvQuote;
    // Remains the base for every setting other than 1 and 2.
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
    // Changes the quote object in place, so twins holding the same object see the new figures at
    // once; their texts follow only when the quote is applied to them below.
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
