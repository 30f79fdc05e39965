/*
 * Uploads bytes to a bucket by building, signing and sending one PUT. putObject() first lets
 * init() reuse or fetch credentials, then _makeRequest() fills the shared state and copies it into
 * an OssRequest for the transport. The signature is computed from that state, so the order
 * matters: credentials, content headers and object name, date and token headers, and the
 * authorization header last. A failure at one step completes the caller's future and skips the
 * steps after it.
 */
#include "app/packages/oss_client/oss_client.h"

#include <QDateTime>
#include <QUrl>
#include <algorithm>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/packages/oss_client/curl_oss_transport.h"
#include "app/packages/oss_client/oss_settings.h"

namespace quillon {
namespace {

engine::Failure credentialFailure(std::string message) {
    return {"ossCredentials", std::move(message), {}};
}

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Bucket names are one lower-case host label: anything else could point the request, and the
// credentials signed into it, at another host.
bool isBucketName(std::string_view name) {
    // 63 characters is the longest label DNS allows.
    if (name.empty() || name.size() > 63) return false;
    if (name.front() == '-' || name.back() == '-') return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    });
}

}  // namespace

// The settings are copied here, so a later change reaches only clients built after it.
OssClient::OssClient(std::string bucketName, OssTokenGetter tokenGetter,
                     std::shared_ptr<OssTransport> transport)
    : s_(std::make_shared<State>()) {
    s_->endpoint = OssSettings::GetInstance().endpoint();
    s_->baseUrl = OssSettings::GetInstance().baseUrl();
    s_->tokenGetter = std::move(tokenGetter);
    s_->bucketName = std::move(bucketName);
    s_->transport = transport ? std::move(transport) : std::make_shared<CurlOssTransport>();
}

engine::Future<OssResponse> OssClient::putObject(std::span<const std::uint8_t> bytes,
                                                 std::string name) {
    engine::Promise<OssResponse> done;
    // The caller's span may be gone by the time the credentials arrive, so the bytes are copied
    // now.
    std::vector<std::uint8_t> body(bytes.begin(), bytes.end());
    init().then([self = *this, done, body = std::move(body),
                 name = std::move(name)](const engine::Result<engine::Unit>& ready) mutable {
        if (!ready) {
            done.complete(ready.failure());
            return;
        }
        // The date is taken only after the credentials are there, so a slow fetch does not age the
        // signed date.
        auto request = self._makeRequest(body, name, httpDateNow());
        if (!request) {
            done.complete(request.failure());
            return;
        }
        self.s_->transport->send(std::move(request.value()))
            .then([done](const engine::Result<OssResponse>& response) { done.complete(response); });
    });
    return done.future();
}

// Completes at once while the stored credentials are valid and otherwise calls the getter. An
// unreadable expiry fails before the getter is asked.
engine::Future<engine::Unit> OssClient::init() {
    const auto valid = _checkExpire();
    if (!valid) return engine::Future<engine::Unit>::failed(valid.failure());
    if (*valid) return engine::Future<engine::Unit>::ready({});
    if (!s_->tokenGetter)
        return engine::Future<engine::Unit>::failed(credentialFailure("no credential source"));
    engine::Promise<engine::Unit> done;
    s_->tokenGetter().then(
        [self = *this, done](const engine::Result<nlohmann::ordered_json>& credentials) mutable {
            if (!credentials) {
                done.complete(credentials.failure());
                return;
            }
            done.complete(self.storeCredentials(credentials.value()));
        });
    return done.future();
}

engine::Result<bool> OssClient::_checkExpire() const {
    // Without an expiry nothing proves the credentials still valid, so they are fetched anew for
    // each upload. This also covers the first call, when none are stored.
    if (!s_->expiration) return false;
    const QString text = QString::fromStdString(*s_->expiration);
    QDateTime expiry = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!expiry.isValid()) expiry = QDateTime::fromString(text, Qt::ISODate);
    if (!expiry.isValid())
        return credentialFailure("unreadable credential expiry \"" + *s_->expiration + "\"");
    // Compares moments, not texts: 20:00+08:00 and 12:00Z are the same expiry. The expiry moment
    // itself still counts as valid.
    return QDateTime::currentDateTimeUtc() <= expiry;
}

engine::Result<engine::Unit> OssClient::storeCredentials(
    const nlohmann::ordered_json& credentials) {
    // Points into the JSON value without copying; null when the value is no object, the key is
    // missing or its value is not a string.
    auto text = [&](const char* key) -> const std::string* {
        if (!credentials.is_object()) return nullptr;
        auto it = credentials.find(key);
        return it != credentials.end() && it->is_string() ? it->get_ptr<const std::string*>()
                                                          : nullptr;
    };
    // All three are checked before one is stored, so a rejected answer leaves the earlier
    // credentials whole.
    for (const char* key : {"AccessKeyId", "AccessKeySecret", "SecurityToken"}) {
        if (!text(key)) return credentialFailure(std::string("the credentials lack ") + key);
    }
    s_->accessKey = *text("AccessKeyId");
    s_->accessSecret = *text("AccessKeySecret");
    s_->secureToken = *text("SecurityToken");
    if (const std::string* expiry = text("Expiration")) {
        s_->expiration = *expiry;
    } else {
        // An expiry left from earlier credentials must not be applied to the new ones.
        s_->expiration.reset();
    }
    return engine::Unit{};
}

engine::Result<OssRequest> OssClient::_makeRequest(std::span<const std::uint8_t> bytes,
                                                   const std::string& name,
                                                   const std::string& date) {
    if (!isBucketName(s_->bucketName))
        return engine::Failure{"ossRequest", "invalid bucket name \"" + s_->bucketName + "\"", {}};
    if (name.empty()) return engine::Failure{"ossRequest", "empty object name", {}};
    // Assigning the whole map drops the headers of the previous upload.
    s_->headers = {{"content-md5", md5File(bytes)}, {"content-type", "application/octet-stream"}};
    s_->method = "PUT";
    s_->fileKey = name;
    // Must follow the lines above: the signature reads the method, content headers and object name
    // from the state.
    _signRequest(date);
    OssRequest request;
    request.method = s_->method;
    request.url = s_->url;
    for (const auto& header : s_->headers)
        request.headers.push_back(header);
    request.body.assign(bytes.begin(), bytes.end());
    return request;
}

void OssClient::_signRequest(const std::string& date) {
    // The path is sent percent-encoded; the signature covers the object name as it is.
    const QByteArray path = QUrl::toPercentEncoding(QString::fromStdString(s_->fileKey), "/");
    s_->url = s_->baseUrl.empty()
                  ? "https://" + s_->bucketName + "." + s_->endpoint + "/" + path.toStdString()
                  : s_->baseUrl + s_->bucketName + "/" + path.toStdString();
    s_->headers["date"] = date;
    s_->headers["x-oss-date"] = date;
    s_->headers["x-oss-security-token"] = s_->secureToken;
    // Comes last because the signature covers the date and x-oss- headers set just above.
    s_->headers["authorization"] = "OSS " + s_->accessKey + ":" + _makeSignature();
}

std::string OssClient::_makeSignature() const {
    return hmacSign(s_->accessSecret, _getStringToSign());
}

// A missing header leaves its line empty but keeps the line break. The header block ends with its
// own line break, so the resource follows it directly.
std::string OssClient::_getStringToSign() const {
    auto header = [&](const char* name) {
        auto it = s_->headers.find(name);
        return it == s_->headers.end() ? std::string() : it->second;
    };
    return s_->method + "\n" + header("content-md5") + "\n" + header("content-type") + "\n" +
           header("date") + "\n" + _getHeadersString() + _getResourceString();
}

// Keeps only the x-oss- headers, sorted by lower-case name, so the text does not depend on how or
// in which order they were stored.
std::string OssClient::_getHeadersString() const {
    std::vector<std::pair<std::string, std::string>> canonical;
    for (const auto& [name, value] : s_->headers) {
        std::string lower = lowerCase(name);
        if (lower.starts_with("x-oss-")) canonical.emplace_back(std::move(lower), value);
    }
    std::sort(canonical.begin(), canonical.end());
    std::string text;
    for (const auto& [name, value] : canonical)
        text += name + ":" + value + "\n";
    return text;
}

// Uses the unencoded name and includes the bucket for both URL styles, so the signature is the
// same whether or not a base address is set.
std::string OssClient::_getResourceString() const {
    if (s_->bucketName.empty()) return "/";
    return "/" + s_->bucketName + "/" + s_->fileKey;
}

}  // namespace quillon
