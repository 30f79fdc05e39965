/*
 * Runs the catalogue end to end over real HTTP: the sandbox server serves a symbol file and its
 * configuration files, the client transport fetches them, and the test follows one window from a
 * damaged download to a ranked search. The server has to be running before its base URL goes into
 * Config, and each wait pumps engine events until a condition holds or its time runs out.
 */
#include "app/DataBase/tests/catalogue/catalogue_test_support.h"
#include "app/NetModule/client_http_transport.h"
#include "app/PCData/http_transport.h"
#include "engine/core/ports.h"
#include "sandbox/services/catalogue/catalogue_service.h"
#include "sandbox/services/http/http_services.h"

namespace quillon::catalogue_test {
namespace {

// The catalogue against the sandbox's files through the application's HTTP client.
class CatalogueAgainstSandbox : public CatalogueWindow {
  protected:
    void SetUp() override {
        CatalogueWindow::SetUp();
        service_.mount(http_.server());
        ASSERT_TRUE(http_.start());
        Config::GetInstance().merge(service_.configOverride(http_.baseUrl()));
        // Installed after the base SetUp(), which sets up scripted HTTP, so that requests reach
        // the sandbox server instead.
        engine::PortRegistry::current().install<HttpTransport>(makeClientHttpTransport());
    }
    sandbox::CatalogueService service_;
    sandbox::HttpServices http_;
};

TEST_F(CatalogueAgainstSandbox, LoadsRefreshesAndSearches) {
    service_.setSymbolMode(sandbox::SymbolFileMode::badCrc, 1);
    data().downloadFile();
    // The damaged file is refused, not retried; the next call loads.
    ASSERT_TRUE(
        engine::testing::pumpUntil([&] { return service_.requests("/symbolist_new_pc.txt") == 1; },
                                   std::chrono::milliseconds(5000)));
    // The request count only shows that the server was asked; events already queued are handled
    // before bLoaded is checked.
    engine::testing::drainEvents();
    EXPECT_FALSE(data().bLoaded);
    data().downloadFile();
    ASSERT_TRUE(engine::testing::pumpUntil([&] { return data().bLoaded; },
                                           std::chrono::milliseconds(5000)));
    EXPECT_EQ(data().mapStock.size() + 1, service_.catalogue().instruments().size());  // one twin
    // The pinyin job empties vtAllStock when its answer is applied. The search for "LWG" below
    // needs those initials.
    ASSERT_TRUE(engine::testing::pumpUntil([&] { return data().vtAllStock.empty(); },
                                           std::chrono::milliseconds(20000)));
    data().updateConfig();
    // The configuration files arrive in any order.
    ASSERT_TRUE(engine::testing::pumpUntil(
        [&] {
            return !data().getStockListItem("国内期货", "夜盘")->vtStock.empty() &&
                   data().getFutuTip("ag").has_value();
        },
        std::chrono::milliseconds(5000)));
    EXPECT_TRUE(stock("rb2409.SHF").isMain);
    EXPECT_EQ(data().getFutuTip("ag"), 2);
    std::vector<StockInfo*> result;
    data().sortList(result, "LWG");
    ASSERT_FALSE(result.empty());
    EXPECT_EQ(result.front()->strCodeMarket, "rb2409.SHF");  // the main contract first
}

}  // namespace
}  // namespace quillon::catalogue_test
