/*
 * Keeps the broker and totals tables of one user as JSON text in the credential store. `loadCache`
 * delivers the text through a callback, falling back to the older preference entry; `parseCache`
 * turns it into tables and also keeps the raw texts. `encodeCache` builds the text that
 * `storeCache` saves.
 */
#include "app/DataBase/trading/futures/account_cache.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "app/PCData/credential_store.h"
#include "app/PCData/global_cipher.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/user_default.h"

namespace quillon::futures_cache {
namespace {

using Json = nlohmann::ordered_json;

// An object of texts: the non-empty text values; none when the text is not such an object.
std::optional<std::map<std::string, std::string>> textObject(const std::string& text) {
    const Json parsed = Json::parse(text, nullptr, false);
    if (!parsed.is_object()) return std::nullopt;
    std::map<std::string, std::string> out;
    for (const auto& [key, value] : parsed.items()) {
        // A value of another type or an empty one is left out and does not spoil the rest of the
        // table.
        if (!value.is_string()) continue;
        std::string s = value.get<std::string>();
        if (!s.empty()) out[key] = std::move(s);
    }
    return out;
}

std::string textOf(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string{};
}

}  // namespace

std::string cacheKey(const std::string& userId, bool debug) {
    return (debug ? "futuDebugBI_2" : "futuBI_2") + userId;
}

std::optional<CacheRecord> parseCache(std::string_view json) {
    const Json parsed = Json::parse(json, nullptr, false);
    if (!parsed.is_object()) {
        LogUtils::e("futures account cache: the record is not a JSON object; nothing restored");
        return std::nullopt;
    }
    // The fields in their order; a broken one ends the reading and keeps those before it.
    CacheRecord out;
    // The table is JSON inside a JSON string, as in {"brokerData":"{\"a\":\"b\"}"}, so it is
    // parsed a second time. A missing or empty field is no error and the reading goes on.
    if (const std::string brokers = textOf(parsed, "brokerData"); !brokers.empty()) {
        auto table = textObject(brokers);
        if (!table) {
            LogUtils::e("futures account cache: its broker table does not parse; nothing restored");
            return out;
        }
        out.brokerData = std::move(*table);
        // The raw text is kept only after it has parsed, so a broken table is not carried along in
        // `record`.
        out.record["brokerData"] = brokers;
    }
    // The last broker goes into its own field and not into `record`.
    out.firstBrokerId = textOf(parsed, "firstBrokerId");
    if (const std::string totals = textOf(parsed, "totalData"); !totals.empty()) {
        auto table = textObject(totals);
        if (!table) {
            LogUtils::e("futures account cache: its totals do not parse; the brokers are kept");
            return out;
        }
        out.totalData = std::move(*table);
        out.record["totalData"] = totals;
    }
    return out;
}

std::string encodeCache(const std::map<std::string, std::string>& record) {
    Json object = Json::object();
    // The table texts are stored as strings and so escaped once more, which is the form
    // `parseCache` reads. An empty record gives "{}".
    for (const auto& [key, value] : record)
        object[key] = value;
    return object.dump();
}

// Each path through the store's answer calls `done` once, with none when neither place holds a
// usable cache.
void loadCache(const std::string& key, std::function<void(std::optional<std::string>)> done) {
    CredentialStore::GetInstance().read(
        key, [key, done = std::move(done)](std::optional<std::string> secret) {
            // The preference file is consulted only when the store has nothing, so a stored cache
            // wins over a leftover old one.
            if (secret) return done(std::move(secret));
            const std::string old = UserDefault::GetStringForKey(key);
            if (old.empty()) return done(std::nullopt);
            // The old form: the application's cipher text in the preference file.
            std::optional<std::string> json = GlobalCipher::DecryptionAES(old);
            if (!json) {
                LogUtils::e("futures account cache: the old cache cannot be decrypted; dropped");
                // Removed, so that the next load does not try the same unreadable text again.
                UserDefault::removeKey(key);
                return done(std::nullopt);
            }
            // The old copy goes only once the store holds the new one.
            CredentialStore::GetInstance().store(key, *json, [key](bool ok) {
                if (!ok)
                    return LogUtils::e("futures account cache: the credential store refused it");
                UserDefault::removeKey(key);
                LogUtils::i("futures account cache: moved into the credential store");
            });
            // The caller gets the JSON whether or not the store accepts it; after a refusal the
            // old copy is still there for the next load to move.
            done(std::move(json));
        });
}

void storeCache(const std::string& key, const std::string& json) {
    CredentialStore::GetInstance().store(key, json, [](bool ok) {
        if (!ok) LogUtils::e("futures account cache: the credential store refused it");
    });
}

}  // namespace quillon::futures_cache
