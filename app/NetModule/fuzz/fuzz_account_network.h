/*
 * Keeps the callbacks of account HTTP requests and later runs them with one reply given by the
 * caller; login calls do nothing, and the text queries return an empty or fixed string.
 */
#pragma once

#include <string>
#include <vector>

#include "app/DataBase/account/login_services.h"

namespace quillon::fuzz {

// The account services' client: holds each request until the input's reader has asked.
class FuzzAccountNetwork final : public AccountNetwork {
  public:
    void http(AccountRequest, HttpDone done) override { pending_.push_back(std::move(done)); }
    void requestLogin(const std::string&, const std::string&, const std::string&, int) override {}
    void requestLoginByToken(const std::string&) override {}
    void requestFastRegister() override {}
    void requestLoginElseWhere(bool) override {}
    std::string loginErrMsg(const std::string&) override { return {}; }
    std::string loginErrTip(int) override { return {}; }
    std::string appId() override { return "fuzz"; }
    void sendLoginClick(const std::string&) override {}

    void answer(const AccountReply& reply) {
        // A callback may call http() again, so the queue is emptied before the loop; requests
        // added meanwhile are dropped below without a reply.
        std::vector<HttpDone> asked;
        asked.swap(pending_);
        for (const auto& done : asked)
            done(reply);
        pending_.clear();
    }

  private:
    std::vector<HttpDone> pending_;
};

}  // namespace quillon::fuzz
