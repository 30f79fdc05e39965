// The drawing file of a set: what is read, what is skipped, where it lies, and two charts
// sharing one set.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <algorithm>

#include "app/PCData/global_files.h"
#include "app/UI/DrawTool/tests/sync/sync_fixture.h"

namespace quillon::drawtool_test {
namespace {

// Builds a record with default colour, weight and flags, and the tail word 2. The caller gives as
// many anchors as the kind needs.
Bytes record(DrawingType type, std::vector<std::pair<std::int64_t, double>> anchors) {
    DrawToolInfo info;
    info.drawingType = type;
    for (const auto& [time, price] : anchors) {
        DrawPoint p;
        p.setPos(time, price);
        info.points.push_back(p);
    }
    info.tailLength = 2;
    return info.toBytes();
}

// The tests put a file in place with writeFile() before open(), because opening the chart is what
// reads the set.
class DrawingFileTest : public DrawingSyncTest {
  protected:
    // The folder may not exist yet, so it is made first. ASSERT_TRUE needs a function that returns
    // nothing; a failure ends this helper and marks the test as failed.
    void writeFile(const DrawingFile& file) {
        QDir().mkpath(QFileInfo(QString::fromStdString(filePath())).path());
        QFile out(QString::fromStdString(filePath()));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        const Bytes bytes = file.toBytes();
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    }
    // Bars are 60 seconds apart, so line(3) lies at kStart + 180 with the price 123, and each bar
    // number gives a distinct record.
    Bytes line(int bar) {
        return record(DrawingType::eDrawingType_HorizontalLine, {{kStart + bar * 60, 120.0 + bar}});
    }
    static Bytes damaged() {
        DrawToolInfo text;
        text.drawingType = DrawingType::eDrawingType_text;
        text.points.resize(1);
        text.text = "abcdef";
        Bytes bytes = text.toBytes();
        // 16 bytes reach the end of the point, 2 hold the text length and 3 are "abc". The length
        // still says 6, so reading the text runs past the end.
        bytes.resize(16 + 2 + 3);  // cut inside its text
        return bytes;
    }
};

TEST_F(DrawingFileTest, ADamagedRecordIsSkippedAndLoggedAndTheRestLoads) {
    DrawingFile file;
    file.period = 1;
    file.version = 4;
    file.count = 4;
    // The ids are out of order and the damaged frame sits between good ones, so the test shows
    // both the sorting and that reading goes on after a bad record.
    file.frames = {{30, line(3)}, {10, line(1)}, {20, damaged()}, {25, line(2)}};
    writeFile(file);
    open();
    std::vector<std::int64_t> ids;
    for (const auto& d : manager().drawTools)
        ids.push_back(d->id);
    EXPECT_EQ(ids, (std::vector<std::int64_t>{10, 25, 30})) << "by ascending id";
    EXPECT_EQ(manager().store()->version(), 4);
    EXPECT_EQ(received("drawing-download"), 0) << "a file was there";
    // The original is kept aside; the user's own delete-all still empties the set, here and
    // on the server, and it stays empty.
    const QString aside = QString::fromStdString(filePath() + ".damaged");
    EXPECT_TRUE(QFile::exists(aside));
    manager().removeAllDrawTool();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(filePath())));
    // The request goes out asynchronously, so the test runs the event loop until the service has
    // seen it.
    ASSERT_TRUE(pump([&] { return received("drawing-delete") == 1; }));
    closeChart();
    open();
    // Leaves time for a download after opening; checking at once would miss drawings that the
    // server brings back later.
    pumpFor(200);
    EXPECT_TRUE(manager().drawTools.empty());
    EXPECT_TRUE(QFile::exists(aside));
}

// A frame cut inside its anchors is damaged like any other: it does not come back as a
// drawing at time 0 and price 0, and the save after the load does not write it again.
TEST_F(DrawingFileTest, ARecordCutInsideItsAnchorsIsRefusedAndNotWrittenBack) {
    Bytes ray = record(DrawingType::eDrawingType_ray, {{kStart, 120.0}, {kStart + 120, 125.0}});
    // Keeps 20 bytes: the 8-byte head, the first anchor and the time of the second. The head still
    // declares two points, so the price is missing.
    ray.resize(1 + 4 + 2 + 1 + 8 + 4);  // cut after the second anchor's time
    DrawingFile file;
    file.period = 1;
    file.count = 2;
    file.frames = {{10, line(1)}, {20, ray}};
    writeFile(file);
    open();
    ASSERT_EQ(manager().drawTools.size(), 1u);
    EXPECT_EQ(manager().drawTools[0]->id, 10);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(filePath() + ".damaged")));
    // Saves and reopens, so the second check sees what was written and not what the first load
    // left in memory.
    manager().saveDrawingTools(true);
    closeChart();
    open();
    pumpFor(200);
    ASSERT_EQ(manager().drawTools.size(), 1u);
    EXPECT_EQ(manager().drawTools[0]->id, 10);
}

TEST_F(DrawingFileTest, DeletedOneByOneADamagedSetLeavesTheServersCopy) {
    DrawingFile file;
    file.period = 1;
    file.count = 2;
    file.frames = {{10, line(1)}, {20, damaged()}};
    writeFile(file);
    open();
    ASSERT_EQ(manager().drawTools.size(), 1u);
    manager().removeDrawingTools(manager().drawTools[0].get());
    manager().saveDrawingTools(true);
    // The file goes once no loaded drawing is left, even though it also held the damaged frame.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(filePath())));
    ASSERT_TRUE(pump([&] { return received("drawing-delete") >= 1; }));
    // Goes on waiting after the first delete, so that a further request for the whole set would
    // have time to arrive and be seen.
    pumpFor(300);
    // Only the one deleted: the unreadable one may still be whole on the server.
    const auto all = service_.received();
    // Compares the bodies alone, whatever the request's name: none may be the one that names the
    // user, the instrument and period 1 without a drawing's id.
    EXPECT_TRUE(std::none_of(all.begin(), all.end(), [](const auto& r) {
        return r.second == sandbox::BodyWriter().u64(kUser).u64(0).str("CL.NYM").u32(1).bytes();
    }));
}

TEST_F(DrawingFileTest, ForecastRecordsAndOtherPeriodsAreNotLoaded) {
    DrawingFile file;
    file.period = 1;
    file.count = 2;
    // The forecast record is well formed, so leaving it out is no damage and must not create the
    // ".damaged" copy checked below.
    file.frames = {{1, record(DrawingType::eDrawingType_forecast, {{kStart, 1}, {kStart + 60, 2}})},
                   {2, line(4)}};
    writeFile(file);
    open();
    ASSERT_EQ(manager().drawTools.size(), 1u);
    EXPECT_EQ(manager().drawTools[0]->id, 2);

    const QString aside = QString::fromStdString(filePath() + ".damaged");
    EXPECT_FALSE(QFile::exists(aside));

    // The chart is closed before the next file is written, since closing can save the set and
    // would replace that file.
    closeChart();
    // The file stays at the path of the one-minute chart but its header now says 5; the header
    // decides whether it is loaded.
    file.period = 5;
    writeFile(file);
    open();
    EXPECT_TRUE(manager().drawTools.empty()) << "a file of another period loads nothing";
    EXPECT_EQ(received("drawing-download"), 0) << "and sends nothing";
    EXPECT_TRUE(QFile::exists(aside)) << "it is kept aside before anything overwrites it";
}

TEST_F(DrawingFileTest, AFileWrittenByOneRunIsReadBackEqual) {
    open();
    place(DrawingType::eDrawingType_rect, {{5, 110}, {15, 125}});
    place(DrawingType::eDrawingType_ray, {{8, 112}, {18, 130}});
    // The records are taken while the drawings exist, because closing the chart ends them.
    std::vector<Bytes> written;
    for (const auto& d : manager().drawTools)
        written.push_back(recordOf(*d));
    closeChart();
    const Bytes first = fileBytes();
    const auto file = DrawingFile::parse(first);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->period, 1);
    EXPECT_EQ(file->count, 2);
    ASSERT_EQ(file->frames.size(), 2u);
    // Frames lie in the order in which the manager holds the drawings, so the two lists can be
    // compared by index.
    EXPECT_EQ(file->frames[0].bytes, written[0]);
    EXPECT_EQ(file->frames[1].bytes, written[1]);
    open();
    ASSERT_EQ(manager().drawTools.size(), 2u);
    EXPECT_EQ(recordOf(*manager().drawTools[1]), written[1]);
    // Marks the set as changed so that closing writes it again; without this the comparison could
    // be with the untouched first file.
    manager().store()->setDirty();
    closeChart();
    EXPECT_EQ(fileBytes(), first) << "written again unchanged";
}

// A second chart of the same instrument and period in the same window.
struct OtherChart {
    // The period and the instrument are set before refreshDrawTool(), which attaches the chart to
    // the set they select. The forty bars cover the bar positions used by the tests.
    OtherChart(StockInfo& stock, std::int64_t start) {
        chart.iTimeValue = 1;
        chart.pStockInfo = &stock;
        view.setChartSize(600, 400);
        installDrawToolManager(chart);
        chart.insertHistoryKLine(viewport_test::risingBars(40, start, 60), 0);
        view.getNeedDrawKLine();
        chart.managers.drawing->refreshDrawTool();
    }
    // Runs before the members are destroyed, so the manager is taken down while the chart and the
    // viewport still exist.
    ~OtherChart() { chart.managers.drawing->destroy(); }
    // The viewport refers to this object's own chart and clock, and a copy would point into the
    // original.
    OtherChart(const OtherChart&) = delete;
    OtherChart& operator=(const OtherChart&) = delete;
    // The cast relies on the constructor having installed a DrawToolManager on this chart.
    DrawToolManager& manager() { return static_cast<DrawToolManager&>(*chart.managers.drawing); }
    // Returns null when the set has no such drawing. The manager keeps ownership, and the pointer
    // ends when that drawing is removed or remade, so look it up again after a change.
    DrawToolBase* find(std::int64_t id) {
        for (const auto& d : manager().drawTools)
            if (d->id == id) return d.get();
        return nullptr;
    }

    // The order of the members matters: the viewport takes references to the chart and the clock,
    // so it is declared last, built last and destroyed first.
    KLineParse chart{QuoteType::QuoteType_MINUTE, KLineViewType::horizonal, 1};
    quillon::testing::FakeGestureClock clock;
    ChartViewport view{chart, clock};
};

TEST_F(DrawingFileTest, TwoChartsOnOneSetShareTheirDrawings) {
    open();
    DrawToolManager& first = manager();
    OtherChart other(stock_, kStart);
    DrawToolManager& second = other.manager();
    // Both charts hold the very same store object, which is why an edit on one can reach the other
    // without going through the file or the server.
    EXPECT_EQ(first.store(), second.store());

    place(DrawingType::eDrawingType_rect, {{5, 110}, {15, 125}});
    ASSERT_EQ(second.drawTools.size(), 1u) << "the other chart shows it at once";
    EXPECT_EQ(second.drawTools[0]->id, first.drawTools[0]->id);
    // A new id is unique against the whole set.
    EXPECT_NE(second.allocateSocketDrawToolID(), first.drawTools[0]->id);

    second.removeDrawingTools(second.drawTools[0].get());
    // The removal made through the second chart also ends the first chart's object, so pointers to
    // it must not be used after this.
    EXPECT_TRUE(first.drawTools.empty());
}

TEST_F(DrawingFileTest, ADragElsewhereRemakesOnlyTheDraggedDrawing) {
    open();
    OtherChart other(stock_, kStart);
    DrawToolBase& rect = place(DrawingType::eDrawingType_rect, {{5, 110}, {15, 125}});
    DrawToolBase& line = place(DrawingType::eDrawingType_HorizontalLine, {{30, 130}});
    DrawToolBase* otherLine = other.find(line.id);
    ASSERT_TRUE(otherLine);
    otherLine->saveHistory();  // an undo step taken on the other chart
    // Taken before the drag, because dragging moves the centre.
    const QPoint from = rect.centerPos.toPoint();
    drag(from, from + QPoint(40, -20));
    // Compares pointers, not contents: the untouched line must still be the same object, as a
    // remade one would have lost its undo steps.
    EXPECT_EQ(other.find(line.id), otherLine);
    EXPECT_EQ(otherLine->history.size(), 1u) << "its undo steps are kept";
    ASSERT_TRUE(other.find(rect.id));
    // The dragged drawing is looked up again, since its object on the other chart may have been
    // replaced.
    EXPECT_EQ(recordOf(*other.find(rect.id)), recordOf(rect)) << "the dragged one follows";
}

TEST_F(DrawingFileTest, APolylineBeingPlacedOutlivesRebuildsAndSwitches) {
    open();
    OtherChart other(stock_, kStart);
    manager().createByType(DrawingType::eDrawingType_polygonalLine);
    // Places three points at bars 5, 10 and 15 with the prices 115, 120 and 125, moving the
    // pointer to each before the tap.
    for (const double bar : {5.0, 10.0, 15.0}) {
        hover(at(bar, 110 + bar));
        tap(at(bar, 110 + bar));
    }
    DrawToolBase* chain = manager().selectTool;
    ASSERT_TRUE(chain);
    ASSERT_EQ(chain->placedCount, 3);
    // The other chart empties the set, and a download brings the set again.
    other.manager().removeAllDrawTool();
    manager().rebuildFromStore();
    ASSERT_EQ(manager().drawTools.size(), 1u);
    // The unfinished polyline must survive as the same object, still selected and in the drawing
    // state, or the next tap would have nothing to extend.
    EXPECT_EQ(manager().drawTools[0].get(), chain);
    EXPECT_EQ(manager().selectTool, chain);
    EXPECT_EQ(manager().drawState, DrawToolState::eDrawToolState_drawing);
    ASSERT_TRUE(manager().onKeyFinishDraw());
    // Kept by reference now, because after the switch below manager().store() belongs to the other
    // period, while the checks concern this set.
    DrawToolStore& store = *manager().store();
    EXPECT_EQ(store.pendingUploads(), std::vector<std::int64_t>{chain->id}) << "a new drawing";
    ASSERT_TRUE(other.find(chain->id));

    // One still being placed when the chart goes to another period leaves nothing behind.
    manager().createByType(DrawingType::eDrawingType_polygon);
    for (const double bar : {20.0, 25.0}) {
        hover(at(bar, 120));
        tap(at(bar, 120));
    }
    // The id is copied, as the drawing itself may be gone after the switch.
    const std::int64_t placing = manager().selectTool->id;
    chart().eQuoteType = QuoteType::QuoteType_Item5MINUTES;
    manager().refreshDrawTool();
    const auto pending = store.pendingUploads();
    EXPECT_EQ(std::count(pending.begin(), pending.end(), placing), 0);
    EXPECT_FALSE(other.find(placing));
}

TEST_F(DrawingFileTest, ASwitchedChartDropsTheOldSetsDrawingsAtOnce) {
    open();
    place(DrawingType::eDrawingType_rect, {{5, 110}, {15, 125}});
    // The period strip switches; the new bars arrive before the chart attaches its new set.
    chart().setKLineTimeType(QuoteType::QuoteType_Item5MINUTES);
    chart().insertHistoryKLine(viewport_test::risingBars(40, kStart, 300), 0);
    EXPECT_TRUE(manager().drawTools.empty());
    // Between the arrival of the new bars and refreshDrawTool() the manager has no store, so
    // store() can return null and callers have to allow for it.
    EXPECT_FALSE(manager().store());
    // The new period's set comes when the chart attaches it.
    chart().managers.drawing->refreshDrawTool();
    ASSERT_TRUE(manager().store());
    EXPECT_EQ(manager().store()->key().sentPeriod, 5);
}

TEST_F(DrawingFileTest, NothingIsWrittenWithoutAUser) {
    // The visitor state is set before open(), which builds the store's key from the user.
    UserData::GetInstance().setIsVisitor(true);
    UserData::GetInstance().setUserID(0);
    open();
    // A user id of 0 becomes an empty string in the key, not "0".
    EXPECT_TRUE(manager().store()->key().userId.empty());
    place(DrawingType::eDrawingType_rect, {{5, 110}, {15, 125}});
    closeChart();
    // Checks the whole drawing folder and not one file, so a write under any other name would be
    // noticed too.
    EXPECT_FALSE(
        QFile::exists(QString::fromStdString(GlobalStartup::getWritablePath() + "/drawing")));
}

TEST(DrawingPaths, KeysStayOneFolder) {
    EXPECT_EQ(DrawToolStore::drawingPath("CL.NYM", "5"), "drawing/CL.NYM/draw5");
    EXPECT_EQ(DrawToolStore::drawingPath("Au(T+D).ICBCM", "0"), "drawing/Au(T+D).ICBCM/draw0");
    // Dots are kept inside an ordinary key such as CL.NYM, but here each one is escaped so that
    // the name cannot climb to the parent folder.
    EXPECT_EQ(DrawToolStore::escapeKey("../x"), "%2E%2E%2Fx");
    EXPECT_EQ(DrawToolStore::escapeKey("a\\b"), "a%5Cb");
    // The length is given because a string built from the literal alone would stop at the zero
    // byte.
    EXPECT_EQ(DrawToolStore::escapeKey(std::string("a\0b", 3)), "a%00b");
    // The percent sign is escaped as well, so a key that already contains "%2E" cannot end up with
    // the same name as one containing an escaped dot.
    EXPECT_EQ(DrawToolStore::escapeKey("100%.X"), "100%25.X");
    EXPECT_TRUE(GlobalFiles::isPlainName(DrawToolStore::escapeKey("../../etc")));
}

}  // namespace
}  // namespace quillon::drawtool_test

namespace quillon::drawtool_test {
namespace {

// Its writeFile() takes finished bytes, so a test can later compare the saved file with exactly
// what it put there.
class DrawingEdits : public DrawingSyncTest {
  protected:
    // The chart's drawing file as another run left it.
    void writeFile(const Bytes& bytes) {
        QDir().mkpath(QFileInfo(QString::fromStdString(filePath())).path());
        QFile out(QString::fromStdString(filePath()));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    }
};

TEST_F(DrawingEdits, LockAllShowAllAndUndoAreSentAsModifies) {
    // A long interval keeps the timed send from emptying the pending lists between an edit and the
    // check that follows it.
    DrawToolStore::syncInterval() = 30s;  // the test sends by hand
    open();
    DrawToolBase& rect = place(DrawingType::eDrawingType_rect, {{5, 110}, {15, 125}});
    DrawToolBase& line = place(DrawingType::eDrawingType_HorizontalLine, {{20, 136}});
    DrawToolStore& store = *manager().store();
    // Sends the two new drawings first, so that from here on the lists show modifies alone.
    store.sync();
    ASSERT_TRUE(pump([&] { return store.pendingUploads().empty(); }));

    // The expected list is in ascending id order, and the order in which the two drawings got
    // their ids is not relied on.
    const auto both =
        std::vector<std::int64_t>{std::min(rect.id, line.id), std::max(rect.id, line.id)};
    manager().switchAllToolIsLock();
    EXPECT_EQ(store.pendingModifies(), both);
    store.sync();
    ASSERT_TRUE(pump([&] { return store.pendingModifies().empty(); }));

    manager().switchAllToolIsVisible();
    EXPECT_EQ(store.pendingModifies(), both);
    store.sync();
    ASSERT_TRUE(pump([&] { return store.pendingModifies().empty(); }));

    tap(rect.centerPos.toPoint());
    manager().saveSelHistory();  // as the toolbar does before a change
    manager().setSelectToolColor(6);
    store.sync();
    // Waits until the colour change has been sent, so the entry checked after the undo can come
    // from the undo alone.
    ASSERT_TRUE(pump([&] { return store.pendingModifies().empty(); }));
    manager().recoverSelHistory();
    EXPECT_EQ(store.pendingModifies(), std::vector<std::int64_t>{rect.id});
    store.sync();
    ASSERT_TRUE(pump([&] { return store.pendingModifies().empty(); }));
    // The server ends with the record as it is after the undo, not with the changed colour.
    EXPECT_EQ(serverSet().at(rect.id), recordOf(rect));
}

TEST_F(DrawingEdits, RequestsCarryTheSetOfTheEditNotTheChartsNextOne) {
    DrawToolStore::syncInterval() = 30s;
    open();
    place(DrawingType::eDrawingType_rect, {{5, 110}, {15, 125}});
    // The chart goes to another period before anything was sent.
    chart().eQuoteType = QuoteType::QuoteType_Item5MINUTES;
    manager().refreshDrawTool();
    // The test calls no sync() here; the pending drawing still has to arrive under the period in
    // which it was placed.
    ASSERT_TRUE(pump([&] { return serverSet().size() == 1; }));
    EXPECT_FALSE(service_.drawings(kUser, "CL.NYM", 5)) << "nothing went to the new period";
    EXPECT_TRUE(manager().drawTools.empty());
}

TEST_F(DrawingEdits, AColourIndexOutsideThePaletteTakesTheDefault) {
    open();
    // Gives the default a chosen index, so that the expected colour is palette()[4] and not
    // whatever the default happened to be.
    DrawToolBase::defaults().colorIndex = 4;
    // Covers an index above the palette, one far above it and a negative one.
    for (const int index : {12, 200, -1}) {
        DrawToolInfo info;
        info.drawingType = DrawingType::eDrawingType_rect;
        info.points.resize(2);
        info.colorIndex = index;
        auto d = manager().getDrawToolByType(DrawingType::eDrawingType_rect);
        d->loadFromSave(info);
        EXPECT_EQ(d->color, DrawToolBase::palette()[4]) << index;
    }
    // The defaults are shared by all drawings of the process, so they are put back for the tests
    // that run afterwards.
    DrawToolBase::defaults() = {};
}

TEST_F(DrawingEdits, AnAnchoredNoteIsWrittenBackAsItWasRead) {
    DrawToolInfo text;
    text.drawingType = DrawingType::eDrawingType_anchoredNote;
    text.points.resize(1);
    text.points[0].setPos(45, 0.25);
    text.text = "止损 3571";
    text.tailLength = 2;
    // A value other than zero, so that a reserved field dropped on the way through the drawing
    // changes the bytes.
    text.reservedShort = 7;
    DrawingFile file;
    file.period = 1;
    file.count = 1;
    file.frames = {{5, text.toBytes()}};
    const Bytes bytes = file.toBytes();
    writeFile(bytes);
    open();
    ASSERT_EQ(manager().drawTools.size(), 1u);
    EXPECT_EQ(manager().drawTools.front()->text, "止损 3571");
    // Its record goes through the drawing again: the reserved fields travel unchanged.
    manager().storeDrawing(*manager().drawTools.front());
    // Makes closing write the file, so the comparison is with newly saved bytes and not with the
    // file the test created.
    manager().store()->setDirty();
    closeChart();
    EXPECT_EQ(fileBytes(), bytes);
}

TEST_F(DrawingEdits, RecordsOfKindsKeptInMemoryOnlyAreNotBroughtBack) {
    DrawingFile file;
    file.period = 1;
    int id = 1;
    for (const DrawingType type :
         {DrawingType::eDrawingType_warning, DrawingType::eDrawingType_forecast,
          DrawingType::eDrawingType_highlighter, DrawingType::eDrawingType_rect}) {
        DrawToolInfo info;
        info.drawingType = type;
        info.points.resize(2);
        info.points[0].setPos(kStart + 600, 120);
        info.points[1].setPos(kStart + 1200, 126);
        info.tailLength = 2;
        // Ids follow the order of the list: warning 1, forecast 2, highlighter 3 and rectangle 4.
        file.frames.push_back({id++, info.toBytes()});
    }
    // Must match the frames, and is narrowed because the header has two bytes for it.
    file.count = static_cast<std::int16_t>(file.frames.size());
    writeFile(file.toBytes());
    open();
    ASSERT_EQ(manager().drawTools.size(), 1u);
    EXPECT_EQ(manager().drawTools.front()->drawingType, DrawingType::eDrawingType_rect);
    EXPECT_FALSE(view().bLockMove) << "no forecast took the chart's scrolling";
    // Nor are they written back.
    manager().store()->setDirty();
    closeChart();
    const auto written = DrawingFile::parse(fileBytes());
    ASSERT_TRUE(written);
    ASSERT_EQ(written->frames.size(), 1u);
    // The surviving rectangle keeps the id 4 it was read with; the dropped records cause no
    // renumbering.
    EXPECT_EQ(written->frames[0].id, 4);
}

}  // namespace
}  // namespace quillon::drawtool_test
