#include <gtest/gtest.h>

#include <set>

#include "sandbox/services/http/http_services.h"
#include "sandbox/services/optionchain/option_chain_files.h"
#include "sandbox/services/quotelist/quote_wall_files.h"

namespace quillon::sandbox {
namespace {

using Json = nlohmann::ordered_json;

std::vector<std::string> lines(const std::string& text, const std::string& separator) {
    std::vector<std::string> out;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(separator, from)) != std::string::npos;) {
        out.push_back(text.substr(from, at - from));
        from = at + separator.size();
    }
    EXPECT_EQ(from, text.size()) << "the last line has no break";
    return out;
}

class QuoteWallFilesTest : public ::testing::Test {
  protected:
    const std::string& file(const std::string& path) {
        static const std::string none;
        const auto it = files_.files().find(path);
        EXPECT_NE(it, files_.files().end()) << path;
        return it == files_.files().end() ? none : it->second;
    }
    std::set<std::string> known() const {
        std::set<std::string> keys;
        for (const auto& one : catalogue_.instruments())
            keys.insert(one.codeMarket());
        return keys;
    }

    Catalogue catalogue_;
    QuoteWallFiles files_{catalogue_};
};

TEST_F(QuoteWallFilesTest, OptionFilesListEachExchangesOptions) {
    const auto keys = known();
    for (const char* exchange : {"DCE", "SHF"}) {
        const auto codes = lines(file(files_.optionPath(exchange)), "\n");
        ASSERT_FALSE(codes.empty()) << exchange;
        for (const std::string& code : codes) {
            EXPECT_TRUE(keys.count(code)) << code;
            EXPECT_TRUE(code.ends_with(std::string(".") + exchange)) << code;
        }
    }
    // The financial exchange lists option series, which are not instruments.
    const auto series = lines(file(files_.optionPath("CF")), "\n");
    ASSERT_EQ(series.size(), 9u);
    EXPECT_EQ(series.front(), "IO2407.CF");
    for (const std::string& code : series)
        EXPECT_FALSE(keys.count(code)) << code;

    // Each series has its pair file, whose options the catalogue lists under the exchange.
    const OptionChainFiles chains(catalogue_);
    for (const std::string& code : series) {
        const auto chain = chains.files().find(code);
        ASSERT_NE(chain, chains.files().end()) << code;
        const auto rows = lines(chain->second, "\n");
        ASSERT_EQ(rows.size(), 11u) << "a header and five strikes a side: " << code;
        const std::string underlying = code.substr(0, code.find('.'));
        for (std::size_t i = 1; i < rows.size(); ++i) {
            const std::string option = rows[i].substr(0, rows[i].find(','));
            EXPECT_TRUE(option.starts_with(underlying + "-")) << rows[i];
            EXPECT_TRUE(keys.count(option + ".CF")) << rows[i];
        }
    }
    EXPECT_TRUE(keys.count("000300.SH")) << "the index the options tab shows";
}

TEST_F(QuoteWallFilesTest, LayoutChainsAndExtrasNameKnownInstruments) {
    const auto keys = known();
    const Json layout = Json::parse(file("/quillon/config/quoteWall/quoteWallNew.json"));
    ASSERT_EQ(layout.size(), 5u);
    for (const Json& column : layout) {
        ASSERT_FALSE(column.empty());
        EXPECT_EQ(column[0]["max"], true);
        for (const Json& entry : column)
            EXPECT_TRUE(keys.count(entry["code"].get<std::string>())) << entry.dump();
    }

    // Keys of the binding table are the terminal's main-code keys: "9888" after one letter.
    const Json bind = Json::parse(file("/quillon/config/chain/chain_bind.json"));
    EXPECT_EQ(bind["steel_chain.json"],
              (Json{"i9888.DCE", "j9888.DCE", "jm888.DCE", "rb888.SHF", "hc888.SHF"}));
    for (const auto& [name, codes] : bind.items()) {
        const std::string text = file("/quillon/config/chain/" + name);
        const Json sprites = Json::parse(text);
        ASSERT_TRUE(sprites.is_array()) << name;
        for (const Json& sprite : sprites) {
            if (sprite["t"] == 3) {
                EXPECT_TRUE(keys.count(sprite["m"].get<std::string>()));
            }
            if (sprite.contains("p")) {
                EXPECT_TRUE(sprite["p"][0].is_number_float()) << name;
            }
        }
        // Whole coordinates are still written as reals.
        EXPECT_NE(text.find(".0,"), std::string::npos) << name;
    }

    const auto extra = lines(file("/quillon/config/chain/relateExtra.csv"), "\r\n");
    ASSERT_FALSE(extra.empty());
    EXPECT_EQ(extra.front(), "au888.SHF,XAUUSD.FX,GC.CMX,Au(T+D).ICBCM,");
    EXPECT_TRUE(extra.back().starts_with("m9888.DCE,"));
}

TEST_F(QuoteWallFilesTest, ServesFilesAndOverrides) {
    HttpServices http;
    files_.mount(http.server());
    ASSERT_TRUE(http.start());
    httplib::Client client("127.0.0.1", http.port());
    const std::string path = files_.optionPath("GFEX");
    auto served = client.Get(path);
    ASSERT_TRUE(served);
    EXPECT_EQ(served->status, 200);
    EXPECT_EQ(served->body, file(path));
    files_.overrideFile(path, 404, "gone");
    EXPECT_EQ(client.Get(path)->status, 404);
    EXPECT_EQ(files_.requests(path), 2);
    EXPECT_EQ(files_.configOverride(http.baseUrl())["chainBind"],
              http.baseUrl() + "/quillon/config/chain/%s");
}

}  // namespace
}  // namespace quillon::sandbox
