#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

#include "app/UI/common/routes/overlay.h"
#include "engine/core/application.h"
#include "engine/core/engine_window.h"
#include "engine/tests/engine_test_util.h"

namespace quillon {
namespace {

// An entry's owner (a toast holder, a route) may drop it while it is still mounted, before or
// after the window goes: the overlay must never keep or touch the dead entry.
TEST(Overlay, AnEntryDestroyedWhileMountedLeavesTheOverlay) {
    QWidget window;
    window.resize(400, 300);
    std::optional<Overlay> overlay(std::in_place, &window);
    auto kept = std::make_unique<OverlayEntry>(new QLabel("kept"));
    auto dropped = std::make_unique<OverlayEntry>(new QLabel("dropped"));
    overlay->insertAll({kept.get(), dropped.get()});
    ASSERT_EQ(overlay->entries().size(), 2u);

    dropped.reset();
    EXPECT_EQ(overlay->entries(), std::vector<OverlayEntry*>{kept.get()});
    EXPECT_TRUE(kept->mounted());

    // The overlay going first unmounts what is left; the entry's end then finds no overlay.
    overlay.reset();
    EXPECT_FALSE(kept->mounted());
    kept.reset();
}

TEST(Overlay, RemovedEntriesAreForgotten) {
    QWidget window;
    Overlay overlay(&window);
    auto entry = std::make_unique<OverlayEntry>(new QLabel("x"));
    overlay.insert(entry.get());
    overlay.remove(entry.get());
    EXPECT_FALSE(entry->mounted());
    EXPECT_TRUE(overlay.entries().empty());
    // Removing twice is harmless.
    overlay.remove(entry.get());
}

// A toast or tooltip shown while a pop-up is open stays above it, also above a pop-up opened
// after it, and above content the window gets later.
TEST(Overlay, WindowWideLayersStayAboveEveryEntry) {
    engine::Engine& e = engine::Application::instance()->createEngine({.key = "overlay"});
    QWidget* window = nullptr;
    QLabel* toast = nullptr;
    std::unique_ptr<OverlayEntry> popup, later;
    std::optional<Overlay> overlay;
    {
        engine::Engine::Scope scope(e);
        window = new QWidget(&e.window());
        window->resize(400, 300);
        e.window().show();
        overlay.emplace(window);
        popup = std::make_unique<OverlayEntry>(new QLabel("popup"));
        overlay->insert(popup.get());
        toast = new QLabel("toast", window);
        toast->show();
        overlay->insertOnTop(toast);
        later = std::make_unique<OverlayEntry>(new QLabel("later popup"));
        overlay->insert(later.get());
        (new QLabel("content added later", window))->show();
    }
    engine::testing::drainEvents();
    const QObjectList& order = window->children();
    const auto at = [&](QObject* o) { return order.indexOf(o); };
    EXPECT_GT(at(toast), at(popup->widget()));
    EXPECT_GT(at(toast), at(later->widget()));
    EXPECT_EQ(window->childAt(toast->geometry().center()), toast);
    {
        engine::Engine::Scope scope(e);
        popup.reset();
        later.reset();
        overlay.reset();
    }
    delete &e;
}

}  // namespace
}  // namespace quillon
