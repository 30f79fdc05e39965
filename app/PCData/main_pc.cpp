#include "app/PCData/main_pc.h"

namespace quillon {

void appMain(const std::vector<std::string>& /*arguments*/) {}

}  // namespace quillon
