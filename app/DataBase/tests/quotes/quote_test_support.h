/*
 * Gives quote tests a window fixture: SetUp opens a main window and keeps its engine scope entered
 * for the whole test, so the singletons the helpers use are reached with that window current.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/NetModule/handle_msg.h"
#include "app/NetModule/tests/net_test_support.h"
#include "sandbox/services/body.h"

namespace quillon::quotes_test {

using net_test::Bytes;
using net_test::nativeRecord;
using net_test::Posts;
using sandbox::BodyWriter;

constexpr std::int64_t M = 1'000'000;

// One window whose catalogue holds the instruments a test puts into it.
class QuoteWindow : public net_test::Windows {
  protected:
    void SetUp() override { scope_.emplace(open("main")); }
    void TearDown() override {
        // The scope ends first, so it is no longer entered when the base class tears down its
        // windows.
        scope_.reset();
        Windows::TearDown();
    }

    // Ownership moves to the catalogue; the returned reference lets a test update the stored
    // record itself.
    StockInfo& add(const char* code, const char* market, std::int64_t decimals = 2) {
        auto stock = std::make_unique<StockInfo>();
        stock->init(false, false, decimals, 0, "", code, "", market, "FUTURES");
        StockInfo& added = StockData::GetInstance().addStock(std::move(stock));
        StockData::GetInstance().setLoaded(true);
        return added;
    }
    void route(const Bytes& body) {
        MsgPacket packet(nativeRecord(body));
        HandleMsg::GetInstance().route(packet);
    }

    std::optional<engine::Engine::Scope> scope_;
};

}  // namespace quillon::quotes_test
