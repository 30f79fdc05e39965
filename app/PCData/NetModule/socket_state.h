#pragma once

#include <string>

namespace quillon {

// Where one gateway socket of this window stands. Every socket starts closed; the connect
// operations move it to connecting, the status handlers to connected and back to closed.
enum class SocketState {
    eSocketState_connecting,
    eSocketState_connected,
    eSocketState_close,
};

// "SocketState." followed by the value's name.
inline std::string toString(SocketState state) {
    switch (state) {
        case SocketState::eSocketState_connecting:
            return "SocketState.eSocketState_connecting";
        case SocketState::eSocketState_connected:
            return "SocketState.eSocketState_connected";
        case SocketState::eSocketState_close:
            return "SocketState.eSocketState_close";
    }
    return "SocketState.eSocketState_close";
}

}  // namespace quillon
