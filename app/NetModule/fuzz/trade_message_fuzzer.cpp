/*
 * Hands libFuzzer's bytes to tradeMessageOneInput and returns 0 each time.
 */
#include <cstddef>
#include <cstdint>

#include "app/NetModule/fuzz/trade_message_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quillon::fuzz::tradeMessageOneInput({data, size});
    return 0;
}
