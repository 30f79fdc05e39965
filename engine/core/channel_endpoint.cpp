/*
 * Carries messages between the two sides of an engine, each hop going through the engine's event
 * queue. A send is posted to the peer, which looks up the channel's handler, and the handler's
 * answer is posted back. The peer must be connected before the first send.
 */
#include "engine/core/channel_endpoint.h"

#include <QDebug>

#include "engine/core/engine.h"

namespace quillon::engine {

ChannelEndpoint::~ChannelEndpoint() {
    clearHandlers();
}

void ChannelEndpoint::clearHandlers() {
    // Emptying the map first means a release callback that calls back into this endpoint meets a
    // valid, empty map.
    auto handlers = std::move(handlers_);
    handlers_.clear();
}

void ChannelEndpoint::send(const std::string& channel, Bytes message, BinaryReply reply) {
    ChannelEndpoint* peer = peer_;
    engine_.post([peer, channel, message = std::move(message), reply = std::move(reply)]() mutable {
        peer->deliver(channel, message, std::move(reply));
    });
}

void ChannelEndpoint::deliver(const std::string& channel, const Bytes& message, BinaryReply reply) {
    auto it = handlers_.find(channel);
    if (it == handlers_.end()) {
        // The method codec reads an empty answer as "not implemented".
        if (reply) reply({});
        return;
    }
    // Held for the call: the handler may replace itself while it runs.
    std::shared_ptr<Entry> entry = it->second;
    Engine* engine = &engine_;
    BinaryReply queued;
    if (reply) {
        // The answer's span may end with the handler's call, so its bytes are copied for the
        // queue.
        queued = [engine, reply = std::move(reply)](ByteSpan answer) {
            engine->post([reply, bytes = Bytes(answer.begin(), answer.end())] { reply(bytes); });
        };
    }
    entry->handler(message, std::move(queued));
}

void ChannelEndpoint::setMessageHandler(const std::string& channel, BinaryMessageHandler handler) {
    setMessageHandler(channel, std::move(handler), {});
}

void ChannelEndpoint::setMessageHandler(const std::string& channel, BinaryMessageHandler handler,
                                        std::function<void()> release) {
    if (!handler) {
        handlers_.erase(channel);
        // No entry will hold this callback, so it runs now.
        if (release) release();
        return;
    }
    auto entry = std::make_shared<Entry>();
    entry->handler = std::move(handler);
    entry->release = std::move(release);
    handlers_[channel] = std::move(entry);
}

}  // namespace quillon::engine
