#pragma once

#include <gtest/gtest.h>

#include "app/NetModule/client_http_transport.h"
#include "app/NetModule/tests/net_test_support.h"
#include "app/PCData/config.h"
#include "app/PCData/http_transport.h"
#include "engine/core/ports.h"
#include "engine/tests/engine_test_util.h"
#include "sandbox/services/http/http_services.h"

namespace quillon::testing {

// A main window whose HTTP client reaches one sandbox service over loopback, the service's
// addresses merged into the window's configuration.
template <class Service>
class SandboxHttpWindow : public net_test::Windows {
  protected:
    void SetUp() override {
        service_.mount(http_.server());
        ASSERT_TRUE(http_.start());
        engine::Engine::Scope scope(open("main"));
        engine::PortRegistry::current().install<HttpTransport>(makeClientHttpTransport());
        Config::GetInstance().merge(service_.configOverride(http_.baseUrl()));
    }
    void TearDown() override {
        Windows::TearDown();
        http_.stop();
    }
    engine::Engine& window() { return *engines_.front(); }

    sandbox::HttpServices http_;
    Service service_;
};

}  // namespace quillon::testing
