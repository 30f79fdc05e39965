/*
 * Drives the account-opening panel and the futures login panel against a fake HTTP transport, so
 * the code picture can arrive, fail or come late without a network. The fixture keeps a window
 * with its engine scope open for the whole test. Each test installs the fake before building a
 * panel, because the account-opening panel sends its request while it is being constructed. The
 * login test then checks layout, painted pixels, the scan animation and the password field on one
 * shown panel.
 */
#include <gtest/gtest.h>

#include <QAbstractAnimation>
#include <QBuffer>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QVariantAnimation>
#include <algorithm>
#include <cstdlib>
#include <string>

#include "app/PCData/skin_mgr.h"
#include "app/PCData/tests/support/fake_http.h"
#include "app/PCUI/open_account_panel.h"
#include "app/PCUI/trading/futures/dara_dedov_panel.h"
#include "app/PCUI/trading/futures/futu_password_page.h"
#include "app/UI/common/pictures/image_mgr.h"
#include "app/generated/l10n.h"
#include "engine/core/application.h"
#include "engine/core/engine_window.h"

namespace quillon {
namespace {

// Encodes a 20 by 20 pixmap of one colour as PNG bytes in memory. The panels show their code at
// 144 by 144, so a size check on the result can't pass on the source size by accident.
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
        // The scope was made from the window, so it has to end before the window is deleted.
        scope_.reset();
        delete window_;
    }
    engine::Engine* window_ = nullptr;
    std::optional<engine::Engine::Scope> scope_;
};

TEST_F(OpenAccountPanelTest, ShowsTheConfiguredCodeAndClosesThroughItsRoute) {
    const auto http = testing::FakeHttp::install();
    // The script must be set before the panel is built: the checks below find the request sent and
    // the picture loaded straight after construction, with no events pumped.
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
    // With this variable set to a directory the panel is also saved as a picture there; the result
    // of the test doesn't depend on it.
    if (const char* dir = std::getenv("QUILLON_SHOT_DIR"))
        panel.grab().save(QStringLiteral("%1/open_account_panel.png").arg(dir));
}

TEST_F(OpenAccountPanelTest, AFailedFetchKeepsThePlaceholder) {
    struct Case {
        const char* name;
        std::optional<HttpTransport::Answer> answer;
    };
    // The 404 carries a valid picture, so only its status can turn it down, while the 200 carries
    // three bytes that don't decode. The last case leaves out the answer altogether.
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
    // Three cases and the panel destroyed just above make four requests, so index 3 belongs to a
    // panel that is gone when its answer is delivered. The step passes if that delivery does no
    // harm.
    ASSERT_EQ(http->sent.size(), 4u);
    http->reply(3, 200, png(Qt::black));
}

TEST_F(OpenAccountPanelTest, TheFuturesLoginHasItsOpeningColumnTheEyeAndTheTwoLineHint) {
    const auto http = testing::FakeHttp::install();
    http->script = {{"qrcode", HttpTransport::Answer{200, png(Qt::black)}}};
    ImageMgr::load([](bool loaded) { EXPECT_TRUE(loaded); });
    window_->window().resize(900, 600);
    window_->window().show();
    // The window is the panel's parent and deletes it in TearDown, so the test holds just a
    // reference.
    DaraDedovPanel& panel = *new DaraDedovPanel(&window_->window());
    panel.resize(panel.width(), 480);
    panel.show();
    auto* login = panel.findChild<QWidget*>("daraDedovLoginColumn");
    auto* open = panel.findChild<QWidget*>("daraDedovOpenColumn");
    ASSERT_NE(login, nullptr);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(login->width(), 412);
    EXPECT_EQ(open->width(), 238);
    // The comparison is strict: columns that merely touch would fail, so there must be a gap
    // between them.
    EXPECT_GT(open->x(), login->x() + login->width());
    auto* title = panel.findChild<QLabel*>("daraDedovOpenTitle");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), S().futures_tips_134());
    EXPECT_EQ(panel.findChild<QLabel*>("daraDedovScanText")->text(), S().futures_tips_135());

    // The code of "HomeQrcode" through the window's port, drawn in the column.
    const auto asked = std::find_if(http->sent.begin(), http->sent.end(), [](const auto& s) {
        return s.request.url == "https://cdn.quillon.example/quillon/config/qrcode/homePage.png";
    });
    EXPECT_NE(asked, http->sent.end());
    ASSERT_TRUE(panel.qrcodeLoaded());
    EXPECT_EQ(panel.qrcode()->size(), QSize(144, 144));
    const QImage shot = panel.grab().toImage();
    // The label's square is mapped into panel coordinates to match the grabbed picture. The
    // samples lie at offsets 71, 4 and 139 of the 144 pixels, so a code left at its source size or
    // drawn elsewhere would miss some of them.
    const QRect code(panel.qrcode()->mapTo(&panel, QPoint(0, 0)), panel.qrcode()->size());
    for (const QPoint at :
         {code.center(), code.topLeft() + QPoint(4, 4), code.bottomRight() - QPoint(4, 4)})
        EXPECT_EQ(QColor(shot.pixel(at)), QColor(Qt::black));

    // The scan line sweeps from 8 down to 28 and back, all the time.
    ASSERT_NE(panel.scanIcon(), nullptr);
    // The argument runs from 0 to 2: the line goes down until 1 and comes back until 2, which is
    // why 0.5 and 1.5 give the same height.
    EXPECT_DOUBLE_EQ(ScanCodeIcon::lineY(0), 8);
    EXPECT_DOUBLE_EQ(ScanCodeIcon::lineY(1), 28);
    EXPECT_DOUBLE_EQ(ScanCodeIcon::lineY(2), 8);
    EXPECT_GT(ScanCodeIcon::lineY(0.5), ScanCodeIcon::lineY(0.25));
    EXPECT_DOUBLE_EQ(ScanCodeIcon::lineY(0.5), ScanCodeIcon::lineY(1.5));
    EXPECT_EQ(panel.scanIcon()->animation()->state(), QAbstractAnimation::Running);
    // Qt repeats an animation with a loop count of -1 until it is stopped.
    EXPECT_EQ(panel.scanIcon()->animation()->loopCount(), -1);

    // The password's hint lies over the empty field in at most two lines and lets clicks through.
    QLineEdit* password = panel.passwordField();
    QLabel* hint = panel.passwordHint();
    ASSERT_NE(hint, nullptr);
    // A placeholder of the field's own would be painted beneath the hint label, so it has to stay
    // empty.
    EXPECT_TRUE(password->placeholderText().isEmpty());
    EXPECT_EQ(hint->text(), S().futuPwdTips());
    EXPECT_FALSE(hint->isHidden());
    EXPECT_TRUE(hint->testAttribute(Qt::WA_TransparentForMouseEvents));
    const QFontMetrics metrics(hint->font());
    // The text is measured at the label's real width but with 1000 pixels of height to spare, so a
    // third line would show in the result instead of being cut off.
    const QRect wrapped =
        metrics.boundingRect(QRect(0, 0, hint->width(), 1000), Qt::TextWordWrap, hint->text());
    EXPECT_LE(wrapped.height(), 2 * metrics.lineSpacing());
    EXPECT_LE(wrapped.height(), password->height());
    password->setText("1");
    EXPECT_TRUE(hint->isHidden());
    password->clear();
    EXPECT_FALSE(hint->isHidden());

    // The eye at the field's end shows and hides the password.
    PasswordEye* eye = panel.passwordEye();
    ASSERT_NE(eye, nullptr);
    EXPECT_EQ(eye->parentWidget(), password);
    // QRect::right() is left + width - 1, so an eye flush with the field's end has its right edge
    // at the field's width minus 1.
    EXPECT_EQ(eye->geometry().right(), password->width() - 1);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    QTest::mouseClick(eye, Qt::LeftButton, {}, eye->rect().center());
    EXPECT_EQ(password->echoMode(), QLineEdit::Normal);
    EXPECT_TRUE(eye->open());
    QTest::mouseClick(eye, Qt::LeftButton, {}, eye->rect().center());
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(eye->open());
    if (const char* dir = std::getenv("QUILLON_SHOT_DIR"))
        panel.grab().save(QStringLiteral("%1/futures_login_panel.png").arg(dir));
}

}  // namespace
}  // namespace quillon
