/*
 * Exercises the pool of QPainterPath objects: how many free paths it starts with, how it grows,
 * and that paths handed back are given out again. The tests take paths with pop, return them
 * through addToFree or MyPath::reset, and read freeCount to see the balance. Instance answers for
 * the engine whose scope is current, so a count belongs to that engine's pool and not to the
 * process.
 */
#include <gtest/gtest.h>

#include <set>

#include "app/UI/ChartWindow/canvas_path_manager.h"
#include "app/UI/common/tests/controls/controls_fixture.h"

namespace quillon {
namespace {

using testing::ControlsTest;

class CanvasPathManagerTest : public ControlsTest {
  protected:
    CanvasPathManager& pool() { return CanvasPathManager::Instance(); }
};

TEST_F(CanvasPathManagerTest, StartsWithOneBlockAndIsOnePerWindow) {
    EXPECT_EQ(pool().freeCount(), CanvasPathManager::kBlock);
    EXPECT_EQ(&pool(), &CanvasPathManager::Instance());

    CanvasPathManager* mine = &pool();
    auto& other = engine::Application::instance()->createEngine({.key = "chart2", .index = 1});
    {
        // Makes the second engine current, so Instance resolves to its pool; the scope closes
        // before that engine is deleted.
        engine::Engine::Scope scope(other);
        EXPECT_NE(&CanvasPathManager::Instance(), mine);
    }
    delete &other;
}

TEST_F(CanvasPathManagerTest, EmptyPoolGrowsByABlock) {
    std::vector<std::unique_ptr<QPainterPath>> out;
    for (std::size_t i = 0; i < CanvasPathManager::kBlock; ++i)
        out.push_back(pool().pop());
    EXPECT_EQ(pool().freeCount(), 0u);
    // A pop that finds nothing free brings in a whole block and takes one path from it, hence
    // kBlock - 1.
    auto next = pool().pop();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(pool().freeCount(), CanvasPathManager::kBlock - 1);
}

TEST_F(CanvasPathManagerTest, ReturnedPathsAreTakenAgain) {
    auto a = pool().pop();
    auto b = pool().pop();
    const std::set<QPainterPath*> given{a.get(), b.get()};
    std::vector<std::unique_ptr<QPainterPath>> back;
    back.push_back(std::move(a));
    back.push_back(std::move(b));
    pool().addToFree(std::move(back));
    EXPECT_EQ(pool().freeCount(), CanvasPathManager::kBlock);
    // Compared as sets, since the order of reuse is left open. After release the raw pointers own
    // the paths until the loop hands them back.
    std::set<QPainterPath*> again{pool().pop().release(), pool().pop().release()};
    EXPECT_EQ(again, given);
    for (QPainterPath* p : again)
        pool().addToFree(std::unique_ptr<QPainterPath>(p));
}

TEST_F(CanvasPathManagerTest, MyPathResetHandsItsSubPathsBack) {
    MyPath path(&pool());
    for (int i = 0; i < 3; ++i) {
        auto sub = pool().pop();
        sub->addRect(i, i, 2, 2);
        path.path.addPath(*sub);
        path.subPaths.push_back(std::move(sub));
    }
    EXPECT_EQ(pool().freeCount(), CanvasPathManager::kBlock - 3);
    path.reset();
    EXPECT_EQ(pool().freeCount(), CanvasPathManager::kBlock);
    EXPECT_TRUE(path.subPaths.empty());
    EXPECT_TRUE(path.path.isEmpty());
}

TEST_F(CanvasPathManagerTest, NullPathIsNotPooled) {
    pool().addToFree(std::unique_ptr<QPainterPath>());
    EXPECT_EQ(pool().freeCount(), CanvasPathManager::kBlock);
    EXPECT_NE(pool().pop(), nullptr);
}

}  // namespace
}  // namespace quillon
