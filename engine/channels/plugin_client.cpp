#include "engine/channels/plugin_client.h"

namespace quillon::engine {
namespace {

struct HandlerBox {
    QuillonPluginRegistrarRef registrar;
    BinaryMessageHandler handler;
};

void dispatch(const std::uint8_t* data, std::size_t size, QuillonReplyHandle* reply,
              void* userData) {
    auto* box = static_cast<HandlerBox*>(userData);
    QuillonPluginRegistrarRef registrar = box->registrar;
    box->handler(ByteSpan(data, size), [registrar, reply](ByteSpan answer) {
        registrar->send_reply(registrar->context, reply, answer.data(), answer.size());
    });
}

}  // namespace

void RegistrarMessenger::send(const std::string& channel, Bytes message, BinaryReply /*reply*/) {
    registrar_->send(registrar_->context, channel.c_str(), message.data(), message.size());
}

void RegistrarMessenger::setMessageHandler(const std::string& channel,
                                           BinaryMessageHandler handler) {
    if (!handler) {
        registrar_->set_message_handler(registrar_->context, channel.c_str(), nullptr, nullptr,
                                        nullptr);
        return;
    }
    auto* box = new HandlerBox{registrar_, std::move(handler)};
    registrar_->set_message_handler(registrar_->context, channel.c_str(), &dispatch, box,
                                    [](void* p) { delete static_cast<HandlerBox*>(p); });
}

void PluginRegistrar::addPlugin(std::unique_ptr<Plugin> plugin) {
    registrar_->add_plugin(registrar_->context, plugin.release(),
                           [](void* p) { delete static_cast<Plugin*>(p); });
}

}  // namespace quillon::engine
