/*
 * Sends each request as a blocking libcurl transfer on a Qt thread-pool thread and reports back
 * through an engine future. send() moves the request into perform(), which returns a plain
 * Outcome; a QFutureWatcher then turns that into an OssResponse or a failure. Each transfer has
 * its own handle and buffers, so transfers share no request data. An HTTP error status still
 * counts as a response here; only a transfer that libcurl could not finish becomes a failure.
 */
#include "app/packages/oss_client/curl_oss_transport.h"

#include <curl/curl.h>

#include <QFutureWatcher>
#include <QLoggingCategory>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/core/engine.h"

namespace quillon {
namespace {

Q_LOGGING_CATEGORY(lcOss, "quillon.oss")

// What the worker hands back; plain data, shared with nothing.
struct Outcome {
    bool ok = false;
    long status = 0;
    std::string body;
    std::string error;
};

struct Upload {
    const std::vector<std::uint8_t>* body;
    std::size_t sent = 0;
};

// libcurl calls this until the body is out: with 100000 bytes and a 65536-byte buffer it copies
// 65536, then 34464. A return of 0 means the end of the body.
std::size_t readBody(char* buffer, std::size_t size, std::size_t count, void* user) {
    auto* upload = static_cast<Upload*>(user);
    const std::size_t n = std::min(size * count, upload->body->size() - upload->sent);
    std::memcpy(buffer, upload->body->data() + upload->sent, n);
    upload->sent += n;
    return n;
}

// Returning less than was offered would make libcurl abort the transfer as a write error.
std::size_t writeBody(char* data, std::size_t size, std::size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

Outcome perform(const OssRequest& request) {
    Outcome outcome;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) {
        outcome.error = "cannot start a transfer";
        return outcome;
    }
    curl_slist* list = nullptr;
    for (const auto& [name, value] : request.headers)
        list = curl_slist_append(list, (name + ": " + value).c_str());
    // The body goes out at once; waiting for "100 Continue" only delays it.
    list = curl_slist_append(list, "Expect:");
    // libcurl keeps only the pointer to the list, so the list must live until curl_easy_perform
    // has returned.
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(list, &curl_slist_free_all);
    Upload upload{&request.body};
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    // Replaces only the verb; CURLOPT_UPLOAD is what makes libcurl send a body.
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    curl_easy_setopt(c, CURLOPT_READFUNCTION, &readBody);
    curl_easy_setopt(c, CURLOPT_READDATA, &upload);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &writeBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &outcome.body);
    // Keeps libcurl from using signals for timeouts, which does not work reliably with several
    // threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 15L);
    // A stalled transfer ends instead of holding the worker forever.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // Under 1 byte per second for 60 seconds ends the transfer; a slow but moving upload has no
    // total limit.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 60L);
    const CURLcode code = curl_easy_perform(c);
    if (code != CURLE_OK) {
        outcome.error = curl_easy_strerror(code);
        return outcome;
    }
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &outcome.status);
    outcome.ok = true;
    return outcome;
}

}  // namespace

CurlOssTransport::CurlOssTransport() {
    // Done here, on the UI thread, before any worker starts a transfer.
    curl_global_init(CURL_GLOBAL_DEFAULT);
}

engine::Future<OssResponse> CurlOssTransport::send(OssRequest request) {
    engine::Engine* engine = engine::Engine::current();
    if (!engine) {
        return engine::Future<OssResponse>::failed(
            {"httpError", "an upload must be sent from a window", {}});
    }
    engine::Promise<OssResponse> done;
    // The watcher belongs to the engine: it reports on the engine's loop, and goes with it.
    auto* watcher = new QFutureWatcher<Outcome>(engine);
    // Copied because the request is moved into the worker below.
    const std::string url = request.url;
    QObject::connect(watcher, &QFutureWatcher<Outcome>::finished, watcher, [watcher, done, url] {
        const Outcome outcome = watcher->result();
        watcher->deleteLater();
        if (!outcome.ok) {
            qCWarning(lcOss, "oss: %s failed: %s", url.c_str(), outcome.error.c_str());
            done.complete(engine::Failure{"httpError", outcome.error, {}});
            return;
        }
        done.complete(OssResponse{outcome.status, outcome.body});
    });
    // Set after connecting, so the finished signal cannot be missed.
    watcher->setFuture(
        QtConcurrent::run([request = std::move(request)] { return perform(request); }));
    return done.future();
}

}  // namespace quillon
