#include "plugins/termprobe_plugin/termprobe_plugin.h"

#include <array>
#include <cstdio>
#include <memory>

#include "engine/channels/method_channel.h"
#include "engine/channels/plugin_client.h"
#include "plugins/termprobe_plugin/collect_info.h"
#include "plugins/termprobe_plugin/platform_version.h"
#include "plugins/termprobe_plugin/windatacollect/WinDataCollect.h"

namespace quillon {
namespace {

class TermprobePlugin final : public engine::Plugin {
  public:
    static void RegisterWithRegistrar(engine::PluginRegistrar& registrar) {
        engine::MethodChannel channel(registrar.messenger(), "daradedov");
        auto plugin = std::make_unique<TermprobePlugin>();
        // The registrar owns the plug-in until the engine ends, and the engine removes this
        // handler before it destroys the plug-ins, so the pointer never dangles.
        channel.setMethodCallHandler(
            [self = plugin.get()](const engine::MethodCall& call,
                                  std::unique_ptr<engine::MethodReply> reply) {
                self->HandleMethodCall(call, std::move(reply));
            });
        registrar.addPlugin(std::move(plugin));
    }

    void HandleMethodCall(const engine::MethodCall& call,
                          std::unique_ptr<engine::MethodReply> reply) {
        if (call.method == "getPlatformVersion") {
            reply->success(termprobe::platformVersion());
        } else if (call.method == "getCollectInfo") {
            reply->success(collectInfo());
        } else {
            reply->notImplemented();
        }
    }

  private:
    // A failure of the collector shows as fewer or no bytes; the login goes on with them.
    static std::vector<std::uint8_t> collectInfo() {
        std::array<char, termprobe::kCollectBufferSize> buffer{};
        int length = 0;
        CTP_GetSystemInfo(buffer.data(), length);
        static_cast<void>(CTP_GetDataCollectApiVersion());
        return termprobe::collectedBytes(buffer, length);
    }
};

}  // namespace
}  // namespace quillon

extern "C" void TermprobePluginRegisterWithRegistrar(QuillonPluginRegistrarRef registrar) {
    if (!registrar || registrar->api_version != QUILLON_PLUGIN_API_VERSION) {
        std::fprintf(stderr,
                     "termprobe_plugin: registrar missing or of another version, "
                     "channel \"daradedov\" not registered\n");
        return;
    }
    quillon::engine::PluginRegistrar wrapper(registrar);
    quillon::TermprobePlugin::RegisterWithRegistrar(wrapper);
}
