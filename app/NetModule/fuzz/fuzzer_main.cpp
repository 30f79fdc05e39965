// libFuzzer's entry point; QUILLON_FUZZ_TARGET names the target, which is shared with the smoke
// run.

#include <cstddef>
#include <cstdint>

#include "app/NetModule/fuzz/futures_message_target.h"
#include "app/NetModule/fuzz/fuzz_targets.h"
#include "app/NetModule/fuzz/trade_message_target.h"

namespace {
// Each target's entry point under the name CMake gives it.
[[maybe_unused]] const auto gateway_message = &quillon::fuzz::gatewayMessageOneInput;
[[maybe_unused]] const auto service_reply = &quillon::fuzz::serviceReplyOneInput;
[[maybe_unused]] const auto futures_message = &quillon::fuzz::futuresMessageOneInput;
[[maybe_unused]] const auto trade_message = &quillon::fuzz::tradeMessageOneInput;
[[maybe_unused]] const auto http_reply = &quillon::fuzz::httpReplyOneInput;
[[maybe_unused]] const auto file_codec = &quillon::fuzz::fileCodecOneInput;
[[maybe_unused]] const auto notice_markup = &quillon::fuzz::noticeMarkupOneInput;
[[maybe_unused]] const auto store_text = &quillon::fuzz::storeTextOneInput;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QUILLON_FUZZ_TARGET({data, size});
    return 0;
}
