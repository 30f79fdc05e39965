#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/controls/my_expansion_panel_list.h"
#include "app/UI/common/pictures/my_expand_icon.h"
#include "app/UI/common/tests/controls/controls_fixture.h"
#include "engine/tests/engine_test_util.h"

namespace quillon {
namespace {

using testing::ControlsTest;

std::vector<MyExpansionPanel> panels(const std::vector<bool>& open) {
    std::vector<MyExpansionPanel> result;
    for (std::size_t i = 0; i < open.size(); ++i) {
        auto* body = new QWidget;
        body->setFixedHeight(60);
        result.push_back(
            {.headerBuilder = [i](bool) { return new QLabel(QString("group %1").arg(i)); },
             .body = body,
             .isExpanded = open[i],
             .backgroundColor = SkinMgr::Panel()});
    }
    return result;
}

class ExpansionPanelTest : public ControlsTest {};

TEST_F(ExpansionPanelTest, GapsSplitTheSurfaceAroundOpenPanels) {
    struct Row {
        std::vector<bool> open;
        std::vector<int> gaps;
    };
    const Row rows[] = {
        {{false, false, false}, {}},
        {{true, false, false}, {8}},
        {{false, false, true}, {16}},
        {{false, true, false}, {16, 8}},
        // Two open neighbours share one gap of 8.
        {{true, true, false}, {8, 8}},
        {{true}, {}},
    };
    for (const Row& row : rows) {
        MyExpansionPanelList list(panels(row.open), {});
        EXPECT_EQ(list.gapHeights(), row.gaps) << ::testing::PrintToString(row.open);
    }
}

TEST_F(ExpansionPanelTest, HeaderTapReportsTheOldFlagAndTheOwnerDecides) {
    std::vector<bool> open{false, false};
    std::vector<std::pair<int, bool>> taps;
    auto* list = new MyExpansionPanelList(panels(open), {}, host_);
    list = new MyExpansionPanelList(
        panels(open),
        [&](int index, bool wasOpen) {
            taps.emplace_back(index, wasOpen);
            open[static_cast<std::size_t>(index)] = !wasOpen;
            list->setChildren(panels(open));
        },
        host_);
    list->setGeometry(0, 0, 300, 400);
    list->show();
    engine::testing::drainEvents();
    QWidget* row = list->headerRow(1);
    EXPECT_GE(row->height(), 20);
    // The arrow is part of the header's tap target.
    const QPoint arrow = list->expandIcon(1)->geometry().center();
    QTest::mouseClick(row, Qt::LeftButton, {},
                      list->expandIcon(1)->parentWidget()->mapTo(row, arrow));
    ASSERT_EQ(taps, (std::vector<std::pair<int, bool>>{{1, false}}));
    EXPECT_TRUE(list->expandIcon(1)->animating());
    ASSERT_TRUE(engine::testing::pumpUntil(
        [&] { return list->bodyArea(1)->height() == 60 && !list->expandIcon(1)->animating(); }));
    EXPECT_DOUBLE_EQ(list->expandIcon(1)->turns(), 0.5);
    QTest::mouseClick(list->headerRow(1), Qt::LeftButton, {}, QPoint(10, 5));
    EXPECT_EQ(taps.back(), std::make_pair(1, true));
    ASSERT_TRUE(engine::testing::pumpUntil(
        [&] { return list->bodyArea(1)->height() == 0 && !list->expandIcon(1)->animating(); }));
    EXPECT_DOUBLE_EQ(list->expandIcon(1)->turns(), 0.0);
}

TEST_F(ExpansionPanelTest, PanelThatStartsOpenIsAlreadyTurned) {
    MyExpansionPanelList list(panels({true, false}), {});
    EXPECT_FALSE(list.expandIcon(0)->animating());
    EXPECT_DOUBLE_EQ(list.expandIcon(0)->turns(), 0.5);
    EXPECT_EQ(list.bodyArea(0)->sizeHint().height(), 60);
    EXPECT_DOUBLE_EQ(list.expandIcon(1)->turns(), 0.0);
    EXPECT_EQ(list.bodyArea(1)->sizeHint().height(), 0);
}

// A header taller than the row's minimum gets its own height, when the list is first shown and
// after a rebuild with new headers; a short one gets the minimum of 20.
TEST_F(ExpansionPanelTest, HeaderRowsTakeTheirHeadersHeight) {
    const auto withHeaders = [](std::vector<int> heights) {
        std::vector<MyExpansionPanel> result = panels(std::vector<bool>(heights.size(), true));
        for (std::size_t i = 0; i < heights.size(); ++i)
            result[i].headerBuilder = [h = heights[i]](bool) {
                auto* header = new QLabel("group");
                header->setFixedHeight(h);
                return header;
            };
        return result;
    };
    // In a column, as the screens hold it.
    auto* list = new MyExpansionPanelList(withHeaders({34, 10}), {});
    auto* column = new QVBoxLayout(host_);
    column->addWidget(list);
    column->addStretch(1);
    host_->show();
    engine::testing::drainEvents();
    EXPECT_EQ(list->headerRow(0)->height(), 34);
    EXPECT_EQ(list->headerRow(1)->height(), UiScale::px(MyExpansionPanelList::kMinHeaderHeight));
    list->setChildren(withHeaders({48, 34}));
    engine::testing::drainEvents();
    EXPECT_EQ(list->headerRow(0)->height(), 48);
    EXPECT_EQ(list->headerRow(1)->height(), 34);
    // In a scroll area lower than the list, which gives it its minimum height.
    auto* scroll = new QScrollArea(host_);
    scroll->setWidgetResizable(true);
    auto* inScroll = new MyExpansionPanelList(withHeaders({34, 34, 34}), {});
    scroll->setWidget(inScroll);
    scroll->setGeometry(0, 0, 300, 120);
    scroll->show();
    engine::testing::drainEvents();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(inScroll->headerRow(i)->height(), 34) << i;
    }
}

// The owner rebuilds with new bodies at every tap: an open panel's new body fills its area at
// once, and a resting body carries no fade effect (under X a window keeps showing the frame it
// had while one stays installed).
TEST_F(ExpansionPanelTest, ARebuiltOpenPanelShowsItsNewBodyWhole) {
    auto* list = new MyExpansionPanelList(panels({true, false}), {});
    auto* column = new QVBoxLayout(host_);
    column->addWidget(list);
    column->addStretch(1);
    host_->show();
    engine::testing::drainEvents();
    std::vector<MyExpansionPanel> again = panels({true, true});
    QPointer<QWidget> body = again[0].body;
    list->setChildren(std::move(again));
    engine::testing::drainEvents();
    ASSERT_TRUE(body);
    EXPECT_TRUE(body->isVisible());
    EXPECT_EQ(body->geometry(), QRect(0, 0, list->bodyArea(0)->width(), 60));
    EXPECT_EQ(body->graphicsEffect(), nullptr);
    // The panel that opens fades in, and drops the effect once open.
    QWidget* opening = list->bodyArea(1)->findChild<QWidget*>();
    ASSERT_NE(opening, nullptr);
    ASSERT_TRUE(engine::testing::pumpUntil([&] { return opening->graphicsEffect() != nullptr; }));
    EXPECT_TRUE(engine::testing::pumpUntil([&] { return opening->graphicsEffect() == nullptr; }));
    EXPECT_EQ(list->bodyArea(1)->height(), 60);
}

}  // namespace
}  // namespace quillon
