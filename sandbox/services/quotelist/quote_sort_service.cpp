#include "sandbox/services/quotelist/quote_sort_service.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <utility>

namespace quillon::sandbox {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view kAll = "全部";
constexpr int kSortTypes = 6;

std::string groupName(const std::string& category, const std::string& show,
                      const std::string& subclass) {
    std::string name = category + "." + show + "." + subclass;
    const std::string all = "." + std::string(kAll);
    for (std::size_t at = name.find(all); at != std::string::npos; at = name.find(all, at))
        name.erase(at, all.size());
    return name;
}

void answer(httplib::Response& response, int status, const Json& body) {
    response.status = status;
    response.set_content(body.dump(), "application/json; charset=utf-8");
}

std::optional<int> intMember(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number_integer()) return std::nullopt;
    return it->get<int>();
}

Json codeList(const std::vector<std::string>& codes, std::size_t first, std::size_t last) {
    Json list = Json::array();
    for (std::size_t i = first; i < last; ++i)
        list.push_back(Json{{"code", codes[i]}});
    return list;
}

}  // namespace

QuoteSortService::QuoteSortService(const Catalogue& catalogue, QuoteSource quotes)
    : QuoteSortService(catalogue, std::move(quotes), Settings{}) {}

QuoteSortService::QuoteSortService(const Catalogue& catalogue, QuoteSource quotes,
                                   Settings settings)
    : quotes_(std::move(quotes)), settings_(std::move(settings)) {
    buildGroups(catalogue);
}

QuoteSortService::~QuoteSortService() {
    std::lock_guard lock(mutex_);
    closing_ = true;
    wake_.notify_all();
}

// The lists as the terminal fills them from the same symbol file and configuration: the
// show-lists of exchange keys in file order, the main list from the main codes, the night list
// from the night codes; a sub-class group holds the rows whose sub-class indexes name it, a main
// code standing for its real contract in the first sub-class, in file order.
void QuoteSortService::buildGroups(const Catalogue& catalogue) {
    const auto& instruments = catalogue.instruments();
    std::map<std::string, std::size_t> firstIndex;
    for (std::size_t i = 0; i < instruments.size(); ++i)
        firstIndex.emplace(instruments[i].codeMarket(), i);
    std::map<std::string, std::size_t> realOfMain;
    for (const auto& [main, real] : catalogue.mainCodes())
        if (firstIndex.count(real)) realOfMain.emplace(main, firstIndex.at(real));
    auto realContracts = [&](const auto& mains) {
        std::vector<std::size_t> rows;
        for (const std::string& main : mains)
            if (realOfMain.count(main)) rows.push_back(realOfMain.at(main));
        return rows;
    };
    std::vector<std::string> mains;
    for (const auto& [main, real] : catalogue.mainCodes())
        mains.push_back(main);

    const Json document = catalogue.document();
    for (const Json& category : document["all_type"]) {
        const std::string name = category["name"].get<std::string>();
        for (const Json& list : category["list"]) {
            const std::string show = list["showname"].get<std::string>();
            std::set<std::string> keys;
            for (const Json& key : list["exchange"])
                keys.insert(key.get<std::string>());
            std::vector<std::size_t> rows;
            if (!keys.empty()) {
                for (std::size_t i = 0; i < instruments.size(); ++i)
                    if (keys.count(instruments[i].market + "-" + instruments[i].type))
                        rows.push_back(i);
            } else if (show == "主力") {
                rows = realContracts(mains);
            } else if (show == "夜盘") {
                rows = realContracts(catalogue.nightCodes());
            }
            auto add = [this](const std::string& group, const std::vector<std::size_t>& members,
                              const std::vector<CatalogueInstrument>& all) {
                std::vector<std::string>& codes = groups_[group];
                if (codes.empty()) groupOrder_.push_back(group);
                for (std::size_t i : members)
                    codes.push_back(all[i].codeMarket());
            };
            add(groupName(name, show, std::string(kAll)), rows, instruments);
            const Json& subclasses = list["subclass"];
            for (std::size_t k = 0; k < subclasses.size(); ++k) {
                std::vector<std::size_t> members;
                for (std::size_t i : rows) {
                    const auto& own = instruments[i].subclass;
                    if (std::find(own.begin(), own.end(), static_cast<int>(k)) == own.end())
                        continue;
                    const auto real = realOfMain.find(instruments[i].codeMarket());
                    members.push_back(k == 0 && real != realOfMain.end() ? real->second : i);
                }
                std::stable_sort(members.begin(), members.end());
                add(groupName(name, show, subclasses[k].get<std::string>()), members, instruments);
            }
        }
    }
}

std::optional<double> QuoteSortService::sortValue(const SimQuote& quote, int type) {
    auto change = [&quote](std::int64_t base) {
        return base == 0 ? 0.0 : static_cast<double>(quote.last - base) / static_cast<double>(base);
    };
    switch (type) {
        case 0:
            return static_cast<double>(quote.last);
        // The market keeps no settlement price apart from yesterday's close.
        case 1:
        case 3:
            return change(quote.prevClose);
        case 2:
            return static_cast<double>(quote.volume) * static_cast<double>(quote.last) /
                   static_cast<double>(kPriceUnit);
        case 4:
            return change(quote.open);
        case 5:
            return static_cast<double>(quote.volume);
        default:
            return std::nullopt;
    }
}

std::vector<std::string> QuoteSortService::sorted(std::vector<std::string> codes, int type,
                                                  bool up) const {
    std::map<std::string, std::optional<double>> values;
    for (const std::string& code : codes) {
        const auto quote = quotes_ ? quotes_(code) : std::nullopt;
        values[code] = quote ? sortValue(*quote, type) : std::nullopt;
    }
    std::stable_sort(codes.begin(), codes.end(), [&](const std::string& a, const std::string& b) {
        const auto& va = values[a];
        const auto& vb = values[b];
        if (va.has_value() != vb.has_value()) return va.has_value();
        if (!va || *va == *vb) return a < b;
        return up ? *va < *vb : *va > *vb;
    });
    return codes;
}

std::vector<QuoteSortService::Seen> QuoteSortService::requests() const {
    std::lock_guard lock(mutex_);
    return seen_;
}

void QuoteSortService::holdReplies(int count) {
    std::lock_guard lock(mutex_);
    toHold_ = count;
}

void QuoteSortService::release() {
    std::lock_guard lock(mutex_);
    ++releases_;
    wake_.notify_all();
}

int QuoteSortService::held() const {
    std::lock_guard lock(mutex_);
    return held_;
}

void QuoteSortService::record(const httplib::Request& request) {
    std::lock_guard lock(mutex_);
    // One line a request, so a road can count how often a terminal asks.
    std::fprintf(stderr, "quillon-sandbox: sort service asked %s\n", request.path.c_str());
    seen_.push_back({request.path, request.body, request.get_header_value("Content-Type"),
                     request.get_header_value("x-version"), request.get_header_value("x-app-id")});
}

void QuoteSortService::waitIfHeld() {
    std::unique_lock lock(mutex_);
    if (toHold_ <= 0) return;
    --toHold_;
    ++held_;
    const std::uint64_t ticket = releases_;
    wake_.wait(lock, [&] { return releases_ != ticket || closing_; });
    --held_;
}

bool QuoteSortService::checkApp(const httplib::Request& request,
                                httplib::Response& response) const {
    if (request.get_header_value("x-app-id") == settings_.appId) return true;
    answer(response, 403, Json{{"status", "unknown application"}});
    return false;
}

void QuoteSortService::mount(httplib::Server& server) {
    server.Get(settings_.prefix + "/sortList",
               [this](const httplib::Request& request, httplib::Response& response) {
                   record(request);
                   if (checkApp(request, response)) serveSortList(response);
               });
    server.Post(settings_.prefix + "/sort",
                [this](const httplib::Request& request, httplib::Response& response) {
                    record(request);
                    waitIfHeld();
                    if (checkApp(request, response)) serveSort(request, response);
                });
    server.Post(settings_.prefix + "/sortFav",
                [this](const httplib::Request& request, httplib::Response& response) {
                    record(request);
                    waitIfHeld();
                    if (checkApp(request, response)) serveSortFav(request, response);
                });
}

void QuoteSortService::serveSortList(httplib::Response& response) const {
    Json list = Json::array();
    for (const std::string& group : groupOrder_)
        list.push_back(Json{{"name", group}, {"size", groups_.at(group).size()}});
    answer(response, 200, Json{{"status", "ok"}, {"list", std::move(list)}});
}

void QuoteSortService::serveSort(const httplib::Request& request,
                                 httplib::Response& response) const {
    const Json body = Json::parse(request.body, nullptr, false);
    const auto type = body.is_object() ? intMember(body, "type") : std::nullopt;
    const auto start = body.is_object() ? intMember(body, "start") : std::nullopt;
    const auto end = body.is_object() ? intMember(body, "end") : std::nullopt;
    const auto reverse = body.is_object() ? intMember(body, "reverse") : std::nullopt;
    const auto group = body.is_object() ? body.find("group") : body.end();
    if (!type || *type < 0 || *type >= kSortTypes || !start || !end || !reverse ||
        (*reverse != 0 && *reverse != 1) || group == body.end() || !group->is_string()) {
        answer(response, 400, Json{{"status", "bad request"}});
        return;
    }
    const std::string name = group->get<std::string>();
    const auto rows = groups_.find(name);
    if (rows == groups_.end()) {
        answer(response, 200, Json{{"status", "unknown group " + name}});
        return;
    }
    const std::vector<std::string> order = sorted(rows->second, *type, *reverse == 1);
    const auto first = static_cast<std::size_t>(std::max(*start, 0));
    const auto last = std::min(order.size(), static_cast<std::size_t>(std::max(*end + 1, 0)));
    answer(response, 200,
           Json{{"status", "ok"},
                {"start", first},
                {"group", name},
                {"list", codeList(order, first, std::max(first, last))}});
}

void QuoteSortService::serveSortFav(const httplib::Request& request,
                                    httplib::Response& response) const {
    const Json body = Json::parse(request.body, nullptr, false);
    const auto type = body.is_object() ? intMember(body, "type") : std::nullopt;
    const auto list = body.is_object() ? body.find("list") : body.end();
    if (!type || *type < 0 || *type >= kSortTypes || list == body.end() || !list->is_array()) {
        answer(response, 400, Json{{"status", "bad request"}});
        return;
    }
    std::vector<std::string> codes;
    for (const Json& code : *list)
        if (code.is_string()) codes.push_back(code.get<std::string>());
    // Lists are answered in the down order; the terminal reverses them for up.
    const std::vector<std::string> order = sorted(std::move(codes), *type, false);
    answer(response, 200, Json{{"status", "ok"}, {"list", codeList(order, 0, order.size())}});
}

Json QuoteSortService::configOverride(const std::string& baseUrl) const {
    return {{"sortList", baseUrl + settings_.prefix + "/sortList"},
            {"sort", baseUrl + settings_.prefix + "/sort"},
            {"sortFav", baseUrl + settings_.prefix + "/sortFav"}};
}

}  // namespace quillon::sandbox
