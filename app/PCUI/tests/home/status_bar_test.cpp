// The status bar: its server indicator follows the quote gateway, its ticker turns through the
// index instruments the catalogue has, and its clock changes with the minute.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTest>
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
#include "app/UI/common/tests/controls/controls_fixture.h"
#include "app/UI/common/tests/dialogs/manual_clock.h"
#include "app/generated/l10n.h"

namespace quillon {
namespace {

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
        if (event == "login")
            state.onNetConnectSuccess();
        else
            state.onNetDisconnect(event == "trade");
        EXPECT_EQ(state.serverNormal(), step.normalAfter) << "after " << event;
    }
}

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

class StatusBarTest : public testing::ControlsTest {
  protected:
    void SetUp() override {
        ControlsTest::SetUp();
        S::load(intl::supportedLocales()[1]);
        clock_.install();
        StockData::GetInstance().setLoaded(true);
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
        delete bar_;
        UiTimers::setFactory(nullptr);
        ControlsTest::TearDown();
    }
    // Pixels of the indicator's box drawn in a colour (give or take the edges' blending).
    int indicatorPixels(QRgb colour) {
        const QImage picture = bar_->grab().toImage();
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
        return indicatorPixels(colour) > 20 && indicatorPixels(other) == 0;
    }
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
    const auto status = [](std::uint8_t code) {
        MsgPacket packet(net_test::nativeRecord({0x62, 0xEA, code, 0x00}));
        HandleMsg::GetInstance().route(packet);
    };
    // As the gateway connect leaves it.
    SocketHelper::m_eQuoteSocketState() = SocketState::eSocketState_connecting;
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
        SocketHelper::m_eQuoteSocketState() = SocketState::eSocketState_connected;
    }
}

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
    bar_->grab();
    clock_.advance(std::chrono::seconds(3));
    EXPECT_EQ(bar_->state().group(), 0);
}

TEST_F(StatusBarTest, TheTickerAsksForTheIndexCodesOfTheCatalogueOnlyWhileItIsShown) {
    EXPECT_EQ(QuoteSubscribeRegistry::GetInstance().joinShort().items(),
              (std::vector<std::string>{"HSI.INDEX", "000001.SH", "DJI.INDEX", "SPX.INDEX"}))
        << "codes the catalogue lacks are not asked for";
    SettingData::GetInstance().showBottomQuote = false;
    EXPECT_TRUE(QuoteSubscribeRegistry::GetInstance().joinShort().empty());
    SettingData::GetInstance().showBottomQuote = true;
    delete bar_;
    bar_ = nullptr;
    EXPECT_TRUE(QuoteSubscribeRegistry::GetInstance().joinShort().empty())
        << "it leaves at its end";
}

TEST_F(StatusBarTest, TheClockShowsTheZoneAndTheServerMinute) {
    UserData& user = UserData::GetInstance();
    user.setServerTime(1'700'000'000);
    clock_.advance(std::chrono::seconds(1));
    const QString first = bar_->clockText();
    EXPECT_TRUE(first.startsWith(QStringLiteral("北京时间 "))) << first.toStdString();
    EXPECT_EQ(first.size(), QStringLiteral("北京时间 2023-11-14 22:13").size());
    for (int k = 0; k < 60; ++k)
        user.updateServerTime();
    clock_.advance(std::chrono::seconds(1));
    EXPECT_NE(bar_->clockText(), first) << "a new minute of the server clock";
}

TEST_F(StatusBarTest, TheClockOpensTheZonePickerWhoseRowSetsTheDisplayZone) {
    UserData::GetInstance().setServerTime(1'700'000'000);
    QTest::mouseClick(bar_, Qt::LeftButton, {}, bar_->clockRect().center().toPoint());
    QWidget* picker = engine_->window().findChild<QWidget*>("timeSelectPanel");
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->height(), 36 * 7 + 2);
    save("picker");
    // The New York row, the second.
    QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(40, 1 + 36 + 18));
    wait(100);
    EXPECT_EQ(SettingData::GetInstance().tZone.get(), 1);
    EXPECT_TRUE(bar_->clockText().startsWith(QStringLiteral("纽约时间 ")))
        << bar_->clockText().toStdString();
    SettingData::GetInstance().tZone.setValue(std::int64_t{0});
    wait(100);
}

// The links' addresses come from the configuration, which the server's file can change.
TEST_F(StatusBarTest, TheRelatedLinksButtonOpensSevenLinksAtTheConfiguredAddresses) {
    std::vector<std::string> launched;
    GlobalProcesses::setUrlLauncher([&](const std::string& url) {
        launched.push_back(url);
        return true;
    });
    Config::GetInstance().set("linkNewsUrl", "https://news.configured.test/");
    QTest::mouseClick(bar_, Qt::LeftButton, {}, bar_->linksRect().center().toPoint());
    QWidget* links = engine_->window().findChild<QWidget*>("linkPanel");
    ASSERT_NE(links, nullptr);
    EXPECT_EQ(links->size(), QSize(144, 32 * 7 + 2));
    // The third row, 资讯.
    const QPoint row(72, 1 + 32 * 2 + 16);
    QWidget* target = links->childAt(row) ? links->childAt(row) : links;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(links, row));
    engine::testing::drainEvents();
    GlobalProcesses::setUrlLauncher({});
    EXPECT_EQ(launched, std::vector<std::string>{"https://news.configured.test/"});
}

}  // namespace
}  // namespace quillon
