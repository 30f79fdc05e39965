#pragma once

#include <map>

namespace quillon {

// The futures replies one window waits for, by opcode. Every window receives every message of
// the futures socket: a reply's error is the user's business in the window that asked for it
// only, not in every window that happens to read it.
class AskedReplies {
  public:
    // Opcodes the window asks with and the gateway answers with the same opcode; an error under
    // any other opcode is pushed by the gateway, and the window that holds the session shows it.
    static bool isReply(int opcode);

    void sent(int opcode) { ++waiting_[opcode]; }
    // True when this window waited for a reply of that opcode; it then waits for one fewer.
    bool take(int opcode);
    // The replies of a closed connection never come.
    void clear() { waiting_.clear(); }

  private:
    std::map<int, int> waiting_;
};

}  // namespace quillon
