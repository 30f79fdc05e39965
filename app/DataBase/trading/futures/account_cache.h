#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace quillon::futures_cache {

// The account cache of one user and server kind: "futuBI_2" (or "futuDebugBI_2" for the test
// servers) and the user id.
std::string cacheKey(const std::string& userId, bool debug);

// What a cache record holds; `record` keeps the texts that were read, for the next save.
struct CacheRecord {
    std::map<std::string, std::string> brokerData;
    std::string firstBrokerId;
    std::map<std::string, std::string> totalData;
    std::map<std::string, std::string> record;
};
// The record's JSON; none (and logged) when it is no JSON object. Its fields are read in
// order (brokers, last broker, totals) and a field that does not parse ends the reading with
// the fields read before it.
std::optional<CacheRecord> parseCache(std::string_view json);
std::string encodeCache(const std::map<std::string, std::string>& record);

// The cached JSON from the credential store. A cache in the old form (the cipher text in the
// preference file) is read once, moved into the store and removed from the preferences.
void loadCache(const std::string& key, std::function<void(std::optional<std::string>)> done);
void storeCache(const std::string& key, const std::string& json);

}  // namespace quillon::futures_cache
