#include "app/DataBase/account/login_services.h"

#include <QString>

#include "app/PCData/log_utils.h"
#include "engine/core/ports.h"

namespace quillon {

std::string passwordAsSent(const std::string& typed) {
    return QString::fromStdString(typed).trimmed().toStdString();
}

void sendAccountRequest(AccountRequest request, std::weak_ptr<const void> owner,
                        AccountNetwork::HttpDone done) {
    AccountNetwork* network = engine::port<AccountNetwork>();
    if (!network) {
        LogUtils::e("account: no HTTP client wired in; " + request.url + " not sent");
        return;
    }
    network->http(std::move(request),
                  [owner = std::move(owner), done = std::move(done)](const AccountReply& reply) {
                      if (!owner.expired() && done) done(reply);
                  });
}

}  // namespace quillon
