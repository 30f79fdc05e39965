#pragma once

// The native side of the channel "screen_recorder":
//   "start" {"path": file}  records the X screen into the file with ffmpeg and answers true once
//                           ffmpeg runs; false (with a log line saying why) when there is no X
//                           display, no ffmpeg, no path, or a recording is already running.
//   "stop"                  asks ffmpeg to finish the file and waits for it (a few seconds at
//                           most) before answering null, so the file is complete by then.
// One recording at a time for the process; it ends with the engine that started it.

namespace quillon::engine {

class Engine;

void registerScreenRecorderStandIn(Engine& engine);

}  // namespace quillon::engine
