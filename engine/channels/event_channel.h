#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/async/stream.h"
#include "engine/channels/method_channel.h"

namespace quillon::engine {

// The sending end of an event channel, held by the native side while a listener is subscribed.
class EventSink {
  public:
    EventSink(BinaryMessenger& messenger, std::string channel)
        : messenger_(&messenger), channel_(std::move(channel)) {}

    void success(const EncodableValue& event) {
        messenger_->send(channel_, StandardMethodCodec::encodeSuccess(event));
    }
    void error(const std::string& code, const std::string& message = {},
               const EncodableValue& details = {}) {
        messenger_->send(channel_, StandardMethodCodec::encodeError(code, message, details));
    }
    void endOfStream() { messenger_->send(channel_, {}); }

  private:
    BinaryMessenger* messenger_;
    std::string channel_;
};

struct StreamHandler {
    // Answer a failure to refuse the listen.
    std::function<std::optional<Failure>(const EncodableValue& arguments,
                                         std::unique_ptr<EventSink> sink)>
        onListen;
    std::function<std::optional<Failure>(const EncodableValue& arguments)> onCancel;
};

// A named stream of events. The listening side subscribes with "listen" (and leaves with
// "cancel") as method calls; every event then arrives as a success or error envelope on the
// same channel name, and an empty message ends the stream.
class EventChannel {
  public:
    EventChannel(BinaryMessenger& messenger, std::string name)
        : messenger_(&messenger), name_(std::move(name)) {}

    const std::string& name() const { return name_; }

    // Listening side: a broadcast stream that subscribes when its first listener arrives.
    Stream<EncodableValue> receiveBroadcastStream(EncodableValue arguments = {});

    // Native side.
    void setStreamHandler(StreamHandler handler);

  private:
    BinaryMessenger* messenger_;
    std::string name_;
};

}  // namespace quillon::engine
