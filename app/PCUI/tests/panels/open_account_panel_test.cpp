#include <gtest/gtest.h>

#include <QBuffer>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <cstdlib>
#include <string>

#include "app/PCData/skin_mgr.h"
#include "app/PCData/tests/support/fake_http.h"
#include "app/PCUI/open_account_panel.h"
#include "engine/core/application.h"
#include "engine/core/engine_window.h"

namespace quillon {
namespace {

std::vector<std::uint8_t> png(Qt::GlobalColor color) {
    QPixmap code(20, 20);
    code.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    code.save(&buffer, "PNG");
    return {bytes.begin(), bytes.end()};
}

class OpenAccountPanelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window_ = &engine::Application::instance()->createEngine({.key = "open-account"});
        scope_.emplace(*window_);
        SkinMgr::setSkinIndex(1);
    }
    void TearDown() override {
        scope_.reset();
        delete window_;
    }
    engine::Engine* window_ = nullptr;
    std::optional<engine::Engine::Scope> scope_;
};

TEST_F(OpenAccountPanelTest, ShowsTheConfiguredCodeAndClosesThroughItsRoute) {
    const auto http = testing::FakeHttp::install();
    http->script = {{"qrcode", HttpTransport::Answer{200, png(Qt::black)}}};
    int closes = 0;
    OpenAccountPanel panel([&] { ++closes; });
    EXPECT_EQ(panel.size(), QSize(280, 250));
    ASSERT_EQ(http->sent.size(), 1u);
    EXPECT_EQ(http->sent[0].request.url,
              "https://cdn.quillon.example/quillon/config/qrcode/homePage.png");
    EXPECT_TRUE(panel.imageLoaded());
    EXPECT_EQ(panel.image()->size(), QSize(144, 144));
    auto* text = panel.findChild<QLabel*>("openAccountText");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "扫描二维码，下载APP开户");
    QTest::mouseClick(panel.findChild<QToolButton*>("openAccountClose"), Qt::LeftButton);
    EXPECT_EQ(closes, 1);
    if (const char* dir = std::getenv("QUILLON_SHOT_DIR"))
        panel.grab().save(QStringLiteral("%1/open_account_panel.png").arg(dir));
}

TEST_F(OpenAccountPanelTest, AFailedFetchKeepsThePlaceholder) {
    struct Case {
        const char* name;
        std::optional<HttpTransport::Answer> answer;
    };
    const Case cases[] = {
        {"not found", HttpTransport::Answer{404, png(Qt::black)}},
        {"not a picture", HttpTransport::Answer{200, {1, 2, 3}}},
        {"no answer", std::nullopt},
    };
    const auto http = testing::FakeHttp::install();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        http->script = {{"", c.answer}};
        OpenAccountPanel panel({});
        EXPECT_FALSE(panel.imageLoaded());
    }
    // The panel outlives a late answer.
    http->script.clear();
    { OpenAccountPanel gone({}); }
    ASSERT_EQ(http->sent.size(), 4u);
    http->reply(3, 200, png(Qt::black));
}

}  // namespace
}  // namespace quillon
