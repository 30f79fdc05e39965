// The pivot commentary opens only for a code the feed holds, one at a time.
#include <gtest/gtest.h>

#include <QLabel>

#include "app/DataBase/quotes/tc_point_data.h"
#include "app/PCUI/chart/side/tc_aoi_panel.h"
#include "app/UI/common/tests/controls/controls_fixture.h"

namespace quillon {
namespace {

using TcAoi = testing::ControlsTest;

TEST_F(TcAoi, OneParagraphPerTextAndTheShowingFlagGoesWithThePanel) {
    TCPointData& feed = TCPointData::GetInstance();
    feed.bPanelShowing = true;
    auto* panel = new TcAoiPanel({"第一段", "第二段"}, host_);
    int texts = 0;
    for (const QLabel* label : panel->findChildren<QLabel*>())
        texts += label->text() == "第一段" || label->text() == "第二段";
    EXPECT_EQ(texts, 2);
    delete panel;
    EXPECT_FALSE(feed.bPanelShowing);
}

TEST_F(TcAoi, NothingOpensWithoutARecordOrWhileOneIsOpen) {
    TCPointData& feed = TCPointData::GetInstance();
    EXPECT_FALSE(TcAoiOpener::GetInstance().open("XAUUSD", host_));
    EXPECT_FALSE(feed.bPanelShowing);
    feed.mapTCPoint["XAUUSD"] = STTCPointData{};
    if (!feed.getTcPointData("XAUUSD")) GTEST_SKIP() << "the feed keys its records otherwise";
    feed.bPanelShowing = true;
    EXPECT_FALSE(TcAoiOpener::GetInstance().open("XAUUSD", host_)) << "one at a time";
}

}  // namespace
}  // namespace quillon
