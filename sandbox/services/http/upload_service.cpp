/*
 * Plays an object store that hands out temporary upload credentials and accepts PUTs signed with
 * them. A token request chooses the object's name and records a key id, secret, security token and
 * expiry; the later PUT is checked against that record and its body kept in memory, where a GET
 * can read it. Requests may arrive on several server threads, so one mutex guards the credentials,
 * objects, counters, last refusal and random generator. The string to sign is a free function, so
 * a client can build the same text as the service.
 */
#include "sandbox/services/http/upload_service.h"

#include <algorithm>
#include <cctype>
#include <ctime>

#include <nlohmann/json.hpp>

#include "sandbox/services/http/digest.h"

namespace quillon::sandbox {
namespace {

constexpr const char* kAlnum = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr const char* kHex = "0123456789abcdef";

// std::tolower is undefined for negative values other than EOF, so the characters pass through
// unsigned char.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Gives whole seconds in UTC, such as 2026-12-14T09:05:07Z. That is 20 characters and a
// terminator, well within the buffer. gmtime_r fills a local tm, so threads do not share a result.
std::string isoUtc(std::chrono::system_clock::time_point moment) {
    const std::time_t t = std::chrono::system_clock::to_time_t(moment);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

// The folders each token kind may upload into.
bool allowedFolder(const std::string& kind, const std::string& folder) {
    // Folders are compared whole, so a subfolder or a relative path such as ../etc matches
    // nothing. An unknown kind allows no folder.
    if (kind == "image_upload")
        return folder == "avatar" || folder == "feedback" || folder == "future_risk";
    if (kind == "flash_dl_img") return folder == "flash_dli/jishuliu";
    return false;
}

// The status goes into the JSON body and the HTTP status is left alone, so clients must look
// inside the body to see a refusal. Without data the field is still present, as null. ordered_json
// keeps the fields in the order they are set.
void replyJson(httplib::Response& response, int status, std::string_view message,
               nlohmann::ordered_json data = nullptr) {
    nlohmann::ordered_json body;
    body["status"] = status;
    body["message"] = std::string(message);
    body["data"] = std::move(data);
    response.set_content(body.dump(), "application/json");
}

}  // namespace

// Builds the text the signature covers: method, digest, type and date on lines of their own, then
// the x-oss- headers, then the resource. Signer and checker must agree on every byte, so a change
// here alters the signatures on both sides.
std::string ossStringToSign(const std::string& method, const httplib::Headers& headers,
                            const std::string& bucket, const std::string& name) {
    auto header = [&](const char* key) {
        // An absent header becomes an empty string and keeps its line, so the later lines do not
        // move up.
        const auto it = headers.find(key);
        return it == headers.end() ? std::string() : it->second;
    };
    std::vector<std::pair<std::string, std::string>> canonical;
    for (const auto& [key, value] : headers) {
        std::string k = lower(key);
        if (k.starts_with("x-oss-")) canonical.emplace_back(std::move(k), value);
    }
    // Headers may arrive in any order. Sorting by lower-cased name, then value, makes the text
    // independent of it.
    std::sort(canonical.begin(), canonical.end());
    std::string text = method + "\n" + header("Content-MD5") + "\n" + header("Content-Type") +
                       "\n" + header("Date") + "\n";
    for (const auto& [key, value] : canonical)
        text += key + ":" + value + "\n";
    // Without a bucket the resource is a single slash and name is ignored; otherwise it is, for
    // example, /b/img/x.png.
    text += bucket.empty() ? "/" : "/" + bucket + "/" + name;
    return text;
}

UploadService::UploadService() : UploadService(Settings{}) {}

// The generator is seeded from random_device, so names and keys are not meant to repeat from run
// to run.
UploadService::UploadService(Settings settings)
    : settings_(std::move(settings)), random_(std::random_device{}()) {}

// The handlers capture this, so the service must outlive the server it is mounted on. kind is
// copied into a string for each handler, because the loop variable is gone by the time a request
// comes.
void UploadService::mount(httplib::Server& server) {
    for (const char* kind : {"image_upload", "flash_dl_img"}) {
        server.Post(settings_.tokenPrefix + kind,
                    [this, name = std::string(kind)](const httplib::Request& request,
                                                     httplib::Response& response) {
                        applyToken(name, request, response);
                    });
    }
    // The first group is the bucket and the second takes the rest, slashes included:
    // /oss/quillon-sandbox/feedback/ab.png splits into quillon-sandbox and feedback/ab.png.
    const std::string objectPattern = settings_.storagePrefix + "([a-z0-9-]+)/(.+)";
    server.Put(objectPattern, [this](const httplib::Request& request, httplib::Response& response) {
        putObject(request.matches[1], request.matches[2], request, response);
    });
    server.Get(objectPattern, [this](const httplib::Request& request, httplib::Response& response) {
        getObject(request.matches[1], request.matches[2], response);
    });
}

// Validates the request, then invents an object name and a set of credentials that putObject will
// later look up by key id.
void UploadService::applyToken(const std::string& kind, const httplib::Request& request,
                               httplib::Response& response) {
    // An empty appId in the settings switches this check off.
    if (!settings_.appId.empty() && request.get_header_value("x-app-id") != settings_.appId)
        return replyJson(response, 401, "unknown application");
    // With exceptions turned off, text that is not JSON parses to a discarded value. That is not
    // an object, so it falls into the 400 below.
    const auto body = nlohmann::ordered_json::parse(request.body, nullptr, false);
    if (!body.is_object() || !body.contains("suffix") || !body["suffix"].is_string() ||
        !body.contains("path") || !body["path"].is_string())
        return replyJson(response, 400, "suffix and path expected");
    const std::string suffix = body["suffix"];
    const std::string folder = body["path"];
    // The suffix becomes part of the object name, so it may hold letters and digits only; p/g
    // would add another path level.
    if (!allowedFolder(kind, folder) ||
        !std::all_of(suffix.begin(), suffix.end(), [](unsigned char c) { return std::isalnum(c); }))
        return replyJson(response, 400, "folder not allowed");

    // Taken only after the checks, which touch no shared state beyond the settings. From here on
    // randomText, the credentials map and the counter need it.
    std::lock_guard lock(mutex_);
    Credentials c;
    c.accessKeyId = "STS." + randomText(20, kAlnum);
    c.accessKeySecret = randomText(30, kAlnum);
    c.securityToken = randomText(64, kAlnum);
    c.expiry = std::chrono::system_clock::now() + settings_.credentialLifetime;
    const std::string name = folder + "/" + randomText(24, kHex) + "." + suffix;
    // The client's own Host value goes into Url, so the address is reachable by the same name and
    // port the client used.
    const std::string host = request.get_header_value("Host");
    nlohmann::ordered_json data;
    data["Bucket"] = settings_.bucket;
    data["Name"] = name;
    data["Url"] = "http://" + host + settings_.storagePrefix + settings_.bucket + "/" + name;
    data["AccessKeyId"] = c.accessKeyId;
    data["AccessKeySecret"] = c.accessKeySecret;
    data["SecurityToken"] = c.securityToken;
    data["Expiration"] = isoUtc(c.expiry);
    // The reply data has copied its values by now, because this moves the record into the map. The
    // key is read before the move takes place.
    credentials_[c.accessKeyId] = std::move(c);
    ++tokenCount_;
    replyJson(response, 200, "ok", std::move(data));
}

// Checks run from the cheapest identification to the signature, and the first failure decides the
// code the client sees. The lock is held throughout, both for the maps and because reject writes
// shared state.
void UploadService::putObject(const std::string& bucket, const std::string& name,
                              const httplib::Request& request, httplib::Response& response) {
    std::lock_guard lock(mutex_);
    if (bucket != settings_.bucket) return reject(response, 404, "NoSuchBucket");
    const std::string authorization = request.get_header_value("Authorization");
    // Base64 contains no colon, so the last one always divides key id and signature. In "OSS
    // STS.ab:sig" it is at index 10, and the six characters from index 4 are the id.
    const auto colon = authorization.rfind(':');
    if (!authorization.starts_with("OSS ") || colon == std::string::npos || colon < 4)
        return reject(response, 403, "AccessDenied");
    const std::string keyId = authorization.substr(4, colon - 4);
    const std::string signature = authorization.substr(colon + 1);
    const auto it = credentials_.find(keyId);
    if (it == credentials_.end()) return reject(response, 403, "InvalidAccessKeyId");
    // A reference into the map, valid because the lock keeps other calls from changing it
    // meanwhile.
    const Credentials& c = it->second;
    if (request.get_header_value("x-oss-security-token") != c.securityToken)
        return reject(response, 403, "InvalidSecurityToken");
    if (std::chrono::system_clock::now() > c.expiry)
        return reject(response, 403, "SecurityTokenExpired");
    if (!request.has_header("Date")) return reject(response, 403, "AccessDenied");
    const std::span<const std::uint8_t> bytes(
        reinterpret_cast<const std::uint8_t*>(request.body.data()), request.body.size());
    // The digest is optional here. When it is sent it must fit the body, and it also enters the
    // signed text, so it cannot be swapped without breaking the signature.
    if (request.has_header("Content-MD5") &&
        request.get_header_value("Content-MD5") != md5Base64(bytes))
        return reject(response, 400, "InvalidDigest");
    // Recomputes the signature with the stored secret over the headers as received; the client
    // never sends the secret itself.
    const std::string expected =
        hmacSha1Base64(c.accessKeySecret, ossStringToSign("PUT", request.headers, bucket, name));
    if (signature != expected) return reject(response, 403, "SignatureDoesNotMatch");
    // Objects are keyed by name alone, since just one bucket gets this far. A second upload to the
    // same name replaces the first.
    objects_[name].assign(bytes.begin(), bytes.end());
    response.set_header("ETag", "\"" + md5Hex(request.body) + "\"");
    response.status = 200;
}

void UploadService::getObject(const std::string& bucket, const std::string& name,
                              httplib::Response& response) const {
    std::lock_guard lock(mutex_);
    const auto it = objects_.find(name);
    // The bucket is compared as well, because the map does not record it. Reading needs no
    // credentials.
    if (bucket != settings_.bucket || it == objects_.end()) {
        response.status = 404;
        return;
    }
    response.set_content(std::string(it->second.begin(), it->second.end()),
                         name.ends_with(".png") ? "image/png" : "application/octet-stream");
}

// Takes no lock itself, so the caller must already hold mutex_. code is used in the reply text
// before it is moved into lastRejection_.
void UploadService::reject(httplib::Response& response, int status, std::string code) {
    response.status = status;
    response.set_content(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Error><Code>" + code + "</Code></Error>",
        "application/xml");
    lastRejection_ = std::move(code);
}

// Returns a copy, so the caller's bytes stay valid after the lock is released, even if the object
// is replaced.
std::optional<std::vector<std::uint8_t>> UploadService::object(const std::string& name) const {
    std::lock_guard lock(mutex_);
    const auto it = objects_.find(name);
    if (it == objects_.end()) return std::nullopt;
    return it->second;
}

std::size_t UploadService::tokenCount() const {
    std::lock_guard lock(mutex_);
    // Counts tokens ever issued; expiry does not lower it.
    return tokenCount_;
}

std::size_t UploadService::storedCount() const {
    std::lock_guard lock(mutex_);
    // Counts distinct names, so uploading again to the same name does not raise it.
    return objects_.size();
}

std::string UploadService::lastRejection() const {
    std::lock_guard lock(mutex_);
    // A later successful upload does not clear this, so it may describe an earlier request.
    return lastRejection_;
}

void UploadService::expireCredentials() {
    std::lock_guard lock(mutex_);
    // putObject refuses when now is later than the expiry, so a second in the past is enough at
    // once. Credentials issued afterwards get their normal lifetime.
    const auto past = std::chrono::system_clock::now() - std::chrono::seconds(1);
    for (auto& [id, c] : credentials_)
        c.expiry = past;
}

// Draws n characters from alphabet, 62 choices for kAlnum and 16 for kHex. It advances the shared
// generator, so callers hold mutex_.
std::string UploadService::randomText(std::size_t n, const char* alphabet) {
    const std::size_t size = std::char_traits<char>::length(alphabet);
    std::string text;
    for (std::size_t i = 0; i < n; ++i)
        text += alphabet[random_() % size];
    return text;
}

}  // namespace quillon::sandbox
