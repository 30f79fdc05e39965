#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/kline/chart_model_managers.h"
#include "app/DataBase/kline/kline.h"
#include "app/DataBase/kline/kline_network.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/NetModule/client_http_transport.h"
#include "app/NetModule/kline_network_client.h"
#include "app/NetModule/tests/net_test_support.h"
#include "app/PCData/config.h"
#include "app/PCData/http_transport.h"
#include "app/generated/l10n/language_switch.h"
#include "engine/core/ports.h"
#include "sandbox/services/catalogue/catalogue_generator.h"

namespace quillon::kline_test {

using Bytes = std::vector<std::uint8_t>;
// Factor from a plain price to the wire's millionths: 100 * M is a price of 100.
constexpr std::int64_t M = 1'000'000;

// A bar on the wire: prices in millionths.
inline S_KLine wireBar(std::int64_t time, std::int64_t open, std::int64_t high, std::int64_t low,
                       std::int64_t close, std::int64_t volume) {
    // The fields are set by name because the wire holds high before open, unlike the order of the
    // arguments.
    S_KLine bar;
    bar.time = time;
    bar.open = open;
    bar.high = high;
    bar.low = low;
    bar.close = close;
    bar.volume = volume;
    return bar;
}

// Takes plain prices, not millionths. The volume is stored as given, without the cut to 0 that a
// bar made from a wire record goes through.
inline KLine bar(std::int64_t time, double open, double high, double low, double close,
                 std::int64_t volume) {
    KLine k;
    k.iTime = time;
    k.fOpen = open;
    k.fHight = high;
    k.fLow = low;
    k.fClose = close;
    k.volume = volume;
    return k;
}

// Packs the records back to back with no header or separator, so the length is always a multiple
// of kWireBytes. An empty list gives an empty buffer.
inline Bytes records(const std::vector<S_KLine>& bars) {
    Bytes out(bars.size() * S_KLine::kWireBytes);
    for (std::size_t i = 0; i < bars.size(); ++i)
        bars[i].toBytes(std::span<std::uint8_t, S_KLine::kWireBytes>(
            out.data() + i * S_KLine::kWireBytes, S_KLine::kWireBytes));
    return out;
}

inline Bytes gzip(const Bytes& body) {
    return sandbox::gzipBytes(std::string(body.begin(), body.end()));
}

// A history file of 1-minute bars from `from`, `count` of them, prices rising by 0.01.
inline Bytes historyFile(std::int64_t from, int count) {
    std::vector<S_KLine> bars;
    for (int i = 0; i < count; ++i) {
        // Bar 3, for example, starts at from + 180 and opens at 100.03, with high 100.08, low
        // 99.98, close 100.04 and volume 13. Each close equals the next open, and each bar differs
        // from the others, so a lost or doubled one shows.
        const std::int64_t p = 100 * M + i * 10'000;
        bars.push_back(wireBar(from + i * 60, p, p + 50'000, p - 50'000, p + 10'000, 10 + i));
    }
    return gzip(records(bars));
}

// The charts' network as the window has it, with the history queries recorded instead of
// sent: the gateway's side of them is the sandbox's.
class RecordingNetwork final : public KLineNetwork {
  public:
    struct Request {
        int chartIndex;
        std::string code;
        int quoteType;
        std::int64_t time;
        int direction;
    };

    // Returns true as if the query had gone out, but no answer follows; a test that needs one has
    // to deliver it itself.
    bool requestFindHistoryFile(int chartIndex, const std::string& code, int quoteType,
                                std::int64_t time, int direction) override {
        requests.push_back({chartIndex, code, quoteType, time, direction});
        return true;
    }
    // The address is noted first, then the download really runs through the client and calls done.
    void getHistoryFile(const std::string& url, DownloadDone done) override {
        urls.push_back(url);
        client_->getHistoryFile(url, std::move(done));
    }

    std::vector<Request> requests;
    std::vector<std::string> urls;

  private:
    // Fetched while the recorder is being built, before KLineWindow installs the recorder as the
    // charts' network.
    std::shared_ptr<KLineNetwork> client_ = klineNetwork();
};

// What the managers and ports a chart talks to were asked, in order.
using CallLog = std::shared_ptr<std::vector<std::string>>;

// The destroy entry carries a prefix because the log is shared with other recorders.
class RecordingOrders final : public KLineOrderManagerBase {
  public:
    explicit RecordingOrders(CallLog log) : log_(std::move(log)) {}
    void initMarOrderInfo() override { log_->push_back("initMarOrderInfo"); }
    void destroy() override { log_->push_back("orders.destroy"); }

  private:
    CallLog log_;
};

// Overlays of a main chart, each a chart with the main chart as parent.
class RecordingOverlays final : public OverlayManagerBase {
  public:
    explicit RecordingOverlays(CallLog log) : log_(std::move(log)) {}
    // The overlay takes the main chart's period and view and has it as parent. Each chart has its
    // own allocation, so the returned reference survives further calls to add, but not removeAll.
    KLineParse& add(KLineParse& main, int chartIndex) {
        charts.push_back(
            std::make_unique<KLineParse>(main.eQuoteType, main.eViewType, chartIndex, &main));
        return *charts.back();
    }
    // Pointers in the order of adding, owned by this manager; they must not be kept across
    // removeAll.
    std::vector<KLineParse*> overlayCharts() const override {
        std::vector<KLineParse*> out;
        for (const auto& chart : charts)
            out.push_back(chart.get());
        return out;
    }
    void setKLineType(KLineType type) override {
        log_->push_back("overlay.setKLineType " + std::to_string(static_cast<int>(type)));
    }
    // Destroys the overlay charts, so references a test got from add are dangling afterwards.
    void removeAll() override {
        log_->push_back("overlay.removeAll");
        charts.clear();
    }

    std::vector<std::unique_ptr<KLineParse>> charts;

  private:
    CallLog log_;
};

// Lock data comes with the full key such as XAUUSD.GOODS, the other two calls log the code alone.
// The span is logged as plain numbers, which lets a test compare the whole call as one string.
class RecordingOrderPoints final : public KLineOrderPoints {
  public:
    explicit RecordingOrderPoints(CallLog log) : log_(std::move(log)) {}
    void addOrderPointMsg(const StockInfo& stock, std::int64_t begin, std::int64_t end) override {
        log_->push_back("addOrderPointMsg " + stock.strCode + " " + std::to_string(begin) + " " +
                        std::to_string(end));
    }
    void hideOrderPointMsgByCode(const std::string& code) override {
        log_->push_back("hideOrderPointMsgByCode " + code);
    }
    void loadLockDataByCode(const std::string& key) override {
        log_->push_back("loadLockDataByCode " + key);
    }

  private:
    CallLog log_;
};

// The main window with the charts' network installed and the history store at `oss`.
class KLineWindow : public net_test::Windows {
  protected:
    void SetUp() override {
        scope_.emplace(open("main"));
        // Simplified Chinese, as a window that has read its language setting.
        intl::applyLanguage(1);
        network_ = std::make_shared<RecordingNetwork>();
        engine::PortRegistry::current().install<KLineNetwork>(network_);
        engine::PortRegistry::current().install<HttpTransport>(makeClientHttpTransport());
    }
    void TearDown() override {
        // The scope refers to the window's engine, so it is left before the base class takes the
        // windows down.
        scope_.reset();
        Windows::TearDown();
    }
    // SetUp leaves the address unset; a test that downloads files calls this first.
    void setOss(const std::string& base) { Config::GetInstance().set("oss", base); }

    std::optional<engine::Engine::Scope> scope_;
    std::shared_ptr<RecordingNetwork> network_;
};

}  // namespace quillon::kline_test
