#include "engine/core/unawaited.h"

#include "engine/core/application.h"

namespace quillon::engine {
namespace {

std::string describe(const std::string& what, const Failure& failure) {
    std::string text = what + " failed: " + failure.code;
    if (!failure.message.empty()) text += ": " + failure.message;
    return text;
}

}  // namespace

UnawaitedFailure::UnawaitedFailure(const std::string& what, Failure failure)
    : std::runtime_error(describe(what, failure)), failure_(std::move(failure)) {}

void reportUnawaited(const std::string& what, const Failure& failure) {
    auto error = std::make_exception_ptr(UnawaitedFailure(what, failure));
    if (auto* app = Application::instance()) {
        app->reportUncaughtError(error);
    } else {
        qWarning("%s", describe(what, failure).c_str());
    }
}

}  // namespace quillon::engine
