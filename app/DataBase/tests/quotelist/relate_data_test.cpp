/*
 * Checks which instruments count as related to a given one, and how its chain diagram is fetched
 * and parsed. The work goes through the RelateData singleton: a code is reduced to its main
 * contract, and that key selects the extra related codes from a CSV and the diagram file from the
 * bind table. Outgoing requests collect in sent_, and reply() answers one by its index, so a test
 * decides the order in which downloads finish. The bind table must be answered before a diagram is
 * requested, because it supplies the file name.
 */
#include "app/DataBase/tests/quotelist/quote_list_test_support.h"

namespace quillon::quotelist_test {
namespace {

TEST(RelateMainCode, FromTheLettersBeforeTheFirstDigit) {
    // Everything from the first digit on is replaced, by 888 after two letters and by 9888 after a
    // single one: au2406 gives au888, a2405 gives a9888. The tail of m2409-C-3300 therefore has no
    // effect. A code with no digit, or with no letter before it, has no main contract and gives an
    // empty string.
    const std::pair<const char*, const char*> cases[] = {
        {"au2406", "au888"}, {"a2405", "a9888"}, {"SR409", "SR888"}, {"m2409-C-3300", "m9888"},
        {"XAUUSD", ""},      {"2406", ""},       {"", ""},
    };
    for (const auto& [code, main] : cases)
        EXPECT_EQ(RelateData::getMainCode(code), main) << code;
}

class Relate : public QuoteListWindow {
  protected:
    void SetUp() override {
        QuoteListWindow::SetUp();
        loadCatalogue();
        // The %s takes a file name, such as chain_bind.json for the bind table or gold.json for a
        // diagram.
        configure({{"chainBind", "http://cdn.test/chain/%s"},
                   {"relateExtra", "http://cdn.test/chain/relateExtra.csv"}});
    }
    RelateData& relate() { return RelateData::getInstance(); }
};

TEST_F(Relate, SameSubclassInstruments) {
    // The list includes the instrument asked about and keeps the same order whichever member is
    // asked.
    const std::vector<std::string> gold = {"au2406.SHF", "au2408.SHF", "au888.SHF", "ag2406.SHF"};
    EXPECT_EQ(codes(relate().getRelateStock(*stock("au2408.SHF"))), gold);
    EXPECT_EQ(codes(relate().getRelateStock(*stock("i2409.DCE"))),
              std::vector<std::string>{"i2409.DCE"});
    // The record of ag2406.SHF has no sub-class; its futures twin has one.
    StockInfo* twin = stock("ag2406.SHF")->vtSameKey.at(0);
    EXPECT_EQ(codes(relate().getRelateStock(*twin)), gold);
    EXPECT_TRUE(relate().getRelateStock(*stock("EURUSD.FX")).empty());
    EXPECT_TRUE(relate().getRelateStock(*stock("000300.SH")).empty());
}

TEST_F(Relate, ExtraRelatedInstrumentsPerMainContract) {
    Posts posts({topics::kDownloadExtra});
    relate().downloadExtra();
    ASSERT_EQ(sent_.size(), 1u);
    EXPECT_EQ(sent_[0].request.url, "http://cdn.test/chain/relateExtra.csv");
    EXPECT_TRUE(sent_[0].request.repeat);
    // The first field is the main contract, the others its related codes. For au2406.SHF the key
    // is au888.SHF, and of its second line nope.SHF, the empty field and the closing 1 all drop
    // out. a2405.DCE is named in the line of its own main contract but is left out of its own
    // result.
    reply(0, 200,
          "au888.SHF,rb2410.SHF,last\r\n"
          "au888.SHF,au2408.SHF,nope.SHF,,EURUSD.FX,1\r\n"
          "rb888.SHF\r\n"
          "a9888.DCE,i2409.DCE,a2405.DCE\r\n");
    EXPECT_EQ(posts.count(topics::kDownloadExtra), 1);
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"au2406.SHF", {"au2408.SHF", "EURUSD.FX"}},  // the later line replaced the first
        {"rb2410.SHF", {}},
        {"a2405.DCE", {"i2409.DCE"}},
        {"EURUSD.FX", {}},
    };
    for (const auto& [code, related] : cases)
        EXPECT_EQ(codes(relate().getRelateExtraStock(*stock(code))), related) << code;
    // The table is already loaded, so a further call sends no request.
    relate().downloadExtra();
    EXPECT_EQ(sent_.size(), 1u);
}

// The open overseas view asks again on each "downloadExtra": an empty table must not loop.
TEST_F(Relate, TheOverseasTableIsAskedOnceWhileAskedAndAfterAnEmptyAnswer) {
    Posts posts({topics::kDownloadExtra});
    relate().downloadExtra();
    relate().downloadExtra();
    ASSERT_EQ(sent_.size(), 1u) << "one request in flight";
    // The failure ends the request in flight without counting as an answer, which is what lets the
    // next call send again.
    reply(0, 503, "");
    relate().downloadExtra();
    ASSERT_EQ(sent_.size(), 2u) << "a failure is asked again";
    reply(1, 200, "");
    EXPECT_EQ(posts.count(topics::kDownloadExtra), 1);
    relate().downloadExtra();
    EXPECT_EQ(sent_.size(), 2u) << "an empty table is an answer";
}

TEST_F(Relate, ChainFiles) {
    const struct {
        const char* name;
        const char* file;
        bool read;
        std::vector<SpriteType> sprites;
        std::vector<std::string> codes;
    } cases[] = {
        {"every kind",
         R"([{"t":1,"lt":2,"d":[[1.0,2.5],[3.0,4.0]]},{"t":2,"p":[10.0,20.0],"c":"原料"},)"
         R"({"t":3,"p":[1.5,2.0],"c":"沪金","m":"au2406.SHF"}])",
         true,
         {SpriteType::line, SpriteType::first, SpriteType::second},
         {"au2406.SHF"}},
        {"t 0 is an instrument node",
         R"([{"t":0,"p":[1.0,1.0],"c":"螺纹","m":"rb2410.SHF"}])",
         true,
         {SpriteType::second},
         {"rb2410.SHF"}},
        {"an unknown instrument is dropped",
         R"([{"t":3,"p":[1.0,1.0],"c":"?","m":"nope.SHF"},{"t":2,"p":[0.0,0.0],"c":"x"}])",
         true,
         {SpriteType::first},
         {}},
        {"a whole-number coordinate fails there",
         R"([{"t":3,"p":[1.0,1.0],"c":"沪金","m":"au2406.SHF"},{"t":2,"p":[10,20.0],"c":"x"},)"
         R"({"t":2,"p":[0.0,0.0],"c":"y"}])",
         false,
         {SpriteType::second},
         {"au2406.SHF"}},
        {"an unknown type fails", R"([{"t":4,"p":[0.0,0.0],"c":"x"}])", false, {}, {}},
        {"a line type out of range fails", R"([{"t":1,"lt":3,"d":[]}])", false, {}, {}},
        {"not a list", R"({"t":1})", false, {}, {}},
    };
    // A failure midway keeps what was read before it: in the case with the coordinate 10 instead
    // of 10.0, the first node and its code stay, the third entry is never reached and the result
    // is false. An unknown instrument, in contrast, only loses its own node and the file still
    // counts as read.
    for (const auto& c : cases) {
        // The results live in the singleton, so they are emptied to show the sprites of this case
        // alone.
        relate().vtChainSprite.clear();
        relate().vtChainCode.clear();
        const std::string file = c.file;
        EXPECT_EQ(relate().readChainFile(bytes(file)), c.read) << c.name;
        std::vector<SpriteType> types;
        for (const auto& sprite : relate().vtChainSprite)
            types.push_back(sprite->eType);
        EXPECT_EQ(types, c.sprites) << c.name;
        EXPECT_EQ(relate().vtChainCode, c.codes) << c.name;
    }
    // The loop ended on a file that yields no sprites, so the first case is read again to look at
    // its fields.
    relate().vtChainSprite.clear();
    relate().readChainFile(bytes(cases[0].file));
    // A cast to a reference throws on a sprite of another class, so a wrong type fails the test
    // here.
    const auto& line = dynamic_cast<const ChainLineSprite&>(*relate().vtChainSprite.at(0));
    EXPECT_EQ(line.eLineType, LineType::endArrow);
    EXPECT_EQ(line.vtPoint, (std::vector<QPointF>{{1.0, 2.5}, {3.0, 4.0}}));
    const auto& node = dynamic_cast<const ChainSecondSprite&>(*relate().vtChainSprite.at(2));
    EXPECT_EQ(node.pStock, stock("au2406.SHF"));
    EXPECT_EQ(node.ptPos, QPointF(1.5, 2.0));
    EXPECT_EQ(node.strText, "沪金");
}

TEST_F(Relate, TheDiagramIsThatOfTheLastInstrumentAskedFor) {
    Posts posts({topics::kDownloadChain});
    relate().downloadChainBind();
    ASSERT_EQ(sent_.size(), 1u);
    EXPECT_EQ(sent_[0].request.url, "http://cdn.test/chain/chain_bind.json");
    EXPECT_TRUE(sent_[0].request.repeat);
    // The file lists codes per diagram, and the map turns this round into one diagram per code.
    reply(0, 200, R"({"gold.json":["au888.SHF","a9888.DCE"],"farm.json":["a9888.DCE"]})");
    EXPECT_EQ(relate().mapChainBind.at("au888.SHF"), "gold.json");
    EXPECT_EQ(relate().mapChainBind.at("a9888.DCE"), "farm.json");  // the file read last

    const std::string gold = R"([{"t":3,"p":[1.0,1.0],"c":"沪金","m":"au2406.SHF"}])";
    const std::string farm = R"([{"t":3,"p":[1.0,1.0],"c":"豆一","m":"a2405.DCE"}])";
    relate().requestChainData(*stock("au2408.SHF"));
    relate().requestChainData(*stock("a2405.DCE"));
    ASSERT_EQ(sent_.size(), 3u);
    EXPECT_EQ(sent_[1].request.url, "http://cdn.test/chain/gold.json");
    EXPECT_FALSE(sent_[1].request.repeat);
    EXPECT_EQ(sent_[2].request.url, "http://cdn.test/chain/farm.json");
    // The answers come in reverse order, so the reply for the earlier request arrives when the
    // diagram of a2405.DCE is already in place.
    reply(2, 200, farm);
    reply(1, 200, gold);  // late: the gold chain is no longer asked for
    EXPECT_EQ(relate().vtChainCode, std::vector<std::string>{"a2405.DCE"});
    EXPECT_EQ(posts.count(topics::kDownloadChain), 1);
    EXPECT_EQ(posts.lastAs<StockInfo*>(topics::kDownloadChain), stock("a2405.DCE"));

    // No file for the instrument: the previous diagram goes, nothing is asked.
    relate().requestChainData(*stock("rb2410.SHF"));
    EXPECT_TRUE(relate().vtChainSprite.empty());
    EXPECT_EQ(sent_.size(), 3u);
    // A failed download leaves the diagram empty and announces nothing.
    relate().requestChainData(*stock("au2406.SHF"));
    // The body is a valid diagram, so it is the status alone that keeps it from being shown.
    reply(3, 404, gold);
    EXPECT_TRUE(relate().vtChainSprite.empty());
    EXPECT_EQ(posts.count(topics::kDownloadChain), 1);
}

}  // namespace
}  // namespace quillon::quotelist_test
