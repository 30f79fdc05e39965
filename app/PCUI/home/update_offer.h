#pragma once

namespace quillon {

// Asks for the version file and, when it offers a newer version, shows the update dialog over
// the home page once no other queued dialog (the tour, an advert) is open; one dialog at a time.
// `isDelExe` (the home page's start) deletes installers left behind when nothing newer is
// offered, and offers each version once in the window's run, whatever the logins in between.
void offerUpdate(bool isDelExe);

}  // namespace quillon
