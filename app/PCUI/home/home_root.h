#pragma once

#include <string>

namespace quillon {

// What the home page asks of the window's root view: the screens that take its place.
class HomeRoot {
  public:
    static constexpr const char* kPortName = "HomeRoot";
    virtual ~HomeRoot() = default;
    // Replaces the home page by the full login page showing `message`; automatic login is off.
    virtual void showLoginPage(const std::string& message) = 0;
    // The login pop-up for a visitor who asked for a signed-in feature.
    virtual void showLoginPopup() = 0;
};

}  // namespace quillon
