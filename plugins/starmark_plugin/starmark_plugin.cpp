/*
 * Registers the channel "favorite" for one engine and answers its calls with "not implemented".
 * The exported C function checks the registrar, wraps it and hands it to the plug-in class, which
 * sets the handler and gives the plug-in object to the registrar.
 */
#include "plugins/starmark_plugin/starmark_plugin.h"

#include <cstdio>
#include <memory>

#include "engine/channels/method_channel.h"
#include "engine/channels/plugin_client.h"

namespace quillon {
namespace {

// The channel must exist so that registration is complete; no call does anything here.
class StarmarkPlugin final : public engine::Plugin {
  public:
    static void RegisterWithRegistrar(engine::PluginRegistrar& registrar) {
        engine::MethodChannel channel(registrar.messenger(), "favorite");
        auto plugin = std::make_unique<StarmarkPlugin>();
        // Captures nothing, so the handler does not depend on the lifetime of the plug-in object.
        channel.setMethodCallHandler(
            [](const engine::MethodCall&, std::unique_ptr<engine::MethodReply> reply) {
                reply->notImplemented();
            });
        registrar.addPlugin(std::move(plugin));
    }
};

}  // namespace
}  // namespace quillon

extern "C" void StarmarkPluginRegisterWithRegistrar(QuillonPluginRegistrarRef registrar) {
    // The null test comes first, as the version is read through the pointer.
    if (!registrar || registrar->api_version != QUILLON_PLUGIN_API_VERSION) {
        std::fprintf(stderr,
                     "starmark_plugin: registrar missing or of another version, "
                     "channel \"favorite\" not registered\n");
        return;
    }
    quillon::engine::PluginRegistrar wrapper(registrar);
    quillon::StarmarkPlugin::RegisterWithRegistrar(wrapper);
}
