#include "app/DataBase/account/account_stores.h"

#include <string_view>

#include "app/DataBase/account/account_scope.h"
#include "app/DataBase/account/rank_mgr.h"
#include "app/DataBase/account/user_center.h"
#include "app/DataBase/alerts/warn_data.h"
#include "app/DataBase/coins/coin_manager.h"
#include "app/DataBase/favorites/favorites_data.h"
#include "app/DataBase/feedback/feedback_data.h"
#include "app/DataBase/news/ad_data.h"
#include "app/DataBase/news/chart_news_data.h"
#include "app/DataBase/news/user_news_mgr.h"
#include "app/DataBase/trading/bank/trade_analysis_data_manger.h"
#include "app/DataBase/trading/business_manager.h"
#include "app/DataBase/trading/futures/futu_analysis_data.h"
#include "app/DataBase/trading/futures/futures_order_books.h"
#include "app/DataBase/trading/futures/futures_selection.h"
#include "app/DataBase/trading/simulated/simulated_manager.h"
#include "app/DataBase/trading/trading_enums.h"
#include "app/DataBase/windows/dialog_mgr.h"
#include "app/NetModule/events/notify_center.h"
#include "engine/core/engine.h"

namespace quillon {
namespace {

using End = topics::AccountEnd;

// A store that holds one account's data: which account it belongs to and how it empties.
struct AccountStore {
    std::string_view name;
    End account;
    // Given the end that reached it: a store may keep a little more at its own account's end.
    void (*empty)(End which);
};

// A store the window never made holds nothing: none is made here.
template <class T, void (T::*Empty)()>
void emptyIfMade(End) {
    if (T* store = engine::Engine::requireCurrent().findSingleton<T>()) (store->*Empty)();
}

template <void (*Empty)()>
void emptyBy(End) {
    Empty();
}

// The bank's own sign-out keeps the trade number and the history days for its next login.
void emptyBank(End which) {
    if (auto* bank = engine::Engine::requireCurrent().findSingleton<BusinessManager>())
        bank->clearData(which == End::Bank);
}

// A notice pop-up waiting or open shows the ended account's notice over the next session.
void dropNoticePopups(End) {
    if (auto* dialogs = engine::Engine::requireCurrent().findSingleton<DialogMgr>())
        dialogs->dropPanel(DialogMgr::kNoticePanel);
}

// The simulated books, then the tables, cards and held-code marks that read them. The
// simulated sign-out keeps the funds, which the same user's next replies bring again; another
// user must not see them.
void emptySimulated(End which) {
    auto* books = engine::Engine::requireCurrent().findSingleton<SimulatedManager>();
    if (!books) return;
    books->clearData();
    if (which == End::User) books->arrSimulateData.clear();
    for (int list : {0, 1, 2})
        post(topics::kUpdateOrder, list);
    post(topics::kUpdateOrderTotalData);
    post(topics::kRefreshPositionCode, static_cast<int>(DealType::Demo));
}

constexpr AccountStore kStores[] = {
    {"watch lists", End::User, &emptyIfMade<FavoritesData, &FavoritesData::clear>},
    {"alerts", End::User, &emptyIfMade<WarnData, &WarnData::clear>},
    {"user info", End::User, &emptyIfMade<UserInfo, &UserInfo::clearData>},
    {"notices", End::User, &emptyIfMade<UserNewsMgr, &UserNewsMgr::clearData>},
    {"notice pop-ups", End::User, &dropNoticePopups},
    {"coins", End::User, &emptyIfMade<CoinManager, &CoinManager::clear>},
    {"feedback", End::User, &emptyIfMade<FeedbackData, &FeedbackData::clear>},
    {"adverts", End::User, &emptyIfMade<AdData, &AdData::clear>},
    {"chart news", End::User, &emptyIfMade<ChartNewsData, &ChartNewsData::clear>},
    {"own ranking rows", End::User, &emptyIfMade<RankMgr, &RankMgr::clearMine>},
    {"bank account", End::Bank, &emptyBank},
    {"bank analyses", End::Bank,
     &emptyIfMade<TradeAnalysisDataManger, &TradeAnalysisDataManger::clear>},
    {"futures books", End::Futures, &emptyBy<&clearFuturesBooks>},
    {"futures history", End::Futures, &emptyBy<&clearFuturesHistoryBooks>},
    {"futures analyses", End::Futures,
     &emptyIfMade<FutuAnalysisDataManger, &FutuAnalysisDataManger::clear>},
    {"simulated books", End::Simulated, &emptySimulated},
};

}  // namespace

AccountStores::AccountStores()
    : ended_(observe(topics::kAccountEnded, [](End which) {
          for (const AccountStore& store : kStores)
              if (AccountScope::reaches(which, store.account)) store.empty(which);
      })) {}

}  // namespace quillon
