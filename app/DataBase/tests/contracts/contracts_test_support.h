#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/NetModule/client_http_transport.h"
#include "app/NetModule/tests/net_test_support.h"
#include "app/PCData/config.h"
#include "app/PCData/http_transport.h"
#include "engine/core/ports.h"
#include "engine/tests/engine_test_util.h"
#include "sandbox/services/contract/contract_service.h"
#include "sandbox/services/http/http_services.h"

namespace quillon::contracts_test {

// A main window whose HTTP client reaches the sandbox's contract service over loopback.
class ContractWindow : public net_test::Windows {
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
    sandbox::ContractService service_;
};

}  // namespace quillon::contracts_test
