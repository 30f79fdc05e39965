#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/packages/favorite/favorite.h"
#include "app/packages/platform/target_platform.h"
#include "engine/channels/method_channel.h"
#include "engine/core/application.h"
#include "engine/tests/engine_test_util.h"

namespace quillon {
namespace {

using engine::EncodableValue;
using engine::Engine;
using engine::MethodCall;
using engine::MethodChannel;
using engine::MethodReply;
using engine::testing::drainEvents;
using engine::testing::pumpUntil;

const FavoriteRecord kMoutai{"600519", "600519.1", "贵州茅台", "1688.00", "+1.25%", 1.25, false};
const FavoriteRecord kGold{"AU0", "AU0.60", "黄金连续", "452.10", "-2.00%", -2.0, true};
constexpr const char* kMoutaiJson =
    R"({"code":"600519","codeMarket":"600519.1","name":"贵州茅台","price":"1688.00",)"
    R"("strPercent":"+1.25%","percent":1.25,"inverse":false})";
constexpr const char* kGoldJson =
    R"({"code":"AU0","codeMarket":"AU0.60","name":"黄金连续","price":"452.10",)"
    R"("strPercent":"-2.00%","percent":-2.0,"inverse":true})";

TEST(FavoriteRecordJson, KeepsKeyOrderAndWritesRealsAsReals) {
    EXPECT_EQ(kMoutai.toJson().dump(), kMoutaiJson);
    EXPECT_EQ(kGold.toJson().dump(), kGoldJson);
}

class FavoriteChannel : public ::testing::Test {
  protected:
    void SetUp() override {
        MethodChannel(engine_->platformMessenger(), "favorite")
            .setMethodCallHandler([this](const MethodCall& call, std::unique_ptr<MethodReply>) {
                received_.push_back(call);
            });
    }
    void TearDown() override { delete engine_; }

    void setPlatform(TargetPlatform::Kind kind) {
        Engine::Scope scope(*engine_);
        TargetPlatform::GetInstance().setKind(kind);
    }

    void callAll() {
        Engine::Scope scope(*engine_);
        const FavoriteRecord list[] = {kMoutai, kGold};
        Favorite::syncFavorite(list);
        Favorite::syncFavorite({});
        Favorite::updateQuote(kGold);
        Favorite::hide();
        Favorite::show();
    }

    Engine* engine_ = &engine::Application::instance()->createEngine({.key = "main"});
    std::vector<MethodCall> received_;
};

TEST_F(FavoriteChannel, OnMacOSSendsEachCallWithItsJsonText) {
    setPlatform(TargetPlatform::Kind::macos);
    callAll();
    ASSERT_TRUE(pumpUntil([&] { return received_.size() == 5; }));
    struct Expected {
        const char* method;
        EncodableValue argument;
    };
    const Expected expected[] = {
        {"syncFavorite", std::string("[") + kMoutaiJson + "," + kGoldJson + "]"},
        {"syncFavorite", "[]"},
        {"updateQuote", kGoldJson},
        {"hide", {}},
        {"show", {}},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(received_[i].method, expected[i].method);
        EXPECT_EQ(received_[i].arguments, expected[i].argument);
    }
}

TEST_F(FavoriteChannel, NameThatIsNotUtf8IsSentWithReplacementCharacter) {
    setPlatform(TargetPlatform::Kind::macos);
    FavoriteRecord broken = kMoutai;
    broken.name =
        "A\xff"
        "B";
    {
        Engine::Scope scope(*engine_);
        Favorite::updateQuote(broken);
    }
    ASSERT_TRUE(pumpUntil([&] { return received_.size() == 1; }));
    const auto* text = received_[0].arguments.as<std::string>();
    ASSERT_NE(text, nullptr);
    const std::string replaced =
        "\"name\":\"A\xef\xbf\xbd"
        "B\"";
    EXPECT_NE(text->find(replaced), std::string::npos) << *text;
}

TEST_F(FavoriteChannel, SendsNothingOffMacOS) {
    const TargetPlatform::Kind kinds[] = {TargetPlatform::Kind::windows,
                                          TargetPlatform::Kind::linux, TargetPlatform::Kind::ios,
                                          TargetPlatform::Kind::android};
    for (auto kind : kinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        setPlatform(kind);
        callAll();
        drainEvents();
        EXPECT_TRUE(received_.empty());
    }
}

}  // namespace
}  // namespace quillon
