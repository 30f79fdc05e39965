// A chart's drawings kept in step with the sandbox's user-data service over loopback.
#include <gtest/gtest.h>

#include <QFile>
#include <algorithm>

#include "app/NetModule/handle_msg_user_data.h"
#include "app/PCData/NetModule/msg_packet.h"

#include "app/UI/DrawTool/tests/sync/sync_fixture.h"

namespace quillon::drawtool_test {
namespace {

// Another terminal of the user left a vertical line (id 7) on the server.
void holdALine(sandbox::UserDataService& service, std::int64_t user, std::int64_t time) {
    DrawToolInfo stored;
    stored.drawingType = DrawingType::eDrawingType_VerticalLine;
    stored.points.resize(1);
    stored.points[0].setPos(time, 120);
    stored.tailLength = 2;
    const Bytes bytes = stored.toBytes();
    sandbox::BodyWriter body;
    body.u64(static_cast<std::uint64_t>(user))
        .str("CL.NYM")
        .u32(1)
        .u32(1)
        .u32(7)
        .u32(static_cast<std::uint32_t>(bytes.size()))
        .raw(bytes);
    service.handle("drawing-upload", body.take());
}

TEST_F(DrawingSyncTest, CreateModifyDeleteRoundTrip) {
    open();
    EXPECT_EQ(received("drawing-download"), 1) << "no file yet: the server's set is asked for";
    DrawToolBase& rect = place(DrawingType::eDrawingType_rect, {{5, 110}, {15, 125}});
    DrawToolBase& line = place(DrawingType::eDrawingType_HorizontalLine, {{20, 136}});
    const std::int64_t rectId = rect.id;
    const std::int64_t lineId = line.id;
    EXPECT_NE(rectId, lineId);
    ASSERT_TRUE(pump([&] { return serverSet().size() == 2; }));
    EXPECT_EQ(serverSet().at(rectId), recordOf(rect));
    ASSERT_TRUE(pump([&] { return manager().store()->pendingUploads().empty(); }));
    EXPECT_EQ(manager().store()->version(), service_.drawings(kUser, "CL.NYM", 1)->version)
        << "the version of the last acknowledgement";

    // Moved: the server gets the new record in a modify.
    const Bytes placed = recordOf(rect);
    const QPoint from = rect.centerPos.toPoint();
    drag(from, from + QPoint(static_cast<int>(3 * chart().fSpaceX), -20));
    const Bytes moved = recordOf(rect);
    ASSERT_NE(moved, placed);
    ASSERT_TRUE(pump([&] { return serverSet().at(rectId) == moved; }));
    EXPECT_GE(received("drawing-modify"), 1);

    // Deleted: gone from the server too.
    tap(at(25, 136));
    ASSERT_EQ(manager().selectTool, &line);
    manager().setSelectToolDelete();
    ASSERT_TRUE(pump([&] { return serverSet().size() == 1; }));
    EXPECT_FALSE(serverSet().contains(lineId));

    // A second user sees nothing of it.
    closeChart();
    signIn(602);
    open();
    EXPECT_TRUE(manager().drawTools.empty());
    EXPECT_TRUE(serverSet(602).empty());

    // The first user's next start restores the set from the file...
    closeChart();
    signIn(kUser);
    open();
    ASSERT_EQ(manager().drawTools.size(), 1u);
    EXPECT_EQ(manager().drawTools[0]->id, rectId);
    EXPECT_EQ(recordOf(*manager().drawTools[0]), moved);
    grab("sync_restored_from_file");

    // ...and, without the file, from the server.
    closeChart();
    QFile::remove(QString::fromStdString(filePath()));
    open();
    ASSERT_TRUE(pump([&] { return manager().drawTools.size() == 1; }));
    EXPECT_EQ(recordOf(*manager().drawTools[0]), moved);
    EXPECT_FALSE(fileBytes().empty()) << "the downloaded set is written to the file";
}

TEST_F(DrawingSyncTest, FailedResultsKeepChangesPendingUntilTheServerTakesThem) {
    open();
    service_.failDrawings("drawing-upload", sandbox::UserDataService::kServerError, 3);
    DrawToolBase& rect = place(DrawingType::eDrawingType_rect, {{5, 110}, {15, 125}});
    ASSERT_TRUE(pump([&] { return received("drawing-upload") >= 3; }));
    EXPECT_FALSE(manager().store()->pendingUploads().empty()) << "an error is no acknowledgement";
    ASSERT_TRUE(pump([&] { return serverSet().size() == 1; }));
    ASSERT_TRUE(pump([&] { return manager().store()->pendingUploads().empty(); }));
    EXPECT_EQ(serverSet().at(rect.id), recordOf(rect));
}

TEST_F(DrawingSyncTest, AVersionMismatchDownloadsAndMergesTheServerSet) {
    open();
    DrawToolBase& rect = place(DrawingType::eDrawingType_rect, {{5, 110}, {15, 125}});
    ASSERT_TRUE(pump([&] { return serverSet().size() == 1; }));
    // Another terminal of the user adds a drawing meanwhile.
    DrawToolInfo other;
    other.drawingType = DrawingType::eDrawingType_HorizontalLine;
    other.points.resize(1);
    other.points[0].setPos(kStart + 30 * 60, 121);
    other.tailLength = 2;
    const Bytes otherBytes = other.toBytes();
    sandbox::BodyWriter body;
    body.u64(kUser)
        .str("CL.NYM")
        .u32(1)
        .u32(1)
        .u32(42)
        .u32(static_cast<std::uint32_t>(otherBytes.size()))
        .raw(otherBytes);
    service_.handle("drawing-upload", body.take());

    service_.failDrawings("drawing-modify", sandbox::UserDataService::kVersionMismatch, 1);
    const int downloads = received("drawing-download");
    drag(rect.centerPos.toPoint(), rect.centerPos.toPoint() + QPoint(30, 0));
    ASSERT_TRUE(pump([&] { return received("drawing-download") > downloads; }));
    ASSERT_TRUE(pump([&] { return manager().drawTools.size() == 2; }));
    // The local edit survived the merge and still reaches the server.
    const auto mine = std::find_if(manager().drawTools.begin(), manager().drawTools.end(),
                                   [&](const auto& d) { return d->id != 42; });
    ASSERT_NE(mine, manager().drawTools.end());
    const Bytes edited = recordOf(**mine);
    ASSERT_TRUE(pump([&] { return serverSet().at((*mine)->id) == edited; }));
    EXPECT_EQ(serverSet().size(), 2u);
}

TEST_F(DrawingSyncTest, AnEditOnItsWayIsNotSentAgainBeforeItsAnswer) {
    DrawToolStore::syncInterval() = 30s;  // the test sends by hand
    open();
    place(DrawingType::eDrawingType_rect, {{5, 110}, {15, 125}});
    DrawToolStore& store = *manager().store();
    store.sync();
    store.sync();  // a tick before the answer
    ASSERT_TRUE(pump([&] { return store.pendingUploads().empty(); }));
    EXPECT_EQ(received("drawing-upload"), 1);
    // Deleted meanwhile, the drawing stays deleted: no late copy brings it back.
    manager().removeAllDrawTool();
    ASSERT_TRUE(pump([&] { return serverSet().empty(); }));
    pumpFor(300);
    EXPECT_TRUE(serverSet().empty());
}

TEST_F(DrawingSyncTest, AnAcknowledgementRemovesOnlyTheChangesItCarried) {
    DrawToolStore::syncInterval() = 30s;  // the test sends by hand
    open();
    DrawToolBase& rect = place(DrawingType::eDrawingType_rect, {{5, 110}, {15, 125}});
    DrawToolStore& store = *manager().store();
    store.sync();
    ASSERT_TRUE(pump([&] { return store.pendingUploads().empty(); }));

    manager().setSelectToolColor(3);
    store.sync();  // carries the colour 3
    const std::int64_t sent = store.version();
    manager().setSelectToolColor(4);  // made while the request is on its way
    ASSERT_TRUE(pump([&] { return store.version() > sent; }));
    EXPECT_EQ(store.pendingModifies(), std::vector<std::int64_t>{rect.id})
        << "the newer edit still waits";
    store.sync();
    ASSERT_TRUE(pump([&] { return store.pendingModifies().empty(); }));
    EXPECT_EQ(serverSet().at(rect.id), recordOf(rect));
}

TEST_F(DrawingSyncTest, DrawingsMadeDuringTheDownloadAreKept) {
    // The server holds one drawing; the chart's first download is slow to answer.
    holdALine(service_, kUser, kStart + 8 * 60);
    service_.failDrawings("drawing-download", sandbox::UserDataService::kServerError, 1);

    makeCanvas();
    ASSERT_TRUE(pump([&] { return received("drawing-download") >= 1; }));
    place(DrawingType::eDrawingType_rect, {{20, 110}, {30, 125}});
    // The timer asks again; both drawings are there afterwards.
    ASSERT_TRUE(pump([&] { return manager().drawTools.size() == 2; }))
        << manager().drawTools.size() << " drawings, " << received("drawing-download")
        << " downloads, " << serverSet().size() << " on the server";
    ASSERT_TRUE(pump([&] { return serverSet().size() == 2; }));
}

TEST_F(DrawingSyncTest, TheSetIsDeletedOnlyAfterALoadAndTheUsersDeletions) {
    open();
    place(DrawingType::eDrawingType_rect, {{5, 110}, {15, 125}});
    ASSERT_TRUE(pump([&] { return serverSet().size() == 1; }));
    closeChart();
    ASSERT_FALSE(fileBytes().empty());
    open();
    ASSERT_EQ(manager().drawTools.size(), 1u);
    manager().removeAllDrawTool();
    ASSERT_TRUE(pump([&] { return serverSet().empty(); }))
        << received("drawing-delete") << " deletes, " << received("drawing-upload") << " uploads, "
        << received("drawing-download") << " downloads, " << serverSet().size() << " on the server";
    EXPECT_FALSE(QFile::exists(QString::fromStdString(filePath())));
}

TEST_F(DrawingSyncTest, DrawingsMadeAfterAFailedDeleteAllOutliveItsRetries) {
    open();
    for (int i = 0; i < 3; ++i)
        place(DrawingType::eDrawingType_HorizontalLine, {{5.0 + 5 * i, 115.0 + i}});
    ASSERT_TRUE(pump([&] { return serverSet().size() == 3; }));
    // The service refuses the delete-all a few times, as when it cannot be reached.
    service_.failDrawings("drawing-delete", sandbox::UserDataService::kServerError, 3);
    manager().removeAllDrawTool();
    ASSERT_TRUE(pump([&] { return received("drawing-delete") >= 1; }));
    DrawToolBase& line = place(DrawingType::eDrawingType_HorizontalLine, {{30, 130}});
    const std::int64_t id = line.id;
    const Bytes kept = recordOf(line);
    ASSERT_TRUE(pump([&] { return received("drawing-delete") >= 4; }));
    ASSERT_TRUE(pump([&] { return manager().store()->pendingUploads().empty(); }));
    pumpFor(400);  // more ticks: nothing wipes it
    EXPECT_EQ(serverSet(), (std::map<std::int64_t, Bytes>{{id, kept}}));
    // The delete-all on the wire, and nothing of the set sent before its acknowledgement.
    const Bytes wipe = sandbox::BodyWriter().u64(kUser).u64(0).str("CL.NYM").u32(1).bytes();
    const auto all = service_.received();
    const auto acknowledged =
        std::find_if(all.rbegin(), all.rend(), [&](const auto& r) { return r.second == wipe; });
    ASSERT_NE(acknowledged, all.rend());
    EXPECT_TRUE(std::none_of(all.rbegin(), acknowledged, [](const auto& r) {
        return r.first == "drawing-delete";
    })) << "no delete-all after the one acknowledged";

    // After a restart: from the file, and from the server without it.
    closeChart();
    open();
    ASSERT_EQ(manager().drawTools.size(), 1u);
    EXPECT_EQ(manager().drawTools[0]->id, id);
    closeChart();
    QFile::remove(QString::fromStdString(filePath()));
    open();
    ASSERT_TRUE(pump([&] { return manager().drawTools.size() == 1; }));
    EXPECT_EQ(manager().drawTools[0]->id, id);
}

TEST_F(DrawingSyncTest, ADeleteAllDuringTheFirstDownloadIsNotUndoneByIt) {
    holdALine(service_, kUser, kStart + 8 * 60);
    makeCanvas();
    ASSERT_TRUE(manager().store()->isDownloading());
    manager().removeAllDrawTool();
    ASSERT_TRUE(pump([&] { return manager().store()->isLoaded(); }));
    ASSERT_TRUE(pump([&] { return serverSet().empty(); }));
    pumpFor(300);
    EXPECT_TRUE(manager().drawTools.empty());
    EXPECT_TRUE(manager().store()->records().empty());
    EXPECT_TRUE(serverSet().empty());
}

TEST_F(DrawingSyncTest, ASetLeftBehindByAUserIsNeverSentUnderTheNextOne) {
    open();
    service_.failDrawings("drawing-upload", sandbox::UserDataService::kServerError, 1000);
    place(DrawingType::eDrawingType_rect, {{5, 110}, {15, 125}});
    ASSERT_TRUE(pump([&] { return received("drawing-upload") >= 1; }));
    closeChart();  // its upload still waits, and keeps failing: a retry already on its way when
                   // the next user signs in is the first user's and may arrive at any time
    signIn(602);
    open();
    pumpFor(400);
    // Every change the server got names its set's owner first, whoever is signed in.
    for (const auto& [path, body] : service_.received()) {
        const bool change =
            path == "drawing-upload" || path == "drawing-modify" || path == "drawing-delete";
        if (!change || body.size() < 8) continue;
        std::uint64_t user = 0;
        for (int i = 7; i >= 0; --i)
            user = user << 8 | body[static_cast<std::size_t>(i)];
        EXPECT_NE(user, 602u) << path << " went out under the user who signed in later";
    }
    EXPECT_TRUE(serverSet(602).empty());
    // A request of a set carries the set's owner, whoever is signed in.
    auto body = HandleMsgUserData::buildDrawingToolDelete(0, "CL.NYM", 1, kUser);
    ASSERT_TRUE(body);
    EXPECT_EQ(body->getUint8Content(),
              sandbox::BodyWriter().u64(kUser).u64(0).str("CL.NYM").u32(1).bytes());
    EXPECT_FALSE(HandleMsgUserData::buildDrawingToolDelete(0, "CL.NYM", 1, 0));
}

TEST_F(DrawingSyncTest, AVisitorsDrawingsStayInTheGuestFileAndAreNeverSent) {
    UserData::GetInstance().setIsVisitor(true);
    UserData::GetInstance().setUserID(0);
    UserData::GetInstance().setGuestID(9001);
    open();
    place(DrawingType::eDrawingType_rect, {{5, 110}, {15, 125}});
    closeChart();
    EXPECT_FALSE(fileBytes(9001).empty());
    EXPECT_EQ(received("drawing-upload"), 0);
    EXPECT_EQ(received("drawing-download"), 0);
}

}  // namespace
}  // namespace quillon::drawtool_test
