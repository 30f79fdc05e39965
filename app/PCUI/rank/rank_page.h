#pragma once

#include <QRect>
#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/DataBase/account/rank_mgr.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"

namespace quillon {

class RankBoard;

// The profit rankings of the practice accounts: a period (week, month, year) and an account
// kind chosen at the top, the best traders of that choice and the user's own row at the foot.
// Rows are read from RankMgr under the key of the current choice; nothing is owned here.
class RankPage : public BasePopupPanel, public BasePageState {
  public:
    static constexpr double kWidth = 490;
    static constexpr double kHeight = 600;
    static constexpr std::array<const char*, 5> arrTypeImage{"fxSpot", "shares", "cFu", "fFu",
                                                             "gold"};
    static constexpr std::array<StockAccountType, 5> arrAccountType{
        StockAccountType::StockAccountType_FXSpot, StockAccountType::StockAccountType_SHSZ,
        StockAccountType::StockAccountType_CnFut, StockAccountType::StockAccountType_FnFut,
        StockAccountType::StockAccountType_AccountTD};

    explicit RankPage(QWidget* parent = nullptr);
    ~RankPage() override;
    // The page in the middle of the window of `context`.
    static RankPage* open(QWidget* context);

    void getRankInfo(int timeIndex, int typeIndex);
    void updateInfo();
    void chooseTime(int index);
    void chooseType(int index);
    // Near the foot of the domestic-futures list: its next page.
    void loadMore();

    int iTimeIndex = 0;
    int iTypeIndex = 0;
    std::optional<std::string> strRankKey;
    // What RankMgr holds for the current key, looked up at each call (its lists are rebuilt).
    const std::vector<ItemRankData>* arrRank() const;
    const ItemRankData* myRank() const;
    std::map<int, int> mapMedal;
    // The gain column's title of a tab: dollars for the spot and foreign-futures tabs.
    static const char* gainTitleKey(int typeIndex);
    // Whether a gain text reads as a number above 0 (a NaN does not).
    static bool isGain(const std::string& text);
    RankBoard* board() const { return board_; }

  private:
    RankBoard* board_ = nullptr;
    std::size_t moreAskedAt_ = 0;
};

}  // namespace quillon
