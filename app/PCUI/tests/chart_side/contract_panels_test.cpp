// The contract panels: the margin of one contract from the margin table and the last price,
// answers tagged with their instrument, and the margin table's file.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/trading/futures/futures_selection.h"
#include "app/PCUI/chart/side/contract_panels.h"
#include "app/UI/common/tests/controls/controls_fixture.h"

namespace quillon {
namespace {

// An empty optional stands for a field the answer lacks, which differs from zero. The default code
// matches the instrument that most cases are about.
topics::FutuChargeAnswer charge(std::optional<double> margin, std::optional<double> contrier,
                                const std::string& code = "rb2410.SHF") {
    return {.strCodeMarket = code, .found = true, .margin = margin, .contrier = contrier};
}

// The margin is price times multiplier times rate: 3500 x 10 x 12% gives 4200, and 12.5% gives
// 4375. Without both factors the margin reads "--" and the row of the absent one stays blank. With
// both factors but a price that does not parse, the margin reads 0.00 instead.
TEST(ContractMargin, RowsFromTheRateTheMultiplierAndThePrice) {
    struct Case {
        const char* name;
        std::vector<topics::FutuChargeAnswer> answers;
        std::string price;
        const char* multiplier;
        const char* rate;
        const char* margin;
    };
    const std::vector<Case> cases = {
        {"both", {charge(12, 10)}, "3500", "x 10", "x 12%", "≈ 4200.00"},
        {"a rate of 12.5 shows and counts in full",
         {charge(12.5, 10)},
         "3500",
         "x 10",
         "x 12.5%",
         "≈ 4375.00"},
        {"nothing arrived yet", {}, "3500", "", "", "--"},
        {"only the multiplier", {charge(std::nullopt, 10)}, "3500", "x 10", "", "--"},
        {"only the rate", {charge(12, std::nullopt)}, "3500", "", "x 12%", "--"},
        {"the two in separate answers",
         {charge(12, std::nullopt), charge(std::nullopt, 10)},
         "3500",
         "x 10",
         "x 12%",
         "≈ 4200.00"},
        {"a product without an entry",
         {{.strCodeMarket = "rb2410.SHF", .found = false}},
         "3500",
         "",
         "",
         "--"},
        {"a price that is no number", {charge(12, 10)}, "--", "x 10", "x 12%", "≈ 0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ContractMarginModel model;
        // Answers add up in the model: a field that is absent from a later answer leaves the
        // earlier value standing. That is how a rate and a multiplier sent apart still give
        // 4200.00.
        for (const auto& a : c.answers)
            model.takeCharge(a);
        model.takePrice(c.price);
        EXPECT_EQ(model.multiplierText().toStdString(), c.multiplier);
        EXPECT_EQ(model.rateText().toStdString(), c.rate);
        EXPECT_EQ(model.marginText().toStdString(), c.margin);
    }
}

// The holder compares the answer's tag with the code passed beside it and reports whether it took
// the terms. A refused answer leaves it loading if nothing has come yet, and otherwise leaves the
// terms it has.
TEST(ContractTerms, AnAnswerForAnotherInstrumentIsDropped) {
    ContractTermsHolder holder;
    EXPECT_TRUE(holder.loading());
    const ContractTerms rb = {{"交易品种", "螺纹钢"}};
    EXPECT_FALSE(holder.take({"hc2410.SHF", ContractTerms{{"交易品种", "热卷"}}}, "rb2410.SHF"));
    EXPECT_TRUE(holder.loading());
    EXPECT_FALSE(holder.terms());
    EXPECT_TRUE(holder.take({"rb2410.SHF", rb}, "rb2410.SHF"));
    EXPECT_EQ(holder.terms(), rb);
    EXPECT_FALSE(holder.take({"hc2410.SHF", ContractTerms{}}, "rb2410.SHF"));
    EXPECT_EQ(holder.terms(), rb) << "a late answer for the old contract changes nothing";
}

using FutuChargeTable = testing::ControlsTest;

// The file's outermost value is a JSON string whose content is itself JSON, so it has to be
// decoded twice. That is why the quotes inside the body are escaped.
TEST_F(FutuChargeTable, TheFileHoldsItsTableAsJsonTextAndAnswersTaggedWithTheInstrument) {
    // The two entries differ on purpose: rb has plain numbers, while ag gives its margin as the
    // text "13.5" and has no contrier. Both margins must come out as numbers, and the absent field
    // as an empty optional rather than zero.
    const std::string body =
        R"("{\"mcodes\":[{\"mcode\":\"rb\",\"futuresmargin\":12,\"contrier\":10},)"
        R"({\"mcode\":\"ag\",\"futuresmargin\":\"13.5\"}]}")";
    FuturesSelection& table = FuturesSelection::GetInstance();
    ASSERT_TRUE(table.applyCharges(body));
    std::vector<topics::FutuChargeAnswer> answers;
    auto heard = observe(topics::kContractData,
                         [&](const topics::FutuChargeAnswer& a) { answers.push_back(a); });
    // Both spellings are looked up by the upper-cased letters in front of the digits, with or
    // without a market: "rb2410.SHF" gives "RB" and "ag888" gives "AG". The answers are posted
    // during the call, so they can be read right after it.
    table.getFutuChargeData("rb2410.SHF");
    table.getFutuChargeData("ag888");
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].strCodeMarket, "rb2410.SHF");
    EXPECT_TRUE(answers[0].found);
    EXPECT_EQ(answers[0].margin, 12);
    EXPECT_EQ(answers[0].contrier, 10);
    EXPECT_EQ(answers[1].margin, 13.5);
    EXPECT_FALSE(answers[1].contrier);
    // Text that does not parse is reported by the return value, not by an exception.
    EXPECT_FALSE(table.applyCharges("not json"));
    EXPECT_EQ(FuturesSelection::chargeKey("rb2410.SHF"), "RB");
    EXPECT_EQ(FuturesSelection::chargeKey("ag888"), "AG");
}

using ContractPanels = testing::ControlsTest;

TEST_F(ContractPanels, TheMarginBlockTakesOnlyItsOwnInstrumentsAnswer) {
    StockData::GetInstance().addStock(std::make_unique<StockInfo>("rb2410", "SHF", "螺纹"));
    auto* panel = new ContractMarginPanel("rb2410.SHF", host_);
    // This answer carries both a rate and a multiplier, so taking it would replace the "--" with a
    // figure even without a usable price. The unchanged text therefore shows that it was dropped.
    post(topics::kContractData, charge(20, 5, "hc2410.SHF"));
    EXPECT_EQ(panel->model().marginText().toStdString(), "--");
    post(topics::kContractData, charge(12, 10));
    EXPECT_EQ(panel->model().rateText().toStdString(), "x 12%");
    delete panel;
}

TEST_F(ContractPanels, TheTabScrollsToItsMarginBlockWhoseRowsFollowTheQuotes) {
    auto owned = std::make_unique<StockInfo>("rb2410", "SHF", "螺纹");
    // The reference is taken before the pointer is moved into the catalogue. The object itself
    // stays where it is on the heap, so the price can be changed through it later.
    StockInfo& rb = *owned;
    StockData::GetInstance().addStock(std::move(owned));
    StockData::GetInstance().setLoaded(true);
    auto* panel = new ContractFutuPanel("rb2410.SHF", host_);
    ContractTerms terms;
    // Fifteen terms make the content taller than the 300 pixels the panel gets below. Without that
    // the scroll bar would have no range and the check would prove nothing.
    for (int i = 0; i < 15; ++i)
        terms.emplace_back("条款" + std::to_string(i), "内容");
    post(topics::kContractInfoOf, topics::ContractInfoAnswer{"rb2410.SHF", terms});
    panel->setGeometry(0, 0, 328, 300);
    panel->show();
    // Sizes and the scroll range are settled by pending events, so these are delivered before
    // anything is measured.
    engine::testing::deliverPending();
    auto* margin = panel->findChild<QWidget*>(QStringLiteral("contractMargin"));
    ASSERT_TRUE(margin);
    QScrollArea* scroll = panel->scrollArea();
    ASSERT_TRUE(scroll->widget()->isAncestorOf(margin))
        << "the margin block scrolls with the terms";
    ASSERT_GT(scroll->verticalScrollBar()->maximum(), 0);
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    // The block's rectangle is translated into the viewport's coordinates after scrolling to the
    // end. All of it must fit, so a block cut off at the lower edge fails too.
    const QRect inView(margin->mapTo(scroll->viewport(), QPoint(0, 0)), margin->size());
    EXPECT_TRUE(scroll->viewport()->rect().contains(inView)) << "the margin row can be reached";

    post(topics::kContractData, charge(12, 10));
    // The quote notice carries a pointer to the entry, so the new price is written there first and
    // the notice posted after it.
    rb.strPrice = "3500";
    post(topics::kAdvQuote, &rb);
    // The same address shows that the block was kept. Rebuilding it on each quote would also
    // invalidate the pointer used below.
    EXPECT_EQ(panel->findChild<QWidget*>(QStringLiteral("contractMargin")), margin)
        << "a quote changes the rows' texts, not the rows";
    const auto labels = margin->findChildren<QLabel*>();
    // The block holds two labels, and the second one is the figure: 3500 x 10 x 12% is 4200.
    ASSERT_EQ(labels.size(), 2);
    EXPECT_EQ(labels[1]->text().toStdString(), "≈ 4200.00");
    delete panel;
}

}  // namespace
}  // namespace quillon
