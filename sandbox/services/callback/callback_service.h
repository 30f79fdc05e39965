#pragma once

#include <mutex>
#include <string>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace quillon::sandbox {

// The customer call-back service: a POST to "/callback" whose JSON body {"phone", "key"} holds
// the caller's number scrambled with the key. A number in the address is refused, so that it
// never lands in a server's access log.
class CallbackService {
  public:
    struct Settings {
        std::string path = "/callback";
    };
    struct Call {
        std::string phone;  // unscrambled
        std::string key;
        std::string target;  // the request's path and query as received
    };

    CallbackService();
    explicit CallbackService(Settings settings);

    void mount(httplib::Server& server);
    // {"CallbackService": base}.
    nlohmann::ordered_json configOverride(const std::string& base) const;
    std::vector<Call> calls() const;

  private:
    Settings settings_;
    mutable std::mutex mutex_;
    std::vector<Call> calls_;
};

}  // namespace quillon::sandbox
