// The profile card and its nickname and password dialogs, against the sandbox's user centre.
#include <QBuffer>
#include <QLabel>
#include <QTemporaryFile>

#include "app/DataBase/account/login_services.h"
#include "app/DataBase/account/user_center.h"
#include "app/DataBase/account/user_data.h"
#include "app/NetModule/handle_msg.h"
#include "app/PCData/global_processes.h"
#include "app/PCData/platform_data.h"
#include "app/PCData/tests/support/fake_http.h"
#include "app/PCData/user_default.h"
#include "app/UI/Login/change_name.h"
#include "app/UI/Login/change_password.h"
#include "app/UI/Login/login_controls.h"
#include "app/UI/Login/tests/support/login_test_fixture.h"
#include "app/UI/Login/user_info_page.h"
#include "app/UI/common/buttons/my_material_button.h"
#include "app/root/window_wiring.h"
#include "engine/channels/method_channel.h"
#include "sandbox/services/http/digest.h"
#include "sandbox/services/http/http_sandbox.h"
#include "sandbox/services/http/http_services.h"
#include "sandbox/services/profile/profile_service.h"

namespace quillon::login_test {
namespace {

using Json = nlohmann::ordered_json;

// Encodes a plain square of one colour as PNG in memory; the QBuffer writes straight into bytes,
// so no file is needed. The same helper feeds the served avatar in blue and the picked upload file
// in red.
QByteArray pngOf(const QColor& color) {
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The fixture fakes a signed-in user without going through a login. The sandbox service and
// UserData are given the same token, so requests made by the pages match the account held by the
// service. Tests then drive the card and its dialogs and read the outcome from the service, the
// recorded posts or the launched addresses.
class ProfilePagesTest : public LoginTest {
  protected:
    void SetUp() override {
        // Both kinds of route, the profile service and the avatar picture, are registered before
        // start(), so no request can arrive at a listening server that does not know them yet.
        profile.mount(http.server());
        http.server().Get("/avatar.png", [](const httplib::Request&, httplib::Response& r) {
            const QByteArray png = pngOf(Qt::blue);
            r.set_content(png.toStdString(), "image/png");
        });
        ASSERT_TRUE(http.start());
        LoginTest::SetUp();
        // baseUrl() is read after start() has succeeded. A failed ASSERT_TRUE above leaves SetUp
        // at once, and GoogleTest then skips the test body, so no test runs with a configuration
        // that points at a server that did not start.
        Config::GetInstance().mergeDownloaded(profile.configOverride(http.baseUrl()));
        installWindowServices(engine::Engine::requireCurrent());
        // The service holds the MD5 of the password, not its text, which is why tests compare
        // passwordMd5Of() with md5Hex(). The phone number is the key for that lookup, and the
        // token must equal the one given to UserData below.
        profile.addAccount("13800000000", sandbox::md5Hex("demo1234"), "tok-demo");
        UserData& user = UserData::GetInstance();
        user.setIsVisitor(false);
        user.setUserID(100001);
        user.setToken("tok-demo");
        user.setUserName("用户0000");
        UserInfo::GetInstance().maskedPhone = "138****0000";
        window_->window().resize(1000, 700);
        // Replaces the step that would open a browser. Addresses are collected in launched, and
        // true tells the caller that the launch worked.
        GlobalProcesses::setUrlLauncher([this](const std::string& url) {
            launched.push_back(url);
            return true;
        });
    }
    // The base fixture is taken down while the server still listens; the server stops last.
    void TearDown() override {
        LoginTest::TearDown();
        http.stop();
    }
    UserInfoPage* openCard() { return UserInfoPage::open(host_); }
    // Searches all descendants of the window by type, so the class name is enough and no pointer
    // has to be handed out by the card. The result is null when no such dialog is open, hence the
    // ASSERT_NE in the tests before they use it.
    template <class Dialog>
    Dialog* dialog() {
        return window_->window().findChild<Dialog*>();
    }
    static void press(QWidget* dialog, const char* button) {
        click(dialog->findChild<MyMaterialButton*>(button));
    }

    sandbox::HttpServices http;
    sandbox::ProfileService profile;
    std::vector<std::string> launched;
};

TEST(CloseAccountAddress, TheTokenIsEncodedIntoThePlaceholderAndNothingElseIsFormatted) {
    struct Case {
        const char* pattern;
        const char* token;
        const char* url;
    };
    // Traced for the third row: the space becomes %20, & becomes %26, = becomes %3D, the percent
    // sign %25, / becomes %2F and + becomes %2B. A %s inside the token therefore ends as %25s and
    // cannot pass for a placeholder. The fourth row shows that a second %s in the pattern is left
    // alone, the last that a pattern without a placeholder gets no token at all.
    const Case cases[] = {
        {"https://w.example/close.html?token=%s", "abc123",
         "https://w.example/close.html?token=abc123"},
        {"https://w.example/close.html?token=%s", "", "https://w.example/close.html?token="},
        {"https://w.example/close.html?token=%s", "a b&c=%s/+",
         "https://w.example/close.html?token=a%20b%26c%3D%25s%2F%2B"},
        // Other conversions in downloaded text stay as they stand.
        {"https://w.example/%d%n/close?t=%s&x=%s", "t", "https://w.example/%d%n/close?t=t&x=%s"},
        {"https://w.example/close.html", "t", "https://w.example/close.html"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UserInfoPage::closeAccountUrl(c.pattern, c.token), c.url) << c.pattern;
}

TEST_F(ProfilePagesTest, TheCardShowsTheUserAndTheirAvatar) {
    UserData::GetInstance().setHeadUrl(http.baseUrl() + "/avatar.png");
    UserInfoPage* page = openCard();
    // The tolerance of 1 is for integer rounding. A card 408 wide in a window 1000 wide starts at
    // 296 and ends at pixel 703, so QRect::center() gives 499 while half the window width is 500.
    const QRect card = page->contentGeometry();
    EXPECT_NEAR(card.center().x(), window_->window().width() / 2, 1);
    EXPECT_NEAR(card.center().y(), window_->window().height() / 2, 1);
    EXPECT_EQ(card.width(), 408);
    EXPECT_EQ(page->nameLabel()->text(), "用户0000");
    EXPECT_EQ(page->idLabel()->text(), "ID:100001");
    EXPECT_EQ(page->phoneLabel()->text(), "138****0000");
    // The picture arrives over HTTP after the card is already shown, so the packaged avatar stands
    // in until then. Reading the colour before this wait would test the wrong picture.
    ASSERT_TRUE(pumpUntil([&] { return !page->showsDefaultAvatar(); }));
    EXPECT_EQ(page->avatar().toImage().pixelColor(16, 16), QColor(Qt::blue));
    grab(page, "user_info_card");
}

TEST_F(ProfilePagesTest, VisitorsAndUsersWithoutAvatarSeeThePackagedOne) {
    struct Case {
        bool visitor;
        const char* url;
    };
    // Either condition is enough by itself: a visitor gets the packaged avatar although an address
    // is set, and a signed-in user gets it when the address is empty.
    const Case cases[] = {{true, "/avatar.png"}, {false, ""}};
    for (const Case& c : cases) {
        UserData::GetInstance().setIsVisitor(c.visitor);
        // The base address is added only to a non-empty path. Otherwise the second case would set
        // the bare server address, which is not the empty avatar address it is meant to cover.
        UserData::GetInstance().setHeadUrl(*c.url ? http.baseUrl() + c.url : "");
        UserInfoPage page;
        engine::testing::drainEvents();
        EXPECT_TRUE(page.showsDefaultAvatar()) << c.visitor;
    }
}

TEST_F(ProfilePagesTest, ClosingTheAccountOpensThePageWithTheEncodedToken) {
    Config::GetInstance().set("closeAccount", "https://www.quillon.example/close.html?token=%s");
    // Three characters of this token need encoding: the slash gives %2F, the plus %2B and the
    // space %20. A raw plus in a query is often read as a space, so it must not pass through
    // unchanged.
    UserData::GetInstance().setToken("tok/+ x");
    UserInfoPage* page = openCard();
    click(page->findChild<LoginLink*>("closeAccount"));
    EXPECT_EQ(launched, std::vector<std::string>{
                            "https://www.quillon.example/close.html?token=tok%2F%2B%20x"});

    // The same card is used again after the token is cleared. The second address ends right after
    // the equals sign, which shows that the token is read at the tap and not kept from when the
    // card was opened.
    UserData::GetInstance().clearToken();
    page->onTapClose();
    EXPECT_EQ(launched.back(), "https://www.quillon.example/close.html?token=");
}

TEST_F(ProfilePagesTest, ANicknameIsSentAsTypedAndAnEmptyOneRefused) {
    UserInfoPage* page = openCard();
    click(page->findChild<LoginGlyphButton*>("editName"));
    auto* dialog = this->dialog<ChangeName>();
    ASSERT_NE(dialog, nullptr);
    grab(dialog, "change_name");
    // Nothing has been typed yet, so this is the refusal. The dialog must stay open afterwards,
    // because the rest of the test types into the same one.
    press(dialog, "ok");
    EXPECT_EQ(posts.reminders(RemindType::error), std::vector<std::string>{"昵称为空"});
    EXPECT_TRUE(dialog->isFloating());

    // One space is the shortest text that is not empty. It is accepted and reaches the service as
    // a space, so the nickname is not trimmed before the check or before sending.
    QTest::keyClicks(dialog->input(), " ");
    QTest::keyClick(dialog->input(), Qt::Key_Return);
    // Checked before any waiting: the dialog closes when the name is sent, not when the service
    // has answered. The reminder about the submission comes later and needs its own wait.
    EXPECT_FALSE(dialog->isFloating());
    ASSERT_TRUE(pumpUntil([&] { return profile.changes().size() == 1; }));
    EXPECT_EQ(profile.changes()[0].nick, " ");
    ASSERT_TRUE(pumpUntil([&] { return !posts.reminders(RemindType::info).empty(); }));
    EXPECT_EQ(posts.reminders(RemindType::info),
              std::vector<std::string>{"提交成功，将尽快为您审核!"});
}

TEST_F(ProfilePagesTest, PasswordRulesInOrder) {
    struct Case {
        const char* old;
        const char* fresh;
        const char* again;
        const char* warning;  // empty: sent
    };
    // Most rows break more than one rule, so the expected text fixes the order. In the first row
    // the old password is missing and the new ones differ, yet the missing one is reported. The
    // fourth row differs only by a trailing space, so firstProblem compares its arguments as
    // given. Five characters fail and six pass, and length comes last.
    const Case cases[] = {
        {"", "abc", "abd", "请输入旧密码"},
        {"old", "", "x", "请输入新密码"},
        {"old", "x", "", "请再次输入新密码"},
        {"old", "123456", "123456 ", "两次密码不一致"},
        {"old", "12345", "12345", "密码长度要大于6位"},
        {"old", "123456", "123456", ""},
    };
    for (const Case& c : cases) {
        const auto warning = ChangePassword::firstProblem(
            QString::fromUtf8(c.old), QString::fromUtf8(c.fresh), QString::fromUtf8(c.again));
        EXPECT_EQ(warning.value_or(""), c.warning) << c.old << "|" << c.fresh << "|" << c.again;
    }
}

TEST_F(ProfilePagesTest, APasswordChangeReachesTheUserCentreOnceTheRulesPass) {
    UserInfoPage* page = openCard();
    click(page->findChild<LoginGlyphButton*>("editPassword"));
    auto* dialog = this->dialog<ChangePassword>();
    ASSERT_NE(dialog, nullptr);
    // Here pwdO takes the old password, pwdN the new one and pwdD its repetition. The first
    // attempt is one character too short on purpose, and the warning must leave the dialog open
    // with its texts.
    QTest::keyClicks(dialog->pwdO(), "demo1234");
    QTest::keyClicks(dialog->pwdN(), "12345");
    QTest::keyClicks(dialog->pwdD(), "12345");
    press(dialog, "ok");
    EXPECT_EQ(posts.reminders(RemindType::warn), std::vector<std::string>{"密码长度要大于6位"});
    EXPECT_TRUE(dialog->isFloating());

    // Each eye shows its own input only.
    click(dialog->findChild<LoginGlyphButton*>("pwdNEye"));
    EXPECT_FALSE(dialog->pwdN()->isSecret());
    EXPECT_TRUE(dialog->pwdO()->isSecret());
    grab(dialog, "change_password");

    // The keys are added to the 12345 still in both inputs, making 123456, the shortest accepted
    // length. This works only because the refused attempt did not clear the fields.
    QTest::keyClicks(dialog->pwdN(), "6");
    QTest::keyClicks(dialog->pwdD(), "6");
    QTest::keyClick(dialog->pwdD(), Qt::Key_Return);
    EXPECT_FALSE(dialog->isFloating());
    ASSERT_TRUE(pumpUntil([&] { return posts.count(topics::kModifyPwd) == 1; }));
    EXPECT_EQ(profile.passwordMd5Of("13800000000"), sandbox::md5Hex("123456"));
    EXPECT_EQ(posts.reminders(RemindType::info), std::vector<std::string>{"密码修改成功"});
}

// The user centre and the login service of the sandbox share their accounts, so a password
// changed on the profile page is the one the next login checks.
class ProfilePasswordAndLogin : public LoginTest {
  protected:
    void SetUp() override {
        // The profile service is joined to the login service's accounts here, and this fixture
        // adds no account of its own. The first login in the test relies on the one the login
        // service already has.
        profile.linkLogin(http.login());
        profile.mount(http.services().server());
        // A login reply must name a quote gateway; none listens there, and none is needed.
        http.login().setGateway("127.0.0.1", 9);
        ASSERT_TRUE(http.start());
        LoginTest::SetUp();
        Config::GetInstance().mergeDownloaded(http.configOverride());
        Config::GetInstance().mergeDownloaded(profile.configOverride(http.services().baseUrl()));
        UserDefault::SetStringForKey("web_uuid", "dev-profile");
        PlatformData::Init();
        installWindowServices(engine::Engine::requireCurrent());
        HandleMsg::GetInstance();
        posts.watch({topics::kLoginSuccess, topics::kLoginFail});
    }
    void TearDown() override {
        LoginTest::TearDown();
        http.stop();
    }
    // As the login page sends what was typed.
    bool logIn(const std::string& typed) {
        // Posts are cleared first so that the counts below belong to this attempt alone. They are
        // cleared again before returning, so a caller's later count of kModifyPwd or list of
        // warnings starts from nothing. A false result means either a refusal or no answer in
        // time.
        posts.clear();
        HandleMsg::GetInstance().requestLogin("13800000000", passwordAsSent(typed), "CN", 0);
        if (!pumpUntil([&] {
                return posts.count(topics::kLoginSuccess) + posts.count(topics::kLoginFail) > 0;
            }))
            return false;
        const bool refused = posts.count(topics::kLoginFail) > 0;
        posts.clear();
        return !refused;
    }

    sandbox::HttpSandbox http;
    sandbox::ProfileService profile;
};

TEST_F(ProfilePasswordAndLogin, ANewPasswordTypedWithSpacesIsTheOneTheLoginSends) {
    ASSERT_TRUE(logIn("demo1234"));
    auto* dialog = ChangePassword::open(host_);
    // The spaces sit in different places on purpose. The old password has one in front, the new
    // one has one behind and its repetition has none, yet the change goes through and the stored
    // hash is that of newpass1. The outer spaces are thus gone before the values are compared and
    // hashed.
    QTest::keyClicks(dialog->pwdO(), " demo1234");
    QTest::keyClicks(dialog->pwdN(), "newpass1 ");
    QTest::keyClicks(dialog->pwdD(), "newpass1");
    dialog->save();
    ASSERT_TRUE(pumpUntil([&] { return posts.count(topics::kModifyPwd) == 1; }));
    EXPECT_EQ(http.login().passwordMd5Of("13800000000"), sandbox::md5Hex("newpass1"));
    EXPECT_TRUE(logIn("newpass1 ")) << "typed as it was set";

    // Spaces do not make a short password long enough.
    dialog = ChangePassword::open(host_);
    QTest::keyClicks(dialog->pwdO(), "newpass1");
    // Seven characters are typed but five remain without the outer spaces, below the six required.
    // The hash checked at the end must still be that of the earlier change.
    QTest::keyClicks(dialog->pwdN(), " 12345 ");
    QTest::keyClicks(dialog->pwdD(), " 12345 ");
    dialog->save();
    EXPECT_EQ(posts.reminders(RemindType::warn), std::vector<std::string>{"密码长度要大于6位"});
    EXPECT_EQ(http.login().passwordMd5Of("13800000000"), sandbox::md5Hex("newpass1"));
}

TEST_F(ProfilePagesTest, ARefusedPasswordChangeShowsOnlyTheServicesError) {
    UserInfoPage* page = openCard();
    (void)page;
    // The request is sent past the dialog, whose rules look only at what was typed and cannot know
    // that the old password is wrong. kModifyPwd is posted for a refusal too, so its count says
    // that an answer came, not that it was good.
    UserCenter::SendModifyOldPWD("wrong", "123456");
    ASSERT_TRUE(pumpUntil([&] { return posts.count(topics::kModifyPwd) == 1; }));
    EXPECT_TRUE(posts.reminders(RemindType::info).empty());
    EXPECT_EQ(profile.passwordMd5Of("13800000000"), sandbox::md5Hex("demo1234"));
}

TEST_F(ProfilePagesTest, AnAcceptedChangeRefreshesTheCard) {
    UserInfoPage* page = openCard();
    UserData::GetInstance().setUserName("新名字");
    post(topics::kUpdateUserInfo);
    EXPECT_EQ(page->nameLabel()->text(), "新名字");
    EXPECT_EQ(posts.reminders(RemindType::info), std::vector<std::string>{"修改成功"});
    page->hide();
    // The card goes away through the event loop after hide(), so the queue must run before the
    // next post. The page pointer must not be used from here on.
    engine::testing::drainEvents();
    // Gone, the card hears nothing more.
    post(topics::kUpdateUserInfo);
    // The recorded reminders were not cleared, so the one from the first post is still in the
    // list; a size of 2 would mean that the card had reacted again.
    EXPECT_EQ(posts.reminders(RemindType::info).size(), 1u);
}

// The desktop's file dialog gives the picture; it goes to the upload with the avatar kind.
TEST_F(ProfilePagesTest, APickedFileIsUploadedAndACancelledDialogDoesNothing) {
    // QTemporaryFile replaces the XXXXXX and keeps the ending, so the picked path ends in .png.
    // The upload request checked below names that same suffix.
    QTemporaryFile file(dir_.path() + "/pick-XXXXXX.png");
    ASSERT_TRUE(file.open());
    file.write(pngOf(Qt::red));
    file.close();
    std::vector<std::optional<std::string>> answers;
    answers.push_back(std::nullopt);
    answers.push_back(file.fileName().toStdString());
    std::vector<engine::EncodableValue> asked;
    engine::MethodChannel(window_->platformMessenger(), "file_selector")
        .setMethodCallHandler([&](const engine::MethodCall& call, auto reply) {
            // The call is recorded before the answer is looked up, so the first call has size 1
            // and takes answers[0], the cancelled dialog, and the second takes answers[1], the
            // path. A cancel is sent as an empty EncodableValue. A third call would have no answer
            // to take.
            asked.push_back(call.arguments);
            const auto answer = answers[asked.size() - 1];
            reply->success(answer ? engine::EncodableValue(*answer) : engine::EncodableValue());
        });
    // This local http hides the fixture's member of the same name for the rest of the test. The
    // token request is answered with status 500, as the test is concerned only with what that
    // request asks for.
    const auto http = quillon::testing::FakeHttp::install();
    http->script = {{"/applyUploadToken/", quillon::testing::FakeHttp::answer(500, "{}")}};
    const auto uploads = [&] {
        std::vector<std::string> out;
        for (const auto& sent : http->sent)
            if (sent.request.url.ends_with("/applyUploadToken/image_upload"))
                out.push_back(sent.request.body);
        return out;
    };
    UserInfoPage* page = openCard();
    click(page->findChild<QWidget*>("avatar"));
    ASSERT_TRUE(pumpUntil([&] { return asked.size() == 1; }));
    // The handler has been called at this point, but its reply may not have been dealt with.
    // Without the drain the empty list could mean merely that the cancel had not been processed
    // yet.
    engine::testing::drainEvents();
    EXPECT_TRUE(uploads().empty());
    page->tapHead();
    ASSERT_TRUE(pumpUntil([&] { return !uploads().empty(); }));
    EXPECT_EQ(uploads()[0], "{\"suffix\":\"png\",\"path\":\"avatar\"}");
    const auto* types = asked[0].member("acceptedTypeGroups");
    ASSERT_NE(types, nullptr);
    const auto* group = std::get_if<engine::EncodableList>(types);
    ASSERT_TRUE(group && group->size() == 1);
    // The list comparison depends on order, and the extensions are given without a dot.
    EXPECT_EQ(*(*group)[0].member("extensions"), (engine::EncodableList{"png", "jpg"}));
}

TEST_F(ProfilePagesTest, TheCardInTheDarkSkin) {
    // The skin is switched before the card and dialog are built, so both are made under it, and
    // skin 0 is put back for whatever runs later in the process.
    skin(1);
    UserInfoPage* page = openCard();
    grab(page, "user_info_card_dark");
    ChangePassword::open(host_);
    grab(dialog<ChangePassword>(), "change_password_dark");
    skin(0);
}

}  // namespace
}  // namespace quillon::login_test
