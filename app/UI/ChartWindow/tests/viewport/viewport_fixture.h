#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/DataBase/kline/kline.h"
#include "app/DataBase/kline/kline_network.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/DataBase/settings/chart_style_data.h"
#include "app/UI/ChartWindow/chart_viewport.h"
#include "app/UI/ChartWindow/tests/gesture/fake_gesture_clock.h"
#include "app/UI/common/tests/controls/controls_fixture.h"
#include "engine/core/ports.h"

namespace quillon::viewport_test {

// History queries recorded instead of sent; no file is ever downloaded: a download is
// recorded and left unanswered, or fails in transport when `failDownloads` is set.
class RecordingKLineNetwork final : public KLineNetwork {
  public:
    struct Request {
        int chartIndex;
        std::string code;
        std::int64_t time;
        int direction;
    };
    bool requestFindHistoryFile(int chartIndex, const std::string& code, int /*quoteType*/,
                                std::int64_t time, int direction) override {
        requests.push_back({chartIndex, code, time, direction});
        return true;
    }
    void getHistoryFile(const std::string& url, DownloadDone done) override {
        downloads.push_back(url);
        if (failDownloads) done(std::nullopt);
    }

    std::vector<Request> requests;
    std::vector<std::string> downloads;
    bool failDownloads = false;
};

inline KLine bar(std::int64_t time, double open, double high, double low, double close) {
    KLine k;
    k.iTime = time;
    k.fOpen = open;
    k.fHight = high;
    k.fLow = low;
    k.fClose = close;
    k.volume = 1;
    return k;
}

// `count` bars a period apart from `start`, each one higher than the last.
inline std::vector<KLine> risingBars(int count, std::int64_t start = 1'700'000'000,
                                     std::int64_t step = 60, double from = 100) {
    std::vector<KLine> bars;
    for (int i = 0; i < count; ++i) {
        const double p = from + i;
        bars.push_back(bar(start + i * step, p, p + 2, p - 2, p + 1));
    }
    return bars;
}

// One chart of the main window with its viewport on a clock the test moves.
class ViewportTest : public testing::ControlsTest {
  protected:
    void SetUp() override {
        ControlsTest::SetUp();
        network_ = std::make_shared<RecordingKLineNetwork>();
        engine::PortRegistry::current().install<KLineNetwork>(network_);
    }
    void TearDown() override {
        view_.reset();
        chart_.reset();
        ControlsTest::TearDown();
    }

    ChartViewport& makeChart(QuoteType type = QuoteType::QuoteType_MINUTE,
                             KLineViewType kind = KLineViewType::horizonal, double width = 500,
                             double height = 400) {
        view_.reset();
        chart_ = std::make_unique<KLineParse>(type, kind, 0);
        chart_->eKLineType = KLineType::candle;
        chart_->iTimeValue = quoteTypeMinutes(type);
        view_ = std::make_unique<ChartViewport>(*chart_, clock_);
        view_->setChartSize(width, height);
        return *view_;
    }
    // Bars as one history batch; the first load counts as finished.
    void load(const std::vector<KLine>& bars) {
        chart_->insertHistoryKLine(bars, 0);
        chart_->bLoadFinish = true;
    }
    KLineParse& chart() { return *chart_; }
    ChartViewport& view() { return *view_; }
    std::vector<std::size_t> shown() const { return chart_->vtDrawNode; }

    quillon::testing::FakeGestureClock clock_;
    std::shared_ptr<RecordingKLineNetwork> network_;
    std::unique_ptr<KLineParse> chart_;
    std::unique_ptr<ChartViewport> view_;
};

}  // namespace quillon::viewport_test
