#pragma once

#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/kline/chart_manager.h"
#include "app/DataBase/kline/kline_network.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/UI/ChartWindow/chart_canvases.h"
#include "app/UI/DrawTool/draw_tool_manager.h"
#include "app/UI/Indicator/kline_indicator_chart.h"
#include "app/UI/common/tests/controls/controls_fixture.h"
#include "app/generated/l10n/language_switch.h"
#include "engine/core/ports.h"

namespace quillon::testing {

// History requests that go nowhere: the charts load nothing, the host's behaviour is the test.
class NoHistory final : public KLineNetwork {
  public:
    bool requestFindHistoryFile(int, const std::string&, int, std::int64_t, int) override {
        ++requests;
        return true;
    }
    void getHistoryFile(const std::string&, DownloadDone done) override { done(std::nullopt); }
    int requests = 0;
};

// A window whose nine charts have their managers and canvases and whose catalogue is loaded.
class ChartHostTest : public ControlsTest {
  protected:
    void SetUp() override {
        ControlsTest::SetUp();
        // Simplified Chinese, as a window that has read its language setting.
        intl::applyLanguage(1);
        engine::PortRegistry::current().install<KLineNetwork>(network_);
        for (KLineParse* chart : ChartManager::GetInstance().charts()) {
            installIndicatorManager(*chart);
            installDrawToolManager(*chart);
            ChartCanvases::GetInstance().install(*chart);
        }
        StockData::GetInstance().setLoaded(true);
    }
    static StockInfo* addStock(const std::string& codeMarket, const std::string& name = {}) {
        const auto dot = codeMarket.rfind('.');
        return &StockData::GetInstance().addStock(
            std::make_unique<StockInfo>(codeMarket.substr(0, dot), codeMarket.substr(dot + 1),
                                        name.empty() ? codeMarket : name));
    }
    std::shared_ptr<NoHistory> network_ = std::make_shared<NoHistory>();
};

}  // namespace quillon::testing
