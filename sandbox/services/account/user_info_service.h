#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace quillon::sandbox {

// The user-info service: a POST whose body {"uid": n} is scrambled with the request number of
// its "x-aid" header, answered {"status": 200, "phone"} with the user's phone number. Users bound
// with addUser get their own number; then the accounts of the linked login service give theirs;
// any other user id gets a generated mainland number.
class UserInfoService {
  public:
    struct Settings {
        std::string path = "/userinfo/user-info";
    };

    UserInfoService();
    explicit UserInfoService(Settings settings);

    void mount(httplib::Server& server);
    nlohmann::ordered_json configOverride(const std::string& baseUrl) const;

    void addUser(std::uint64_t userId, std::string phone);
    // Where the phone numbers of the login service's accounts are read.
    void linkAccounts(std::function<std::optional<std::string>(std::uint64_t)> phoneOfUser);
    // The number the service answers for a user id.
    std::string phoneOf(std::uint64_t userId) const;
    // The user ids asked for so far, in order.
    std::vector<std::uint64_t> asked() const;

    // The terminal's scramble undone: each character minus 7, exclusive-or the key's character
    // at that place. Absent when the text is not UTF-8 of the basic plane.
    static std::optional<std::string> unscramble(std::string_view text, std::string_view key);

  private:
    const Settings settings_;
    mutable std::mutex mutex_;
    std::map<std::uint64_t, std::string> phones_;
    std::function<std::optional<std::string>(std::uint64_t)> phoneOfUser_;
    std::vector<std::uint64_t> asked_;
};

}  // namespace quillon::sandbox
