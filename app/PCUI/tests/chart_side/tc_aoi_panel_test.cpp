// The pivot commentary opens only for a code the feed holds, one at a time.
#include <gtest/gtest.h>

#include <QLabel>

#include "app/DataBase/quotes/tc_point_data.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/config.h"
#include "app/PCUI/chart/side/tc_aoi_panel.h"
#include "app/UI/ChartWindow/tests/window_looks.h"
#include "app/UI/Indicator/indicator_catalogue.h"
#include "app/UI/Indicator/indicator_manager.h"
#include "app/UI/Indicator/tests/manager/manager_test_support.h"
#include "app/UI/common/dialogs/custom_dialog.h"
#include "app/UI/common/dialogs/home_context.h"
#include "app/UI/common/tests/controls/controls_fixture.h"
#include "app/generated/own_texts.h"
#include "app/generated/tests/l10n/screen_language_check.h"
#include "app/root/window_wiring.h"
#include "sandbox/services/http/http_services.h"
#include "sandbox/services/market/market_simulator.h"
#include "sandbox/services/quotelist/pivot_feed_service.h"

namespace quillon {
namespace {

using engine::testing::drainEvents;
using TcAoi = testing::ControlsTest;

// The panel is built directly here, so the flag that the opener would have set is set by hand.
// Destroying the panel has to clear it, since the opener refuses to open while it is set.
TEST_F(TcAoi, OneParagraphPerTextAndTheShowingFlagGoesWithThePanel) {
    TCPointData& feed = TCPointData::GetInstance();
    feed.bPanelShowing = true;
    auto* panel = new TcAoiPanel({"第一段", "第二段"}, host_);
    int texts = 0;
    // Each comparison adds one or nothing, so other labels, such as the title, do not disturb the
    // count.
    for (const QLabel* label : panel->findChildren<QLabel*>())
        texts += label->text() == "第一段" || label->text() == "第二段";
    EXPECT_EQ(texts, 2);
    delete panel;
    EXPECT_FALSE(feed.bPanelShowing);
}

// The panel's frame reads in the window's language in every look; the paragraphs are the
// feed's.
TEST_F(TcAoi, ItsFrameReadsInTheWindowsLanguage) {
    testing::forEachWindowLook(scope_, *engine_,
                               [&](const testing::WindowLook&, intl::ScreenLanguageCheck& check) {
                                   // The paragraph comes from the feed in its own language, so it
                                   // is exempted; all other text on the panel is still checked.
                                   check.allow({"第一段"});
                                   // A new panel is made for each look and deleted before the
                                   // next, so that no text from an earlier language is carried
                                   // over.
                                   auto* panel = new TcAoiPanel({"第一段"}, host_);
                                   panel->show();
                                   EXPECT_EQ(check.faults(*panel, "commentary"), "");
                                   delete panel;
                               });
}

// The flag is shared through the feed's singleton, so the steps build on one another. Each refused
// attempt must leave it clear, or the later opening would be turned down as a second one.
TEST_F(TcAoi, OpensOnceForACodeWithLevelsAndAgainAfterItCloses) {
    TCPointData& feed = TCPointData::GetInstance();
    EXPECT_FALSE(TcAoiOpener::GetInstance().open("XAUUSD", host_)) << "no record";
    EXPECT_FALSE(feed.bPanelShowing);
    // Indexing the map creates the record, and this is what lets the code pass the opener's first
    // check from here on.
    feed.mapTCPoint["XAUUSD"].vtParagraph = {"金价回落"};
    EXPECT_FALSE(TcAoiOpener::GetInstance().open("XAUUSD", nullptr)) << "no window";
    EXPECT_FALSE(feed.bPanelShowing);
    {
        // A widget outside the window: the dialog's route fails and nothing shows.
        QWidget outside;
        // The result is not checked here, since the outcome is judged after the events have run:
        // the flag is clear and the host window has no panel.
        TcAoiOpener::GetInstance().open("XAUUSD", &outside);
    }
    drainEvents();
    EXPECT_FALSE(feed.bPanelShowing) << "a dialog that never showed leaves the flag clear";
    EXPECT_TRUE(host_->window()->findChildren<TcAoiPanel*>().empty());

    // Asked for by the notice, as the chart's legend asks, over the home page.
    (void)TcAoiOpener::GetInstance();
    // The notice carries nothing but the code, so the opener takes its window from the home
    // context. The context is set for the length of the post and then cleared, so that later steps
    // cannot lean on it.
    HomeContext::setBuildContext(host_);
    post(topics::kTcPoint, std::string("XAUUSD"));
    HomeContext::setBuildContext(nullptr);
    // The flag is up before any event has run, so a second request arriving before the panel shows
    // is already refused.
    EXPECT_TRUE(feed.bPanelShowing);
    drainEvents();
    const auto panels = host_->window()->findChildren<TcAoiPanel*>();
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(panels[0]->paragraphs(), std::vector<std::string>{"金价回落"});
    EXPECT_FALSE(TcAoiOpener::GetInstance().open("XAUUSD", host_)) << "one at a time";

    // The dialog is closed through its route, and the events are run before the flag is read,
    // because the flag falls with the panel rather than with the request to close.
    DialogRoute::close(panels[0], QVariant());
    drainEvents();
    EXPECT_FALSE(feed.bPanelShowing);
    EXPECT_TRUE(TcAoiOpener::GetInstance().open("XAUUSD", host_));
}

// The way a user meets the commentary: the indicator page offers the analyst levels for an
// instrument the feed covers, the sandbox's feed answers over loopback, and a tap on the
// levels' legend opens the commentary the feed sent.
TEST_F(TcAoi, TheOfferedLevelsLegendOpensTheFeedsCommentary) {
    using sandbox::kPriceUnit;
    // Stands in for the market: one instrument has a quote, and any other gets an empty answer.
    // Prices are whole numbers in steps of the price unit, so 2331 units is the last price and a
    // hundredth of a unit is a tick of 0.01.
    sandbox::PivotFeedService feed([](const std::string& key) -> std::optional<sandbox::SimQuote> {
        if (key != "XAUUSD.FX") return std::nullopt;
        sandbox::SimQuote quote;
        quote.codeMarket = key;
        quote.last = 2331 * kPriceUnit;
        quote.high = 2340 * kPriceUnit;
        quote.low = 2320 * kPriceUnit;
        quote.tick = kPriceUnit / 100;
        return quote;
    });
    sandbox::HttpServices http;
    // The feed is mounted before the server starts. Its address is read after the start and merged
    // into the configuration, so the requests made later go to the sandbox.
    feed.mount(http.server());
    ASSERT_TRUE(http.start());
    Config::GetInstance().merge(feed.configOverride(http.baseUrl()));
    installWindowServices(*engine_);
    TCPointData& levels = TCPointData::GetInstance();

    testing::ManagerChart chart;
    chart.addBars(20);
    chart.setStock("rb2410", "SHF");
    IndicatorManager manager(chart);
    // A temporary catalogue is used for the uncovered instrument, and a fresh one is built once
    // the chart has changed to XAUUSD.
    EXPECT_FALSE(IndicatorCatalogue(&manager).shownIndicators().contains(IndicatorType::TCPOINT))
        << "the feed has no product for it";
    chart.setStock("XAUUSD", "FX");
    IndicatorCatalogue catalogue(&manager);
    ASSERT_TRUE(catalogue.shownIndicators().contains(IndicatorType::TCPOINT));
    ASSERT_TRUE(catalogue.addIndicator(IndicatorType::TCPOINT));
    const auto added =
        std::find_if(manager.vtIndicator.begin(), manager.vtIndicator.end(),
                     [](const auto& i) { return i->type == IndicatorType::TCPOINT; });
    ASSERT_NE(added, manager.vtIndicator.end());
    IndicatorBase& indicator = **added;

    // The engine scope held by the fixture is released while waiting, and the condition enters its
    // own short scope to read the levels. The wait gives up after ten seconds.
    scope_.reset();
    const bool arrived = engine::testing::pumpUntil(
        [&] {
            engine::Engine::Scope scope(*engine_);
            return levels.getTcPointData("XAUUSD") != nullptr;
        },
        std::chrono::seconds(10));
    // The scope is taken again before the result is asserted, so that a failed wait also leaves
    // the fixture as it was found.
    scope_.emplace(*engine_);
    ASSERT_TRUE(arrived) << "the feed's levels never came";
    // One request is expected in all, and the product name in it, "Gold", differs from the chart's
    // code XAUUSD.
    ASSERT_EQ(feed.requests().size(), 1u);
    EXPECT_EQ(feed.requests()[0].product, "Gold");
    EXPECT_TRUE(feed.requests()[0].tokenAccepted);
    // A copy is kept for comparing later, so the check does not depend on the store's record
    // staying unchanged.
    const std::vector<std::string> commentary = levels.getTcPointData("XAUUSD")->vtParagraph;
    ASSERT_EQ(commentary.size(), 2u) << "the empty paragraph is left out";

    (void)TcAoiOpener::GetInstance();
    HomeContext::setBuildContext(host_);
    std::vector<IndicatorTextSpan> spans;
    // The tap is aimed at the middle of the legend's own rectangle, worked out from the current
    // title text, so it does not depend on fixed coordinates.
    EXPECT_TRUE(indicator.onTap(indicator.titleRect(indicator.getTitleText(spans)).center()));
    HomeContext::setBuildContext(nullptr);
    // The scope is let go while the events run, as in the wait above, and is needed again to look
    // at the panel.
    scope_.reset();
    drainEvents();
    scope_.emplace(*engine_);
    const auto panels = host_->window()->findChildren<TcAoiPanel*>();
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(panels[0]->paragraphs(), commentary);
    std::vector<std::string> shown;
    // The title is skipped by its text, and every other label must be a paragraph, in the feed's
    // order. An extra label or a swapped pair would fail the comparison.
    for (const QLabel* label : panels[0]->findChildren<QLabel*>())
        if (label->text() != Own().indicatorTcaoiTitle())
            shown.push_back(label->text().toStdString());
    EXPECT_EQ(shown, commentary);
    // Closing the panel and running the events clears the showing flag, which would otherwise stay
    // set in the singleton.
    DialogRoute::close(panels[0], QVariant());
    drainEvents();
}

}  // namespace
}  // namespace quillon
