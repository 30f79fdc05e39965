#include "app/PCData/main_pc.h"

#include "app/packages/multi_window/multi_window.h"

namespace quillon {

void appMain(const std::vector<std::string>& arguments) {
    std::vector<std::string> list = arguments;
    // The mini-quote process is started with a flag, not a descriptor: give it its identity.
    if (!list.empty() && list.front() == "-minQuote")
        list.insert(list.begin(), R"({"key":"minQuote", "index": 0})");
    MultiWindow::init(list);
}

}  // namespace quillon
