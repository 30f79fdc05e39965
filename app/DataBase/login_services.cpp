/*
 * Sends account requests through the wired HTTP hook, holding each caller weakly while the reply
 * is awaited.
 */
#include "app/DataBase/login_services.h"

#include "app/PCData/log_utils.h"

namespace quillon {

void LoginServices::send(AccountRequest request, std::weak_ptr<const void> owner,
                         HttpDone done) const {
    if (!http) {
        LogUtils::e("account: no HTTP client wired in; " + request.url + " not sent");
        return;
    }
    http(std::move(request),
         [owner = std::move(owner), done = std::move(done)](const AccountReply& reply) {
             // A default-constructed weak_ptr counts as expired, so its reply is dropped.
             if (!owner.expired() && done) done(reply);
         });
}

}  // namespace quillon
