#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/DataBase/tests/sandbox_http_window.h"
#include "engine/async/stream.h"
#include "sandbox/services/news/news_service.h"

namespace quillon::testing {

inline std::vector<std::uint8_t> toBytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// A main window whose news, adverts and chart news come from the sandbox's news services over
// loopback. Observers the test keeps in `subs_` end before the window goes.
class NewsWindow : public SandboxHttpWindow<sandbox::NewsService> {
  protected:
    void TearDown() override {
        {
            engine::Engine::Scope scope(window());
            subs_.clear();
        }
        SandboxHttpWindow::TearDown();
    }
    // Runs f with the window's store of type Store.
    template <class Store, class F>
    auto with(F&& f) {
        engine::Engine::Scope scope(window());
        return f(Store::GetInstance());
    }

    std::vector<engine::Subscription> subs_;
};

}  // namespace quillon::testing
