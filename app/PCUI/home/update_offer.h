#pragma once

namespace quillon {

// Asks for the version file and, when it offers a newer version, shows the update dialog over
// the home page once no other queued dialog (the tour, an advert) is open; one dialog at a time.
// `isDelExe` deletes installers left behind when nothing newer is offered.
void offerUpdate(bool isDelExe);

}  // namespace quillon
