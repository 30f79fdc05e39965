#pragma once

#include <optional>
#include <string>

#include "engine/channels/encodable_value.h"

namespace quillon {

enum class DataEventType {
    system,  // raised by the native windowing side
    user,    // emitted by a window
};

// One window message as it arrives on a window's event channel.
struct DataEvent {
    std::optional<std::string> to;
    std::optional<std::string> from;
    // As received; the application always sends a JSON text.
    engine::EncodableValue data;
    DataEventType type = DataEventType::system;

    // Reads one element of an event channel: {"to", "from", "type", "data"}. Only "type" "user"
    // makes a user message.
    static DataEvent fromMap(const engine::EncodableValue& element);

    // The log form: DataEvent { to: .., from: .., type: DataEventType.user, data: .. }
    std::string toString() const;
};

}  // namespace quillon
