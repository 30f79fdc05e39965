/*
 * Downloads the extra related instruments, the table that binds contracts to diagram files and one
 * diagram at a time, and parses each reply into public members. Both tables are searched with the
 * key that mainCodeKey builds, so downloadChainBind must have been answered before
 * requestChainData can find a file. A diagram is read object by object: makeSprite picks the
 * class, then fromJson fills the sprite and decides whether it stays. Instruments are held as
 * pointers obtained from StockData, and a posted topic announces a finished extra table or
 * diagram.
 */
#include "app/DataBase/quotes/relate_data.h"

#include <fmt/format.h>

#include <algorithm>

#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/quotes/data_http.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/config.h"
#include "app/PCData/log_utils.h"

namespace quillon {
namespace {

using Json = ChainSprite::Json;

// Coordinates must be written as reals, as the diagram editor writes them.
std::optional<QPointF> pointOf(const Json& value) {
    // The parser stores 10 as an integer and 10.0 as a float, so [10.0, 4.5] is a point and [10,
    // 4.5] is not.
    if (!value.is_array() || value.size() != 2 || !value[0].is_number_float() ||
        !value[1].is_number_float())
        return std::nullopt;
    return QPointF(value[0].get<double>(), value[1].get<double>());
}

// The result points into the object and is valid only while that object lives. A member holding
// JSON null is still found; the callers' type checks turn it away.
const Json* member(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::optional<std::string> textMember(const Json& object, const char* key) {
    const Json* value = member(object, key);
    if (!value || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
}

std::optional<QPointF> pointMember(const Json& object, const char* key) {
    const Json* value = member(object, key);
    return value ? pointOf(*value) : std::nullopt;
}

// Types 0 and 3 share a class, whose constructor sets eType to second, so a 0 from the file is not
// kept. Null for an unknown type makes readChainFile give up on the file.
std::unique_ptr<ChainSprite> makeSprite(std::int64_t type) {
    switch (type) {
        case 1:
            return std::make_unique<ChainLineSprite>();
        case 2:
            return std::make_unique<ChainFirstSprite>();
        case 0:
        case 3:
            return std::make_unique<ChainSecondSprite>();
        default:
            return nullptr;
    }
}

std::string configUrl(const char* key) {
    return Config::GetInstance().getString(key);
}

}  // namespace

std::optional<bool> ChainLineSprite::fromJson(const Json& object) {
    const Json* type = member(object, "lt");
    const Json* points = member(object, "d");
    if (!type || !type->is_number_integer() || !points || !points->is_array()) return std::nullopt;
    const auto lineType = type->get<std::int64_t>();
    // Checked before the cast so that eLineType holds only declared enumerators: 2 becomes
    // endArrow, while 3 or -1 rejects the sprite.
    if (lineType < 0 || lineType > static_cast<std::int64_t>(LineType::endArrow))
        return std::nullopt;
    eLineType = static_cast<LineType>(lineType);
    vtPoint.clear();
    for (const Json& value : *points) {
        const auto point = pointOf(value);
        // One bad point rejects the whole line. The points already added do no harm, because
        // readChainFile discards a sprite that returns none. An empty list is accepted and gives a
        // line without points.
        if (!point) return std::nullopt;
        vtPoint.push_back(*point);
    }
    return true;
}

std::optional<bool> ChainFirstSprite::fromJson(const Json& object) {
    const auto position = pointMember(object, "p");
    const auto text = textMember(object, "c");
    // Both values are read before either is assigned, so a rejected object leaves the sprite as it
    // was.
    if (!position || !text) return std::nullopt;
    ptPos = *position;
    strText = *text;
    return true;
}

std::optional<bool> ChainSecondSprite::fromJson(const Json& object) {
    const auto position = pointMember(object, "p");
    const auto text = textMember(object, "c");
    const auto code = textMember(object, "m");
    if (!position || !text || !code) return std::nullopt;
    ptPos = *position;
    strText = *text;
    strCodeMarket = *code;
    // An unknown instrument is not a format error: the result is then false rather than none, and
    // readChainFile omits this node but goes on with the file.
    pStock = StockData::GetInstance().getStock(strCodeMarket);
    return pStock != nullptr;
}

std::string RelateData::getMainCode(std::string_view code) {
    const auto digit =
        std::find_if(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; });
    // The number of characters before the first digit. For "rb2410" it is 2 and the result is
    // "rb888". Without the test against end(), a code with no digit would count as all prefix and
    // "abc" would become "abc888".
    const auto at = digit - code.begin();
    if (digit == code.end() || at < 1) return {};
    if (at == 1) return std::string(code.substr(0, 1)) + "9888";
    return std::string(code.substr(0, static_cast<std::size_t>(at))) + "888";
}

// Builds the key of mapRelateExtra and mapChainBind: code "rb2410" in market "X" gives "rb888.X".
// With no main code the whole key is empty, not ".X".
std::string RelateData::mainCodeKey(const StockInfo& stock) {
    const std::string main = getMainCode(stock.strCode);
    return main.empty() ? std::string() : main + "." + stock.strMarket;
}

std::vector<StockInfo*> RelateData::getRelateStock(const StockInfo& stock) const {
    const StockData& catalogue = StockData::GetInstance();
    const MarketInfo* market = catalogue.getMarketInfoByCode(stock.strMarket);
    if (!market) return {};
    const StockListItem* list = catalogue.getStockListItem(stock.strTypeName, market->strCN);
    if (!list) return {};
    const std::vector<std::string>* names = nullptr;
    // The sub-class comes from the catalogue's own record, not from the argument. A record without
    // sub-class indices borrows the names of the first entry in vtSameKey that has some.
    if (const StockInfo* record = catalogue.getStock(stock.strCodeMarket)) {
        if (!record->vtSubclassIndex.empty()) {
            names = &record->vtSubclassName;
        } else {
            for (const StockInfo* twin : record->vtSameKey)
                if (!twin->vtSubclassName.empty()) {
                    names = &twin->vtSubclassName;
                    break;
                }
        }
    }
    // This also covers a record that has sub-class indices but no names; back() below needs a
    // non-empty vector. The last name is the one that selects the category.
    if (!names || names->empty()) return {};
    return catalogue.getStockByCategory(list->strTypeName, list->strShowName, names->back());
}

void RelateData::downloadExtra() {
    // Blocks a second request while one is running or after one was answered, and also when
    // readRelateExtra has already filled the map by a direct call.
    if (extra_ != ExtraState::None || !mapRelateExtra.empty()) return;
    extra_ = ExtraState::Asked;
    DataHttp::GetInstance().send({.url = configUrl(kRelateExtraKey), .repeat = true}, alive_,
                                 [this](int status, std::vector<std::uint8_t> body) {
                                     // A failure may be asked again by the next view.
                                     extra_ = status == 200 ? ExtraState::Taken : ExtraState::None;
                                     if (status != 200) return;
                                     readRelateExtra(DataHttp::textOf(body));
                                 });
}

void RelateData::readRelateExtra(std::string_view body) {
    const StockData& catalogue = StockData::GetInstance();
    for (const std::string_view line : DataHttp::split(body, "\r\n")) {
        const auto fields = DataHttp::split(line, ",");
        if (fields.front().empty()) continue;  // blank line, or the break after the last one
        auto& related = mapRelateExtra[std::string(fields.front())];
        // A key that occurs again, in this body or a later one, replaces its list instead of
        // extending it.
        related.clear();
        // The last field is not a code.
        for (std::size_t i = 1; i + 1 < fields.size(); ++i) {
            if (fields[i].empty()) continue;
            // Codes the catalogue does not know are dropped, so the lists hold no null pointers.
            if (StockInfo* stock = catalogue.getStock(std::string(fields[i])))
                related.push_back(stock);
        }
    }
    post(topics::kDownloadExtra);
}

std::vector<StockInfo*> RelateData::getRelateExtraStock(const StockInfo& stock) const {
    const std::string key = mainCodeKey(stock);
    if (key.empty()) return {};
    // find is used because this method is const and a lookup must not add an empty entry for the
    // key.
    const auto it = mapRelateExtra.find(key);
    return it == mapRelateExtra.end() ? std::vector<StockInfo*>{} : it->second;
}

void RelateData::downloadChainBind() {
    // The binding table and the diagrams share one address pattern; only the file name put into it
    // differs.
    const std::string url = DataHttp::fillPattern(configUrl(kChainBindKey), {kChainBindFile});
    DataHttp::GetInstance().send({.url = url, .repeat = true}, alive_,
                                 [this](int status, std::vector<std::uint8_t> body) {
                                     if (status != 200) return;
                                     readChainBind(DataHttp::textOf(body));
                                 });
}

// Inverts the document: {"a.json": ["rb888.X", "hc888.X"]} becomes two entries, each code leading
// to "a.json". Entries are merged into the map, and a code listed under two files ends with the
// later one.
bool RelateData::readChainBind(std::string_view body) {
    // With exceptions switched off, malformed text gives a discarded value, which fails the object
    // test like any other wrong type.
    const Json document = Json::parse(body, nullptr, false);
    if (!document.is_object()) {
        LogUtils::e(fmt::format("{}: not a JSON object", kChainBindFile));
        return false;
    }
    for (const auto& [file, codes] : document.items()) {
        if (!codes.is_array()) {
            LogUtils::e(fmt::format("{}: the entry of {} is not a list", kChainBindFile, file));
            continue;
        }
        for (const Json& code : codes)
            if (code.is_string()) mapChainBind[code.get<std::string>()] = file;
    }
    return true;
}

void RelateData::requestChainData(StockInfo& stock) {
    vtChainSprite.clear();
    vtChainCode.clear();
    // Taken before the lookup, so that asking for an instrument without a diagram also invalidates
    // a running request. Otherwise the late reply would fill the lists just cleared.
    const std::uint64_t request = ++chainRequest_;
    const auto file = mapChainBind.find(mainCodeKey(stock));
    if (file == mapChainBind.end()) return;
    const std::string url = DataHttp::fillPattern(configUrl(kChainBindKey), {file->second});
    // The callback holds the address of the stock and posts it, so the record must outlive the
    // request.
    DataHttp::GetInstance().send(
        {.url = url}, alive_,
        [this, request, stock = &stock](int status, std::vector<std::uint8_t> body) {
            // If request 4 is still running when request 5 starts, reply 4 finds chainRequest_ at
            // 5 and is dropped.
            if (status != 200 || request != chainRequest_) return;
            if (readChainFile(body)) post(topics::kDownloadChain, stock);
        });
}

// Appends to vtChainSprite and vtChainCode without clearing them; requestChainData empties both
// before it sends.
bool RelateData::readChainFile(std::span<const std::uint8_t> body) {
    const Json document = Json::parse(body.begin(), body.end(), nullptr, false);
    if (!document.is_array()) {
        LogUtils::e("chain diagram: not a JSON array");
        return false;
    }
    for (std::size_t i = 0; i < document.size(); ++i) {
        const Json& object = document[i];
        const Json* type = object.is_object() ? member(object, "t") : nullptr;
        std::unique_ptr<ChainSprite> sprite =
            type && type->is_number_integer() ? makeSprite(type->get<std::int64_t>()) : nullptr;
        // Three outcomes: none ends the reading, false skips this sprite, true keeps it.
        const std::optional<bool> kept = sprite ? sprite->fromJson(object) : std::nullopt;
        if (!kept) {
            LogUtils::e(fmt::format("chain diagram: sprite {} is not readable: {}", i,
                                    object.dump().substr(0, 200)));
            return false;
        }
        if (!*kept) continue;
        // The code must be taken before the move below, which leaves the sprite pointer empty.
        // Only nodes that stay reach vtChainCode, in file order and with repeats.
        if (auto* node = dynamic_cast<ChainSecondSprite*>(sprite.get()))
            vtChainCode.push_back(node->strCodeMarket);
        vtChainSprite.push_back(std::move(sprite));
    }
    return true;
}

}  // namespace quillon
