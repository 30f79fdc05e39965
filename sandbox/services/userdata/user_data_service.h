#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <httplib.h>

namespace quillon::sandbox {

// The user-data service: each registered user's watch list, groups and chart drawings, over the
// binary bodies of the terminal (no opcode, little-endian, texts as a 16-bit length and bytes).
// State is kept in memory per user id.
class UserDataService {
  public:
    struct Settings {
        // The paths hang below this prefix ("/userdata/favorite-add", ...).
        std::string prefix = "/userdata/";
        // Which user ids the service knows; others are answered with result 3.
        std::function<bool(std::uint64_t)> knownUser = [](std::uint64_t id) { return id > 0; };
    };

    // The result codes of the replies.
    enum Result : std::uint16_t {
        kSuccess = 1,
        kNotModified = 2,
        kNotFound = 3,
        kInvalidParam = 5,
        kServerError = 8,
        kVersionMismatch = 9,
    };

    // One user's drawings of one instrument and period key.
    struct DrawingSet {
        std::int64_t version = 0;
        std::map<std::int64_t, std::vector<std::uint8_t>> drawings;
    };

    UserDataService();
    explicit UserDataService(Settings settings);

    // Adds the eight routes; call before the server starts.
    void mount(httplib::Server& server);

    // The stored watch list (code key to the value bytes, the int32 sort value), groups (name
    // bytes to position bytes) and group contents of a user.
    std::map<std::string, std::vector<std::uint8_t>> favorites(std::uint64_t user) const;
    std::map<std::string, std::vector<std::uint8_t>> groups(std::uint64_t user) const;
    std::map<std::string, std::vector<std::uint8_t>> groupStocks(std::uint64_t user) const;
    std::optional<DrawingSet> drawings(std::uint64_t user, const std::string& codeMarket,
                                       std::int32_t periodKey) const;
    // The paths in arrival order.
    std::vector<std::string> requests() const;
    // Each request's path and body, in arrival order.
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> received() const;
    // The next `times` "all-download" requests are answered with HTTP status 500 (a negative
    // count: every one until this is called again), once `after` more have been answered.
    void failDownloads(int times, int after = 0);
    // The next `times` requests of a drawing path ("drawing-upload", ...) are answered with
    // this result code and change nothing (a negative count: every one until this is called
    // again). The reply carries the set's current version.
    void failDrawings(const std::string& path, std::uint16_t result, int times);

    // One request body to its reply body; the routes call it, tests may too.
    std::vector<std::uint8_t> handle(const std::string& path,
                                     const std::vector<std::uint8_t>& body);

  private:
    void record(const std::string& path, const std::vector<std::uint8_t>& body);
    // True when this request of the route is to fail (the failure is used up).
    bool takeFailure(const std::string& path);
    std::vector<std::uint8_t> answer(const std::string& path,
                                     const std::vector<std::uint8_t>& body);

    struct User {
        std::map<std::string, std::vector<std::uint8_t>> favorites;
        std::map<std::string, std::vector<std::uint8_t>> groups;
        std::map<std::string, std::vector<std::uint8_t>> groupStocks;
        std::map<std::pair<std::string, std::int32_t>, DrawingSet> drawings;
    };

    Settings settings_;
    mutable std::mutex mutex_;
    std::map<std::uint64_t, User> users_;
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> received_;
    int downloadFailures_ = 0;
    int downloadsBeforeFailures_ = 0;
    struct DrawingFault {
        std::uint16_t result = 0;
        int times = 0;
    };
    std::map<std::string, DrawingFault> drawingFaults_;
};

}  // namespace quillon::sandbox
