#pragma once

// The native side of the channel "file_selector":
//   "getSavePath" {"suggestedName": text, "initialDirectory": text (optional),
//                  "acceptedTypeGroups": [{"label": text, "extensions": [text]}] (optional)}
//       asks where to save; answers the chosen path, or null when cancelled.
//   "openFile" {"initialDirectory" (optional), "acceptedTypeGroups" (optional)}
//       asks for an existing file; answers its path, or null when cancelled.
// Each type group becomes one filter of the dialog ("label (*.a *.b)"). The dialog is a
// QFileDialog child of the engine's window, opened without a nested event loop; the answer is
// sent when it finishes.

namespace quillon::engine {

class Engine;

void registerFileSelectorStandIn(Engine& engine);

}  // namespace quillon::engine
