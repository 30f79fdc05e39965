/*
 * Lets a test paint one chart into an image in memory and read back what the layers drew. SetUp
 * puts an instrument in the catalogue and installs in-memory ports for alerts and condition
 * orders; tests fill their fields beforehand and read the recorded calls afterwards. A test calls
 * open(), then place(), then crossAt() if it needs a crosshair, and paint() last, since open()
 * builds the chart and painter and crossAt() works from the spacing and offset that place() sets.
 */
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <memory>
#include <vector>

#include "app/DataBase/alerts/st_warn.h"
#include "app/DataBase/alerts/warn_data.h"
#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/DataBase/trading/draw_condition_orders.h"
#include "app/UI/ChartWindow/Painter/candle_paint_layers.h"
#include "app/UI/ChartWindow/Painter/candle_painter.h"
#include "app/UI/ChartWindow/Painter/chart_canvas_ports.h"
#include "app/UI/ChartWindow/Painter/chart_paint_kit.h"
#include "app/UI/ChartWindow/Painter/cross_painter.h"
#include "app/UI/ChartWindow/Painter/layer_painters.h"
#include "app/UI/ChartWindow/tests/viewport/viewport_fixture.h"
#include "engine/core/ports.h"

namespace quillon::painter_test {

using viewport_test::bar;
using viewport_test::risingBars;

// The alert requests and screens the crosshair layer asks for, recorded.
class RecordingAlertActions final : public ChartAlertActions {
  public:
    void requestWarnOperate(const STWarn& warn) override { sent.push_back(warn); }
    void requestDeleteWarn(std::int64_t id) override { deleted.push_back(id); }
    void openWarnForm(std::int64_t id) override { opened.push_back(id); }
    bool SetVisitorLogin() override { return visitor; }

    std::vector<STWarn> sent;
    std::vector<std::int64_t> deleted;
    std::vector<std::int64_t> opened;
    bool visitor = false;
};

// Condition orders held in memory, the commands recorded.
class FakeConditionOrders final : public DrawConditionOrders {
  public:
    std::vector<FutuDrawConditionData> getDrawConditionShow(const std::string&) override {
        // Works on a copy, so isMove is derived afresh from the locked ids on each call and the
        // list a test filled stays as it was.
        auto out = orders;
        for (auto& order : out)
            order.isMove =
                std::find(locked.begin(), locked.end(), order.strOrderID) == locked.end();
        return out;
    }
    std::optional<FutuDrawConditionData> drawConditionData() const override { return pending; }
    bool tradesOn(const StockInfo& stock) const override {
        return std::find(traded.begin(), traded.end(), stock.strCodeMarket) != traded.end();
    }
    void sendConditionOrder(const StockInfo&, double price) override {
        sentPrices.push_back(price);
        // Sending uses up the pending order: drawConditionData() returns an empty optional from
        // then on, until a test sets a new one.
        pending.reset();
    }
    void saveLockDataByCode(const std::string&, const std::string& id, bool lock) override {
        // Erasing first keeps an id in the list at most once, however often it is locked;
        // unlocking is the erase alone, and does nothing for an id that was not locked.
        std::erase(locked, id);
        if (lock) locked.push_back(id);
    }
    void sendFutuCPOrderModify(const std::string& id, double price, double last) override {
        modified.push_back({id, price, last});
    }
    void sendFutuCPOrderCancel(const std::string& id) override { cancelled.push_back(id); }

    // The arguments of one sendFutuCPOrderModify() call, kept in call order.
    struct Modify {
        std::string id;
        double price;
        double last;
    };
    std::vector<FutuDrawConditionData> orders;
    std::optional<FutuDrawConditionData> pending;
    // Code keys of the contracts the account trades.
    std::vector<std::string> traded;
    std::vector<std::string> locked;
    std::vector<double> sentPrices;
    std::vector<Modify> modified;
    std::vector<std::string> cancelled;
};

inline FutuDrawConditionData conditionOrder(std::string id, double trigger) {
    FutuDrawConditionData order;
    order.strOrderID = std::move(id);
    // Both prices take the trigger, so a test that needs them to differ must change one
    // afterwards.
    order.conditionPrice = trigger;
    order.price = trigger;
    order.num = 2;
    return order;
}

// Bars that zig-zag around 100, with a clear top and bottom.
inline std::vector<KLine> wavyBars(int count, std::int64_t start = 1'700'000'000,
                                   std::int64_t step = 60) {
    std::vector<KLine> bars;
    for (int i = 0; i < count; ++i) {
        const double mid = 100 + 8 * std::sin(i / 7.0);
        // Bars with i % 3 == 0 rise, those with 2 fall, and those with 1 have small bodies or
        // none. For i = 0, mid is 100, open 99.2 and close 100 + 0.8 - 0.6 = 100.2, so the high is
        // 100.8 and the low 98.6. For i = 7, open equals close.
        const double open = mid + ((i % 3) - 1) * 0.8;
        const double close = mid - ((i % 3) - 1) * 0.8 + ((i % 5) - 2) * 0.3;
        bars.push_back(bar(start + i * step, open, std::max(open, close) + 0.6,
                           std::min(open, close) - 0.6, close));
    }
    return bars;
}

// One chart of the main window with an instrument, its viewport and a candle painter.
class PainterTest : public viewport_test::ViewportTest {
  protected:
    void SetUp() override {
        ViewportTest::SetUp();
        StockData& stocks = StockData::GetInstance();
        // The catalogue takes ownership; stock_ only borrows the entry, and tests change the quote
        // and trade state through it.
        stock_ = &stocks.addStock(std::make_unique<StockInfo>("TEST", "US", "测试"));
        stocks.bLoaded = true;
        // The previous close sits at the middle of the wave of wavyBars(), so bars fall on both
        // sides of it.
        stock_->tAdvQuote->fHstClose = 100;
        stock_->tAdvQuote->fPrice = 100;
        alerts_ = std::make_shared<RecordingAlertActions>();
        orders_ = std::make_shared<FakeConditionOrders>();
        // The fixture keeps its own shared pointers to both ports, which is how a test reads what
        // the painter sent to them.
        engine::PortRegistry::current().install<ChartAlertActions>(alerts_);
        engine::PortRegistry::current().install<DrawConditionOrders>(orders_);
    }
    void TearDown() override {
        // The painter was built on the chart, so it goes before the base class tears down. The
        // alerts sit in a singleton and would otherwise carry over into the next test.
        painter_.reset();
        WarnData::GetInstance().clear();
        ViewportTest::TearDown();
    }

    // The chart with the bars, scrolled to show them from x = `offset` at the spacing.
    ChartViewport& open(std::vector<KLine> bars, KLineType type = KLineType::candle,
                        QuoteType period = QuoteType::QuoteType_MINUTE, double width = 500,
                        double height = 400) {
        // Comes first, because chart() and view() below must refer to the new chart; the painter
        // is made last, on a chart that already has its instrument, type and bars.
        makeChart(period, KLineViewType::horizonal, width, height);
        chart().pStockInfo = stock_;
        chart().eKLineType = type;
        load(bars);
        painter_ = std::make_unique<CandlePainter>(chart());
        return view();
    }
    // Places the bars at a spacing from an offset.
    void place(double spacing, double offset) {
        chart().fSpaceX = spacing;
        // Bar width follows the spacing at a third of it: a spacing of 9 gives 3. Both fields must
        // change together with fSpaceX.
        chart().scaleX = spacing / 3;
        view().fLineWidth = spacing / 3;
        chart().fOffsetX = offset;
        // Runs after the spacing and offset are set, so that the viewport works with the new
        // values.
        view().getNeedDrawKLine();
    }
    QSizeF size() const { return {chart_->fChartWidth, chart_->fChartHeight}; }
    QImage paint() {
        QImage image(size().toSize(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so the background is filled before the layers draw
        // over it.
        image.fill(SkinMgr::Panel());
        QPainter p(&image);
        painter_->paint(p, size());
        return image;
    }
    // The crosshair as the pointer handling makes it: x snapped to the bar slot's centre.
    void crossAt(QPointF local) {
        auto node = std::make_shared<CrossNode>();
        const std::int64_t index = view().getKlineIndexByPos(local.x());
        node->localPos = local;
        node->globalPos = local;
        // With place(40, 10), index 4 gives floor(10 + 4 * 40) = 170. Only x snaps; y stays where
        // the pointer is, and localPos keeps the unsnapped point.
        node->crossPos = QPointF(std::floor(chart().fOffsetX + index * chart().fSpaceX), local.y());
        node->iKLineTime = view().getKLineTimeByIndex(index);
        view().pCrossNode = node;
        view().bMouseIn = true;
    }
    void noCross() { view().pCrossNode.reset(); }
    PriceScale scale() const { return PriceScale::of(*view_); }
    // The price must be one the current scale can map, as the result is dereferenced directly.
    double yOf(double price) const { return *scale().yOf(price); }
    KLineCrossPainter& cross() { return painter_->crossPainter(); }
    std::shared_ptr<STWarn> addAlert(std::int64_t id, double price, bool more = true) {
        auto warn = std::make_shared<STWarn>();
        warn->iWarnID = id;
        warn->strCodeMarket = stock_->strCodeMarket;
        warn->fPrice = price;
        // The price is stored twice, as a number and in the converted form, and the two must
        // agree.
        warn->iWarnValue = STWarn::priceToValue(price);
        warn->setEType(more ? WarnType::eWarnType_more : WarnType::eWarnType_less);
        WarnData::GetInstance().addWarnData(warn);
        // Returns the same pointer that was handed to WarnData, so a test can go on editing the
        // alert.
        return warn;
    }
    static void saveGallery(const QImage& image, const QString& name) {
        // Creates missing parent folders too, and succeeds when the folder is already there.
        QDir().mkpath(QUILLON_GALLERY_DIR);
        image.save(QStringLiteral(QUILLON_GALLERY_DIR "/") + name + ".png");
    }

    StockInfo* stock_ = nullptr;
    std::shared_ptr<RecordingAlertActions> alerts_;
    std::shared_ptr<FakeConditionOrders> orders_;
    std::unique_ptr<CandlePainter> painter_;
};

}  // namespace quillon::painter_test
