// The draw-line order form: what a submit leaves waiting in the futures cache for the chart,
// with the order's own side and the shown price of that side, and the inputs it refuses.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <memory>

#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/quotes/advanced_quote.h"
#include "app/DataBase/trading/futures/futures_cache.h"
#include "app/DataBase/trading/futures/futures_positions.h"
#include "app/DataBase/trading/futures/futures_selection.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/NetModule/events/topics.h"
#include "app/NetModule/tests/net_test_support.h"
#include "app/PCData/remind_data.h"
#include "app/PCUI/trading/dock/futu_draw_condition.h"
#include "app/PCUI/trading/dock/trading_table.h"
#include "app/UI/common/inputs/box_input_fields.h"
#include "engine/core/engine.h"
#include "engine/core/engine_window.h"

namespace quillon {
namespace {

// Drives the order form by taps and typed keys, then reads the single waiting order from the
// shared FuturesCache. A submit that passes fills that slot and runs the panel's callback, which
// raises placed_; a refused one does neither and posts a reminder instead. Contract, quote and
// account state live in singletons that have to be set before a tap, and the fixture does so
// before it builds the panel. Expected messages are looked up by key through this helper, so they
// follow the language in use. The last test goes through the real popups rather than the fixture's
// panel.
std::string text(const char* key) {
    return NScrollControl::text(key).toStdString();
}

// Sets up one futures contract and a ready account, and owns a panel that tests may replace to
// start from an untouched form.
class DrawConditionForm : public net_test::MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // With 2 submits go through; the bad-input test sets 1 to have them refused.
        FuturesManager::GetInstance().profitRiskTag = 2;
        StockData::GetInstance().setLoaded(true);
        FuturesPositions::GetInstance().positionsReady = true;
        // Ownership moves into StockData, so stock_ is only a borrowed pointer.
        StockInfo& stock =
            StockData::GetInstance().addStock(std::make_unique<StockInfo>("rb2505", "SHF", "螺纹"));
        stock.iDecimal = 0;
        stock.strNType = "FUTURES";
        // Last, bid and ask all differ, so the price in an order tells which of them it came from.
        stock.tAdvQuote->fPrice = 3500;
        stock.tAdvQuote->fBid = 3499;
        stock.tAdvQuote->fAsk = 3501;
        stock_ = &stock;
        FuturesSelection::GetInstance().selectStockInfo(stock_);
        panel_ = makePanel();
    }
    // In the window, so that its events find their engine.
    std::unique_ptr<FutuDrawConditionPanel> makePanel() {
        return std::make_unique<FutuDrawConditionPanel>([this] { ++placed_; },
                                                        &engine::Engine::requireCurrent().window());
    }
    void TearDown() override {
        // The panel goes first, before the base fixture takes down what its own SetUp built.
        panel_.reset();
        MainWindowTest::TearDown();
    }
    // Returns a reference to the live slot, not a copy, so each call sees the latest submit.
    static const std::optional<FutuDrawConditionData>& pending() {
        return FuturesCache::GetInstance().drawConditionData;
    }

  public:
    // The bad-input cases prepare the form through these.
    // As the user types: the old text selected and deleted, then the new one.
    static void type(QLineEdit* field, const QString& text) {
        // Key clicks count as user edits, which setText would not. With an empty text only the
        // Backspace acts, and the field ends up empty.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }
    void typeHands(const QString& text) { type(panel_->handField()->field(), text); }
    void typePrice(const QString& text) { type(panel_->priceField()->field(), text); }

    StockInfo* stock_ = nullptr;
    std::unique_ptr<FutuDrawConditionPanel> panel_;
    int placed_ = 0;
};

TEST_F(DrawConditionForm, EachButtonLeavesTheOrderWithItsOwnSideAndShownPrice) {
    struct Case {
        bool close;
        int side;
        bool isLong;
        int tag;
        double price;
    };
    // At the opponent price a buy takes the ask and a sell the bid; closing a long sells.
    const Case cases[] = {{false, 0, true, 0, 3501},
                          {false, 1, false, 0, 3499},
                          {true, 0, false, 1, 3499},
                          {true, 1, true, 1, 3501}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.close << " " << c.side);
        // The slot is not emptied between cases, so the raised count is what shows that this tap
        // submitted.
        const int before = placed_;
        if (c.close)
            panel_->tapClose(c.side);
        else
            panel_->tapOpen(c.side);
        EXPECT_EQ(placed_, before + 1);
        // Stops the test here, as reading an empty optional below would be undefined.
        ASSERT_TRUE(pending());
        EXPECT_EQ(pending()->isLong, c.isLong);
        EXPECT_EQ(pending()->iOrderTypeTag, c.tag);
        EXPECT_EQ(pending()->price, c.price);
        EXPECT_EQ(pending()->num, 1);
        EXPECT_EQ(pending()->iPriceType, 1);
        EXPECT_EQ(pending()->strPriceType, text("OpponentPrice"));
        // The form sets no condition price: the order carries infinity rather than 0, which could
        // pass for a real price.
        EXPECT_TRUE(std::isinf(pending()->conditionPrice));
        EXPECT_TRUE(pending()->strOrderID.empty());
        EXPECT_TRUE(pending()->isGFD);
    }
}

TEST_F(DrawConditionForm, TypedPricesPriceTypesAndValidityReachTheOrder) {
    typeHands("4");
    typePrice("3520");
    panel_->tapOpen(1);
    ASSERT_TRUE(pending());
    // A typed price overrides the side's quote: this sell carries 3520, not the bid 3499, and type
    // -1 marks that no price type applies.
    EXPECT_EQ(pending()->iPriceType, -1);
    EXPECT_EQ(pending()->price, 3520);
    EXPECT_EQ(pending()->num, 4);

    // A price type after a typed price empties the field; the type's own price goes.
    panel_->choosePriceType(3);
    EXPECT_TRUE(panel_->priceField()->field()->text().isEmpty());
    panel_->validityList()->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, which Qt keeps for a user's choice, so the test
    // emits it by hand.
    Q_EMIT panel_->validityList()->activated(0);
    panel_->tapOpen(0);
    EXPECT_EQ(pending()->iPriceType, 3);
    // The latest price has no sides, so a buy gets 3500 here and not the ask 3501.
    EXPECT_EQ(pending()->price, 3500);
    EXPECT_EQ(pending()->strPriceType, text("LatestPrice"));
    EXPECT_FALSE(pending()->isGFD);
    EXPECT_EQ(placed_, 2);
}

TEST_F(DrawConditionForm, BadInputGetsTheFormsMessageAndLeavesNothingWaiting) {
    struct Case {
        const char* name;
        std::function<void(DrawConditionForm&)> prepare;
        std::string message;
    };
    // An untouched price field is valid, since the price type supplies the price; once typed in
    // and emptied, it is refused. Empty hands and zero hands get different messages.
    const Case cases[] = {
        {"typed price empty",
         [](DrawConditionForm& f) {
             f.typePrice("3520");
             f.typePrice("");
         },
         text("inputPriceAndStyle")},
        {"typed price zero", [](DrawConditionForm& f) { f.typePrice("0"); },
         text("inputPriceAndStyle")},
        {"no contract: the price shows --",
         [](DrawConditionForm&) { FuturesSelection::GetInstance().selectStockInfo(nullptr); },
         text("priceEmpty")},
        {"hands empty", [](DrawConditionForm& f) { f.typeHands(""); }, text("handEmpty")},
        {"hands zero", [](DrawConditionForm& f) { f.typeHands("0"); }, text("futuHandInvalid")},
        {"review pending",
         [](DrawConditionForm&) { FuturesManager::GetInstance().profitRiskTag = 1; },
         text("futuAuthKey_0")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A case may deselect the contract, change the tag or leave typed text behind, so all
        // shared state and the panel are renewed before the next one.
        FuturesCache::GetInstance().drawConditionData.reset();
        FuturesSelection::GetInstance().selectStockInfo(stock_);
        FuturesManager::GetInstance().profitRiskTag = 2;
        panel_ = makePanel();
        placed_ = 0;
        c.prepare(*this);
        // Created after prepare and before the tap, so that it covers what the submit itself
        // posts.
        net_test::Posts posts({topics::kAddRemindInfo});
        panel_->tapOpen(0);
        EXPECT_FALSE(pending());
        EXPECT_EQ(placed_, 0);
        auto shown = posts.reminders(RemindType::info);
        for (const std::string& w : posts.reminders(RemindType::warn))
            shown.push_back(w);
        // Info and warning reminders are joined into one list, so exactly one message may appear,
        // of either kind.
        EXPECT_EQ(shown, (std::vector<std::string>{c.message}));
    }
}

TEST_F(DrawConditionForm, ASecondSubmitReplacesTheWaitingOrder) {
    panel_->tapOpen(0);
    typeHands("2");
    // One slot holds one order: the close of 2 hands overwrites the open of 1 instead of queueing
    // behind it.
    panel_->tapClose(0);
    ASSERT_TRUE(pending());
    EXPECT_EQ(pending()->num, 2);
    EXPECT_EQ(pending()->iOrderTypeTag, 1);
    // The dock going drops it.
    FuturesSelection::GetInstance().clearCache();
    EXPECT_FALSE(pending());
}

// The popup over the window: its close button asks for the side, 平多 sells to close, and both
// popups go, back to the page under them.
TEST_F(DrawConditionForm, ClosingALongFromThePopupSellsAndClosesBothPopups) {
    // The lookups below search the whole window by object name, and this panel sits in it too;
    // dropping it keeps its buttons out of them.
    panel_.reset();
    QWidget& window = engine::Engine::requireCurrent().window();
    window.resize(1200, 800);
    window.show();
    FutuDrawCondition::open(&window);
    // Looks the button up afresh on each call, since a kept pointer would dangle once its popup is
    // deleted.
    const auto find = [&](const char* name) {
        return window.findChild<QPushButton*>(QString::fromLatin1(name));
    };
    // The button must exist and be visible before the click; a null widget would crash mouseClick.
    ASSERT_TRUE(pump([&] { return find("futuDrawClose") && find("futuDrawClose")->isVisible(); }));
    QTest::mouseClick(find("futuDrawClose"), Qt::LeftButton);
    ASSERT_TRUE(pump([&] { return find("closeLong") && find("closeLong")->isVisible(); }));
    QTest::mouseClick(find("closeLong"), Qt::LeftButton);
    ASSERT_TRUE(pump([&] { return pending().has_value(); }));
    EXPECT_FALSE(pending()->isLong);
    EXPECT_EQ(pending()->iOrderTypeTag, 1);
    EXPECT_EQ(pending()->price, 3499);
    // findChild also finds hidden widgets, so this passes only when the buttons have really left
    // the window's tree.
    EXPECT_TRUE(pump([&] { return !find("futuDrawClose") && !find("closeLong"); }));
}

}  // namespace
}  // namespace quillon
