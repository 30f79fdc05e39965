#pragma once

// The plug-in side of the registrar: a BinaryMessenger over the C function table, and the
// registrar wrapper that owns the plug-in objects for the engine.

#include <memory>

#include "engine/channels/binary_messenger.h"
#include "engine/channels/plugin_registrar.h"

namespace quillon::engine {

// Base of every plug-in object; the engine destroys it when it shuts down.
class Plugin {
  public:
    virtual ~Plugin() = default;
};

class RegistrarMessenger final : public BinaryMessenger {
  public:
    explicit RegistrarMessenger(QuillonPluginRegistrarRef registrar) : registrar_(registrar) {}

    // Plug-ins only answer calls and push events; an answer to what they send never comes.
    void send(const std::string& channel, Bytes message, BinaryReply reply = {}) override;
    void setMessageHandler(const std::string& channel, BinaryMessageHandler handler) override;

  private:
    QuillonPluginRegistrarRef registrar_;
};

class PluginRegistrar {
  public:
    explicit PluginRegistrar(QuillonPluginRegistrarRef registrar)
        : registrar_(registrar), messenger_(registrar) {}

    BinaryMessenger& messenger() { return messenger_; }
    void addPlugin(std::unique_ptr<Plugin> plugin);

  private:
    QuillonPluginRegistrarRef registrar_;
    RegistrarMessenger messenger_;
};

}  // namespace quillon::engine
