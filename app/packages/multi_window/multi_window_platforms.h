#pragma once

#include <map>
#include <string>

#include "app/packages/multi_window/multi_window_interface.h"
#include "engine/channels/binary_messenger.h"
#include "engine/channels/event_channel.h"
#include "engine/channels/method_channel.h"

namespace quillon {

// What the three desktop plug-ins share: one method channel, and per window key the event
// channel "<channel>/events/<key>" and its decoded stream, both kept until removed.
class MultiWindowChannelPlatform : public MultiWindowInterface {
  public:
    engine::Future<engine::Unit> create(const MultiWindowCreateArgs& args) override;
    engine::Future<engine::Unit> emitMessage(const std::string& key, const std::string& from,
                                             const std::string& data) override;
    engine::Future<engine::Unit> close(const std::string& key) override;
    engine::Result<engine::Stream<DataEvent>> events(const std::string& key,
                                                     const std::string& runningKey) override;
    engine::Future<bool> isCreateMainWindow() override;
    engine::Future<engine::Unit> setAutoStart() override;

  protected:
    MultiWindowChannelPlatform(engine::BinaryMessenger& messenger, std::string channel);

    // Awaited: the future carries the native answer or its failure.
    engine::Future<engine::EncodableValue> invoke(const std::string& method,
                                                  const engine::EncodableValue& arguments = {});
    // Not awaited: the caller sees nothing of the answer; a failure only reaches the log.
    void send(const std::string& method, const engine::EncodableValue& arguments = {});
    engine::Result<engine::Unit> forgetEventChannel(const std::string& key);

  private:
    engine::BinaryMessenger* messenger_;
    engine::MethodChannel channel_;
    std::map<std::string, engine::EventChannel> eventChannels_;
    std::map<std::string, engine::Stream<DataEvent>> eventStreams_;
};

class MultiWindowWindows final : public MultiWindowChannelPlatform {
  public:
    explicit MultiWindowWindows(engine::BinaryMessenger& messenger);

    engine::Future<engine::Unit> create(const MultiWindowCreateArgs& args) override;
    engine::Result<engine::Unit> removeEventChannel(const std::string& key) override;
    engine::Future<engine::Unit> setAutoStart() override;
    engine::Result<engine::Unit> startDragging() override;
    engine::Result<engine::Unit> setIconWidth(int width) override;
    engine::Result<engine::Unit> setDisableResize(bool disable) override;
    engine::Future<std::optional<bool>> isCorrectPos(int x, int y) override;
};

class MultiWindowMacOS final : public MultiWindowChannelPlatform {
  public:
    explicit MultiWindowMacOS(engine::BinaryMessenger& messenger);

    engine::Result<engine::Unit> removeEventChannel(const std::string& key) override;
    engine::Result<engine::Unit> setDisableResize(bool disable) override;
    engine::Result<engine::Unit> switchVisible() override;
    engine::Result<engine::Unit> deleteResourcesFile() override;
    engine::Result<engine::Unit> setClose() override;
    engine::Result<engine::Unit> relaunch() override;
    engine::Future<std::optional<std::string>> getExePath() override;
};

class MultiWindowLinux final : public MultiWindowChannelPlatform {
  public:
    explicit MultiWindowLinux(engine::BinaryMessenger& messenger);

    engine::Future<bool> isCreateMainWindow() override;
    // X11 has no such switch: the window is held at its size (minimum equals maximum).
    engine::Result<engine::Unit> setDisableResize(bool disable) override;
};

}  // namespace quillon
