#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/async/future.h"

namespace quillon {

// Moves a finished recording to where the user chose. The recorder may still be writing the end
// of the file when the user picks the place, so the move waits for both: the recorder's answer
// to the stop and the user's answer to the save dialog.
struct RecordingSave {
    // `done` gets true when the file was moved, false when it was not (cancelled or failed;
    // the recording then stays at `tempPath`).
    static void moveWhenFinished(engine::Future<engine::Unit> finished,
                                 engine::Future<std::optional<std::string>> chosen,
                                 std::string tempPath, std::function<void(bool)> done = {});
    // Replaces `target` with the file at `source`; false (logged) when it cannot.
    static bool moveFile(const std::string& source, const std::string& target);
};

}  // namespace quillon
