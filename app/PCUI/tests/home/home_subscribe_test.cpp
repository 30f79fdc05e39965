// The subscription registries and the main window's senders: what each tick sends, byte for byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/kline/kline.h"
#include "app/DataBase/quotes/quote_subscribe.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/NetModule/handle_msg_quote.h"
#include "app/PCData/NetModule/msg_packet.h"
#include "app/PCUI/home/home_subscribe.h"
#include "engine/core/application.h"
#include "engine/core/engine_window.h"
#include "engine/core/ports.h"

namespace quillon {
namespace {

using Bytes = std::vector<std::uint8_t>;

// What the senders handed to the gateways, as the bytes of the messages they build.
class SubRecordingGateway final : public SubscriptionGateway {
  public:
    void sendShortQuote(const std::vector<std::string>& codes) override {
        record(HandleMsgQuote::buildShortQuote(codes));
    }
    void sendAdvQuote(const std::vector<std::string>& codes) override {
        record(HandleMsgQuote::buildAdvQuote(codes));
    }
    void sendKlineQuote(const std::vector<KLineQuoteItem>& items) override {
        record(HandleMsgQuote::buildAllKlineQuote(items));
    }
    void sendLongShort(const std::vector<std::string>& codes) override {
        record(HandleMsgQuote::buildSubscriptionsPer(codes));
    }
    bool tradeConnected() override { return trade; }

    std::vector<Bytes> take() { return std::exchange(sent, {}); }

    bool trade = true;
    std::vector<Bytes> sent;

  private:
    void record(MsgPacket packet) { sent.push_back(packet.getUint8Content()); }
};

class SubCodes final : public BaseShortSubscribe, public BaseAdvQuoteSubscribe {
  public:
    explicit SubCodes(std::vector<std::string> codes) : codes(std::move(codes)) {}
    void getShortQuote(CodeSet& set) override {
        for (const auto& c : codes)
            set.insert(c);
    }
    void getAdvQuote(CodeSet& set) override { getShortQuote(set); }
    std::vector<std::string> codes;
};

class SubBars final : public BaseKlineSubscribe {
  public:
    void getKlineQuote(CodeSet& set) override {
        for (const auto& i : items)
            set.insert(i);
    }
    std::vector<std::string> items;
};

class SubRatio final : public BaseLongShortSubscribe {
  public:
    explicit SubRatio(std::string code) : code(std::move(code)) {}
    std::string longShortCodeMarket() const override { return code; }
    std::string code;
};

class HomeSubscribeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window_ = &engine::Application::instance()->createEngine({.key = "main"});
        scope_.emplace(*window_);
        gateway_ = std::make_shared<SubRecordingGateway>();
        engine::PortRegistry::current().install<SubscriptionGateway>(gateway_);
        SettingData::GetInstance().quoteInterval2 = 1;
    }
    void TearDown() override {
        scope_.reset();
        delete window_;
    }
    engine::Engine* window_ = nullptr;
    std::optional<engine::Engine::Scope> scope_;
    std::shared_ptr<SubRecordingGateway> gateway_;
};

// Opcode 10020, 1000 ms, then the codes "a.SH" and "b.SZ".
const Bytes kShortAB = {0x24, 0x27, 0xE8, 0x03, 0x00, 0x00, 0x02, 0x00, 0x04, 0x00,
                        'a',  '.',  'S',  'H',  0x04, 0x00, 'b',  '.',  'S',  'Z'};
const Bytes kShortA = {0x24, 0x27, 0xE8, 0x03, 0x00, 0x00, 0x01,
                       0x00, 0x04, 0x00, 'a',  '.',  'S',  'H'};
const Bytes kShortNone = {0x24, 0x27, 0xE8, 0x03, 0x00, 0x00, 0x00, 0x00};
// Opcode 10003, 1000 ms, "a.SH".
const Bytes kAdvA = {0x13, 0x27, 0xE8, 0x03, 0x00, 0x00, 0x01,
                     0x00, 0x04, 0x00, 'a',  '.',  'S',  'H'};
// Opcode 10002, 1000 ms, one item "rb.SHF" at the five-minute base period (2).
const Bytes kBarsRb5 = {0x12, 0x27, 0xE8, 0x03, 0x00, 0x00, 0x01, 0x00, 0x06,
                        0x00, 'r',  'b',  '.',  'S',  'H',  'F',  0x02, 0x00};
// Opcode 30020, i32 count 1, "rb.SHF".
const Bytes kRatioRb = {0x44, 0x75, 0x01, 0x00, 0x00, 0x00, 0x06,
                        0x00, 'r',  'b',  '.',  'S',  'H',  'F'};

TEST_F(HomeSubscribeTest, JoinsInOrderCollapsesDuplicatesAndReleasesTheFirstOccurrence) {
    SubCodes first({"b.SZ", "a.SH"});
    SubCodes second({"a.SH", "c.SZ"});
    first.BaseShortSubscribe::constract();
    second.BaseShortSubscribe::constract();
    second.BaseShortSubscribe::constract();
    EXPECT_EQ(BaseShortSubscribe::GetAllShortPanel().size(), 3u);
    const CodeSet joined = QuoteSubscribeRegistry::GetInstance().joinShort();
    EXPECT_EQ(joined.items(), (std::vector<std::string>{"b.SZ", "a.SH", "c.SZ"}));
    second.BaseShortSubscribe::release();
    EXPECT_EQ(BaseShortSubscribe::GetAllShortPanel(),
              (std::vector<BaseShortSubscribe*>{&first, &second}));
    {
        SubCodes gone({"d.SZ"});
        gone.BaseShortSubscribe::constract();
    }
    // A registrant that goes leaves its list with it.
    EXPECT_EQ(BaseShortSubscribe::GetAllShortPanel().size(), 2u);
}

TEST_F(HomeSubscribeTest, EachTickSendsOnlyWhatChanged) {
    HomeSubscribe::tick();
    EXPECT_TRUE(gateway_->take().empty()) << "empty sets against empty sets send nothing";

    SubCodes row({"a.SH"});
    row.BaseShortSubscribe::constract();
    HomeSubscribe::tick();
    EXPECT_EQ(gateway_->take(), std::vector<Bytes>{kShortA});
    HomeSubscribe::tick();
    EXPECT_TRUE(gateway_->take().empty());

    // A second row with the same code adds nothing; a new code enlarges the set.
    SubCodes twin({"a.SH"});
    twin.BaseShortSubscribe::constract();
    HomeSubscribe::tick();
    EXPECT_TRUE(gateway_->take().empty());
    SubCodes other({"b.SZ"});
    other.BaseShortSubscribe::constract();
    HomeSubscribe::tick();
    EXPECT_EQ(gateway_->take(), std::vector<Bytes>{kShortAB});

    // The same members in another order are not sent again.
    other.BaseShortSubscribe::release();
    row.BaseShortSubscribe::release();
    twin.BaseShortSubscribe::release();
    other.BaseShortSubscribe::constract();
    row.BaseShortSubscribe::constract();
    HomeSubscribe::tick();
    EXPECT_TRUE(gateway_->take().empty());

    // Everything released: the empty set goes out once, as a count of 0.
    other.BaseShortSubscribe::release();
    row.BaseShortSubscribe::release();
    HomeSubscribe::tick();
    EXPECT_EQ(gateway_->take(), std::vector<Bytes>{kShortNone});
    HomeSubscribe::tick();
    EXPECT_TRUE(gateway_->take().empty());
}

TEST_F(HomeSubscribeTest, ATickSendsShortFullBarsAndRatiosInThatOrder) {
    SubCodes codes({"a.SH"});
    codes.BaseShortSubscribe::constract();
    codes.BaseAdvQuoteSubscribe::constract();
    SubBars bars;
    bars.items = {"rb.SHF:2"};
    bars.constractKlineSubscribe();
    SubRatio ratio("rb.SHF");
    ratio.constractLongShortSubscribe();
    HomeSubscribe::tick();
    EXPECT_EQ(gateway_->take(), (std::vector<Bytes>{kShortA, kAdvA, kBarsRb5, kRatioRb}));
    // After the quote gateway came back, all four go again though nothing changed.
    HomeSubscribe::resendAll();
    EXPECT_EQ(gateway_->take(), (std::vector<Bytes>{kShortA, kAdvA, kBarsRb5, kRatioRb}));
    HomeSubscribe::tick();
    EXPECT_TRUE(gateway_->take().empty());
}

TEST_F(HomeSubscribeTest, APeriodThatFoldsToTheSameBaseStillSendsTheBarsAgain) {
    SubBars bars;
    bars.items = {"rb.SHF:14"};  // fifteen minutes
    bars.constractKlineSubscribe();
    HomeSubscribe::tick();
    EXPECT_EQ(gateway_->take(), std::vector<Bytes>{kBarsRb5});
    bars.items = {"rb.SHF:13"};  // ten minutes: the item changed, the content did not
    HomeSubscribe::tick();
    EXPECT_EQ(gateway_->take(), std::vector<Bytes>{kBarsRb5});
    // Two items folding alike both go out.
    bars.items = {"rb.SHF:13", "rb.SHF:2"};
    HomeSubscribe::tick();
    const std::vector<Bytes> sent = gateway_->take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][6], 0x02);  // count 2
    // A chart whose period changed asks for the bars again.
    HomeSubscribe::clearLastKlineQuote();
    HomeSubscribe::tick();
    EXPECT_EQ(gateway_->take().size(), 1u);
}

TEST_F(HomeSubscribeTest, AfterALogoutEveryKindIsSentAgainTheRatiosIncluded) {
    SubCodes codes({"a.SH"});
    codes.BaseShortSubscribe::constract();
    codes.BaseAdvQuoteSubscribe::constract();
    SubBars bars;
    bars.items = {"rb.SHF:2"};
    bars.constractKlineSubscribe();
    SubRatio ratio("rb.SHF");
    ratio.constractLongShortSubscribe();
    HomeSubscribe::tick();
    gateway_->take();
    HomeSubscribe::clearSubscribe();
    HomeSubscribe::tick();
    EXPECT_EQ(gateway_->take(), (std::vector<Bytes>{kShortA, kAdvA, kBarsRb5, kRatioRb}));
}

TEST_F(HomeSubscribeTest, RatiosWaitForTheTradeGatewayAndGoAgainWhenItIsBack) {
    SubRatio ratio("rb.SHF");
    ratio.constractLongShortSubscribe();
    gateway_->trade = false;
    HomeSubscribe::tick();
    SubRatio none("");  // a bar whose chart has no instrument adds nothing
    none.constractLongShortSubscribe();
    HomeSubscribe::tick();
    EXPECT_TRUE(gateway_->take().empty());
    gateway_->trade = true;
    HomeSubscribe::tick();
    EXPECT_EQ(gateway_->take(), std::vector<Bytes>{kRatioRb});
    HomeSubscribe::tick();
    EXPECT_TRUE(gateway_->take().empty());
    // A tick that finds the trade socket gone forgets what it had subscribed, so the unchanged
    // set goes out again once the socket is back.
    gateway_->trade = false;
    HomeSubscribe::tick();
    gateway_->trade = true;
    HomeSubscribe::tick();
    EXPECT_EQ(gateway_->take(), std::vector<Bytes>{kRatioRb});
}

TEST_F(HomeSubscribeTest, AFullQuoteChangeResetsTheLastQuoteTimeOfThePreviousSet) {
    StockData& stocks = StockData::GetInstance();
    StockInfo& a = stocks.addStock(std::make_unique<StockInfo>("a", "SH"));
    StockInfo& b = stocks.addStock(std::make_unique<StockInfo>("b", "SZ"));
    stocks.setLoaded(true);
    SubCodes codes({"a.SH", "x.UNKNOWN"});
    codes.BaseAdvQuoteSubscribe::constract();
    HomeSubscribe::tick();
    a.iQuoteTime = 100;
    b.iQuoteTime = 200;
    codes.codes = {"a.SH", "b.SZ"};
    HomeSubscribe::tick();
    // a stays subscribed and still starts over; b was not in the previous set.
    EXPECT_EQ(a.iQuoteTime, 0);
    EXPECT_EQ(b.iQuoteTime, 200);
}

}  // namespace
}  // namespace quillon
