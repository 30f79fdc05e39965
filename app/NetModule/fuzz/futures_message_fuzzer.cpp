/*
 * Hands each libFuzzer input unchanged to the futures message target.
 */
#include <cstddef>
#include <cstdint>

#include "app/NetModule/fuzz/futures_message_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quillon::fuzz::futuresMessageOneInput({data, size});
    return 0;
}
