#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/channels/binary_messenger.h"

namespace quillon::engine {

class Engine;

// One side of an engine's channels. Messages are delivered queued on the engine's loop and
// answers come back queued too, so a sender never sees its answer inside its own call.
class ChannelEndpoint final : public BinaryMessenger {
  public:
    explicit ChannelEndpoint(Engine& engine) : engine_(engine) {}
    ~ChannelEndpoint() override;

    void connect(ChannelEndpoint& peer) { peer_ = &peer; }
    Engine& engine() const { return engine_; }

    void send(const std::string& channel, Bytes message, BinaryReply reply = {}) override;
    void setMessageHandler(const std::string& channel, BinaryMessageHandler handler) override;
    // A handler whose owner must be told when it is replaced (plug-in libraries' user data).
    void setMessageHandler(const std::string& channel, BinaryMessageHandler handler,
                           std::function<void()> release);
    void clearHandlers();

  private:
    struct Entry {
        BinaryMessageHandler handler;
        std::function<void()> release;
        ~Entry() {
            if (release) release();
        }
    };
    void deliver(const std::string& channel, const Bytes& message, BinaryReply reply);

    Engine& engine_;
    ChannelEndpoint* peer_ = nullptr;
    std::map<std::string, std::shared_ptr<Entry>, std::less<>> handlers_;
};

}  // namespace quillon::engine
