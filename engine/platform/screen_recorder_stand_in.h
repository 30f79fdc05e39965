#pragma once

// The native side of the channel "screen_recorder":
//   "start" {"path": file}  records the X screen into the file with ffmpeg and answers true once
//                           ffmpeg runs; false (with a log line saying why) when there is no X
//                           display, no ffmpeg, no path, or a recording is already running.
//   "stop"                  asks ffmpeg to finish the file and answers null once it has ended,
//                           so the file is complete by then; the window's thread is not held
//                           meanwhile. ffmpeg gets a termination signal after 15 s, a kill 5 s
//                           later.
// One recording at a time for the process; it ends with the engine that started it.

namespace quillon::engine {

class Engine;

void registerScreenRecorderStandIn(Engine& engine);

}  // namespace quillon::engine
