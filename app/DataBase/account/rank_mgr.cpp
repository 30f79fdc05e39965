#include "app/DataBase/account/rank_mgr.h"

#include <fmt/format.h>

#include <QString>
#include <limits>
#include <nlohmann/json.hpp>

#include "app/DataBase/account/account_scope.h"
#include "app/DataBase/account/user_center.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/config.h"
#include "app/PCData/log_utils.h"
#include "engine/core/ports.h"

namespace quillon {
namespace {

using Json = nlohmann::ordered_json;

struct RankingKind {
    int code;
    const char* path;
};
// By ranking type; weekly is also the path of type 0.
constexpr std::array<RankingKind, 4> kKinds{{
    {'d', "qry_week_rank"},
    {'w', "qry_week_rank"},
    {'m', "qry_month_rank"},
    {'y', "qry_year_rank"},
}};

bool validType(int type) {
    return type >= 0 && type < static_cast<int>(kKinds.size());
}

// A number of the reply, whether it came as a number or as its text.
std::optional<double> numberOf(const Json& row, const char* name) {
    const auto it = row.find(name);
    if (it == row.end()) return std::nullopt;
    if (it->is_number()) return it->get<double>();
    if (it->is_string()) {
        bool ok = false;
        const double value = QString::fromStdString(it->get<std::string>()).toDouble(&ok);
        if (ok) return value;
    }
    return std::nullopt;
}

// A number of the reply as an int, none when it is not finite or lies beyond an int.
std::optional<int> intNumberOf(const Json& row, const char* name) {
    const std::optional<double> value = numberOf(row, name);
    if (!value || !(*value > std::numeric_limits<int>::min() - 1.0) ||
        !(*value < std::numeric_limits<int>::max() + 1.0))
        return std::nullopt;
    return static_cast<int>(*value);
}

int intOf(const Json& object, const char* name, int fallback) {
    return intNumberOf(object, name).value_or(fallback);
}

std::optional<ItemRankData> rowOf(const Json& item) {
    if (!item.is_object()) return std::nullopt;
    const std::optional<int> pos = intNumberOf(item, "pos");
    if (!pos) return std::nullopt;
    const auto nick = item.find("nick");
    const auto fixed = [&item](const char* name) {
        return fmt::format("{:.2f}", numberOf(item, name).value_or(0.0));
    };
    RankData data;
    data.pos = *pos;
    data.strData = {std::to_string(*data.pos),
                    nick != item.end() && nick->is_string() ? nick->get<std::string>() : "",
                    fixed("ProfitRate"), fixed("CorrectRate"), fixed("SumNetProfit")};
    return ItemRankData{data.strData.front(), std::move(data)};
}

}  // namespace

std::optional<int> RankMgr::rankingCode(int type) {
    if (!validType(type)) return std::nullopt;
    return kKinds[static_cast<std::size_t>(type)].code;
}

std::string RankMgr::rankKey(int code, int accountType) {
    return fmt::format("{}-{}.key", code, accountType);
}

const char* RankMgr::futuRankPath(int type) {
    return validType(type) ? kKinds[static_cast<std::size_t>(type)].path : kKinds[1].path;
}

std::string RankMgr::sendMessage(int type, int accountType) {
    const std::optional<int> code = rankingCode(type);
    if (!code) {
        LogUtils::e(fmt::format("rankings: no ranking of type {}", type));
        return {};
    }
    if (accountType != kHttpAccountType) {
        TradeRankings* trade = engine::PortRegistry::current().find<TradeRankings>();
        if (!trade)
            LogUtils::e(fmt::format("rankings: {} not sent, no trade gateway in this window",
                                    rankKey(*code, accountType)));
        else if (!trade->sendAllRanking(*code, accountType))
            LogUtils::e(fmt::format("rankings: {} not sent, the trade gateway is not connected",
                                    rankKey(*code, accountType)));
    }
    return rankKey(*code, accountType);
}

std::string RankMgr::getFutuRank(int type, std::optional<std::string> userId, bool loadMore) {
    const std::string key = sendMessage(type, kHttpAccountType);
    if (key.empty()) return {};
    const FutuPageInfo& paging = pageInfo[static_cast<std::size_t>(type)];
    int page = 1;
    if (loadMore) {
        if (paging.currPage >= paging.totalPage) return {};
        page = paging.currPage + 1;
    }
    std::string url = Config::GetInstance().getString(kHostKey, kDefaultHost) + futuRankPath(type) +
                      fmt::format("?pageSize={}&currPage={}", kPageSize, page);
    if (userId) url += "&userid=" + *userId;
    const bool ownRow = userId.has_value();
    sendAccountRequest({.method = AccountRequest::Method::get,
                        .url = std::move(url),
                        .headers = UserCenter::commonHeaders("1.0.0")},
                       _alive,
                       forAccount([this, type, key, ownRow, page](const AccountReply& reply) {
                           takeFutuRank(type, key, ownRow, page, reply);
                       }));
    return key;
}

void RankMgr::takeFutuRank(int type, const std::string& key, bool ownRow, int page,
                           const AccountReply& reply) {
    if (reply.status != 200 || !validType(type)) return;
    const Json body = Json::parse(reply.body, nullptr, /*allow_exceptions=*/false);
    const auto data = body.is_object() ? body.find("data") : body.end();
    if (!body.is_object() || data == body.end() || !data->is_array()) {
        LogUtils::e("rankings: " + key + " reply holds no rows");
        return;
    }
    // The own row's page says nothing about how far the list has been read.
    if (!ownRow) {
        FutuPageInfo& paging = pageInfo[static_cast<std::size_t>(type)];
        paging.currPage = intOf(body, "currPage", paging.currPage);
        paging.totalPage = intOf(body, "totalPage", paging.totalPage);
    }
    if (page == 1) {
        if (ownRow)
            myRank.erase(key);
        else
            rankList[key].clear();
    }
    for (const Json& item : *data) {
        std::optional<ItemRankData> row = rowOf(item);
        if (!row) {
            LogUtils::e("rankings: a row of " + key + " without a position is left out");
            continue;
        }
        if (ownRow)
            addMyRankData(key, std::move(*row));
        else
            addRankData(key, std::move(*row));
    }
    post(topics::kUpdateRankAll);
}

void RankMgr::clearMine() {
    myRank.clear();
}

void RankMgr::addRankData(const std::string& key, ItemRankData row) {
    std::vector<ItemRankData>& list = rankList[key];
    for (const ItemRankData& held : list)
        if (held.position == row.position) return;
    list.push_back(std::move(row));
}

void RankMgr::addMyRankData(const std::string& key, ItemRankData row) {
    myRank.insert_or_assign(key, std::move(row));
}

void RankMgr::takeTradeRanking(const std::string& key, ItemRankData own,
                               std::vector<ItemRankData> rows) {
    addMyRankData(key, std::move(own));
    rankList[key].clear();
    for (ItemRankData& row : rows)
        addRankData(key, std::move(row));
}

}  // namespace quillon
