#pragma once

#include "app/DataBase/tests/sandbox_http_window.h"
#include "sandbox/services/contract/contract_service.h"

namespace quillon::contracts_test {

using ContractWindow = testing::SandboxHttpWindow<sandbox::ContractService>;

}  // namespace quillon::contracts_test
