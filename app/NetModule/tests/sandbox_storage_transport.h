/*
 * Rewrites a storage request for a local server, sends it with a blocking httplib call and returns
 * a future that is already settled when send returns.
 */
#pragma once

#include <httplib.h>

#include <string>

#include "app/packages/oss_client/oss_transport.h"

namespace quillon::testing {

// Sends the storage client's signed PUT of https://<bucket>.<endpoint>/<name> path-style to the
// sandbox's object storage, <sandbox>/oss/<bucket>/<name>, headers and body unchanged.
class SandboxStorageTransport final : public OssTransport {
  public:
    explicit SandboxStorageTransport(std::string base) : base_(std::move(base)) {}
    engine::Future<OssResponse> send(OssRequest request) override {
        const std::string rest = request.url.substr(request.url.find("://") + 3);
        const std::string bucket = rest.substr(0, rest.find('.'));
        httplib::Headers headers;
        std::string type;
        for (const auto& [name, value] : request.headers) {
            // Put takes the type as its own argument and adds the header itself; leaving it in the
            // list would send it twice.
            if (name == "content-type")
                type = value;
            else
                headers.emplace(name, value);
        }
        const auto reply = httplib::Client(base_).Put(
            ("/oss/" + bucket + rest.substr(rest.find('/'))).c_str(), headers,
            std::string(request.body.begin(), request.body.end()), type.c_str());
        // Failure means no reply; an HTTP error status is still a ready response.
        if (!reply) return engine::Future<OssResponse>::failed({"httpError", "no reply", {}});
        return engine::Future<OssResponse>::ready({reply->status, reply->body});
    }

  private:
    std::string base_;
};

}  // namespace quillon::testing
