#include "app/DataBase/account/account_scope.h"

#include "app/NetModule/events/notify_center.h"
#include "app/PCData/log_utils.h"

namespace quillon {
namespace {

const char* nameOf(topics::AccountEnd which) {
    switch (which) {
        case topics::AccountEnd::User:
            return "user";
        case topics::AccountEnd::Futures:
            return "futures";
        case topics::AccountEnd::Simulated:
            return "simulated";
    }
    return "?";
}

}  // namespace

void AccountScope::end(End which) {
    LogUtils::i(std::string("account ended: ") + nameOf(which));
    if (which == End::User) signedIn_.reset();
    post(topics::kAccountEnded, which);
    if (which == End::User) post(topics::kCleanDataKey);
    if (reaches(which, End::Futures)) post(topics::kFutuLogout);
    if (reaches(which, End::Simulated)) post(topics::kSimulatedLogout);
}

void AccountScope::signedIn(const std::string& who) {
    if (signedIn_ && *signedIn_ != who) end(End::User);
    signedIn_ = who;
}

}  // namespace quillon
