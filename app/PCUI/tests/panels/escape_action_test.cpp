/*
 * Checks that EscapeAction posts false on the close-panel topic both when the dismiss intent is
 * invoked directly and when Escape is pressed in a line edit it was attached to. The observer
 * appends each post to a vector, which is compared after every step, so an extra or missing post
 * shows up at once. The other intent and an ordinary letter leave the vector unchanged.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <any>
#include <vector>

#include "app/NetModule/events/notify_center.h"
#include "app/PCUI/escape_action.h"
#include "engine/core/application.h"
#include "engine/core/engine_window.h"
#include "engine/tests/engine_test_util.h"

namespace quillon {
namespace {

TEST(EscapeActionTest, EscapeInTheSearchInputAsksToHideThePanel) {
    engine::Engine& window = engine::Application::instance()->createEngine({.key = "esc"});
    {
        engine::Engine::Scope scope(window);
        std::vector<bool> posts;
        const auto heard = NotifyCenter::GetInstance().observeRaw(
            topics::kClosePanel,
            [&](const NotifyData& data) { posts.push_back(std::any_cast<bool>(data)); });
        EXPECT_EQ(EscapeAction::invoke(EscapeAction::Intent::other), "");
        EXPECT_TRUE(posts.empty());
        EXPECT_EQ(EscapeAction::invoke(EscapeAction::Intent::dismiss), "");
        EXPECT_EQ(posts, std::vector<bool>{false});

        auto* input = new QLineEdit(&window.window());
        EscapeAction::attach(input);
        window.window().show();
        input->setFocus();
        // Focus may arrive only once queued events are handled, so events are pumped until the
        // field has it.
        ASSERT_TRUE(engine::testing::pumpUntil([&] { return input->hasFocus(); }));
        QTest::keyClick(input, Qt::Key_Escape);
        EXPECT_EQ(posts, (std::vector<bool>{false, false}));
        // Other keys do nothing.
        QTest::keyClick(input, Qt::Key_A);
        EXPECT_EQ(posts.size(), 2u);
    }
    // The block above has already ended the engine scope and the observer handle, which both
    // belong to the window's lifetime.
    delete &window;
}

}  // namespace
}  // namespace quillon
