#pragma once

#include <QSizeF>
#include <optional>
#include <string>

#include "app/packages/multi_window/data_event.h"
#include "engine/async/future.h"
#include "engine/async/stream.h"

namespace quillon {

// What `MultiWindow::create` asks the native side to open.
struct MultiWindowCreateArgs {
    std::string key;
    // Not sent: it only goes into the returned window object.
    int index = 0;
    bool maximize = false;
    // The JSON window descriptor that becomes the new window's first start argument.
    std::string data;
    QSizeF size;
    std::string title;
    // Screen position; only Windows places the window there.
    int x = 0;
    int y = 0;
};

// The native multi-window plug-in of one platform, one per engine. Every operation fails with
// not-implemented unless the platform's implementation provides it. Asynchronous operations
// report failures through their future; the others return them at once.
class MultiWindowInterface {
  public:
    virtual ~MultiWindowInterface() = default;

    virtual engine::Future<engine::Unit> create(const MultiWindowCreateArgs& args);
    virtual engine::Future<engine::Unit> emitMessage(const std::string& key,
                                                     const std::string& from,
                                                     const std::string& data);
    virtual engine::Future<engine::Unit> close(const std::string& key);
    // The decoded event stream of `key`'s channel, listened to on behalf of `runningKey`.
    virtual engine::Result<engine::Stream<DataEvent>> events(const std::string& key,
                                                             const std::string& runningKey);
    virtual engine::Result<engine::Unit> removeEventChannel(const std::string& key);
    virtual engine::Future<bool> isCreateMainWindow();
    virtual engine::Future<engine::Unit> setAutoStart();
    virtual engine::Result<engine::Unit> startDragging();
    virtual engine::Result<engine::Unit> setIconWidth(int width);
    virtual engine::Result<engine::Unit> setDisableResize(bool disable);
    virtual engine::Future<std::optional<bool>> isCorrectPos(int x, int y);
    virtual engine::Result<engine::Unit> switchVisible();
    virtual engine::Result<engine::Unit> deleteResourcesFile();
    virtual engine::Result<engine::Unit> setClose();
    virtual engine::Result<engine::Unit> relaunch();
    virtual engine::Future<std::optional<std::string>> getExePath();

  protected:
    static engine::Failure unimplemented(const char* operation);
};

// Platforms without a multi-window plug-in, and the choice before one is installed.
class PlatformNotImplemented final : public MultiWindowInterface {};

}  // namespace quillon
