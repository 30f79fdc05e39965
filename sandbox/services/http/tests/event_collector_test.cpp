/*
 * Sends JSON over real HTTP to a collector and checks both the status codes and what it stored.
 * The fixture mounts the routes before starting the server on a free port, and each test gets a
 * new pair, so counts begin at zero.
 */
#include <gtest/gtest.h>

#include "sandbox/services/http/event_collector.h"
#include "sandbox/services/http/http_services.h"

namespace quillon::sandbox {
namespace {

class EventCollectorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        collector.mount(services.server());
        ASSERT_TRUE(services.start());
    }
    // Gives -1 when no reply came, so a failed connection cannot be mistaken for an HTTP status.
    int post(const std::string& path, const std::string& body,
             const httplib::Headers& headers = {}) {
        httplib::Client client(services.baseUrl());
        auto reply = client.Post(path.c_str(), headers, body, "application/json; charset=utf-8");
        return reply ? reply->status : -1;
    }

    HttpServices services;
    EventCollector collector;
};

TEST_F(EventCollectorTest, CountsImmediateEventsWithTheirRecordDecoded) {
    // "data" is a JSON document inside a string: the collector decodes it into `record`, while
    // `body` keeps the outer object.
    const std::string body = R"({"deviceId":"d","did":"","referer":"quillon","platform":"linux",)"
                             R"("data":"{\"p\":null,\"t\":1,\"pn\":\"首页\"}"})";
    EXPECT_EQ(post("/receive/v1", body, {{"x-app-id", "Rw7tPq2mZk9vBd4s"}}), 200);
    ASSERT_EQ(collector.immediateCount(), 1u);
    const auto immediate = collector.immediates().front();
    EXPECT_EQ(immediate.record["pn"], "首页");
    EXPECT_EQ(immediate.body["referer"], "quillon");
    EXPECT_EQ(immediate.headers.find("x-app-id")->second, "Rw7tPq2mZk9vBd4s");
    EXPECT_EQ(collector.batchCount(), 0u);
}

TEST_F(EventCollectorTest, CountsBatchesAndTheirRecords) {
    EXPECT_EQ(post("/v1/log", R"([{"t":1},{"t":2}])", {{"env", "pc_rel"}}), 200);
    // Sent without the env header, which is not required. Two records and one make three, in two
    // batches.
    EXPECT_EQ(post("/v1/log", R"([{"t":3}])"), 200);
    EXPECT_EQ(collector.batchCount(), 2u);
    EXPECT_EQ(collector.batchedRecordCount(), 3u);
    const auto first = collector.batches().front();
    EXPECT_EQ(first.headers.find("env")->second, "pc_rel");
}

// Covers broken JSON, the wrong outer type, "data" that is an object or undecodable text, and
// batch entries that are not objects.
TEST_F(EventCollectorTest, RefusesBodiesThatAreNotEvents) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/receive/v1", "[]"},
        {"/receive/v1", R"({"data":{"p":null}})"},
        {"/receive/v1", R"({"data":"not json"})"},
        {"/receive/v1", "garbage"},
        {"/v1/log", R"({"t":1})"},
        {"/v1/log", R"([1,2])"},
    };
    for (const auto& [path, body] : cases)
        EXPECT_EQ(post(path, body), 400) << path << " " << body;
    // A refused body must leave no trace in either count.
    EXPECT_EQ(collector.immediateCount() + collector.batchCount(), 0u);
}

}  // namespace
}  // namespace quillon::sandbox
