#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/packages/multi_window/data_event.h"
#include "app/packages/multi_window/multi_window_interface.h"
#include "engine/async/future.h"
#include "engine/async/stream.h"

namespace quillon {

// A window known to this engine: the running window, and in the main window one per chart
// window it opened. Windows share nothing; they reach each other only through the native
// multi-window plug-in. Everything static here is per engine.
class MultiWindow {
  public:
    using CreateArgs = MultiWindowCreateArgs;

    MultiWindow(std::string key, int index);
    MultiWindow(const MultiWindow&) = delete;
    MultiWindow& operator=(const MultiWindow&) = delete;

    const std::string& key() const { return key_; }
    int index() const { return index_; }

    // Set by close; cleared by the window's owner when it restores the window.
    bool isClosed = false;
    // In the main window's object for a chart window: the codes that window last reported.
    std::vector<std::string> klineQuoteCodes;
    std::vector<std::string> shortQuoteCodes;
    std::vector<std::string> longShortCodes;

    // Sets the running window from the start arguments: a first argument that does not begin
    // with "-" is the JSON descriptor {"key", "index"}; otherwise the window is "main", 0.
    static void init(std::span<const std::string> args);
    // The running window; null before init.
    static MultiWindow* current();

    static bool IsMainWindow();
    static bool IsChartWindow();
    static bool IsTradeWindow();
    static bool IsVideoWindow();
    static bool IsMinQuoteWindow();

    // Opens a new engine window; completes with its object once the native side has done so.
    static engine::Future<std::shared_ptr<MultiWindow>> create(const CreateArgs& args);

    // Sends a window message to this object's window, from the running window.
    engine::Future<engine::Unit> emit(const std::string& data);
    // Marks this object closed, then asks the native side to close the running window.
    engine::Future<engine::Unit> close();
    // The window messages and system events of this object's key. The same stream each time;
    // it takes a single listener.
    engine::Result<engine::Stream<DataEvent>> events();
    engine::Result<engine::Unit> removeEventChannel();
    engine::Future<bool> isCreateMainWindow();
    engine::Future<engine::Unit> setAutoStart();
    engine::Result<engine::Unit> deleteResourcesFile();
    engine::Future<std::optional<std::string>> getExePath();

    static engine::Result<engine::Unit> startDragging();
    static engine::Result<engine::Unit> setIconWidth(int width);
    static engine::Result<engine::Unit> setDisableResize(bool disable);
    static engine::Future<std::optional<bool>> isCorrectPos(int x, int y);
    static engine::Result<engine::Unit> switchVisible();
    static engine::Result<engine::Unit> setClose();
    static engine::Result<engine::Unit> relaunch();

  private:
    // Installs this platform's implementation while the engine still has none.
    static void _ensureInitialized();
    static MultiWindowInterface& platform();

    std::string key_;
    int index_;
    engine::StreamController<DataEvent> controller_{/*broadcast=*/false};
    engine::Stream<DataEvent> stream_;
    engine::Subscription upstream_;
};

}  // namespace quillon
