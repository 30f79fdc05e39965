/*
 * Runs CatalogueService behind a real local HTTP server and checks what a client receives. The
 * fixture mounts the routes and starts the server for each test, so modes, overrides and request
 * counts begin afresh. A test then changes the service directly and sees the effect in its next
 * get().
 */
#include <gtest/gtest.h>

#include "sandbox/services/catalogue/catalogue_service.h"
#include "sandbox/services/http/http_services.h"

namespace quillon::sandbox {
namespace {

using Json = nlohmann::ordered_json;

class CatalogueServiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        service_.mount(http_.server());
        ASSERT_TRUE(http_.start());
    }
    httplib::Result get(const std::string& path) {
        // A new client per call; the port is asked for here because SetUp() has started the server
        // by then.
        httplib::Client client("127.0.0.1", http_.port());
        return client.Get(path);
    }
    std::vector<std::uint8_t> bytes(const httplib::Result& result) {
        // Dereferences the result, so the request must have got an answer.
        return {result->body.begin(), result->body.end()};
    }

    // Declared before http_ and therefore destroyed after it, as the routes in http_'s server
    // point into service_.
    CatalogueService service_;
    HttpServices http_;
};

TEST_F(CatalogueServiceTest, SymbolFileModes) {
    auto normal = get("/symbolist_new_pc.txt");
    ASSERT_TRUE(normal);
    EXPECT_EQ(normal->status, 200);
    EXPECT_EQ(bytes(normal), service_.catalogue().symbolFile());

    service_.setSymbolMode(SymbolFileMode::serverError, 1);
    EXPECT_EQ(get("/symbolist_new_pc.txt")->status, 500);
    EXPECT_EQ(get("/symbolist_new_pc.txt")->status, 200);  // the mode lasted one request

    service_.setSymbolMode(SymbolFileMode::badCrc, 1);
    auto bad = get("/symbolist_new_pc.txt");
    EXPECT_EQ(bad->status, 200);
    // The damage replaces one checksum byte and adds or drops none, so just the decompression can
    // tell the two files apart.
    EXPECT_EQ(bad->body.size(), normal->body.size());
    EXPECT_FALSE(gunzipBytes(bytes(bad)));

    service_.setSymbolMode(SymbolFileMode::emptyBody, 1);
    EXPECT_TRUE(get("/symbolist_new_pc.txt")->body.empty());

    service_.setSymbolMode(SymbolFileMode::notJson, 1);
    auto text = gunzipBytes(bytes(get("/symbolist_new_pc.txt")));
    ASSERT_TRUE(text);
    EXPECT_FALSE(Json::accept(*text));
    // One normal request, two for serverError and one each for badCrc, emptyBody and notJson: 1 +
    // 2 + 3 = 6. Failing answers count like good ones.
    EXPECT_EQ(service_.requests("/symbolist_new_pc.txt"), 6);
}

TEST_F(CatalogueServiceTest, ConfigurationFilesHaveTheirForms) {
    const Json recode = Json::parse(get("/futu_recode.txt")->body);
    ASSERT_FALSE(recode["mcodes"].empty());
    EXPECT_EQ(recode["mcodes"][0].size(), 2u);
    EXPECT_TRUE(recode["mcodes"][0].contains("re_code"));
    EXPECT_TRUE(Json::parse(get("/futu_night.txt")->body)["codes"].is_array());
    EXPECT_TRUE(Json::parse(get("/sz_st_code.txt")->body)["codes"][0].contains("name"));
    EXPECT_TRUE(Json::parse(get("/quillon/config/codeMatch.json")->body)["str2Code"].is_object());
    const Json tips = Json::parse(get("/spider/qlc/qihuo_money.json")->body);
    bool ag = false;
    for (const auto& [exchange, list] : tips.items())
        for (const auto& tip : list)
            ag = ag || (tip["uid"] == "AG" && tip["tag"].is_number_integer());
    EXPECT_TRUE(ag);

    service_.overrideFile("/futu_night.txt", 404, "gone");
    EXPECT_EQ(get("/futu_night.txt")->status, 404);
    // Status 0 removes the override, so the body built at mount time is served again.
    service_.overrideFile("/futu_night.txt", 0, "");
    EXPECT_EQ(get("/futu_night.txt")->status, 200);
}

TEST_F(CatalogueServiceTest, ConfigOverrideNamesEveryKey) {
    const Json keys = service_.configOverride(http_.baseUrl());
    EXPECT_EQ(keys["StockList"], http_.baseUrl() + "/symbolist_new_pc.txt");
    // get() takes a path, so the base is cut off the address again.
    for (const char* key : {"sortMatch", "updateCodeName", "FutuRecode", "FutuNight", "futuTip"})
        EXPECT_EQ(get(keys[key].get<std::string>().substr(http_.baseUrl().size()))->status, 200)
            << key;
}

}  // namespace
}  // namespace quillon::sandbox
