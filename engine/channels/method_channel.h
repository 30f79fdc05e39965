#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/async/future.h"
#include "engine/channels/binary_messenger.h"

namespace quillon::engine {

// The answer object handed to a method-call handler. It answers exactly once; one dropped
// without an answer replies not implemented, so the caller never waits forever.
class MethodReply {
  public:
    explicit MethodReply(BinaryReply reply) : reply_(std::move(reply)) {}
    MethodReply(const MethodReply&) = delete;
    MethodReply& operator=(const MethodReply&) = delete;
    ~MethodReply() { notImplemented(); }

    void success(const EncodableValue& value = {}) {
        send(StandardMethodCodec::encodeSuccess(value));
    }
    void error(const std::string& code, const std::string& message = {},
               const EncodableValue& details = {}) {
        send(StandardMethodCodec::encodeError(code, message, details));
    }
    void notImplemented() { send({}); }

  private:
    void send(const Bytes& bytes) {
        if (auto r = std::exchange(reply_, {})) r(bytes);
    }
    BinaryReply reply_;
};

using MethodCallHandler = std::function<void(const MethodCall& call, std::unique_ptr<MethodReply>)>;

// A named channel of method calls with the standard method codec. The channel object may be
// dropped after setting a handler: the handler stays with the messenger.
class MethodChannel {
  public:
    MethodChannel(BinaryMessenger& messenger, std::string name)
        : messenger_(&messenger), name_(std::move(name)) {}

    const std::string& name() const { return name_; }

    // Completes with the handler's value, its error, or the not-implemented failure.
    Future<EncodableValue> invokeMethod(const std::string& method,
                                        const EncodableValue& arguments = {});

    void setMethodCallHandler(MethodCallHandler handler);

  private:
    BinaryMessenger* messenger_;
    std::string name_;
};

// An answer that must be a T or null (absent); any other kind fails with "invalidAnswer".
template <class T>
Future<std::optional<T>> optionalAnswer(const Future<EncodableValue>& answer, std::string method) {
    return answer.mapResult(
        [method = std::move(method)](const EncodableValue& v) -> Result<std::optional<T>> {
            if (v.isNull()) return std::optional<T>();
            if (const T* value = v.as<T>()) return std::optional<T>(*value);
            return Failure{"invalidAnswer", method + ": the answer is of another kind", {}};
        });
}

}  // namespace quillon::engine
