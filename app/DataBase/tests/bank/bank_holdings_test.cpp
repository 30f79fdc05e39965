// The bank account's positions, storage and contracts, their floating profit, and the order
// and cancel replies.
#include "app/DataBase/tests/bank/bank_test_support.h"

namespace quillon::bank_test {
namespace {

using Strings = std::vector<std::string>;

// Feeds hand-written replies into the shared bank account and reads back what it stored, posted
// and requested. Position rows are looked up by contract plus "_0" for the long side or "_1" for
// the short side. A contract and a quote have to be in place before a position reply if its profit
// is checked straight afterwards; otherwise a contract reply has to recompute it. The order and
// cancel tests call activate() first, because the requests they expect carry the client number 88.
class BankHoldings : public BankBooks {
  protected:
    // The count is fixed at 1 however many rows are passed, because a count of 0 makes
    // addPositionData ignore the rows altogether.
    static std::string positions(const std::string& rows) {
        return R"j({"actual_row":1,"position_detail":[)j" + rows + "]}";
    }
    // Writes the entry straight into the map, so nothing is recomputed or posted as it would be
    // through addContract. The position reply has to come afterwards for the units to count in its
    // profit.
    static void contract(const std::string& id, std::int64_t unitHand, std::int64_t priceUnit) {
        bank().mapBContract[id] = {id, unitHand, priceUnit};
    }
};

TEST_F(BankHoldings, ARowWithOneEmptySideKeepsOnlyTheOther) {
    Posts posts({topics::kUpdateBOrder});
    bank().addPositionData(reply(positions(
        R"j({"contract_id":"Au(T+D)","long_position":1,"long_position_average":45000})j")));
    ASSERT_TRUE(bank().mapBPosition.contains("Au(T+D)_0"));
    bank().addPositionData(reply(positions(
        R"j({"contract_id":"Au(T+D)","long_position":0,"offset_long_frozen":0,"long_position_average":0,
            "short_position":2,"offset_short_frozen":1,"short_position_average":45000})j")));
    // A side whose position and average are both 0 loses its row, even when the same reply fills
    // the other side.
    EXPECT_FALSE(bank().mapBPosition.contains("Au(T+D)_0"));
    const BPositionData& shortRow = bank().mapBPosition.at("Au(T+D)_1");
    EXPECT_FALSE(shortRow.bIsLong);
    // Two held with one of them frozen read "1/2", so the number after the slash is the whole
    // position.
    EXPECT_EQ(shortRow.arrText[1], "1/2");
    EXPECT_TRUE(BusinessCache::GetInstance().setQuoteCode.contains("Au(T+D).ICBCM"));
    // One notice goes out per reply, not per row: the second reply both removed the long row and
    // added the short one, and the count is still 2.
    EXPECT_EQ(posts.count(topics::kUpdateBOrder), 2);
    EXPECT_EQ(posts.lastAs<topics::CustomEventData>(topics::kUpdateBOrder)->tag, 0);

    // Both sides empty: the rows and the quote code go.
    bank().addPositionData(reply(positions(R"j({"contract_id":"Au(T+D)"})j")));
    EXPECT_TRUE(bank().mapBPosition.empty());
    EXPECT_FALSE(BusinessCache::GetInstance().setQuoteCode.contains("Au(T+D).ICBCM"));

    // No rows counted: nothing changes and nothing is posted.
    bank().addPositionData(
        reply(R"j({"actual_row":0,"position_detail":[{"contract_id":"x","long_position":1}]})j"));
    EXPECT_TRUE(bank().mapBPosition.empty());
    EXPECT_EQ(posts.count(topics::kUpdateBOrder), 3);
}

TEST_F(BankHoldings, AnAverageAloneMakesARowAndStopsGoToTheirSides) {
    bank().addPositionData(reply(positions(
        R"j({"contract_id":"Au(T+D)","long_position":0,"long_position_average":45000,
            "stop_loss_and_profits":[
              {"tradeDirection":2,"stopLossPrice":43000,"stopProfitPrice":47000},
              {"tradeDirection":2,"stopLossPrice":44000,"stopProfitPrice":46000},
              {"tradeDirection":1,"stopLossPrice":1,"stopProfitPrice":2}]})j")));
    // The average is not 0, so the long row exists although its position is 0. Both stops with
    // tradeDirection 2 belong to the long side and the later one wins: 46000 reads 0.46 and 44000
    // reads 0.44, while 47000 and 43000 leave no trace. The stop with tradeDirection 1 does not
    // touch this row.
    const BPositionData& row = bank().mapBPosition.at("Au(T+D)_0");
    // Price unit 0 before the contracts: prices read x 0.001 more.
    EXPECT_EQ(row.arrText,
              (Strings{"Au(T+D)", "0/0", "--", "0.45", "0.46", "0.44", "--", "0", "0"}));
    bank().addPositionData(reply(positions(
        R"j({"contract_id":"Au(T+D)","long_position":1,"long_position_average":45000})j")));
    // A reply without a stop list clears the stops kept from the reply before, so stops do not
    // survive by being left out.
    EXPECT_EQ(bank().mapBPosition.at("Au(T+D)_0").arrText[4], "--");
    EXPECT_EQ(bank().mapBPosition.at("Au(T+D)_0").arrText[5], "--");
}

TEST_F(BankHoldings, TheFloatingProfitFollowsThePriceUnit) {
    struct Case {
        const char* name;
        const char* contract;
        std::int64_t unitHand;
        std::int64_t priceUnit;
        double last;
        const char* side;
        std::int64_t quantity;
        std::int64_t average;
        double profit;
        const char* profitText;
        const char* averageText;
    };
    // Gold: 44,900,000 reads 449 at price unit 0, and (450.12 - 449) x 2 x 1000 = 2240. Silver:
    // 579,950 reads 5799.5 at price unit 1, and a short position loses (5799.5 - 5800.4) x 3 =
    // -2.7, which is kept as -2, the fraction being dropped. Without a quote the profit is 0 and
    // its text is "--".
    const Case cases[] = {
        {"GoldUnitZero", "Au(T+D)", 1'000'000'000, 0, 450.12, "long", 2, 44'900'000, 2240, "+2240",
         "449"},
        {"SilverRoundsAway", "Ag(T+D)", 1'000'000'000, 1, 5800.4, "short", 3, 579'950, -2, "-2",
         "5799.5"},
        {"NoQuoteYet", "Au99.99", 1'000'000'000, 1, 0, "long", 1, 45'000, 0, "--", "450"},
    };
    for (const Case& c : cases) {
        // The total is compared with the profit of a single row, so the row of the previous case
        // must be gone before the next one is added.
        bank().clearData(false);
        contract(c.contract, c.unitHand, c.priceUnit);
        last(std::string(c.contract) + ".ICBCM", c.last, "last");
        // The keys are built from the side, for example "short_position" and
        // "short_position_average"; the other side is left out of the reply and gets no row.
        bank().addPositionData(reply(positions(nlohmann::ordered_json{
            {"contract_id", c.contract},
            {std::string(c.side) + "_position", c.quantity},
            {std::string(c.side) + "_position_average",
             c.average}}.dump())));
        const std::string key = std::string(c.contract) + (c.side[0] == 'l' ? "_0" : "_1");
        ASSERT_TRUE(bank().mapBPosition.contains(key)) << c.name;
        const BPositionData& row = bank().mapBPosition.at(key);
        EXPECT_DOUBLE_EQ(bank().fTotalFloatPL, c.profit) << c.name;
        EXPECT_EQ(row.arrText[6], c.profitText) << c.name;
        EXPECT_EQ(row.arrText[3], c.averageText) << c.name;
        // The price column repeats the text handed over with the quote instead of formatting the
        // number, which is why the word "last" comes back here.
        EXPECT_EQ(row.arrText[2], c.last == 0 ? "--" : "last") << c.name;
    }
}

TEST_F(BankHoldings, AContractsReplyRecomputesTheTotalBeforeItsNotices) {
    last("Au(T+D).ICBCM", 450.12, "450.12");
    bank().addPositionData(reply(positions(
        R"j({"contract_id":"Au(T+D)","long_position":2,"long_position_average":44900000})j")));
    // The quote is known but the contract's unit is not, so the profit stays 0 until the contract
    // reply arrives.
    EXPECT_DOUBLE_EQ(bank().fTotalFloatPL, 0);
    // Listening starts after the position reply, so its own kUpdateBOrder notice does not mix with
    // those of the contract reply.
    Posts posts({topics::kUpdateBOrder, topics::kUpdateContract, topics::kUpdateProfitAndLoss});
    bank().addContract(reply(
        R"j({"actual_row":1,"contract_detail":[{"contract_id":"Au(T+D)","unit_hand":1000000000,"price_unit":0}]})j"));
    EXPECT_DOUBLE_EQ(bank().fTotalFloatPL, 2240);
    // The order matters to listeners: the profit notice goes out first, and the total is already
    // recomputed when the rows and the contracts are announced.
    EXPECT_EQ(posts.names(), (Strings{"updateProfitAndLoss", "updateBOrder", "updateContract"}));
    EXPECT_EQ(bank().getCodePriceUnit("Au(T+D)"), 0);
    // A contract that was not in the reply answers 2 with a price tag of 1. That differs from 0,
    // which is a real price unit and scales prices by a further 0.001.
    EXPECT_EQ(bank().getCodePriceUnit("Ag(T+D)"), 2);
    EXPECT_DOUBLE_EQ(bank().getCodePriceTag("Ag(T+D)"), 1);
}

TEST_F(BankHoldings, StorageRowsComeAndGoWithTheirAmounts) {
    Posts posts({topics::kUpdateBOrder});
    bank().addStorage(reply(
        R"j({"actual_row":1,"storage_detail":[{"contract_id":"Au99.99","available_storage":0,"total_storage":5000000000,"gold_market_value":123456,"offset_storage":20,"manual_storage":1}]})j"));
    // This reference points into the map, so it must not be read once the zero reply below has
    // removed the entry.
    const BStorageData& row = bank().mapBStorage.at("Au99.99");
    // The available amount of 0 does not drop the row, as the total is not 0. The total
    // 5,000,000,000 is divided by 1,000,000,000 and reads "5"; the market value 123456 is in
    // hundredths and reads "1234.56".
    EXPECT_EQ(row.arrText, (Strings{"Au99.99", "Au99.99", "0", "5", "1234.56"}));
    // Frozen storage is the sum of the offset and manual amounts, 20 + 1.
    EXPECT_EQ(row.iFrozenStorage, 21);
    // The shown list is filled by hand here, to prove that a removal clears it together with the
    // map.
    bank().arrBStorageShow.push_back({"Au99.99", row});
    // All zero: the row goes; a second such reply finds nothing to remove yet still posts.
    const char* zero = R"j({"actual_row":1,"storage_detail":[{"contract_id":"Au99.99"}]})j";
    bank().addStorage(reply(zero));
    EXPECT_TRUE(bank().mapBStorage.empty());
    EXPECT_TRUE(bank().arrBStorageShow.empty());
    bank().addStorage(reply(zero));
    EXPECT_EQ(posts.count(topics::kUpdateBOrder), 3);
    EXPECT_EQ(posts.lastAs<topics::CustomEventData>(topics::kUpdateBOrder)->tag, 1);
}

TEST_F(BankHoldings, APlacedDeferredOrderRefreshesItsStoresAndTheBalance) {
    activate();
    Posts posts({topics::kRefreshOrder, topics::kAddRemindInfo});
    // Placing an order passes 0 as the last argument; a 1 there marks a stop acknowledgement,
    // which takes another path.
    bank().spotDeferredCall(reply(R"j({"icbc_order_no":90001,"entrust_number":1})j"), "Au(T+D)", 2,
                            1, 0);
    // The order query of the deferred store goes first, then the two account requests. The exact
    // comparison also relies on activate() leaving the sent list empty.
    EXPECT_EQ(requests_->sent, (Strings{"4524/2", "4009 88", "4513 88"}));
    EXPECT_EQ(posts.reminders(RemindType::info), Strings{"下单成功"});
    EXPECT_EQ(posts.lastAs<topics::CustomEventData>(topics::kRefreshOrder)->index, 2);
    EXPECT_TRUE(
        BusinessCache::GetInstance().setPositioned.contains(BusinessPositionedTag::CommissionDTag));

    requests_->sent.clear();
    bank().spotDeferredCall(reply(R"j({"icbc_order_no":90002})j"), "Au99.99", 1, 1, 0);
    // The spot contract queries store 3 instead of 2 and swaps 4009 for 4018, while 4513 is sent
    // in both cases. The reply has no entrust_number, and that does not hold the refresh back.
    EXPECT_EQ(requests_->sent, (Strings{"4524/3", "4018 88", "4513 88"}));
}

TEST_F(BankHoldings, AStopAcknowledgementResetsTheRowsStops) {
    activate();
    bank().addPositionData(reply(positions(
        R"j({"contract_id":"Au(T+D)","long_position":1,"long_position_average":45000,
            "stop_loss_and_profits":[{"tradeDirection":2,"stopLossPrice":44000,"stopProfitPrice":47000}]})j")));
    requests_->sent.clear();
    Posts posts({topics::kRefreshOrder});
    // With a last argument of 0 a failed reply ends the call, so the stops stay and nothing is
    // posted.
    bank().spotDeferredCall(std::nullopt, "Au(T+D)", 2, 2, 0);
    EXPECT_EQ(posts.total(), 0);
    bank().spotDeferredCall(std::nullopt, "Au(T+D)", 2, 1, 1);  // the short row: none
    EXPECT_EQ(posts.total(), 0);
    // A stop acknowledgement is carried out even without a reply body. The 2 before the last
    // argument picks the long row, as tradeDirection 2 does in a position reply, and 1 picks the
    // short row.
    bank().spotDeferredCall(std::nullopt, "Au(T+D)", 2, 2, 1);
    const BPositionData& row = bank().mapBPosition.at("Au(T+D)_0");
    EXPECT_EQ(row.arrText[4], "--");
    EXPECT_EQ(row.arrText[5], "--");
    EXPECT_EQ(requests_->sent, Strings{"4514 88"});
    EXPECT_EQ(posts.count(topics::kRefreshOrder), 1);
}

TEST_F(BankHoldings, ACancellationRefreshesBothDayStores) {
    activate();
    Posts posts({topics::kAddRemindInfo});
    // A failed cancellation asks for nothing, so the stores keep what they show.
    bank().orderRevocationCall(std::nullopt);
    EXPECT_TRUE(requests_->sent.empty());
    bank().orderRevocationCall(reply(R"j({"return_code":0})j"));
    // The cancel reply does not name a store, so both are queried, the spot store first. The two
    // account requests follow once, not once per store.
    EXPECT_EQ(requests_->sent, (Strings{"4524/3", "4524/2", "4009 88", "4513 88"}));
    EXPECT_EQ(posts.reminders(RemindType::info), Strings{"撤单成功"});
}

}  // namespace
}  // namespace quillon::bank_test
