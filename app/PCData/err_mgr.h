#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quillon {

// The dialog over the home page that shows a zone error's stack; the home page installs it once
// it is built.
class StackDialog {
  public:
    static constexpr const char* kPortName = "StackDialog";
    virtual ~StackDialog() = default;
    virtual void showStack(const std::string& text) = 0;
};

// What goes wrong at the top of a window is written to its application log between marker
// lines: errors that escape an event handler or an unawaited call (the zone), fatal messages of
// the toolkit (CatchErr) and std::terminate. The log is flushed after each, so the markers
// survive the crash that may follow.
class ErrMgr {
  public:
    // The toolkit's error details.
    struct ErrorDetails {
        std::string exception;
        std::optional<std::vector<std::string>> stack;
    };

    // Installs the process's handlers once: uncaught errors go to the zone handler, fatal toolkit
    // messages to CatchErr (then to the handler that was there before), terminate to the log.
    static void install();
    // The toolkit-message part alone, once, for the start of a window: fatal messages as above,
    // and warnings of the application's categories ("quillon.*") into the window's log.
    static void installMessageHandler();
    // Runs the body inside the error-catching zone; what it throws goes to the zone handler.
    static void zonedRun(const std::function<void()>& body);

    // One error entry: start marker, the exception, the stack when given, end marker.
    static void CatchErr(const ErrorDetails& details);
    // Separate error entries: start marker, the error, a separator, the stack when given (also
    // shown in the window's StackDialog once there is one), end marker. Errors that reach the zone
    // are logged the same way, their stack headed as the place where they were caught.
    static void zoneError(const std::string& error, const std::vector<std::string>* stack);

    // The calling thread's stack, most recent call first, without this function's own frames
    // and the `skip` frames above it.
    static std::vector<std::string> currentStack(int skip = 0);
    // One frame a line.
    static std::string formatStack(const std::vector<std::string>& frames);
    // The text of an error object.
    static std::string describe(const std::exception_ptr& error);
};

}  // namespace quillon
