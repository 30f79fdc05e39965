#pragma once

namespace quillon {

// The upload-token request of the image uploads and the trading-log upload sit below the HTTP
// client; each window hands them the client here, once, so both go through the window's proxy
// route and the trading log is filed under the signed-in user.
void installProcessHttp();

}  // namespace quillon
