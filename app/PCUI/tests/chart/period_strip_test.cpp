// The period strip and its period menu: the entries for a chart's width and mode, a tap that
// switches the chart (or every linked chart), the menu's picks and its stored order, and the
// strip's start of the first load.
#include <QTest>
#include <algorithm>

#include "app/DataBase/kline/chart_time_manager.h"
#include "app/PCUI/chart/controls/chart_time_menu.h"
#include "app/PCUI/chart/controls/kline_vertical_set_time.h"
#include "app/PCUI/tests/chart/chart_controls_fixture.h"
#include "app/UI/ChartWindow/tests/window_looks.h"
#include "app/UI/common/buttons/hover_light.h"
#include "app/UI/common/buttons/my_ink_well.h"
#include "app/UI/common/grid/reorderable_grid_view.h"
#include "app/UI/common/tests/pointer_input.h"
#include "app/generated/l10n.h"
#include "app/generated/tests/l10n/screen_language_check.h"

namespace quillon::chart_test {
namespace {

using Strip = KLineVerticalSetTime;

// Checks the period strip above a chart and the menu behind its last entry, from the pure choice
// of entries to a drag by hand in the sort grid. The fixture puts one strip on chart 0; tests tap
// it by stored label, let events run, and then compare the chart model, the strip's selection and
// the messages posted. Strip, menu and saved chart list must agree after a pick, so several tests
// reload the stored data before checking. Stored names stay Simplified Chinese and serve as keys,
// while translated text is produced just for display. The chart list, period order, language and
// linkage setting are reached through shared instances, not held by the strip.
std::vector<std::string> labels(const Strip::Entries& e) {
    std::vector<std::string> out;
    for (const auto& entry : e.entries)
        out.push_back(entry.label);
    return out;
}

TEST(PeriodStripEntries, FollowTheWidthTheModeAndTheCurrentPeriod) {
    const auto& single = ChartTimeManager::defaultSingleTime();
    std::vector<QuoteType> singleTypes;
    for (const auto& t : single)
        singleTypes.push_back(*ChartTimeManager::getQuoteTypeByTitle(t));
    const auto& multi = ChartTimeManager::defaultMultiTime();
    std::vector<QuoteType> multiTypes;
    for (const auto& t : multi)
        multiTypes.push_back(*ChartTimeManager::getQuoteTypeByTitle(t));
    struct Case {
        const char* what;
        double width;
        bool single;
        QuoteType current;
        std::size_t count;
        std::string last;
        int selected;
    };
    // In the wide cases the counts agree with one entry per 34 of width plus the last one: 700
    // gives 20 + 1, 748 gives 22 + 1 and 625 gives 18 + 1. A current period beyond the shown ones
    // replaces the text of the last entry and is selected there, as the quarterly one is at index
    // 20.
    const Case cases[] = {
        {"700 wide shows 20 and More", 700, true, QuoteType::QuoteType_15min, 21, "更多", 7},
        {"the current period past the 20th takes the last entry", 700, true,
         QuoteType::QuoteType_QUARTERLY, 21, "季K", 20},
        {"748 wide shows all 22 and More", 748, true, QuoteType::QuoteType_ANNUAL, 23, "更多", 21},
        {"several charts show at most 9", 1600, false, QuoteType::QuoteType_MINUTE, 10, "更多", 1},
        {"several charts: a period past the 9th is the last entry", 1600, false,
         QuoteType::QuoteType_2min, 10, "2分", 9},
        {"625 is still wide", 625, true, QuoteType::QuoteType_MINUTE, 19, "更多", 1},
        {"624 keeps only the current period", 624, true, QuoteType::QuoteType_HOUR, 1, "1时", 0},
    };
    for (const Case& c : cases) {
        const Strip::Entries e =
            Strip::buildEntries(c.single ? single : multi, c.single ? singleTypes : multiTypes,
                                c.width, c.single, c.current);
        ASSERT_EQ(e.entries.size(), c.count) << c.what;
        EXPECT_EQ(e.entries.back().label, c.last) << c.what;
        EXPECT_EQ(e.selected, c.selected) << c.what;
        // Holds for the replaced last entry as well: it must carry the type of the current period,
        // not just its label.
        EXPECT_EQ(e.entries[static_cast<std::size_t>(e.selected)].type, c.current) << c.what;
    }
    const auto shown =
        labels(Strip::buildEntries(single, singleTypes, 700, true, QuoteType::QuoteType_15min));
    EXPECT_EQ(shown.front(), "分时");
    // Index 19 is the twentieth period, the last one before the More entry at this width.
    EXPECT_EQ(shown[19], "月K");
}

class PeriodStripTest : public ChartControlsTest {
  protected:
    void SetUp() override {
        ChartControlsTest::SetUp();
        strip_ = new KLineVerticalSetTime(chart(0), host_);
        strip_->move(0, 0);
        strip_->show();
        // The strip starts its first load from the event loop and not in its constructor, so this
        // wait gets that load out of the way before a test counts requests or posts.
        run(60);
    }
    // Taps the entry that reads `label`.
    void tap(const std::string& label) {
        // Compares stored labels, so a tap works the same in any language. The selected label may
        // also be the last entry, and the first match wins.
        for (int i = 0; i < static_cast<int>(strip_->entries().size()); ++i) {
            if (strip_->entries()[static_cast<std::size_t>(i)].label != label) continue;
            click(strip_, strip_->entryRect(i).center().toPoint());
            return;
        }
        // FAIL returns from the function, which gtest allows only where the return type is void.
        // The calling test goes on, so callers check what they get afterwards.
        FAIL() << "no entry " << label;
    }
    ChartTimeMenu* openMenu() {
        // The last entry opens the menu whether it reads More or, on a compact strip, the current
        // period. The result is null if no menu came up, so tests check it before use.
        tap(strip_->entries().back().label);
        return floating<ChartTimeMenu>("chartTimeMenu");
    }

    KLineVerticalSetTime* strip_ = nullptr;
};

// The strip writes its periods in the window's language: no Chinese in English, the
// Traditional forms in Traditional Chinese; the stored names stay as they are.
TEST_F(PeriodStripTest, ThePeriodsReadInTheWindowsLanguage) {
    // Every period the strip and its menu can show, "更多" included.
    const auto shown = [] {
        std::vector<std::string> out;
        for (const ChartTimeManager::Period& p : ChartTimeManager::periods())
            out.push_back(
                KLineVerticalSetTime::shownLabel({std::string(p.name), p.type}).toStdString());
        return out;
    };
    struct Case {
        std::size_t locale;
        const char* timeShare;
        const char* daily;
    };
    // Locale 0 is English, 2 Traditional and 1 Simplified Chinese. Going through 1 last leaves the
    // language of the stored names loaded when the loop ends.
    for (const Case& c :
         {Case{0, "TimeSharing", "1day"}, Case{2, "分時", "日K"}, Case{1, "分时", "日K"}}) {
        S::load(intl::supportedLocales()[c.locale]);
        run();
        const std::vector<std::string> labels = shown();
        SCOPED_TRACE(intl::supportedLocales()[c.locale].languageCode);
        ASSERT_GE(labels.size(), 2u);
        EXPECT_EQ(labels.front(), c.timeShare);
        EXPECT_NE(std::find(labels.begin(), labels.end(), c.daily), labels.end());
        if (c.locale == 0) {
            for (const std::string& label : labels) {
                // The two encodings give the same bytes only for plain ASCII. For 日K, Latin-1
                // yields two bytes with a question mark for the first character, while UTF-8
                // yields four.
                EXPECT_TRUE(QString::fromStdString(label).toLatin1() ==
                            QString::fromStdString(label).toUtf8())
                    << label << " is not English";
            }
        }
    }
    EXPECT_EQ(strip_->entries().front().label, "分时") << "the stored name";
}

// The strip and its menu, in both of the menu's modes, read in the window's language in every
// look: the periods, the sort control, its tip and the hint under the grid.
TEST_F(PeriodStripTest, TheMenuReadsInTheWindowsLanguageInBothModes) {
    testing::forEachWindowLook(
        [this] { run(); },
        [&](const testing::WindowLook&, intl::ScreenLanguageCheck& check) {
            EXPECT_EQ(check.faults(*strip_, "strip"), "");
            ChartTimeMenu* menu = openMenu();
            ASSERT_NE(menu, nullptr);
            EXPECT_EQ(check.faults(*menu, "period menu"), "");
            // The click goes to the ink well inside the sort button. It switches the menu to its
            // sorting mode, and the sort grid is expected to exist only after that.
            click(static_cast<HoverLightIconText*>(menu->sortButton())->inkWell());
            ASSERT_NE(menu->sortGrid(), nullptr);
            EXPECT_EQ(check.faults(*menu, "sorting period menu"), "");
            // Gone at once, not after the closing animation.
            menu->removeOverlay();
            run();
        });
}

TEST_F(PeriodStripTest, TheFirstLoadStartsOnceTheChartHasNotFinishedLoading) {
    chart(1).setStockInfo(other_);
    // The period is set on the model without loading any bars, so the chart has a stock but no
    // finished load when the strip is built.
    chart(1).eQuoteType = QuoteType::QuoteType_HOUR;
    Posts<KLineParse*> changes(topics::kChangeIndicator);
    const std::size_t before = network_->requests.size();
    auto* second = new KLineVerticalSetTime(chart(1), host_);
    // Construction alone must send nothing; the request appears after the events have run.
    EXPECT_EQ(network_->requests.size(), before);
    run(60);
    EXPECT_EQ(chart(1).eQuoteType, QuoteType::QuoteType_HOUR);
    ASSERT_GT(network_->requests.size(), before);
    EXPECT_EQ(network_->requests.back().code, other_->strCodeMarket);
    // Searches for the chart instead of comparing the whole list, so posts for other charts do not
    // matter here.
    EXPECT_NE(std::find(changes.values.begin(), changes.values.end(), &chart(1)),
              changes.values.end());
    delete second;
}

TEST_F(PeriodStripTest, ATapSwitchesTheChartAndSavesTheChartList) {
    // The strip must be wide enough to show the period tapped next. On a compact strip the tap
    // would find no such entry.
    ASSERT_GT(strip_->entries().size(), 9u);
    EXPECT_EQ(strip_->entries()[static_cast<std::size_t>(strip_->selectedIndex())].label, "15分");
    Posts<KLineParse*> changes(topics::kChangeIndicator);
    tap("1时");
    EXPECT_EQ(chart(0).eQuoteType, QuoteType::QuoteType_HOUR);
    EXPECT_EQ(strip_->curQuoteType(), QuoteType::QuoteType_HOUR);
    EXPECT_EQ(strip_->entries()[static_cast<std::size_t>(strip_->selectedIndex())].label, "1时");
    EXPECT_EQ(changes.values, std::vector<KLineParse*>{&chart(0)});
    // Reads the list back from storage, so the check sees what the tap saved and not a value left
    // in memory.
    ChartManager::GetInstance().loadDataFromLocal();
    EXPECT_EQ(ChartManager::GetInstance().vtChartInfo[0].timeType,
              static_cast<int>(QuoteType::QuoteType_HOUR));
    // The selected entry again does nothing.
    const std::size_t sent = network_->requests.size();
    tap("1时");
    EXPECT_EQ(network_->requests.size(), sent);
}

TEST_F(PeriodStripTest, WithPeriodLinkageEveryChartInUseSwitches) {
    load(chart(1), other_, QuoteType::QuoteType_MINUTE);
    chart(2).setStockInfo(other_);
    // Chart 2 has a stock but is not in use, which makes it the one that linkage must pass over.
    chart(2).bUsing = false;
    SettingData::GetInstance().cycleLinkage = true;
    Posts<QuoteType> all(topics::kUpdateAllChartTime);
    tap("日K");
    EXPECT_EQ(chart(0).eQuoteType, QuoteType::QuoteType_DAILY);
    EXPECT_EQ(chart(1).eQuoteType, QuoteType::QuoteType_DAILY);
    EXPECT_NE(chart(2).eQuoteType, QuoteType::QuoteType_DAILY);
    // One post carries the new period for all charts; a post per switched chart would give two
    // entries here.
    EXPECT_EQ(all.values, std::vector<QuoteType>{QuoteType::QuoteType_DAILY});
    EXPECT_EQ(strip_->entries()[static_cast<std::size_t>(strip_->selectedIndex())].label, "日K");
}

TEST_F(PeriodStripTest, APickInTheMenuReachesOnlyItsChart) {
    ChartTimeMenu* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->tiles().size(), ChartTimeManager::defaultSingleTime().size());
    // A second strip, bound to chart 1, is alive while the pick is made. If the pick did not say
    // which chart it belongs to, this strip would switch its chart too.
    KLineVerticalSetTime other(chart(1), host_);
    click(menu->tiles()[21]);
    EXPECT_EQ(chart(0).eQuoteType, QuoteType::QuoteType_ANNUAL);
    run(400);
    EXPECT_EQ(floating<ChartTimeMenu>("chartTimeMenu"), nullptr);
    EXPECT_EQ(strip_->curQuoteType(), QuoteType::QuoteType_ANNUAL);
    EXPECT_NE(chart(1).eQuoteType, QuoteType::QuoteType_ANNUAL);
}

TEST_F(PeriodStripTest, ACompactStripSendsEveryPickThroughTheMenu) {
    // 600 is below the limit of 625, so rebuild must reduce the strip to the current period alone.
    body_->resize(600, 500);
    run();
    strip_->rebuild();
    ASSERT_EQ(strip_->entries().size(), 1u);
    ChartTimeMenu* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    click(menu->tiles()[1]);
    EXPECT_EQ(chart(0).eQuoteType, QuoteType::QuoteType_MINUTE);
    EXPECT_EQ(strip_->entries().front().label, "1分");
}

// A rebuilt grid (Esc, full screen) reads the chart list back into the models, so a pick made
// in the menu must be saved or the header and the next bars fall back to the old period.
TEST_F(PeriodStripTest, APickInTheMenuIsSavedSoARebuiltHeaderKeepsIt) {
    // The cases run on the same chart one after another, and each picks a period different from
    // the one before, so every pick is a real change. Tile 21 lies beyond the 20 entries of a 700
    // wide strip and can be reached only through the menu.
    struct Case {
        const char* what;
        int width;
        std::size_t tile;
        QuoteType picked;
    } cases[] = {
        {"a wide strip's menu, past its entries", 700, 21, QuoteType::QuoteType_ANNUAL},
        {"a compact strip's menu", 600, 1, QuoteType::QuoteType_MINUTE},
        {"a compact strip's menu, a day", 600, 17, QuoteType::QuoteType_DAILY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        body_->resize(c.width, 500);
        run();
        strip_->rebuild();
        ChartTimeMenu* menu = openMenu();
        ASSERT_NE(menu, nullptr);
        ASSERT_GT(menu->tiles().size(), c.tile);
        click(menu->tiles()[c.tile]);
        ASSERT_EQ(chart(0).eQuoteType, c.picked);
        run(400);
        ChartManager& charts = ChartManager::GetInstance();
        charts.loadDataFromLocal();
        // Restores the model from the stored list as a rebuilt grid does. A pick that was not
        // saved would bring back the earlier period here.
        chart(0).initChartInfo(charts.vtChartInfo[0]);
        EXPECT_EQ(chart(0).eQuoteType, c.picked);
        // A new strip takes its period from the restored model, which stands for the rebuilt
        // header.
        KLineVerticalSetTime rebuilt(chart(0), host_);
        EXPECT_EQ(rebuilt.curQuoteType(), c.picked);
    }
}

TEST_F(PeriodStripTest, TheMenuStoresADraggedOrderOnlyOnOk) {
    ChartTimeMenu* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    Count sorts(topics::kSortTime);
    click(static_cast<HoverLightIconText*>(menu->sortButton())->inkWell());
    ASSERT_TRUE(menu->isEdit());
    ASSERT_NE(menu->sortGrid(), nullptr);
    // The arguments are places in the list, from and to, not screen coordinates. The year period
    // goes from 21 to the front and the 21 before it move back by one.
    menu->move(21, 0);
    EXPECT_EQ(menu->titles().front(), "年K");
    // Closed without OK: nothing stored.
    menu->hide();
    run(400);
    EXPECT_EQ(sorts.n, 0);
    EXPECT_EQ(ChartTimeManager::getInstance().vtSingleTime.front(), "分时");

    menu = openMenu();
    click(static_cast<HoverLightIconText*>(menu->sortButton())->inkWell());
    // The same move is made again because hiding the menu threw the first one away and the
    // reopened menu started from the stored order.
    menu->move(21, 0);
    click(menu->okButton());
    // OK ends the sorting but leaves the menu open, so its tiles can be clicked below.
    EXPECT_FALSE(menu->isEdit());
    EXPECT_EQ(sorts.n, 1);
    EXPECT_EQ(ChartTimeManager::getInstance().vtSingleTime.front(), "年K");
    // Every strip re-reads the order at once.
    EXPECT_EQ(strip_->entries().front().label, "年K");
    // A tap now counts in the stored order.
    click(menu->tiles()[0]);
    EXPECT_EQ(chart(0).eQuoteType, QuoteType::QuoteType_ANNUAL);
}

// A reorder in each language, as the sort grid reports a drop: the tiles show translated names
// while the order is kept in the stored ones, and every tile stays in the grid in the new order.
TEST_F(PeriodStripTest, AReorderedSortGridKeepsEveryTileInEveryLanguage) {
    for (std::size_t locale : {std::size_t{0}, std::size_t{2}, std::size_t{1}}) {
        S::load(intl::supportedLocales()[locale]);
        run();
        SCOPED_TRACE(intl::supportedLocales()[locale].languageCode);
        ChartTimeMenu* menu = openMenu();
        ASSERT_NE(menu, nullptr);
        click(static_cast<HoverLightIconText*>(menu->sortButton())->inkWell());
        ReorderableGridView* grid = menu->sortGrid();
        ASSERT_NE(grid, nullptr);
        std::vector<std::string> expected = menu->titles();
        const int n = grid->count();
        ASSERT_EQ(n, static_cast<int>(expected.size()));
        // Rotating a range of two swaps them: a, b, c becomes b, a, c. This is the result expected
        // from moving place 1 to place 0.
        std::rotate(expected.begin(), expected.begin() + 1, expected.begin() + 2);
        std::vector<QWidget*> tiles;
        for (int i = 0; i < n; ++i)
            tiles.push_back(grid->item(i)->child());
        // The same swap on the widgets. Comparing pointers later shows that the grid moved the
        // existing tiles and did not build new ones.
        std::swap(tiles[0], tiles[1]);

        menu->move(1, 0);
        run();
        EXPECT_EQ(menu->titles(), expected);
        ASSERT_EQ(grid->count(), n);
        for (int i = 0; i < n; ++i) {
            const std::string& title = expected[static_cast<std::size_t>(i)];
            // The key is the stored title while the accessible name is the translated one.
            // Matching tiles by shown text would lose them in English or Traditional Chinese.
            EXPECT_EQ(grid->item(i)->key().toStdString(), title);
            EXPECT_EQ(grid->item(i)->child(), tiles[static_cast<std::size_t>(i)]) << "kept";
            EXPECT_EQ(grid->item(i)->child()->accessibleName(),
                      KLineVerticalSetTime::shownTitle(title));
        }
        // Hiding without OK drops the new order, so the next language starts from the same stored
        // one.
        menu->hide();
        run(400);
    }
}

// Dragged by hand in each language: a hold of 180 ms, a move one cell to the left and the
// release on the tile. The drag neither spins the event loop nor loses a tile.
TEST_F(PeriodStripTest, ATileDraggedInTheSortGridTakesItsNewPlaceInEveryLanguage) {
    for (std::size_t locale : {std::size_t{0}, std::size_t{2}, std::size_t{1}}) {
        S::load(intl::supportedLocales()[locale]);
        run();
        SCOPED_TRACE(intl::supportedLocales()[locale].languageCode);
        ChartTimeMenu* menu = openMenu();
        ASSERT_NE(menu, nullptr);
        click(static_cast<HoverLightIconText*>(menu->sortButton())->inkWell());
        ReorderableGridView* grid = menu->sortGrid();
        ASSERT_NE(grid, nullptr);
        std::vector<std::string> expected = menu->titles();
        std::rotate(expected.begin(), expected.begin() + 1, expected.begin() + 2);
        QWidget* tile = grid->item(1)->child();
        const QPoint at = tile->rect().center();
        // Start and target are kept in global coordinates, because the tile itself may move during
        // the drag and its local coordinates would move with it.
        const QPoint start = tile->mapToGlobal(at);
        QWidget* first = grid->item(0)->child();
        const QPoint target = first->mapToGlobal(first->rect().center());
        // The scope is released while the drag runs on direct mouse events and waits, and is set
        // up again on the engine once the drop has been handled.
        scope_.reset();
        QTest::mousePress(tile, Qt::LeftButton, {}, at);
        engine::testing::wait(180);
        // The grid reports the drag only after the hold, so the pointer must not move before this
        // succeeds.
        ASSERT_TRUE(engine::testing::pumpUntil([&] { return grid->isDragging(); }));
        for (int step = 1; step <= 10; ++step)
            testing::dragMove(tile, start + (target - start) * step / 10);
        // The drop place must already be 0 before the button is released, so the drop only
        // confirms it.
        EXPECT_EQ(grid->dropIndex(), std::optional<int>(0));
        QTest::mouseRelease(tile, Qt::LeftButton, {}, tile->mapFromGlobal(target));
        engine::testing::drainEvents();
        scope_.emplace(*engine_);
        EXPECT_EQ(menu->titles(), expected);
        ASSERT_EQ(grid->count(), static_cast<int>(expected.size()));
        for (int i = 0; i < grid->count(); ++i)
            EXPECT_EQ(grid->item(i)->key().toStdString(), expected[static_cast<std::size_t>(i)]);
        menu->hide();
        run(400);
    }
}

TEST_F(PeriodStripTest, AStyleThatChangesThePeriodMovesTheStrip) {
    // The strip must follow a choice made for its own chart, and the check comes right after the
    // post.
    post(topics::kSetTimeByQuoteType,
         topics::ChartPeriodChoice{&chart(0), static_cast<int>(QuoteType::QuoteType_WEEKLY)});
    EXPECT_EQ(strip_->curQuoteType(), QuoteType::QuoteType_WEEKLY);
    // Daily differs from the weekly period just set, so a strip that ignored the chart in the
    // message would visibly change.
    post(topics::kSetTimeByQuoteType,
         topics::ChartPeriodChoice{&chart(1), static_cast<int>(QuoteType::QuoteType_DAILY)});
    EXPECT_EQ(strip_->curQuoteType(), QuoteType::QuoteType_WEEKLY);
}

}  // namespace
}  // namespace quillon::chart_test
