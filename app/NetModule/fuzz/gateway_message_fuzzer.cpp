// libFuzzer's entry point; the target itself is shared with the smoke run.

#include "app/NetModule/fuzz/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quillon::fuzz::gatewayMessageOneInput({data, size});
    return 0;
}
