/*
 * Puts a body behind its big-endian length: 300 body bytes make a total of 302, so the header is
 * 01 2E.
 */
#include "tickwire/frame.h"

namespace tickwire {

bool encodeFrame(std::span<const std::uint8_t> body, std::vector<std::uint8_t>& out) {
    if (body.size() > kMaxBodyLength) return false;
    const std::size_t total = body.size() + kFrameHeaderSize;
    out.push_back(static_cast<std::uint8_t>(total >> 8));
    out.push_back(static_cast<std::uint8_t>(total & 0xFF));
    out.insert(out.end(), body.begin(), body.end());
    return true;
}

}  // namespace tickwire
