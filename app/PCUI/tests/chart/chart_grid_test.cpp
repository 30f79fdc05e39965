// The chart grid of a window: which charts open from the saved list and in which cells, what a
// layout change keeps and brings in, where an opened instrument goes, and how each of the 24
// layouts places its cells.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QPointer>
#include <QTest>

#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/favorites/favorites_data.h"
#include "app/DataBase/kline/chart_manager.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/DataBase/quotes/quote_subscribe.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/user_default.h"
#include "app/PCUI/chart/chart_panel.h"
#include "app/PCUI/chart/chart_panel_master.h"
#include "app/PCUI/tests/chart/chart_host_fixture.h"
#include "app/UI/ChartWindow/chart_canvases.h"
#include "app/UI/ChartWindow/chart_viewport.h"
#include "app/UI/ChartWindow/chart_window.h"
#include "app/UI/ChartWindow/controls/chart_image_button.h"
#include "app/UI/ChartWindow/controls/kline_bottom_tool.h"
#include "app/UI/DrawTool/bar/draw_tool_bar.h"
#include "app/UI/DrawTool/draw_tool_manager.h"
#include "app/UI/Indicator/kline_indicator_chart.h"

namespace quillon {
namespace {

using Json = nlohmann::ordered_json;

class ChartGridTest : public testing::ChartHostTest {
  protected:
    void SetUp() override {
        ChartHostTest::SetUp();
        for (const char* code : ChartPanelMaster::kDefaultCodes)
            addStock(code);
        for (const char* code : {"CL.NYM", "rb2410.SHF", "AG.SHF"})
            addStock(code);
    }
    void TearDown() override {
        delete grid_;
        ControlsTest::TearDown();
    }
    static StockInfo* stock(const std::string& code) {
        return StockData::GetInstance().getStock(code);
    }
    static ChartManager& charts() { return ChartManager::GetInstance(); }
    static void saveList(const Json& list) { UserDefault::SetStringForKey("chart", list.dump()); }
    static Json record(const std::string& code, bool use, std::optional<int> layout = {}) {
        Json r = {{"code", code}, {"timeType", 2}, {"using", use}};
        if (layout) r["layout"] = *layout;
        return r;
    }
    static void setLayout(int type) { SettingData::GetInstance().layoutType = std::int64_t{type}; }
    ChartPanelMaster& open(int layout, QSize size = {1006, 606}) {
        setLayout(layout);
        grid_ = new ChartPanelMaster(host_);
        grid_->setGeometry(QRect(QPoint(0, 0), size));
        grid_->show();
        return *grid_;
    }
    std::vector<std::string> openCodes() const {
        std::vector<std::string> codes;
        for (const KLineParse* c : grid_->openCharts())
            codes.push_back(c->pStockInfo ? c->pStockInfo->strCodeMarket : "");
        return codes;
    }
    static int index(const KLineParse* chart) { return chart->iChartIndex; }

    ChartPanelMaster* grid_ = nullptr;
};

TEST_F(ChartGridTest, TheSavedListOpensItsChartsInTheirCellsAndSelectsTheFirstWithAnInstrument) {
    saveList(Json::array({record("CL.NYM", true, 2), record("", true, 0),
                          record("rb2410.SHF", false, 1), record("AG.SHF", true)}));
    ChartPanelMaster& grid = open(8);
    // Sorted by saved cell; the record without one comes last.
    EXPECT_EQ(openCodes(), (std::vector<std::string>{"", "CL.NYM", "AG.SHF"}));
    EXPECT_EQ(index(grid.openCharts()[0]), 1);
    EXPECT_TRUE(charts().chartAt(0)->bSelect);
    EXPECT_FALSE(charts().chartAt(2)->bUsing);
    EXPECT_EQ(charts().chartAt(2)->pStockInfo, stock("rb2410.SHF"));
    EXPECT_TRUE(charts().chartAt(3)->bUsing);
    // Cell 1 of layout 8 is the top-right one.
    const ChartPanel* cell = grid.cellOf(charts().chartAt(0));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->geometry(), QRect(503, 0, 501, 302));
    EXPECT_EQ(charts().chartAt(0)->layout, 1);
}

// Each open chart asks for its instrument's short and full quotes through its header, for as
// long as its cell is shown; a chart without an instrument asks for nothing.
TEST_F(ChartGridTest, OpenChartsAskForTheirInstrumentsQuotes) {
    saveList(Json::array({record("CL.NYM", true, 0), record("", true, 1),
                          record("rb2410.SHF", true, 2), record("AG.SHF", false)}));
    open(8);
    const auto joined = [](const auto& registrants, auto contribute) {
        CodeSet codes;
        for (auto* r : registrants)
            (r->*contribute)(codes);
        return codes.items();
    };
    const std::vector<std::string> want{"CL.NYM", "rb2410.SHF"};
    EXPECT_EQ(joined(BaseAdvQuoteSubscribe::GetAllAdvPanel(), &BaseAdvQuoteSubscribe::getAdvQuote),
              want);
    EXPECT_EQ(joined(BaseShortSubscribe::GetAllShortPanel(), &BaseShortSubscribe::getShortQuote),
              want);
    delete grid_;
    grid_ = nullptr;
    EXPECT_TRUE(BaseAdvQuoteSubscribe::GetAllAdvPanel().empty()) << "closed cells leave the list";
}

// A new layout replaces the cells at once: the old ones, deleted at the next turn of the loop,
// no longer answer the notices of this turn.
TEST_F(ChartGridTest, ReplacedCellsStopListeningAtOnce) {
    saveList(Json::array({record("CL.NYM", true, 0), record("rb2410.SHF", true, 1)}));
    ChartPanelMaster& grid = open(8);
    QPointer<ChartPanel> old = grid.cellOf(charts().chartAt(0));
    ASSERT_TRUE(old);
    ASSERT_FALSE(old->subscriptions().empty());
    setLayout(0);
    post(topics::kSetLayoutType);
    ASSERT_TRUE(old) << "deleted later, not now";
    EXPECT_NE(grid.cellOf(charts().chartAt(0)), old.data());
    EXPECT_TRUE(old->subscriptions().empty());
    EXPECT_FALSE(old->isVisible());
}

TEST_F(ChartGridTest, ANewUserGetsTheDefaultChartsTopLeftTopRightThenTheBottomRow) {
    // Without a saved list the registry builds one from the configured default codes.
    ChartPanelMaster& grid = open(8);
    if (grid.openCharts().size() < 4) GTEST_SKIP() << "fewer than four default codes configured";
    const std::vector<QRect> want = {QRect(0, 0, 501, 302), QRect(503, 0, 501, 302),
                                     QRect(0, 304, 501, 302), QRect(503, 304, 501, 302)};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const ChartPanel* cell = grid.cellOf(charts().chartAt(i));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->geometry(), want[static_cast<std::size_t>(i)]);
    }
}

TEST_F(ChartGridTest, GrowingBringsBackChartsWithInstrumentsThenTheWatchListThenTheDefaults) {
    saveList(Json::array({record("CL.NYM", true, 0), record("", false), record("AG.SHF", false),
                          record("", false)}));
    ChartPanelMaster& grid = open(0);
    FavoritesData& favorites = FavoritesData::GetInstance();
    favorites.vtFavorites = {stock("rb2410.SHF"), stock("XAUUSD.GOODS"), stock("CL.NYM")};
    setLayout(22);
    post(topics::kSetLayoutType);
    // Open chart, then the chart not in use with its instrument, then the watch list (what is
    // shown anywhere skipped), then the defaults in table order.
    EXPECT_EQ(openCodes(), (std::vector<std::string>{"CL.NYM", "AG.SHF", "rb2410.SHF",
                                                     "XAUUSD.GOODS", "XAGUSD.GOODS", "USOIL.GOODS",
                                                     "EURUSD.FXCM", "UKOIL.GOODS", "BTCUSD.RCT"}));
    EXPECT_EQ(grid.cells().size(), 9u);
    EXPECT_TRUE(grid.openCharts().front()->bSelect);
    for (const KLineParse* c : charts().charts())
        EXPECT_TRUE(c->bUsing);
}

TEST_F(ChartGridTest, ShrinkingKeepsTheFirstChartsInRegistryOrderNotTheSelectedOne) {
    saveList(Json::array({record("CL.NYM", true, 0), record("AG.SHF", true, 1),
                          record("rb2410.SHF", true, 2), record("", true, 3)}));
    ChartPanelMaster& grid = open(8);
    charts().setSelect(charts().chartAt(2));
    charts().chartAt(2)->max = true;
    setLayout(0);
    post(topics::kSetLayoutType);
    EXPECT_EQ(openCodes(), (std::vector<std::string>{"CL.NYM"}));
    EXPECT_TRUE(charts().chartAt(0)->bSelect);
    EXPECT_EQ(charts().getMaxChart(), nullptr);
    EXPECT_FALSE(charts().chartAt(2)->bUsing);
    EXPECT_EQ(charts().chartAt(2)->pStockInfo, stock("rb2410.SHF"));
    EXPECT_EQ(grid.cells().size(), 1u);
}

TEST_F(ChartGridTest, AnOpenedInstrumentGoesToAnEmptyOpenChartElseAFreeModelElseTheSelected) {
    saveList(Json::array({record("CL.NYM", true, 0), record("", true, 1)}));
    ChartPanelMaster& grid = open(1);
    ASSERT_TRUE(charts().chartAt(0)->bSelect);
    // The open chart without an instrument takes it, though another chart is selected.
    post(topics::kOpenStockInfo, stock("AG.SHF"));
    EXPECT_EQ(openCodes(), (std::vector<std::string>{"CL.NYM", "AG.SHF"}));
    KLineParse* second = grid.openCharts()[1];
    EXPECT_TRUE(second->bSelect);

    // Every open chart shows one: the first model without one takes the selected one's cell,
    // in the time-share, and the chart it replaces leaves the grid with its instrument.
    second->eQuoteType = QuoteType::QuoteType_DAILY;
    post(topics::kOpenStockInfo, stock("rb2410.SHF"));
    EXPECT_EQ(openCodes(), (std::vector<std::string>{"CL.NYM", "rb2410.SHF"}));
    KLineParse* taken = grid.openCharts()[1];
    EXPECT_TRUE(taken->bSelect);
    EXPECT_EQ(taken->eQuoteType, QuoteType::QuoteType_timeShar1min);
    EXPECT_FALSE(second->bUsing);
    EXPECT_EQ(second->pStockInfo, stock("AG.SHF"));
    EXPECT_EQ(charts().charts().back(), taken);

    // An instrument already shown is flashed, not loaded again.
    KLineParse* faded = nullptr;
    auto heard = observe(topics::kChartFade, [&](KLineParse* c) { faded = c; });
    post(topics::kOpenStockInfoInExist, stock("CL.NYM"));
    EXPECT_EQ(faded, grid.openCharts()[0]);
    EXPECT_TRUE(grid.cellOf(faded)->isFlashing());
}

TEST_F(ChartGridTest, AChartBroughtForwardTakesTheSelectedChartsPlace) {
    saveList(Json::array({record("CL.NYM", true, 0), record("AG.SHF", false)}));
    open(0);
    KLineParse* hidden = charts().chartAt(1);
    post(topics::kOpenStock, hidden);
    EXPECT_EQ(openCodes(), (std::vector<std::string>{"AG.SHF"}));
    EXPECT_TRUE(hidden->bSelect);
    EXPECT_TRUE(hidden->bUsing);
    EXPECT_FALSE(charts().chartAt(0)->bUsing);
    // Already selected: nothing moves.
    post(topics::kOpenStock, hidden);
    EXPECT_EQ(openCodes(), (std::vector<std::string>{"AG.SHF"}));
}

TEST_F(ChartGridTest, TheCopiedDescriptionIsOneLineOfJson) {
    saveList(Json::array({record("CL.NYM", true, 0)}));
    open(0);
    KLineParse* chart = charts().chartAt(0);
    chart->iTimeValue = 5;
    EXPECT_EQ(ChartPanelMaster::chartInfoText(*chart),
              R"({"code":"CL.NYM", "time":5, "start":0, "end":0})");
    KLine a;
    a.iTime = 1700000000;
    KLine b;
    b.iTime = 1700000300;
    chart->vtKLineNode = {KLineNode(a), KLineNode(b)};
    chart->vtDrawNode = {0, 1};
    EXPECT_EQ(ChartPanelMaster::chartInfoText(*chart),
              R"({"code":"CL.NYM", "time":5, "start":1700000000, "end":1700000300})");
    post(topics::kCopyChartInfo);
    // A plain read of the process's clipboard: no signal, no per-window code runs in it.
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(),
              R"({"code":"CL.NYM", "time":5, "start":1700000000, "end":1700000300})");
}

TEST_F(ChartGridTest, EnteringTheLayoutTellsTheChartsOneSecondLater) {
    int told = 0;
    auto heard = observe(topics::kUpdateCharts, [&](StockInfo*) { ++told; });
    open(8);
    scope_.reset();
    wait(500);
    EXPECT_EQ(told, 0);
    wait(700);
    EXPECT_EQ(told, 1);
    scope_.emplace(*engine_);
}

TEST_F(ChartGridTest, TheCellShowsTheDrawingToolbarWhileItsManagerSaysSoAndKeepsWhereItWasLeft) {
    ChartPanelMaster& grid = open(8);
    KLineParse* chart = grid.openCharts().front();
    ChartPanel* cell = grid.cellOf(chart);
    ASSERT_NE(cell, nullptr);
    auto* drawing = dynamic_cast<DrawToolManager*>(chart->managers.drawing.get());
    ASSERT_NE(drawing, nullptr);
    EXPECT_EQ(cell->drawToolBar(), nullptr);

    drawing->showDrawToolBar();
    DrawToolBar* bar = cell->drawToolBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(&bar->manager(), drawing);
    EXPECT_TRUE(cell->isAncestorOf(bar));
    EXPECT_TRUE(cell->rect().contains(bar->geometry().topLeft()));

    // Another chart's manager leaves this cell alone.
    KLineParse* other = grid.openCharts().back();
    ASSERT_NE(other, chart);
    dynamic_cast<DrawToolManager&>(*other->managers.drawing).removeDrawToolBar();
    EXPECT_EQ(cell->drawToolBar(), bar);

    drawing->removeDrawToolBar();
    EXPECT_EQ(cell->drawToolBar(), nullptr);
    scope_.reset();
    wait(50);  // the dropped bar goes with the next turn of the loop, not during its own event
    scope_.emplace(*engine_);
}

// The bottom tool shows under a pointer that rests where it appears: Qt answers its showing with
// a leave of the widget it covers, which may not hide it again (and its hiding with an enter that
// shows it again, without end, deep enough to overflow the stack).
TEST_F(ChartGridTest, ThePointerRestingWhereTheBottomToolAppearsKeepsItShown) {
    saveList(Json::array({record("CL.NYM", true, 0)}));
    // The host's corner beside the grid is away from the chart.
    ChartPanelMaster& grid = open(0, {700, 500});
    const QPoint away = host_->mapToGlobal(QPoint(750, 550));
    ChartPanel* cell = grid.cellOf(grid.openCharts()[0]);
    ASSERT_NE(cell, nullptr);
    ChartWindow* canvas = cell->canvas();
    ASSERT_NE(canvas, nullptr);
    QWidget* tool = canvas->bottomTool();
    const auto pump = [this] {
        scope_.reset();
        engine::testing::drainEvents();
        scope_.emplace(*engine_);
    };
    // The pointer as the window system moves it: where it stands and the window's move there.
    const auto pointTo = [&](QPoint global) {
        QCursor::setPos(global);
        QWidget& window = engine_->window();
        scope_.reset();
        QTest::mouseMove(window.windowHandle(), window.mapFromGlobal(global));
        engine::testing::drainEvents();
        scope_.emplace(*engine_);
    };
    pointTo(canvas->mapToGlobal(canvas->rect().center()));
    ASSERT_TRUE(tool->isVisible()) << "no tool while the pointer is over the chart";
    const QPoint spot = tool->mapToGlobal(tool->rect().center());
    pointTo(away);
    ASSERT_FALSE(tool->isVisible()) << "the tool stayed after the pointer left";

    // The pointer comes straight onto the tool's place.
    pointTo(spot);
    EXPECT_TRUE(tool->isVisible());
    EXPECT_TRUE(tool->rect().contains(tool->mapFromGlobal(spot)));

    // A dialog over the chart goes from under the resting pointer.
    auto* cover = new QWidget(&engine_->window());
    cover->setGeometry(engine_->window().rect());
    cover->show();
    cover->raise();
    pump();
    EXPECT_FALSE(tool->isVisible()) << "the tool stayed under a dialog";
    delete cover;
    pump();
    EXPECT_TRUE(tool->isVisible());

    pointTo(away);
    EXPECT_FALSE(tool->isVisible());

    // As Qt answered in a terminal that overflowed its stack: the tool's showing with a leave of
    // the cell, its hiding with an enter.
    struct Answers : QObject {
        QWidget* cell;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Show) {
                QEvent leave(QEvent::Leave);
                QCoreApplication::sendEvent(cell, &leave);
            } else if (event->type() == QEvent::Hide) {
                QEnterEvent enter({}, {}, {});
                QCoreApplication::sendEvent(cell, &enter);
            }
            return false;
        }
    } answers;
    answers.cell = cell;
    tool->installEventFilter(&answers);
    pointTo(spot);
    EXPECT_TRUE(tool->isVisible());
    pointTo(away);
    EXPECT_FALSE(tool->isVisible());
    tool->removeEventFilter(&answers);
}

// The bottom tool shows under a pointer that comes into a chart: a click that lands on its arrows
// selects that chart as a click on the bars does, and the arrow still acts.
TEST_F(ChartGridTest, AClickOnAChartsBottomToolSelectsTheChart) {
    saveList(Json::array({record("CL.NYM", true, 0), record("rb2410.SHF", true, 1)}));
    ChartPanelMaster& grid = open(1, {700, 500});
    ASSERT_EQ(grid.openCharts().size(), 2u);
    KLineParse* first = grid.openCharts()[0];
    KLineParse* second = grid.openCharts()[1];
    charts().setSelect(first);
    ChartPanel* cell = grid.cellOf(second);
    ASSERT_NE(cell, nullptr);
    ChartWindow* canvas = cell->canvas();
    ASSERT_NE(canvas, nullptr);
    KLineBottomTool* tool = canvas->bottomTool();
    const auto pointTo = [&](QPoint global) {
        QCursor::setPos(global);
        QWidget& window = engine_->window();
        scope_.reset();
        QTest::mouseMove(window.windowHandle(), window.mapFromGlobal(global));
        engine::testing::drainEvents();
        scope_.emplace(*engine_);
    };
    // The pointer comes from beside the grid onto the second chart.
    pointTo(host_->mapToGlobal(QPoint(750, 550)));
    pointTo(canvas->mapToGlobal(canvas->rect().center()));
    ASSERT_TRUE(tool->isVisible()) << "no tool while the pointer is over the chart";
    for (QWidget* arrow :
         {static_cast<QWidget*>(tool->leftButton()), static_cast<QWidget*>(tool->rightButton())}) {
        charts().setSelect(first);
        const QPoint at = arrow->mapTo(&engine_->window(), arrow->rect().center());
        scope_.reset();
        QTest::mouseClick(engine_->window().windowHandle(), Qt::LeftButton, {}, at);
        engine::testing::drainEvents();
        scope_.emplace(*engine_);
        EXPECT_TRUE(second->bSelect) << arrow->objectName().toStdString();
        EXPECT_FALSE(first->bSelect) << arrow->objectName().toStdString();
    }
}

TEST_F(ChartGridTest, EveryLayoutPlacesItsCellsAndIsPictured) {
    saveList(Json::array({record("CL.NYM", true, 0)}));
    ChartPanelMaster& grid = open(0, {1006, 606});
    const QString dir = QDir::temp().filePath("quillon-chart-layouts");
    QDir().mkpath(dir);
    for (int type = 0; type < chart_layouts::kLayoutCount; ++type) {
        SCOPED_TRACE(type);
        setLayout(type);
        post(topics::kSetLayoutType);
        const std::vector<LayoutInfo> want = chart_layouts::placedCells(type, 1006, 606);
        const std::size_t shown = std::min<std::size_t>(want.size(), 9);
        ASSERT_EQ(grid.cells().size(), shown);
        for (std::size_t i = 0; i < shown; ++i) {
            const ChartPanel* cell = grid.cellOf(grid.openCharts()[i]);
            ASSERT_NE(cell, nullptr);
            const LayoutInfo& c = want[i];
            EXPECT_EQ(cell->geometry(),
                      QRect(static_cast<int>(c.left), static_cast<int>(606 - c.bottom - c.height),
                            static_cast<int>(c.width), static_cast<int>(c.height)))
                << "cell " << i;
        }
        scope_.reset();
        engine::testing::drainEvents();
        scope_.emplace(*engine_);
        ASSERT_TRUE(grid.grab().save(dir + QStringLiteral("/layout_%1.png").arg(type)));
    }
}

}  // namespace
}  // namespace quillon
