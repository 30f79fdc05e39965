#include "app/NetModule/net_client.h"

#include <curl/curl.h>

#include <QCoreApplication>
#include <QEvent>
#include <QLoggingCategory>
#include <QPointer>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <regex>
#include <thread>
#include <unordered_map>

#include "app/DataBase/settings/proxy_data.h"
#include "app/PCData/NetModule/msg_packet.h"
#include "app/PCData/config.h"
#include "app/PCData/err_mgr.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/log_utils.h"
#include "app/generated/own_texts.h"
#include "engine/core/application.h"
#include "engine/core/bound.h"
#include "engine/core/engine.h"

namespace quillon {
namespace {

Q_LOGGING_CATEGORY(lcNet, "quillon.net")

using engine::Engine;

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// ---------------------------------------------------------------------------------------------
// The transfer worker: one curl multi handle on one thread for the whole process. It sees only
// plain request data; what to do with the outcome stays on the UI thread, keyed by an id.

struct TransferRequest {
    std::string method;  // "GET" or "POST"
    std::string url;
    HttpHeaders headers;
    std::vector<std::uint8_t> body;
    ProxySetting proxy;
    long connectTimeout = NetClient::kDefaultConnectTimeout;
    long stallTimeout = NetClient::kDefaultStallTimeout;
    // 0: no total limit.
    long timeout = 0;
    std::string filePath;  // a download when not empty
    std::shared_ptr<std::atomic<bool>> cancel;
    bool reportProgress = false;
};

struct TransferOutcome {
    bool ok = false;
    NetError error;
    std::string failureCode;  // downloads: why the transfer failed
    HttpResponse response;
};

NetError::Kind classify(CURLcode code) {
    switch (code) {
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
        case CURLE_OPERATION_TIMEDOUT:
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_PARTIAL_FILE:
        case CURLE_PROXY:
        case CURLE_INTERFACE_FAILED:
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM:
            return NetError::Kind::Socket;
        default:
            return NetError::Kind::Other;
    }
}

std::string proxyUrl(const ProxySetting& proxy) {
    const char* scheme = nullptr;
    switch (proxy.type) {
        // The proxy resolves the host name: behind a proxy the machine may have no resolver.
        case ProxyType::Socks5:
            scheme = "socks5h://";
            break;
        case ProxyType::Socks4:
            scheme = "socks4://";
            break;
        case ProxyType::Http:
            scheme = "http://";
            break;
        case ProxyType::None:
            return {};
    }
    const bool ipv6 = proxy.host.find(':') != std::string::npos;
    return std::string(scheme) + (ipv6 ? "[" + proxy.host + "]" : proxy.host) + ":" +
           std::to_string(proxy.port);
}

struct OutcomeEvent final : QEvent {
    static constexpr Type kType = static_cast<Type>(QEvent::User + 101);
    OutcomeEvent(std::uint64_t i, TransferOutcome o)
        : QEvent(kType), id(i), outcome(std::move(o)) {}
    std::uint64_t id;
    TransferOutcome outcome;
};

struct ProgressEvent final : QEvent {
    static constexpr Type kType = static_cast<Type>(QEvent::User + 102);
    ProgressEvent(std::uint64_t i, std::int64_t r, std::int64_t t)
        : QEvent(kType), id(i), received(r), total(t) {}
    std::uint64_t id;
    std::int64_t received;
    std::int64_t total;
};

class HttpWorker;

// Lives on the UI thread for the life of the worker; the worker thread only posts to it.
class Mailbox final : public QObject {
  public:
    explicit Mailbox(HttpWorker& worker) : worker_(worker) {}
    bool event(QEvent* e) override;

  private:
    HttpWorker& worker_;
};

class HttpWorker {
  public:
    using Done = std::function<void(TransferOutcome)>;

    HttpWorker() {
        // Here, on the UI thread, before the worker thread starts any transfer.
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi_ = curl_multi_init();
        mailbox_ = std::make_unique<Mailbox>(*this);
        thread_ = std::thread([this] { run(); });
    }

    ~HttpWorker() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        curl_multi_wakeup(multi_);
        thread_.join();
        curl_multi_cleanup(multi_);
        // Outcomes still queued for the mailbox go with it.
        mailbox_.reset();
    }

    HttpWorker(const HttpWorker&) = delete;
    HttpWorker& operator=(const HttpWorker&) = delete;

    // UI thread. `done` and `progress` run in the engine, and only while it lives.
    void start(TransferRequest request, Engine& engine, Done done, NetProgress progress = {}) {
        const std::uint64_t id = nextId_++;
        pending_.emplace(id,
                         Pending{QPointer<Engine>(&engine), std::move(done), std::move(progress)});
        {
            std::lock_guard lock(mutex_);
            incoming_.emplace_back(id, std::move(request));
        }
        curl_multi_wakeup(multi_);
    }

    // UI thread, from the mailbox.
    void deliver(std::uint64_t id, TransferOutcome outcome) {
        auto it = pending_.find(id);
        if (it == pending_.end()) return;
        Pending pending = std::move(it->second);
        pending_.erase(it);
        Engine* engine = pending.engine.data();
        if (!engine || engine->isClosing()) return;
        Engine::Scope scope(*engine);
        pending.done(std::move(outcome));
    }

    void deliverProgress(std::uint64_t id, std::int64_t received, std::int64_t total) {
        auto it = pending_.find(id);
        if (it == pending_.end() || !it->second.progress) return;
        Engine* engine = it->second.engine.data();
        if (!engine || engine->isClosing()) return;
        NetProgress progress = it->second.progress;
        Engine::Scope scope(*engine);
        try {
            progress(received, total);
        } catch (...) {
            LogUtils::e("NetClient progress callback failed: " +
                        NetClient::redact(ErrMgr::describe(std::current_exception())));
        }
    }

  private:
    struct Pending {
        QPointer<Engine> engine;
        Done done;
        NetProgress progress;
    };

    // One running transfer; worker thread only.
    struct Active {
        std::uint64_t id = 0;
        TransferRequest request;
        CURL* easy = nullptr;
        curl_slist* headerList = nullptr;
        HttpResponse response;
        std::FILE* file = nullptr;
        std::string partPath;
        bool fileFailed = false;
        std::int64_t received = 0;
        std::int64_t lastReported = -1;
        std::chrono::steady_clock::time_point lastReportTime{};
        HttpWorker* worker = nullptr;
        char errorBuffer[CURL_ERROR_SIZE] = {};
    };

    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
        auto* a = static_cast<Active*>(user);
        const std::size_t n = size * count;
        if (a->file) {
            if (std::fwrite(data, 1, n, a->file) != n) {
                a->fileFailed = true;
                return 0;  // ends the transfer with a write error
            }
        } else {
            a->response.bodyBytes.insert(a->response.bodyBytes.end(), data, data + n);
        }
        a->received += static_cast<std::int64_t>(n);
        return n;
    }

    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
        auto* a = static_cast<Active*>(user);
        const std::size_t n = size * count;
        std::string_view line(data, n);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.remove_suffix(1);
        // A new status line (a redirect, an interim response) starts a new header set.
        if (line.starts_with("HTTP/")) {
            a->response.headers = {};
        } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
            std::string_view value = line.substr(colon + 1);
            while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
                value.remove_prefix(1);
            a->response.headers.add(std::string(line.substr(0, colon)), std::string(value));
        }
        return n;
    }

    static int onProgress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t,
                          curl_off_t) {
        auto* a = static_cast<Active*>(user);
        if (a->request.cancel && a->request.cancel->load()) return 1;
        if (!a->request.reportProgress || dlnow == a->lastReported) return 0;
        const auto now = std::chrono::steady_clock::now();
        const bool complete = dltotal > 0 && dlnow == dltotal;
        if (!complete && now - a->lastReportTime < std::chrono::milliseconds(100)) return 0;
        a->lastReported = dlnow;
        a->lastReportTime = now;
        a->worker->postProgress(*a, dlnow, dltotal > 0 ? dltotal : -1);
        return 0;
    }

    void postProgress(const Active& a, std::int64_t received, std::int64_t total) {
        QCoreApplication::postEvent(mailbox_.get(), new ProgressEvent(a.id, received, total));
    }

    void run() {
        for (;;) {
            std::vector<std::pair<std::uint64_t, TransferRequest>> incoming;
            {
                std::lock_guard lock(mutex_);
                if (stop_) break;
                incoming.swap(incoming_);
            }
            for (auto& [id, request] : incoming)
                add(id, std::move(request));
            int running = 0;
            curl_multi_perform(multi_, &running);
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
                if (message->msg == CURLMSG_DONE)
                    finish(message->easy_handle, message->data.result);
            }
            curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
        }
        for (auto& [easy, active] : active_) {
            curl_multi_remove_handle(multi_, easy);
            release(*active);
            if (!active->partPath.empty()) std::remove(active->partPath.c_str());
        }
        active_.clear();
    }

    void add(std::uint64_t id, TransferRequest request) {
        auto active = std::make_unique<Active>();
        Active& a = *active;
        a.id = id;
        a.request = std::move(request);
        a.worker = this;
        a.easy = curl_easy_init();
        if (!a.easy) {
            TransferOutcome outcome;
            outcome.error = {NetError::Kind::Other, "cannot start a transfer"};
            outcome.failureCode = "httpError";
            post(id, std::move(outcome));
            return;
        }
        const TransferRequest& r = a.request;
        const bool download = !r.filePath.empty();
        if (download) {
            a.partPath = r.filePath + ".part";
            a.file = std::fopen(a.partPath.c_str(), "wb");
            if (!a.file) {
                curl_easy_cleanup(a.easy);
                TransferOutcome outcome;
                outcome.error = {NetError::Kind::Other, "cannot write " + a.partPath};
                outcome.failureCode = "fileError";
                post(id, std::move(outcome));
                return;
            }
        }
        CURL* c = a.easy;
        curl_easy_setopt(c, CURLOPT_URL, r.url.c_str());
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(c, CURLOPT_ERRORBUFFER, a.errorBuffer);
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, std::max(1L, r.connectTimeout));
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, NetClient::kStallBytesPerSecond);
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, std::max(1L, r.stallTimeout));
        if (r.timeout > 0) curl_easy_setopt(c, CURLOPT_TIMEOUT, r.timeout);
        if (r.method == "POST") {
            curl_easy_setopt(c, CURLOPT_POST, 1L);
            // Never a null body: curl would then read the body from standard input.
            static const char kEmpty[] = "";
            curl_easy_setopt(
                c, CURLOPT_POSTFIELDS,
                r.body.empty() ? kEmpty : reinterpret_cast<const char*>(r.body.data()));
            curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(r.body.size()));
        } else {
            curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
            curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
            curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
        }
        for (const auto& [name, value] : r.headers) {
            // "Name;" is how curl sends a header with an empty value ("Name:" would drop it).
            const std::string line = value.empty() ? name + ";" : name + ": " + value;
            a.headerList = curl_slist_append(a.headerList, line.c_str());
        }
        // Only the caller's headers: no form content type of curl's own, no 100-continue wait.
        if (r.method == "POST" && !r.headers.get("Content-Type"))
            a.headerList = curl_slist_append(a.headerList, "Content-Type:");
        a.headerList = curl_slist_append(a.headerList, "Expect:");
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, a.headerList);
        // An empty proxy means direct, whatever the environment says.
        const std::string proxy = proxyUrl(r.proxy);
        curl_easy_setopt(c, CURLOPT_PROXY, proxy.c_str());
        // User and password, or nothing: no other SOCKS5 method is offered.
        curl_easy_setopt(c, CURLOPT_SOCKS5_AUTH, static_cast<long>(CURLAUTH_BASIC));
        if (!proxy.empty() && !r.proxy.user.empty()) {
            curl_easy_setopt(c, CURLOPT_PROXYUSERNAME, r.proxy.user.c_str());
            curl_easy_setopt(c, CURLOPT_PROXYPASSWORD, r.proxy.password.c_str());
        }
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &HttpWorker::onBody);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &a);
        curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &HttpWorker::onHeader);
        curl_easy_setopt(c, CURLOPT_HEADERDATA, &a);
        if (r.cancel || r.reportProgress) {
            curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
            curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &HttpWorker::onProgress);
            curl_easy_setopt(c, CURLOPT_XFERINFODATA, &a);
        }
        curl_multi_add_handle(multi_, c);
        active_.emplace(c, std::move(active));
    }

    void finish(CURL* easy, CURLcode code) {
        auto it = active_.find(easy);
        if (it == active_.end()) return;
        std::unique_ptr<Active> active = std::move(it->second);
        active_.erase(it);
        curl_multi_remove_handle(multi_, easy);
        Active& a = *active;
        TransferOutcome outcome;
        const bool download = !a.request.filePath.empty();
        if (code == CURLE_OK) {
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &a.response.statusCode);
            outcome.ok = true;
        } else if (a.request.cancel && a.request.cancel->load()) {
            outcome.error = {NetError::Kind::Other, "cancelled"};
            outcome.failureCode = "cancelled";
        } else if (a.fileFailed) {
            outcome.error = {NetError::Kind::Other, "cannot write " + a.partPath};
            outcome.failureCode = "fileError";
        } else {
            const std::string detail = a.errorBuffer[0] ? a.errorBuffer : curl_easy_strerror(code);
            outcome.error = {classify(code), detail};
            outcome.failureCode = "httpError";
        }
        if (a.file) {
            if (std::fclose(a.file) != 0 && outcome.ok) {
                outcome.ok = false;
                outcome.error = {NetError::Kind::Other, "cannot write " + a.partPath};
                outcome.failureCode = "fileError";
            }
            a.file = nullptr;
        }
        if (download) finishDownload(a, outcome);
        outcome.response = std::move(a.response);
        release(a);
        post(a.id, std::move(outcome));
    }

    void finishDownload(Active& a, TransferOutcome& outcome) {
        const long status = a.response.statusCode;
        if (outcome.ok && (status < 200 || status > 299)) {
            outcome.ok = false;
            outcome.error = {NetError::Kind::Other, "HTTP status " + std::to_string(status)};
            outcome.failureCode = "httpStatus";
        }
        std::error_code error;
        if (outcome.ok) {
            std::filesystem::rename(a.partPath, a.request.filePath, error);
            if (error) {
                outcome.ok = false;
                outcome.error = {NetError::Kind::Other,
                                 "cannot replace " + a.request.filePath + ": " + error.message()};
                outcome.failureCode = "fileError";
            }
        }
        if (!outcome.ok) {
            std::filesystem::remove(a.partPath, error);
        } else if (a.request.reportProgress) {
            // The last report says "complete", also when the size was never announced.
            curl_off_t total = -1;
            curl_easy_getinfo(a.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
            if (a.lastReported != a.received || total <= 0)
                postProgress(a, a.received, total > 0 ? total : a.received);
        }
        a.partPath.clear();
    }

    void release(Active& a) {
        if (a.file) std::fclose(a.file);
        a.file = nullptr;
        if (a.easy) curl_easy_cleanup(a.easy);
        a.easy = nullptr;
        curl_slist_free_all(a.headerList);
        a.headerList = nullptr;
    }

    void post(std::uint64_t id, TransferOutcome outcome) {
        QCoreApplication::postEvent(mailbox_.get(), new OutcomeEvent(id, std::move(outcome)));
    }

    // Shared between the threads.
    std::mutex mutex_;
    bool stop_ = false;
    std::vector<std::pair<std::uint64_t, TransferRequest>> incoming_;
    CURLM* multi_ = nullptr;
    std::unique_ptr<Mailbox> mailbox_;
    std::thread thread_;
    // UI thread only.
    std::uint64_t nextId_ = 1;
    std::unordered_map<std::uint64_t, Pending> pending_;
    // Worker thread only.
    std::unordered_map<CURL*, std::unique_ptr<Active>> active_;
};

bool Mailbox::event(QEvent* e) {
    if (e->type() == OutcomeEvent::kType) {
        auto* outcome = static_cast<OutcomeEvent*>(e);
        worker_.deliver(outcome->id, std::move(outcome->outcome));
        return true;
    }
    if (e->type() == ProgressEvent::kType) {
        auto* progress = static_cast<ProgressEvent*>(e);
        worker_.deliverProgress(progress->id, progress->received, progress->total);
        return true;
    }
    return QObject::event(e);
}

HttpWorker& worker() {
    return engine::Application::instance()->service<HttpWorker>();
}

// ---------------------------------------------------------------------------------------------
// Requests as the operations make them, and what happens to their outcome in the engine.

struct RequestPlan {
    const char* operation = "Get";
    std::string method = "GET";
    std::string url;
    HttpHeaders headers;
    std::vector<std::uint8_t> body;
    int tag = 0;
    NetCallback callback;
    NetErrorCallback errorCallback;
    bool showTip = true;
    bool retryable = false;  // Get and PostMsg
    bool repeat = false;
    std::optional<ProxySetting> proxy;
};

long configSeconds(const char* key, int fallback) {
    const std::int64_t value = Config::GetInstance().getInt(key, fallback);
    return value > 0 ? static_cast<long>(value) : fallback;
}

TransferRequest makeTransfer(const RequestPlan& plan) {
    TransferRequest request;
    request.method = plan.method;
    request.url = plan.url;
    request.headers = plan.headers;
    request.body = plan.body;
    request.proxy = plan.proxy ? *plan.proxy : ProxyData::GetInstance().httpRoute();
    request.connectTimeout =
        configSeconds(NetClient::kConnectTimeoutKey, NetClient::kDefaultConnectTimeout);
    request.stallTimeout =
        configSeconds(NetClient::kStallTimeoutKey, NetClient::kDefaultStallTimeout);
    return request;
}

// An absolute http or https address with a host; anything else fails before sending.
std::optional<std::string> checkUrl(const std::string& url) {
    CURLU* handle = curl_url();
    const CURLUcode code = curl_url_set(handle, CURLUPART_URL, url.c_str(), 0);
    std::optional<std::string> problem;
    if (code != CURLUE_OK) {
        problem = std::string("invalid URL: ") + curl_url_strerror(code);
    } else {
        char* scheme = nullptr;
        curl_url_get(handle, CURLUPART_SCHEME, &scheme, 0);
        const std::string name = scheme ? lowerCase(scheme) : std::string();
        curl_free(scheme);
        if (name != "http" && name != "https") problem = "invalid URL: not an http address";
    }
    curl_url_cleanup(handle);
    return problem;
}

// A one-shot timer of the engine: it goes with the engine, and its event makes it current.
void runLater(Engine& engine, std::chrono::milliseconds delay, std::function<void()> call) {
    quillon::engine::singleShot(delay, &engine, std::move(call), Qt::PreciseTimer);
}

void logFailure(const RequestPlan& plan, const NetError& error) {
    // "Get" separates URL and error; the other operations run them together.
    std::string line = std::string("NetClient.") + plan.operation + " error url:  " + plan.url;
    if (std::string_view(plan.operation) == "Get") line += " , ";
    line += error.message;
    LogUtils::e(NetClient::redact(line));
}

void attempt(Engine& engine, std::shared_ptr<const RequestPlan> plan, int repeatTime,
             std::optional<engine::Promise<engine::Unit>> firstDone);

void handleOutcome(Engine& engine, const std::shared_ptr<const RequestPlan>& plan, int repeatTime,
                   const std::optional<engine::Promise<engine::Unit>>& firstDone,
                   TransferOutcome outcome) {
    std::optional<NetError> failure;
    bool transportFailed = false;
    if (outcome.ok) {
        try {
            if (plan->callback) plan->callback(plan->tag, outcome.response);
        } catch (...) {
            failure = NetError{NetError::Kind::Other, ErrMgr::describe(std::current_exception())};
        }
    } else {
        failure = outcome.error;
        transportFailed = true;
    }
    if (failure) {
        logFailure(*plan, *failure);
        if (transportFailed && plan->retryable && plan->repeat && repeatTime > 0) {
            runLater(engine, NetClient::kRetryDelay, [&engine, plan, repeatTime] {
                attempt(engine, plan, repeatTime - 1, std::nullopt);
            });
        } else {
            if (plan->showTip) NetClient::showTip(*failure);
            if (plan->errorCallback) {
                try {
                    plan->errorCallback();
                } catch (...) {
                    LogUtils::e(std::string("NetClient.") + plan->operation +
                                " error callback failed: " +
                                NetClient::redact(ErrMgr::describe(std::current_exception())));
                }
            }
        }
    }
    if (firstDone) firstDone->complete(engine::Unit{});
}

void attempt(Engine& engine, std::shared_ptr<const RequestPlan> plan, int repeatTime,
             std::optional<engine::Promise<engine::Unit>> firstDone) {
    HttpWorker& transfers = worker();
    if (std::optional<std::string> problem = checkUrl(plan->url)) {
        TransferOutcome outcome;
        outcome.error = {NetError::Kind::Other, *problem};
        // Handled on a later turn, like any other outcome.
        engine.post([&engine, plan, repeatTime, firstDone, outcome = std::move(outcome)]() mutable {
            handleOutcome(engine, plan, repeatTime, firstDone, std::move(outcome));
        });
        return;
    }
    transfers.start(makeTransfer(*plan), engine,
                    [&engine, plan, repeatTime, firstDone](TransferOutcome outcome) {
                        handleOutcome(engine, plan, repeatTime, firstDone, std::move(outcome));
                    });
}

engine::Future<engine::Unit> startRequest(RequestPlan plan, int repeatTime) {
    Engine* engine = Engine::current();
    if (!engine) {
        qCWarning(lcNet, "NetClient.%s outside any window: %s", plan.operation,
                  NetClient::redact(plan.url).c_str());
        return engine::Future<engine::Unit>::failed(
            {"httpError", "an HTTP request must be made from a window", {}});
    }
    engine::Promise<engine::Unit> done;
    // No request leaves before the proxy's stored password is known.
    ProxyData::GetInstance().whenPasswordKnown(
        [engine, shared = std::make_shared<const RequestPlan>(std::move(plan)), repeatTime, done] {
            attempt(*engine, shared, repeatTime, done);
        });
    return done.future();
}

// ---------------------------------------------------------------------------------------------
// Redaction.

bool isSecretName(std::string_view name) {
    const std::string n = lowerCase(name);
    static const char* const kExact[] = {"pwd",     "psd",    "strpsd",  "sign",    "key",
                                         "session", "sid",    "auth",    "ak",      "sk",
                                         "pass",    "passwd", "captcha", "smscode", "verifycode"};
    for (const char* exact : kExact)
        if (n == exact) return true;
    static const char* const kParts[] = {"token",     "password",   "secret", "signature",
                                         "accesskey", "credential", "cookie", "authorization"};
    for (const char* part : kParts)
        if (n.find(part) != std::string::npos) return true;
    static const char* const kEnds[] = {"key", "pwd", "psd", "sign", "session"};
    for (const char* end : kEnds)
        if (n.ends_with(end)) return true;
    return false;
}

// Replaces group `value` of every match whose group `name` is a secret name.
std::string replaceSecrets(const std::string& text, const std::regex& pattern, int name,
                           int value) {
    std::string out;
    auto last = text.cbegin();
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern);
         it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        if (!isSecretName(m.str(name))) continue;
        out.append(last, m[value].first);
        out += "***";
        last = m[value].second;
    }
    out.append(last, text.cend());
    return out;
}

}  // namespace

HttpHeaders& HttpHeaders::set(std::string name, std::string value) {
    for (auto& entry : entries_) {
        if (sameName(entry.first, name)) {
            entry.second = std::move(value);
            return *this;
        }
    }
    entries_.emplace_back(std::move(name), std::move(value));
    return *this;
}

HttpHeaders& HttpHeaders::add(std::string name, std::string value) {
    entries_.emplace_back(std::move(name), std::move(value));
    return *this;
}

std::optional<std::string> HttpHeaders::get(std::string_view name) const {
    for (const auto& entry : entries_)
        if (sameName(entry.first, name)) return entry.second;
    return std::nullopt;
}

void HttpHeaders::remove(std::string_view name) {
    std::erase_if(entries_, [&](const Entry& entry) { return sameName(entry.first, name); });
}

engine::Future<engine::Unit> NetClient::Get(std::string url, int tag, NetCallback callback,
                                            GetOptions options) {
    RequestPlan plan;
    plan.operation = "Get";
    plan.url = std::move(url);
    plan.tag = tag;
    plan.callback = std::move(callback);
    plan.errorCallback = std::move(options.errorCallback);
    plan.showTip = options.bShowTip;
    plan.retryable = true;
    plan.repeat = options.repeat;
    plan.proxy = std::move(options.proxy);
    return startRequest(std::move(plan), options.repeatTime);
}

engine::Future<engine::Unit> NetClient::GetWithHeader(std::string url, int tag, HttpHeaders headers,
                                                      NetCallback callback, bool bShowTip) {
    RequestPlan plan;
    plan.operation = "GetWithHeader";
    plan.url = std::move(url);
    plan.tag = tag;
    plan.headers = std::move(headers);
    plan.callback = std::move(callback);
    plan.showTip = bShowTip;
    return startRequest(std::move(plan), 0);
}

engine::Future<engine::Unit> NetClient::Post(std::string url, std::vector<std::uint8_t> body,
                                             NetCallback callback, NetErrorCallback errorCallback) {
    RequestPlan plan;
    plan.operation = "Post";
    plan.method = "POST";
    plan.url = std::move(url);
    plan.body = std::move(body);
    plan.callback = std::move(callback);
    plan.errorCallback = std::move(errorCallback);
    return startRequest(std::move(plan), 0);
}

engine::Future<engine::Unit> NetClient::PostWithHeader(std::string url, int tag, std::string body,
                                                       HttpHeaders headers, NetCallback callback,
                                                       bool bShowTip) {
    RequestPlan plan;
    plan.operation = "PostWithHeader";
    plan.method = "POST";
    plan.url = std::move(url);
    plan.tag = tag;
    plan.body.assign(body.begin(), body.end());
    plan.headers = std::move(headers);
    plan.callback = std::move(callback);
    plan.showTip = bShowTip;
    return startRequest(std::move(plan), 0);
}

engine::Future<engine::Unit> NetClient::PostMsg(std::string url, int tag, MsgPacket& packet,
                                                NetCallback callback, PostMsgOptions options) {
    RequestPlan plan;
    plan.operation = "PostMsg";
    plan.method = "POST";
    plan.url = std::move(url);
    plan.tag = tag;
    plan.body = packet.getUint8Content();
    plan.callback = std::move(callback);
    plan.errorCallback = std::move(options.errorCallback);
    plan.retryable = true;
    plan.repeat = options.repeat;
    return startRequest(std::move(plan), options.repeatTime);
}

void NetClient::showTip(const NetError& error) {
    if (error.isSocketError())
        GlobalDialogs::ShowWarning(Own().networkUnavailable().toStdString(), false);
}

engine::Future<engine::Unit> NetClient::DownloadFile(std::string url, std::string filePath,
                                                     NetProgress onProgress,
                                                     CancelToken cancelToken) {
    using Result = engine::Future<engine::Unit>;
    Engine* engine = Engine::current();
    if (!engine) return Result::failed({"httpError", "a download must start in a window", {}});
    if (std::optional<std::string> problem = checkUrl(url))
        return Result::failed({"httpError", *problem, {}});
    if (filePath.empty()) return Result::failed({"fileError", "no file to download into", {}});
    if (cancelToken.isCancelled()) return Result::failed({"cancelled", "cancelled", {}});
    engine::Promise<engine::Unit> done;
    ProxyData::GetInstance().whenPasswordKnown([engine, url = std::move(url),
                                                filePath = std::move(filePath), onProgress,
                                                cancelToken, done]() mutable {
        RequestPlan plan;
        plan.url = std::move(url);
        TransferRequest request = makeTransfer(plan);
        request.timeout = configSeconds(kDownloadTimeoutKey, kDefaultDownloadTimeout);
        request.filePath = std::move(filePath);
        request.cancel = cancelToken.flag();
        request.reportProgress = static_cast<bool>(onProgress);
        worker().start(
            std::move(request), *engine,
            [done](TransferOutcome outcome) {
                if (outcome.ok) {
                    done.complete(engine::Unit{});
                } else {
                    done.complete(engine::Failure{outcome.failureCode, outcome.error.message, {}});
                }
            },
            std::move(onProgress));
    });
    return done.future();
}

std::string NetClient::redact(std::string_view input) {
    std::string text(input);
    // scheme://user:password@host
    static const std::regex userInfo(R"(([A-Za-z][A-Za-z0-9+.\-]*://[^/:@\s]*:)([^@/\s]*)@)");
    text = std::regex_replace(text, userInfo, "$1***@");
    // name=value in queries, fragments and form bodies
    static const std::regex pair(R"((^|[?&#;,\s])([A-Za-z0-9_.\-]+)=([^&#;,\s"]*))");
    text = replaceSecrets(text, pair, 2, 3);
    // "name": "value" and "name": 123 in JSON
    static const std::regex jsonText(R"json("([^"\\]+)"\s*:\s*"((?:[^"\\]|\\.)*)")json");
    text = replaceSecrets(text, jsonText, 1, 2);
    static const std::regex jsonNumber(R"json("([^"\\]+)"\s*:\s*(-?[0-9][0-9.eE+\-]*))json");
    text = replaceSecrets(text, jsonNumber, 1, 2);
    // name: value of headers quoted in a message
    static const std::regex header(R"((^|[\r\n])([A-Za-z0-9\-]+):[ \t]*([^\r\n]*))");
    text = replaceSecrets(text, header, 2, 3);
    return text;
}

}  // namespace quillon
