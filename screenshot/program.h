#pragma once

#include <QApplication>
#include <chrono>

#include "screenshot/capture_view.h"

namespace quillon::screenshot {

// How the program ends; the terminal logs every code but 0 with its meaning.
enum class ExitCode : int {
    // The capture ended (saved, copied or cancelled), or another copy took the arguments.
    Done = 0,
    // The window or the capture interface could not be made, or the event loop failed.
    Failed = 1,
    // Another copy runs but did not take this start's arguments.
    NotForwarded = 2,
    // The display does not let a program grab the screen.
    NoScreenGrab = 3,
};

// The event loop of the program: an exception that escapes an event handler is logged and ends
// the loop with 1 instead of leaving it in an unknown state.
class ShotApplication : public QApplication {
  public:
    ShotApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Log lines go to the standard error stream, marked with the program's name; a fatal one (the
// display cannot be opened) ends the program with ExitCode::Failed.
void installLogHandler();

// The exit code once the event loop returned `loopResult` after the capture ended so.
ExitCode exitCodeAfterLoop(int loopResult, CaptureOutcome outcome);

// Where no clipboard manager takes a copied picture over (a bare X11 session), the picture
// lives only as long as this program: after the capture it waits until another program owns
// the clipboard, or `patience` has passed. Returns at once when this program does not own it.
void holdCopiedPicture(QApplication& app, std::chrono::milliseconds patience);

// The whole program: single instance, forwarding, the window and its loop, then the hold of a
// copied picture.
int runScreenshot(int argc, char** argv);

}  // namespace quillon::screenshot
