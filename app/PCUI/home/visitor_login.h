#pragma once

namespace quillon {

// The gate of features that need a signed-in user: false for one; for a visitor true after
// showing the login (a chart window sends the visitor to the main window's).
bool SetVisitorLogin();

}  // namespace quillon
