// The status bar: its server indicator follows the quote gateway, its ticker turns through the
// index instruments the catalogue has, and its clock changes with the minute.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTest>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/quotes/quote_subscribe.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/handle_msg.h"
#include "app/NetModule/tests/net_test_support.h"
#include "app/PCData/config.h"
#include "app/PCData/global_processes.h"
#include "app/PCUI/home/status_bar.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/tests/controls/controls_fixture.h"
#include "app/UI/common/tests/dialogs/manual_clock.h"
#include "app/UI/common/tests/screen_looks.h"
#include "app/generated/l10n.h"

namespace quillon {
namespace {

// Each row names an event and the state expected after it, and the state carries over from row to
// row. A "trade" event therefore appears both while normal and while broken, and must leave either
// one as it was.
TEST(StatusBarStateTest, OnlyTheQuoteGatewayTurnsTheIndicator) {
    struct Step {
        const char* event;
        bool normalAfter;
    };
    const std::vector<Step> road = {
        {"trade", true}, {"quote", false}, {"trade", false}, {"quote", false},
        {"login", true}, {"trade", true},  {"quote", false}, {"login", true},
    };
    StatusBarState state;
    EXPECT_TRUE(state.serverNormal()) << "normal until told otherwise";
    for (const Step& step : road) {
        const std::string event = step.event;
        // The argument of onNetDisconnect is true for the trading gateway, so a "quote" step
        // passes false, the one call here that breaks the indicator.
        if (event == "login")
            state.onNetConnectSuccess();
        else
            state.onNetDisconnect(event == "trade");
        EXPECT_EQ(state.serverNormal(), step.normalAfter) << "after " << event;
    }
}

// Group g covers positions 3g to 3g + 2 of the list, cut at its end. Seven codes give c0 to c2, c3
// to c5 and c6 alone; four codes leave the last group empty.
TEST(StatusBarStateTest, PagesCycleThroughThreeGroupsAndStayInsideAShortList) {
    struct Case {
        std::size_t codes;
        std::vector<std::size_t> sizes;  // of groups 0, 1, 2
    };
    const std::vector<Case> cases = {
        {9, {3, 3, 3}}, {7, {3, 3, 1}}, {4, {3, 1, 0}}, {2, {2, 0, 0}}, {0, {0, 0, 0}}};
    for (const Case& c : cases) {
        StatusBarState state;
        std::vector<std::string> codes;
        for (std::size_t k = 0; k < c.codes; ++k)
            codes.push_back("c" + std::to_string(k));
        state.setTickerCodes(codes);
        // Seven turns pass the wrap from group 2 to group 0 twice, at turns 3 and 6.
        for (int turn = 0; turn < 7; ++turn) {
            const int group = turn % 3;
            EXPECT_EQ(state.group(), group);
            const auto page = state.pageCodes();
            ASSERT_EQ(page.size(), c.sizes[static_cast<std::size_t>(group)])
                << c.codes << " codes, page " << turn;
            if (!page.empty()) {
                EXPECT_EQ(page.front(), "c" + std::to_string(3 * group));
            }
            state.turnPage();
        }
    }
}

// Minutes are counted by rounding down, also below zero: 120 to 179 are minute 2, -1 and -60 are
// both minute -1, and -61 is minute -2. Division that cuts towards zero would put -1 in minute 0
// and -60 in minute -1, and the check at -60 would fail.
TEST(StatusBarStateTest, TheClockRefreshesOncePerMinute) {
    StatusBarState state;
    EXPECT_TRUE(state.takeMinute(120)) << "the first check always refreshes";
    EXPECT_FALSE(state.takeMinute(150));
    EXPECT_FALSE(state.takeMinute(179));
    EXPECT_TRUE(state.takeMinute(180));
    EXPECT_TRUE(state.takeMinute(-1)) << "the minute before the epoch is another minute";
    EXPECT_FALSE(state.takeMinute(-60));
    EXPECT_TRUE(state.takeMinute(-61));
}

// Shows a real status bar over a catalogue of four indices, with time moved by hand. Tests read
// the bar's state and its drawn pixels side by side, so a state change that never reaches the
// screen is caught as well.
class StatusBarTest : public testing::ControlsTest {
  protected:
    void SetUp() override {
        ControlsTest::SetUp();
        // The tests compare the clock with Chinese texts, which this locale supplies.
        S::load(intl::supportedLocales()[1]);
        // The manual clock goes in before the bar is built, so that the timers the bar starts are
        // the ones advance() drives.
        clock_.install();
        StockData::GetInstance().setLoaded(true);
        // Each code is split at its dot: "000001.SH" becomes code "000001" and market "SH", with
        // the name "指数000001".
        for (const char* code : {"HSI.INDEX", "000001.SH", "DJI.INDEX", "SPX.INDEX"}) {
            const std::string key = code;
            const auto dot = key.find('.');
            StockData::GetInstance().addStock(std::make_unique<StockInfo>(
                key.substr(0, dot), key.substr(dot + 1), "指数" + key.substr(0, dot)));
        }
        bar_ = new StatusBar(host_);
        bar_->setGeometry(0, 0, 800, bar_->height());
        bar_->show();
    }
    void TearDown() override {
        // The bar goes first, while the timer factory and the base fixture it was built under are
        // still in place. A test that has deleted the bar itself must leave bar_ null, or this
        // would delete it twice.
        delete bar_;
        UiTimers::setFactory(nullptr);
        ControlsTest::TearDown();
    }
    // Pixels of the indicator's box drawn in a colour (give or take the edges' blending).
    int indicatorPixels(QRgb colour) {
        const QImage picture = bar_->grab().toImage();
        // The box can have fractional edges, so it is widened to whole pixels and then clipped to
        // the picture, which keeps pixelColor() within range.
        const QRect box = bar_->indicatorRect().toAlignedRect() & picture.rect();
        const QColor want = QColor::fromRgba(colour);
        int n = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) {
                const QColor got = picture.pixelColor(x, y);
                if (std::abs(got.red() - want.red()) < 8 &&
                    std::abs(got.green() - want.green()) < 8 &&
                    std::abs(got.blue() - want.blue()) < 8)
                    ++n;
            }
        return n;
    }
    // True when the indicator is drawn in `colour` and not in the other one.
    bool indicatorIs(QRgb colour) {
        const QRgb other = colour == StatusBar::kNormal ? StatusBar::kBroken : StatusBar::kNormal;
        // The minimum of 20 pixels asks for a drawn shape rather than a few blended edge pixels
        // that happen to match. The other colour must be absent altogether.
        return indicatorPixels(colour) > 20 && indicatorPixels(other) == 0;
    }
    // Keeps a picture in the temporary directory to look at; nothing is compared with it. A failed
    // save fails the test but does not stop it, since the ASSERT leaves this helper only.
    void save(const QString& name) {
        const QString dir = QDir::temp().filePath("quillon-status-bar");
        QDir().mkpath(dir);
        ASSERT_TRUE(bar_->grab().save(dir + "/" + name + ".png"));
    }

    testing::ManualClock clock_;
    StatusBar* bar_ = nullptr;
};

TEST_F(StatusBarTest, TheIndicatorTurnsRedWhenTheQuoteGatewayClosesAndGreenAfterTheLogin) {
    EXPECT_TRUE(indicatorIs(StatusBar::kNormal));
    save("normal");
    // The payload tells the gateways apart: true is the trading one, false the quote one.
    post(topics::kNetDisconnect, true);
    EXPECT_TRUE(bar_->state().serverNormal()) << "a trading gateway does not feed the prices";
    EXPECT_TRUE(indicatorIs(StatusBar::kNormal));
    post(topics::kNetDisconnect, false);
    EXPECT_FALSE(bar_->state().serverNormal());
    EXPECT_TRUE(indicatorIs(StatusBar::kBroken));
    save("broken");
    post(topics::kNetConnectSuccess);
    EXPECT_TRUE(bar_->state().serverNormal());
    EXPECT_TRUE(indicatorIs(StatusBar::kNormal));
}

// The quote socket's own statuses, as the library delivers them: a gateway that cannot be
// reached (time-out) looks as broken as one that closed, until the next gateway login.
TEST_F(StatusBarTest, TheIndicatorTurnsRedWhenTheQuoteGatewayCannotBeReached) {
    // Sends a status record through HandleMsg instead of posting the topic, so the step from
    // socket status to notification is covered too. Only the third byte varies.
    const auto status = [](std::uint8_t code) {
        MsgPacket packet(net_test::nativeRecord({0x62, 0xEA, code, 0x00}));
        HandleMsg::GetInstance().route(packet);
    };
    // As the gateway connect leaves it.
    SocketHelper::m_eQuoteSocketState() = SocketState::eSocketState_connecting;
    // The first round starts from the connecting state set above, the second from the connected
    // state set at the end of the loop, so a loss is tried both before and after a connection.
    for (const std::uint8_t lost : {5, 4}) {
        SCOPED_TRACE(int(lost));
        status(lost);
        EXPECT_FALSE(bar_->state().serverNormal());
        EXPECT_TRUE(indicatorIs(StatusBar::kBroken));
        // The time-outs that follow while the library retries keep it red.
        status(5);
        EXPECT_TRUE(indicatorIs(StatusBar::kBroken));
        post(topics::kNetConnectSuccess);
        EXPECT_TRUE(indicatorIs(StatusBar::kNormal));
        // The login posted above only notifies; the socket state is set by hand to match it before
        // the next status arrives.
        SocketHelper::m_eQuoteSocketState() = SocketState::eSocketState_connected;
    }
}

// With four codes, page 0 holds three, page 1 only SPX.INDEX and page 2 none; the turn after that
// is back at group 0. The 2999 ms and 1 ms steps pin the interval to exactly three seconds.
TEST_F(StatusBarTest, TheTickerTurnsEveryThreeSecondsThroughTheInstrumentsFound) {
    EXPECT_EQ(bar_->state().tickerCodes(),
              (std::vector<std::string>{"HSI.INDEX", "000001.SH", "DJI.INDEX", "SPX.INDEX"}))
        << "codes the catalogue lacks are left out, the order kept";
    EXPECT_EQ(bar_->state().page(), 0);
    clock_.advance(std::chrono::milliseconds(2999));
    EXPECT_EQ(bar_->state().page(), 0);
    clock_.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(bar_->state().page(), 1);
    EXPECT_EQ(bar_->state().pageCodes().size(), 1u);
    // Page 2 addresses positions 6 to 8 of a list of four: an empty group, no fault.
    clock_.advance(std::chrono::seconds(3));
    EXPECT_TRUE(bar_->state().pageCodes().empty());
    // Forces a paint while the group is empty, so the drawing code meets that case and not only
    // the state.
    bar_->grab();
    clock_.advance(std::chrono::seconds(3));
    EXPECT_EQ(bar_->state().group(), 0);
}

TEST_F(StatusBarTest, TheTickerAsksForTheIndexCodesOfTheCatalogueOnlyWhileItIsShown) {
    EXPECT_EQ(QuoteSubscribeRegistry::GetInstance().joinShort().items(),
              (std::vector<std::string>{"HSI.INDEX", "000001.SH", "DJI.INDEX", "SPX.INDEX"}))
        << "codes the catalogue lacks are not asked for";
    // The next join already reflects the setting, without a tick of the clock in between.
    SettingData::GetInstance().showBottomQuote = false;
    EXPECT_TRUE(QuoteSubscribeRegistry::GetInstance().joinShort().empty());
    // Switched on again before the bar is deleted; otherwise the empty set below could come from
    // the setting and would not show that the bar had left.
    SettingData::GetInstance().showBottomQuote = true;
    delete bar_;
    bar_ = nullptr;
    EXPECT_TRUE(QuoteSubscribeRegistry::GetInstance().joinShort().empty())
        << "it leaves at its end";
}

TEST_F(StatusBarTest, TheClockShowsTheZoneAndTheServerMinute) {
    UserData& user = UserData::GetInstance();
    // This time falls 20 seconds into a minute, so sixty further seconds are sure to end in
    // another one.
    user.setServerTime(1'700'000'000);
    clock_.advance(std::chrono::seconds(1));
    const QString first = bar_->clockText();
    EXPECT_TRUE(first.startsWith(QStringLiteral("北京时间 "))) << first.toStdString();
    // Only the length is compared, so the date and time in the sample need not be those of the
    // zone shown. It checks that date, hour and minute are there and that no seconds follow.
    EXPECT_EQ(first.size(), QStringLiteral("北京时间 2023-11-14 22:13").size());
    for (int k = 0; k < 60; ++k)
        user.updateServerTime();
    // Changing the server time is one half; moving the manual clock lets the bar's timers run and
    // pick it up.
    clock_.advance(std::chrono::seconds(1));
    EXPECT_NE(bar_->clockText(), first) << "a new minute of the server clock";
}

TEST_F(StatusBarTest, TheClockOpensTheZonePickerWhoseRowSetsTheDisplayZone) {
    UserData::GetInstance().setServerTime(1'700'000'000);
    QTest::mouseClick(bar_, Qt::LeftButton, {}, bar_->clockRect().center().toPoint());
    // The picker is looked up from the engine's window, not from the bar, which is far too low to
    // hold it.
    QWidget* picker = engine_->window().findChild<QWidget*>("timeSelectPanel");
    ASSERT_NE(picker, nullptr);
    // Seven rows of 36 pixels and a one-pixel border above and below: 254. The click further down
    // uses the same measures: 1 + 36 + 18 = 55 is the middle of the second row.
    EXPECT_EQ(picker->height(), 36 * 7 + 2);
    save("picker");
    // The New York row, the second.
    QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(40, 1 + 36 + 18));
    wait(100);
    EXPECT_EQ(SettingData::GetInstance().tZone.get(), 1);
    EXPECT_TRUE(bar_->clockText().startsWith(QStringLiteral("纽约时间 ")))
        << bar_->clockText().toStdString();
    // SettingData is shared by the whole process, so the zone goes back to the first row's index
    // and New York does not carry over into other tests.
    SettingData::GetInstance().tZone.setValue(std::int64_t{0});
    wait(100);
}

// At each window width, language, scale and skin the bar's parts stand side by side inside it,
// and a ticker cell that has no room is left out whole rather than cut at the ticker's edge.
TEST_F(StatusBarTest, EveryPartStandsWholeOrIsLeftOutWhole) {
    // Nine indices with names and values as long as the gateway's English ones run.
    const std::vector<std::pair<std::string, std::string>> indices = {
        {"FTSE.INDEX", "FTSE 100 Index"},
        {"N225.INDEX", "Nikkei 225 Index"},
        {"HSI.INDEX", "Hang Seng Index"},
        {"000001.SH", "SSE Composite Index"},
        {"399001.SZ", "SZSE Component Index"},
        {"000300.SH", "CSI 300 Index"},
        {"DJI.INDEX", "Dow Jones Industrial Avg"},
        {"DXY.NYF", "US Dollar Index"},
        {"SPX.INDEX", "S&P 500 Index"}};
    StockData& stocks = StockData::GetInstance();
    for (const auto& [code, name] : indices) {
        const auto dot = code.find('.');
        // Four of the nine are in the catalogue from SetUp and are kept; the other five are added.
        // The texts below are then set on all nine, so the four lose their short Chinese names.
        if (!stocks.getStock(code))
            stocks.addStock(
                std::make_unique<StockInfo>(code.substr(0, dot), code.substr(dot + 1), name));
        StockInfo* stock = stocks.getStock(code);
        ASSERT_NE(stock, nullptr) << code;
        stock->strName = name;
        stock->strPrice = "38,654.4200";
        stock->strRiseFall = "+0.0000";
        stock->strPercent = "+0.00%";
    }
    struct Case {
        int language;
        double scale;
        int skin;
        int window;
    };
    std::vector<Case> cases;
    // Width 1920 is tried only at scale 1.5, which leaves two widths at scale 1.0 and three at
    // 1.5: five pairs, times three languages and two skins, 30 cases.
    for (const int language : {0, 1, 2})
        for (const double scale : {1.0, 1.5})
            for (const int skin : {0, 1})
                for (const int window : {1280, 1600, 1920})
                    if (window != 1920 || scale == 1.5)
                        cases.push_back({language, scale, skin, window});
    int leftOut = 0;
    int shownWhole = 0;
    for (const Case& c : cases) {
        const testing::ScreenLook look{c.skin, c.language, c.scale};
        testing::ScreenLookScope inForce(look, 0, 1);
        SCOPED_TRACE(::testing::Message() << "language " << c.language << ", window " << c.window);
        // A new bar for each look, built once that look is in force, so no size measured under the
        // previous one survives and the ticker starts at page 0 again.
        delete bar_;
        bar_ = new StatusBar(host_);
        // The bar spans the window right of the left toolbar and its gap.
        const int width = c.window - UiScale::px(56) - 2;
        // At scale 1.0 a 1280 window leaves 1280 - 56 - 2 = 1222 pixels. The host is resized as
        // well, so it does not clip the bar.
        host_->resize(width, bar_->height());
        bar_->setGeometry(0, 0, width, bar_->height());
        bar_->show();
        for (int page = 0; page < 3; ++page) {
            SCOPED_TRACE(::testing::Message() << "page " << page);
            const QRectF ticker = bar_->tickerRect();
            const std::vector<QRectF> cells = bar_->tickerCells();
            // Nine indices fill all three pages, so the cells shown and those left out must add up
            // to three on each page.
            EXPECT_EQ(cells.size() + static_cast<std::size_t>(bar_->tickerLeftOut()), 3u);
            leftOut += bar_->tickerLeftOut();
            if (bar_->tickerLeftOut() == 0) ++shownWhole;
            for (const QRectF& cell : cells) {
                EXPECT_GE(cell.left(), ticker.left());
                EXPECT_LE(cell.right(), ticker.right()) << "a cell cut at the ticker's edge";
            }
            // Nothing is drawn right of the last whole cell.
            const QImage picture = bar_->grab().toImage();
            // The background is read from the picture itself, in the top row at mid-width, so the
            // check works under either skin. It relies on that pixel being bare and on the ground
            // being one even colour.
            const QColor ground = picture.pixelColor(picture.width() / 2, 0);
            int ink = 0;
            // Without a cell the whole ticker has to be blank. Otherwise the scan skips the
            // blended edge: a cell ending at 300.4 is checked from column 302 on.
            const double lastRight = cells.empty() ? ticker.left() : cells.back().right();
            for (int x = static_cast<int>(std::ceil(lastRight)) + 1;
                 x < static_cast<int>(ticker.right()); ++x)
                for (int y = 0; y < picture.height(); ++y)
                    if (picture.pixelColor(x, y) != ground) ++ink;
            EXPECT_EQ(ink, 0) << "pixels drawn past the last whole cell";
            // Left to right, each part after the one before, all inside the bar.
            std::vector<std::pair<const char*, QRectF>> parts = {
                {"ticker", ticker},
                {"phone link", bar_->phoneLinkRect()},
                {"indicator", bar_->indicatorRect()},
                {"clock", bar_->clockRect()},
                {"links", bar_->linksRect()}};
            // An empty tools area takes no part in the order; its rectangle could otherwise break
            // the left-to-right check between its neighbours.
            if (!bar_->toolsRect().isEmpty()) parts.emplace_back("tools", bar_->toolsRect());
            parts.emplace_back("settings", bar_->settingsRect());
            EXPECT_GE(parts.front().second.left(), 0);
            for (std::size_t k = 1; k < parts.size(); ++k)
                EXPECT_LE(parts[k - 1].second.right(), parts[k].second.left())
                    << parts[k - 1].first << " runs into " << parts[k].first;
            EXPECT_LE(parts.back().second.right(), width);
            if (c.language == 0 && c.scale == 1.5 && c.window == 1280 && page == 0)
                save(QString("whole_en_150_skin%1").arg(c.skin));
            // The first step turns the page and the second adds time after the turn without
            // reaching the next one: turns come at 3.0 and 6.0 seconds, while the pages are
            // examined at 0, 3.6 and 7.2.
            clock_.advance(std::chrono::milliseconds(3000));
            clock_.advance(std::chrono::milliseconds(600));
        }
    }
    // The checks above would also pass if every cell always fitted, or if none ever did. These two
    // totals make sure that both outcomes occurred.
    EXPECT_GT(leftOut, 0) << "some case leaves a cell out, so the rule is tried";
    EXPECT_GT(shownWhole, 0) << "and some case shows a whole page";
}

// The links' addresses come from the configuration, which the server's file can change.
TEST_F(StatusBarTest, TheRelatedLinksButtonOpensSevenLinksAtTheConfiguredAddresses) {
    std::vector<std::string> launched;
    // Records the address instead of opening a browser, and returns true as a successful launch
    // would.
    GlobalProcesses::setUrlLauncher([&](const std::string& url) {
        launched.push_back(url);
        return true;
    });
    // Set after the bar was built, so an address the bar had copied at construction would fail the
    // test.
    Config::GetInstance().set("linkNewsUrl", "https://news.configured.test/");
    QTest::mouseClick(bar_, Qt::LeftButton, {}, bar_->linksRect().center().toPoint());
    QWidget* links = engine_->window().findChild<QWidget*>("linkPanel");
    ASSERT_NE(links, nullptr);
    EXPECT_EQ(links->size(), QSize(144, 32 * 7 + 2));
    // The third row, 资讯.
    const QPoint row(72, 1 + 32 * 2 + 16);
    // A mouse event sent by QTest goes straight to the widget it is given, so the child under the
    // point has to be found first and the point mapped into its coordinates. Without a child
    // there, the panel itself takes the click.
    QWidget* target = links->childAt(row) ? links->childAt(row) : links;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(links, row));
    engine::testing::drainEvents();
    // The launcher refers to the local vector, so it must be removed before the test returns.
    GlobalProcesses::setUrlLauncher({});
    // Comparing the whole list also shows that one click launches one address, not several.
    EXPECT_EQ(launched, std::vector<std::string>{"https://news.configured.test/"});
}

}  // namespace
}  // namespace quillon
