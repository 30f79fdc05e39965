// A cell chart against the sandbox: history from the history store over HTTP, first and
// real-time bars from the quote gateway through the real socket library, and a dropped
// connection that comes back.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/kline/chart_manager.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/DataBase/tests/kline/sandbox_chart_fixture.h"
#include "app/NetModule/handle_msg.h"
#include "app/PCData/NetModule/socket_helper.h"
#include "engine/tests/engine_test_util.h"

namespace quillon::kline_test {
namespace {

using engine::testing::pumpUntil;
constexpr int kMinute = 1;

class KLineEndToEnd : public SandboxCharts {
  protected:
    void SetUp() override {
        SandboxCharts::SetUp();
        if (HasFatalFailure()) return;
        scope_.emplace(*engine_);
        connect();
    }
    void TearDown() override {
        scope_.reset();
        SandboxCharts::TearDown();
    }
    void connect() {
        const int before = logins();
        HandleMsg::GetInstance().connectGateway();
        ASSERT_TRUE(pumpUntil([&] { return logins() > before; }));
        ASSERT_EQ(SocketHelper::m_eQuoteSocketState(), SocketState::eSocketState_connected);
    }
    KLineParse& chart() { return *ChartManager::GetInstance().chartAt(0); }
    bool loaded() {
        return pumpUntil([&] { return chart().bLoadFinish && chart().bFirstKLine; },
                         std::chrono::seconds(15));
    }
    // The sandbox's finished bars, oldest first, as its history store holds them.
    std::vector<sandbox::SimBar> closedBars() const {
        const auto files = market_->historyFiles(kCode, kMinute);
        std::vector<sandbox::SimBar> bars;
        if (!files) return bars;
        auto names = files->listed(sandbox::kLatestHistory, -1, files->fileCount());
        std::reverse(names.begin(), names.end());
        for (const std::string& listed : names) {
            const auto file = files->file(listed.substr(0, listed.find('.')));
            if (file) bars.insert(bars.end(), file->begin(), file->end());
        }
        return bars;
    }
    // Steps the market, then waits until the chart shows the bar that opened after the newest
    // finished one; the finished one's last state came in the push before.
    void stepAndFollow(int steps) {
        for (int i = 0; i < steps; ++i)
            market_->step();
        const std::int64_t next = closedBars().back().time + 60;
        ASSERT_TRUE(pumpUntil([&] {
            const auto& bars = chart().vtKLineNode;
            return bars.size() >= 2 && bars.back().iTime == next;
        }));
    }
    // Every bar of the chart but the current one is the sandbox's finished bar of that time,
    // none twice and none missing from the chart's first on.
    void expectTheSandboxsBars() {
        const std::vector<sandbox::SimBar> expected = closedBars();
        const auto& bars = chart().vtKLineNode;
        ASSERT_GE(bars.size(), 2u);
        const auto first = std::find_if(expected.begin(), expected.end(), [&](const auto& b) {
            return b.time == bars.front().iTime;
        });
        ASSERT_NE(first, expected.end());
        ASSERT_EQ(static_cast<std::size_t>(expected.end() - first), bars.size() - 1);
        for (std::size_t i = 0; i + 1 < bars.size(); ++i) {
            const sandbox::SimBar& want = *(first + static_cast<std::ptrdiff_t>(i));
            SCOPED_TRACE(i);
            EXPECT_EQ(bars[i].iTime, want.time);
            EXPECT_EQ(bars[i].iIndex, static_cast<int>(i));
            EXPECT_DOUBLE_EQ(bars[i].fOpen, static_cast<double>(want.open) / 1e6);
            EXPECT_DOUBLE_EQ(bars[i].fHight, static_cast<double>(want.high) / 1e6);
            EXPECT_DOUBLE_EQ(bars[i].fLow, static_cast<double>(want.low) / 1e6);
            EXPECT_DOUBLE_EQ(bars[i].fClose, static_cast<double>(want.close) / 1e6);
            EXPECT_EQ(bars[i].iVolume, want.volume);
        }
        EXPECT_EQ(bars.back().iTime, expected.back().time + 60);
    }

    std::optional<engine::Engine::Scope> scope_;
};

TEST_F(KLineEndToEnd, AChartKeepsTheSandboxsBarsAcrossADroppedConnection) {
    KLineParse& k = chart();
    k.eQuoteType = QuoteType::QuoteType_MINUTE;
    ChartManager::GetInstance().setStockInfo(&k, StockData::GetInstance().getStock(kCode));
    subscribe();
    ASSERT_TRUE(loaded());
    // The two newest files and the first bars, which overlap them.
    EXPECT_GT(k.vtKLineNode.size(), 300u);
    expectTheSandboxsBars();
    stepAndFollow(7);
    expectTheSandboxsBars();

    // The connection drops and the library opens it again by itself; the market moves on
    // meanwhile and until the charts subscribe again, its bars reach nobody.
    net_test::Posts posts({topics::kNetDisconnect});
    const int before = logins();
    gateway_->closeAll();
    for (int i = 0; i < 4; ++i)
        market_->step();
    ASSERT_TRUE(pumpUntil(
        [&] {
            return posts.count(topics::kNetDisconnect) >= 1 && logins() > before &&
                   SocketHelper::m_eQuoteSocketState() == SocketState::eSocketState_connected;
        },
        std::chrono::seconds(45)))  // the library waits before it dials again; slow under load
        << "disconnects " << posts.count(topics::kNetDisconnect) << ", logins " << logins() - before
        << ", socket state " << static_cast<int>(SocketHelper::m_eQuoteSocketState());
    for (int i = 0; i < 4; ++i)
        market_->step();

    // The home page reloads the charts and subscribes again.
    ChartManager::GetInstance().onReconnect();
    subscribe();
    ASSERT_TRUE(loaded());
    expectTheSandboxsBars();
    stepAndFollow(5);
    expectTheSandboxsBars();
}

}  // namespace
}  // namespace quillon::kline_test
