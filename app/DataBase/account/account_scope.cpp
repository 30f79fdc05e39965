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
        case topics::AccountEnd::Bank:
            return "bank";
    }
    return "?";
}

}  // namespace

void AccountScope::end(End which) {
    LogUtils::i(std::string("account ended: ") + nameOf(which));
    if (which == End::User) signedIn_.reset();
    for (End account : {End::User, End::Futures, End::Simulated, End::Bank})
        if (reaches(which, account)) ++generations_[index(account)];
    post(topics::kAccountEnded, which);
    if (which == End::User) post(topics::kCleanDataKey);
    if (reaches(which, End::Futures)) post(topics::kFutuLogout);
    if (reaches(which, End::Simulated)) post(topics::kSimulatedLogout);
}

void AccountScope::signedIn(const std::string& who) {
    if (signedIn_ && *signedIn_ != who) end(End::User);
    signedIn_ = who;
}

AccountStamp::AccountStamp(topics::AccountEnd account)
    : account_(account), generation_(AccountScope::GetInstance().generation(account)) {}

bool AccountStamp::current() const {
    if (AccountScope::GetInstance().generation(account_) == generation_) return true;
    LogUtils::i(std::string("a reply for an ended ") + nameOf(account_) + " account is dropped");
    return false;
}

}  // namespace quillon
