#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

#include "app/UI/common/overlay.h"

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

}  // namespace
}  // namespace quillon
