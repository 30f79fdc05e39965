// The pivot commentary opens only for a code the feed holds, one at a time.
#include <gtest/gtest.h>

#include <QLabel>

#include "app/DataBase/quotes/tc_point_data.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCUI/chart/side/tc_aoi_panel.h"
#include "app/UI/common/dialogs/custom_dialog.h"
#include "app/UI/common/dialogs/home_context.h"
#include "app/UI/common/tests/controls/controls_fixture.h"

namespace quillon {
namespace {

using engine::testing::drainEvents;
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

TEST_F(TcAoi, OpensOnceForACodeWithLevelsAndAgainAfterItCloses) {
    TCPointData& feed = TCPointData::GetInstance();
    EXPECT_FALSE(TcAoiOpener::GetInstance().open("XAUUSD", host_)) << "no record";
    EXPECT_FALSE(feed.bPanelShowing);
    feed.mapTCPoint["XAUUSD"].vtParagraph = {"金价回落"};
    EXPECT_FALSE(TcAoiOpener::GetInstance().open("XAUUSD", nullptr)) << "no window";
    EXPECT_FALSE(feed.bPanelShowing);
    {
        // A widget outside the window: the dialog's route fails and nothing shows.
        QWidget outside;
        TcAoiOpener::GetInstance().open("XAUUSD", &outside);
    }
    drainEvents();
    EXPECT_FALSE(feed.bPanelShowing) << "a dialog that never showed leaves the flag clear";
    EXPECT_TRUE(host_->window()->findChildren<TcAoiPanel*>().empty());

    // Asked for by the notice, as the chart's legend asks, over the home page.
    (void)TcAoiOpener::GetInstance();
    HomeContext::setBuildContext(host_);
    post(topics::kTcPoint, std::string("XAUUSD"));
    HomeContext::setBuildContext(nullptr);
    EXPECT_TRUE(feed.bPanelShowing);
    drainEvents();
    const auto panels = host_->window()->findChildren<TcAoiPanel*>();
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(panels[0]->paragraphs(), std::vector<std::string>{"金价回落"});
    EXPECT_FALSE(TcAoiOpener::GetInstance().open("XAUUSD", host_)) << "one at a time";

    DialogRoute::close(panels[0], QVariant());
    drainEvents();
    EXPECT_FALSE(feed.bPanelShowing);
    EXPECT_TRUE(TcAoiOpener::GetInstance().open("XAUUSD", host_));
}

}  // namespace
}  // namespace quillon
