#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/PCData/http_transport.h"
#include "engine/core/ports.h"

namespace quillon::testing {

// The HTTP port of a test. Every request is kept in `sent`, in order. A request whose address
// holds the `urlPart` of a row of `script` is answered at once by the first such row (with no
// answer it fails as after a transport failure), which goes when it answers only once; any other
// waits until the test answers it.
class FakeHttp final : public HttpTransport {
  public:
    struct Row {
        std::string urlPart;
        std::optional<Answer> answer;
        bool once = false;
    };
    struct Sent {
        Request request;
        engine::Promise<Answer> promise;
    };
    struct Download {
        std::string url;
        std::string filePath;
        NetProgress onProgress;
        CancelToken cancelToken;
        engine::Promise<engine::Unit> promise;
    };

    // A fake installed in the current window in place of its HTTP port.
    static std::shared_ptr<FakeHttp> install() {
        auto fake = std::make_shared<FakeHttp>();
        engine::PortRegistry::current().install<HttpTransport>(fake);
        return fake;
    }

    static Answer answer(int status, const std::string& body = {}) {
        return {status, {body.begin(), body.end()}};
    }

    engine::Future<Answer> request(Request request) override {
        sent.push_back({std::move(request), {}});
        const Sent& now = sent.back();
        engine::Future<Answer> future = now.promise.future();
        for (auto row = script.begin(); row != script.end(); ++row) {
            if (now.request.url.find(row->urlPart) == std::string::npos) continue;
            std::optional<Answer> answer = row->answer;
            if (row->once) script.erase(row);
            finish(sent.size() - 1, std::move(answer));
            break;
        }
        return future;
    }

    engine::Future<engine::Unit> download(std::string url, std::string filePath,
                                          NetProgress onProgress,
                                          CancelToken cancelToken) override {
        downloads.push_back({std::move(url),
                             std::move(filePath),
                             std::move(onProgress),
                             std::move(cancelToken),
                             {}});
        return downloads.back().promise.future();
    }

    // Answers the n-th request sent so far.
    void reply(std::size_t n, int status, const std::string& body = {}) {
        finish(n, answer(status, body));
    }
    void reply(std::size_t n, int status, std::vector<std::uint8_t> body) {
        finish(n, Answer{status, std::move(body)});
    }
    // Ends the n-th request as a transport failure ends it.
    void fail(std::size_t n) { finish(n, std::nullopt); }

    std::vector<Row> script;
    std::vector<Sent> sent;
    std::vector<Download> downloads;

  private:
    void finish(std::size_t n, std::optional<Answer> answer) {
        // A copy: the answer's continuation may send the next request.
        const engine::Promise<Answer> promise = sent.at(n).promise;
        if (!answer) {
            promise.complete(engine::Failure{"httpError", "no answer", {}});
            return;
        }
        promise.complete(std::move(*answer));
    }
};

// Hands every call on to another port; a wrapper overrides what it changes.
class ForwardingHttp : public HttpTransport {
  public:
    explicit ForwardingHttp(std::shared_ptr<HttpTransport> inner) : inner_(std::move(inner)) {}

    engine::Future<Answer> request(Request request) override {
        return inner_->request(std::move(request));
    }
    engine::Future<engine::Unit> download(std::string url, std::string filePath,
                                          NetProgress onProgress,
                                          CancelToken cancelToken) override {
        return inner_->download(std::move(url), std::move(filePath), std::move(onProgress),
                                std::move(cancelToken));
    }

  protected:
    std::shared_ptr<HttpTransport> inner_;
};

// Counts the answers of the window's HTTP port, after whoever asked has handled them.
class CountingHttp final : public ForwardingHttp {
  public:
    // Wraps the current window's port, counting into `answered`.
    static std::shared_ptr<CountingHttp> install(
        std::shared_ptr<int> answered = std::make_shared<int>(0)) {
        engine::PortRegistry& ports = engine::PortRegistry::current();
        auto counting =
            std::make_shared<CountingHttp>(ports.share<HttpTransport>(), std::move(answered));
        ports.install<HttpTransport>(counting);
        return counting;
    }

    CountingHttp(std::shared_ptr<HttpTransport> inner, std::shared_ptr<int> answered)
        : ForwardingHttp(std::move(inner)), answered_(std::move(answered)) {}

    engine::Future<Answer> request(Request request) override {
        engine::Promise<Answer> outer;
        inner_->request(std::move(request))
            .then([outer, answered = answered_](const engine::Result<Answer>& result) {
                outer.complete(result);
                if (result.ok()) ++*answered;
            });
        return outer.future();
    }

    int answered() const { return *answered_; }

  private:
    std::shared_ptr<int> answered_;
};

}  // namespace quillon::testing
