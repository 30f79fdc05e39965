#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <string>

#include "app/PCData/skin_mgr.h"
#include "app/PCUI/open_account_panel.h"
#include "engine/core/application.h"
#include "engine/core/engine_window.h"

namespace quillon {
namespace {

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
    std::string asked;
    OpenAccountPanel::setImageFetcher([&](const std::string& url, auto done) {
        asked = url;
        QPixmap code(20, 20);
        code.fill(Qt::black);
        done(code);
    });
    int closes = 0;
    OpenAccountPanel panel([&] { ++closes; });
    EXPECT_EQ(panel.size(), QSize(280, 250));
    EXPECT_EQ(asked, "https://cdn.quillon.example/quillon/config/qrcode/homePage.png");
    EXPECT_TRUE(panel.imageLoaded());
    EXPECT_EQ(panel.image()->size(), QSize(144, 144));
    auto* text = panel.findChild<QLabel*>("openAccountText");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "扫描二维码，下载APP开户");
    QTest::mouseClick(panel.findChild<QToolButton*>("openAccountClose"), Qt::LeftButton);
    EXPECT_EQ(closes, 1);
    panel.grab().save("open_account_panel.png");
}

TEST_F(OpenAccountPanelTest, AFailedFetchKeepsThePlaceholder) {
    OpenAccountPanel::setImageFetcher([](const std::string&, auto done) { done(QPixmap()); });
    OpenAccountPanel panel({});
    EXPECT_FALSE(panel.imageLoaded());
    // The panel outlives a late answer.
    std::function<void(QPixmap)> late;
    OpenAccountPanel::setImageFetcher([&](const std::string&, auto done) { late = done; });
    { OpenAccountPanel gone({}); }
    ASSERT_TRUE(late);
    late(QPixmap(4, 4));
}

}  // namespace
}  // namespace quillon
