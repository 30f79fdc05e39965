#pragma once

#include <functional>

namespace quillon {

// What the main window's shell panels ask of the home page that made them. The page hands it
// down when it builds them, so a panel never reaches back into its owner. Panels of the other
// windows get none: their close and menu do not save or sign out.
struct HomeActions {
    // Saves the charts and the settings under the loading overlay; the argument runs once both
    // have been written.
    std::function<void(std::function<void()>)> closeToSave;
    // The clean-up after a logout; the flag also removes the pending reminders.
    std::function<void(bool)> exitClean;
};

}  // namespace quillon
