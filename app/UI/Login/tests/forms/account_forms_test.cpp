// The registration and password-reset forms, full and popup, against the sandbox's login and
// user-centre services over loopback.
#include <QLabel>

#include "app/DataBase/account/area_data.h"
#include "app/NetModule/handle_msg.h"
#include "app/PCData/font.h"
#include "app/PCData/platform_data.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/Login/account_form_rules.h"
#include "app/UI/Login/area_code_field.h"
#include "app/UI/Login/area_page.h"
#include "app/UI/Login/login_controls.h"
#include "app/UI/Login/modify_pwd_page.h"
#include "app/UI/Login/register_page.h"
#include "app/UI/Login/tests/support/login_test_fixture.h"
#include "app/UI/Login/verify_countdown.h"
#include "app/root/window_wiring.h"
#include "sandbox/services/body.h"
#include "sandbox/services/http/digest.h"
#include "sandbox/services/http/http_sandbox.h"
#include "sandbox/services/profile/profile_service.h"

namespace quillon::login_test {
namespace {

constexpr const char* kCode = "246810";

class AccountFormsTest : public LoginTest {
  protected:
    void SetUp() override {
        profile.mount(http.services().server());
        ASSERT_TRUE(http.start());
        LoginTest::SetUp();
        Config::GetInstance().mergeDownloaded(http.configOverride());
        Config::GetInstance().mergeDownloaded(profile.configOverride(http.services().baseUrl()));
        UserDefault::SetStringForKey("web_uuid", "dev-forms");
        PlatformData::Init();
        installWindowServices(engine::Engine::requireCurrent());
        HandleMsg::GetInstance();
        profile.addAccount("13800000000", sandbox::md5Hex("demo1234"), "");
    }
    void TearDown() override {
        LoginTest::TearDown();
        http.stop();
    }

    // Types the three texts as a user would.
    static void type(AccountFormPage* page, const char* phone, const char* password,
                     const char* code) {
        for (auto [input, text] :
             {std::pair{page->phoneController(), phone}, std::pair{page->pswController(), password},
              std::pair{page->codeController(), code}}) {
            input->clear();
            QTest::keyClicks(input, QString::fromUtf8(text));
        }
    }
    static QString messageLine(AccountFormPage* page) {
        return page->findChild<QLabel*>("formMessage")->text();
    }
    // Whether the message line reads as a success (green) rather than an error (red).
    static bool lineShowsSuccess(AccountFormPage* page) {
        const QColor tone =
            page->findChild<QLabel*>("formMessage")->palette().color(QPalette::WindowText);
        EXPECT_TRUE(tone == SkinMgr::Green() || tone == QColor::fromRgba(0xFFD94C58))
            << tone.name().toStdString();
        return tone == SkinMgr::Green();
    }
    std::vector<std::string> errors() const { return posts.reminders(RemindType::error); }

    sandbox::HttpSandbox http;
    sandbox::ProfileService profile;
};

// A form of each kind, full or popup.
std::unique_ptr<AccountFormPage> makeForm(bool reset, bool popup) {
    if (reset) {
        if (popup) return std::make_unique<ModifyPwdPage>();
        return std::make_unique<ModifyPwdPageEx>();
    }
    if (popup) return std::make_unique<RegisterPage>();
    return std::make_unique<RegisterPageEx>();
}

// In a window with its Simplified Chinese texts.
TEST_F(AccountFormsTest, DigitsOnlyForPhoneAndCodeAndTheFirstBrokenRuleWins) {
    struct Case {
        const char* phone;
        const char* password;
        const char* code;
        const char* error;  // empty: passes
    };
    const Case cases[] = {
        {"13800000000", "123456", "123456", ""},
        {"13800000000", "12345", "123456", "密码长度最少六位"},
        {"13800000000", "123456", "12345", "请输入正确的验证码"},
        {"13800000000", "123456", "1234567", "请输入正确的验证码"},
        {"abc", "12", "1", "请输入正确的手机号码"},
        {"", "123456", "123456", "请输入正确的手机号码"},
        // Numbers that are not digits only.
        {"1e5", "123456", "123456", "请输入正确的手机号码"},
        {"-138", "123456", "123456", "请输入正确的手机号码"},
        {" 138", "123456", "123456", "请输入正确的手机号码"},
        {"13.8", "123456", "123456", "请输入正确的手机号码"},
        {"13800000000", "123456", "12.456", "请输入正确的验证码"},
        {"13800000000", "123456", "+12345", "请输入正确的验证码"},
        {"13800000000", "123456", "1e5000", "请输入正确的验证码"},
        {"13800000000", "      ", "123456", ""},
    };
    for (const Case& c : cases) {
        const auto error = AccountFormRules::firstError(
            QString::fromUtf8(c.phone), QString::fromUtf8(c.password), QString::fromUtf8(c.code));
        EXPECT_EQ(error.value_or(""), c.error) << c.phone << " " << c.password << " " << c.code;
    }
}

TEST_F(AccountFormsTest, TheAreaLabelShrinksForLongCodes) {
    const std::pair<std::int64_t, double> cases[] = {
        {1, Font::FONT_SIZE_14()},        {86, Font::FONT_SIZE_14()},
        {100, Font::FONT_SIZE_14()},      {101, Font::DEFAULT_FONT_SIZE()},
        {852, Font::DEFAULT_FONT_SIZE()}, {1000, Font::DEFAULT_FONT_SIZE()},
        {1268, Font::SMALL_FONT_SIZE()},
    };
    AreaCodeField field({});
    for (const auto& [code, size] : cases) {
        EXPECT_DOUBLE_EQ(AccountFormRules::areaLabelFontSize(code), size) << code;
        field.setArea({"x", "x", code, "XX"});
        EXPECT_EQ(field.labelText(), QStringLiteral("+%1").arg(code));
        EXPECT_DOUBLE_EQ(field.labelFontSize(), static_cast<int>(size)) << code;
    }
}

TEST_F(AccountFormsTest, EveryFormStartsAfreshWithTheDefaultArea) {
    for (bool reset : {false, true}) {
        for (bool popup : {false, true}) {
            auto form = makeForm(reset, popup);
            place(form.get());
            EXPECT_EQ(form->areaItem(), AreaData::GetInstance().defaultArea());
            EXPECT_EQ(form->areaField()->labelText(), "+86");
            EXPECT_TRUE(form->bCanGetVerify());
            EXPECT_EQ(form->strVerify(), "获取");
            EXPECT_EQ(form->iCountDown(), 60);
            EXPECT_TRUE(form->pswController()->isSecret());
            EXPECT_EQ(form->findChild<QLabel*>("formMessage") != nullptr, !popup);
            EXPECT_EQ(form->findChild<LoginGlyphButton*>("clearPhone") != nullptr, reset);
            grab(form.get(), QStringLiteral("%1_%2").arg(reset ? "reset" : "register",
                                                         popup ? "popup" : "full"));
        }
    }
}

// The same checks, shown in the message line or as error reminders.
TEST_F(AccountFormsTest, CheckFailuresShowWhereTheVariantShowsMessages) {
    for (bool reset : {false, true}) {
        for (bool popup : {false, true}) {
            SCOPED_TRACE(std::string(reset ? "reset " : "register ") + (popup ? "popup" : "full"));
            posts.clear();
            auto form = makeForm(reset, popup);
            place(form.get());
            type(form.get(), "1380000000x", "123", "1");
            QTest::keyClick(form->codeController(), Qt::Key_Return);
            if (popup) {
                EXPECT_EQ(errors(), std::vector<std::string>{"请输入正确的手机号码"});
            } else {
                EXPECT_EQ(form->strMsg(), "请输入正确的手机号码");
                EXPECT_EQ(messageLine(form.get()), "请输入正确的手机号码");
                EXPECT_TRUE(errors().empty());
                // Any edit clears it.
                QTest::keyClicks(form->pswController(), "4");
                EXPECT_EQ(form->strMsg(), "");
            }
            EXPECT_EQ(form->phoneController()->text(), "1380000000x");
        }
    }
    EXPECT_EQ(http.login().count("register"), 0u);
}

TEST_F(AccountFormsTest, TheCodeLinkCountsDownAndIgnoresClicksMeanwhile) {
    RegisterPageEx* form = place(new RegisterPageEx);
    click(form->verifyLink());
    EXPECT_EQ(form->strMsg(), "请输入正确的手机号码");
    EXPECT_TRUE(form->bCanGetVerify());

    form->phoneController()->setText("13912345678");
    click(form->verifyLink());
    EXPECT_FALSE(form->bCanGetVerify());
    EXPECT_EQ(form->strVerify(), "获取");
    EXPECT_TRUE(form->verifyCountdown().running());
    ASSERT_TRUE(pumpUntil([&] { return profile.smsSent().size() == 1; }));
    EXPECT_EQ(profile.smsSent()[0].mobile, "13912345678");
    EXPECT_EQ(profile.smsSent()[0].countryCode, "CN");

    form->verifyCountdown().tick();
    EXPECT_EQ(form->strVerify(), "重新发送(59)");
    EXPECT_FALSE(form->verifyLink()->active());
    grab(form, "register_counting");
    form->showError({});
    click(form->verifyLink());
    EXPECT_EQ(form->strMsg(), "");
    for (int i = 0; i < 58; ++i)
        form->verifyCountdown().tick();
    EXPECT_EQ(form->strVerify(), "重新发送(1)");
    form->verifyCountdown().tick();
    EXPECT_EQ(form->strVerify(), "获取");
    EXPECT_TRUE(form->bCanGetVerify());
    EXPECT_TRUE(form->verifyLink()->active());
    EXPECT_FALSE(form->verifyCountdown().running());
    EXPECT_EQ(form->iCountDown(), 60);
    pumpUntil([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_EQ(profile.smsSent().size(), 1u);
    delete form;

    // A new showing of the page can ask at once.
    ModifyPwdPageEx* again = place(new ModifyPwdPageEx);
    again->phoneController()->setText("13912345678");
    click(again->verifyLink());
    ASSERT_TRUE(pumpUntil([&] { return profile.smsSent().size() == 2; }));
}

TEST_F(AccountFormsTest, AFullRegistrationSucceedsAndStaysOnThePage) {
    RegisterPageEx* form = place(new RegisterPageEx);
    type(form, "13912345678", "secret1", kCode);
    click(form->findChild<QWidget*>("submitButton"));
    ASSERT_TRUE(pumpUntil([&] { return posts.count(topics::kRegister) == 1; }));
    EXPECT_EQ(form->strMsg(), "注册成功");
    EXPECT_TRUE(lineShowsSuccess(form));
    EXPECT_EQ(form->phoneController()->text(), "13912345678");
    EXPECT_EQ(form->pswController()->text(), "secret1");
    grab(form, "register_done");

    // The login service got the phone, the password's digest, the code and the area's letters.
    const auto requests = http.login().received();
    ASSERT_EQ(requests.size(), 1u);
    sandbox::BodyReader r(requests[0].plainBody);
    EXPECT_EQ(r.u8(), 0u);
    EXPECT_EQ(r.str(), "13912345678");
    EXPECT_EQ(r.str(), sandbox::md5Hex("secret1"));
    EXPECT_EQ(r.str(), "");
    EXPECT_EQ(r.str(), kCode);
    r.str();
    r.str();
    EXPECT_EQ(r.str(), "CN");

    // Pressed again, it sends again: the phone is taken by now.
    click(form->findChild<QWidget*>("submitButton"));
    ASSERT_TRUE(pumpUntil([&] { return posts.count(topics::kRegister) == 2; }));
    EXPECT_EQ(form->strMsg(), "注册账号已存在");
    EXPECT_FALSE(lineShowsSuccess(form));
    EXPECT_EQ(errors(), std::vector<std::string>{"注册账号已存在"});
}

TEST_F(AccountFormsTest, APopupRegistrationHandsThePhoneAndAreaBack) {
    RegisterPage* form = place(new RegisterPage);
    std::optional<std::pair<QString, AreaItem>> handed;
    form->setOnRegistered(
        [&](const QString& phone, const AreaItem& area) { handed.emplace(phone, area); });
    type(form, "13912345678", "secret1", "000000");
    form->onPressRegister();
    ASSERT_TRUE(pumpUntil([&] { return posts.count(topics::kRegister) == 1; }));
    EXPECT_EQ(errors(), std::vector<std::string>{"短信验证码错误"});
    EXPECT_FALSE(handed);

    posts.clear();
    form->codeController()->setText(kCode);
    form->onPressRegister();
    ASSERT_TRUE(pumpUntil([&] { return posts.count(topics::kRegister) == 1; }));
    EXPECT_EQ(posts.reminders(RemindType::info), std::vector<std::string>{"注册成功"});
    ASSERT_TRUE(handed);
    EXPECT_EQ(handed->first, "13912345678");
    EXPECT_EQ(handed->second.strCode, "CN");
    delete form;
}

TEST_F(AccountFormsTest, APasswordResetReportsTheUserCentresAnswer) {
    ModifyPwdPageEx* form = place(new ModifyPwdPageEx);
    type(form, "13800000000", "newpass1", kCode);
    form->onPressRegister();
    // No code was sent to that phone yet.
    ASSERT_TRUE(pumpUntil([&] { return posts.count(topics::kModifyPwd) == 1; }));
    EXPECT_EQ(form->strMsg(), "验证码错误");
    EXPECT_FALSE(lineShowsSuccess(form));

    click(form->verifyLink());
    ASSERT_TRUE(pumpUntil([&] { return profile.smsSent().size() == 1; }));
    form->onPressRegister();
    ASSERT_TRUE(pumpUntil([&] { return posts.count(topics::kModifyPwd) == 2; }));
    EXPECT_EQ(form->strMsg(), "密码修改成功");
    EXPECT_TRUE(lineShowsSuccess(form));
    EXPECT_EQ(profile.passwordMd5Of("13800000000"), sandbox::md5Hex("newpass1"));
    EXPECT_EQ(form->codeController()->text(), kCode);
    grab(form, "reset_done");
}

TEST_F(AccountFormsTest, APopupResetShowsItsOutcomeAsReminders) {
    ModifyPwdPage* form = place(new ModifyPwdPage);
    profile.failNext("modify_password_mobile", {{"status", 500}, {"message", "服务繁忙"}});
    type(form, "13800000000", "newpass1", kCode);
    form->onPressRegister();
    ASSERT_TRUE(pumpUntil([&] { return posts.count(topics::kModifyPwd) == 1; }));
    // The user centre's toast, then the page's own reminder.
    EXPECT_EQ(errors(), std::vector<std::string>{"服务繁忙"});

    posts.clear();
    click(form->verifyLink());
    ASSERT_TRUE(pumpUntil([&] { return profile.smsSent().size() == 1; }));
    form->onPressRegister();
    ASSERT_TRUE(pumpUntil([&] { return posts.count(topics::kModifyPwd) == 1; }));
    EXPECT_EQ(posts.reminders(RemindType::info), std::vector<std::string>{"密码修改成功"});
    delete form;
}

// The login sends the password without blanks around it; registration and reset store it so,
// or a password typed with a blank at its end could never log in.
TEST_F(AccountFormsTest, RegistrationAndResetSendThePasswordAsTheLoginDoes) {
    RegisterPageEx* form = place(new RegisterPageEx);
    type(form, "13912345678", "  12345 ", kCode);
    form->onPressRegister();
    EXPECT_EQ(form->strMsg(), "密码长度最少六位");
    type(form, "13912345678", " secret1  ", kCode);
    form->onPressRegister();
    ASSERT_TRUE(pumpUntil([&] { return posts.count(topics::kRegister) == 1; }));
    const auto requests = http.login().received();
    ASSERT_EQ(requests.size(), 1u);
    sandbox::BodyReader r(requests[0].plainBody);
    r.u8();
    r.str();
    EXPECT_EQ(r.str(), sandbox::md5Hex("secret1"));

    ModifyPwdPageEx* reset = place(new ModifyPwdPageEx);
    type(reset, "13800000000", " newpass1 ", kCode);
    click(reset->verifyLink());
    ASSERT_TRUE(pumpUntil([&] { return profile.smsSent().size() == 1; }));
    reset->onPressRegister();
    ASSERT_TRUE(pumpUntil([&] { return posts.count(topics::kModifyPwd) == 1; }));
    EXPECT_EQ(reset->strMsg(), "密码修改成功");
    EXPECT_EQ(profile.passwordMd5Of("13800000000"), sandbox::md5Hex("newpass1"));
}

TEST_F(AccountFormsTest, TheClearGlyphEmptiesThePhoneOnly) {
    ModifyPwdPageEx* form = place(new ModifyPwdPageEx);
    type(form, "13800000000", "newpass1", "123456");
    click(form->verifyLink());
    click(form->findChild<LoginGlyphButton*>("clearPhone"));
    EXPECT_EQ(form->phoneController()->text(), "");
    EXPECT_EQ(form->pswController()->text(), "newpass1");
    EXPECT_EQ(form->codeController()->text(), "123456");
    EXPECT_FALSE(form->bCanGetVerify());
    EXPECT_TRUE(form->verifyCountdown().running());
}

TEST_F(AccountFormsTest, TheEyeShowsAndHidesThePassword) {
    RegisterPageEx* form = place(new RegisterPageEx);
    EXPECT_EQ(form->eyeGlyph()->glyph(), LoginGlyph::EyeClosed);
    click(form->eyeGlyph());
    EXPECT_TRUE(form->bShowPsw());
    EXPECT_FALSE(form->pswController()->isSecret());
    EXPECT_EQ(form->eyeGlyph()->glyph(), LoginGlyph::EyeOpen);
    click(form->eyeGlyph());
    EXPECT_TRUE(form->pswController()->isSecret());
}

// The picked area reaches every form of the window, and its letter code is what is sent.
TEST_F(AccountFormsTest, APickedAreaReachesEveryFormAndIsSentByItsLetters) {
    const std::string list = sandbox::ProfileService::defaultAreaList().dump();
    ASSERT_TRUE(
        AreaData::GetInstance().takeList(std::vector<std::uint8_t>(list.begin(), list.end())));
    RegisterPageEx* form = place(new RegisterPageEx);
    auto other = std::make_unique<ModifyPwdPageEx>();
    click(form->areaField());
    auto* picker = window_->window().findChild<AreaPage*>();
    ASSERT_NE(picker, nullptr);
    const QPoint field = form->areaField()->mapTo(&window_->window(), QPoint(0, 0));
    // The layer under the picker covers the window: its coordinates are the window's.
    const QPoint at = picker->contentGeometry().topLeft();
    EXPECT_EQ(at.x(), field.x());
    EXPECT_EQ(at.y(), std::min(field.y() + 54, 502 - 270));
    grab(&window_->window(), "register_area_picker");

    QTest::keyClicks(picker->searchField(), "hong");
    ASSERT_EQ(picker->rowWidgets().size(), 1u);
    click(picker->rowWidgets()[0]);
    EXPECT_EQ(form->areaItem().strCode, "HK");
    EXPECT_EQ(other->areaItem().strCode, "HK");
    EXPECT_EQ(form->areaField()->labelText(), "+852");

    form->phoneController()->setText("91234567");
    click(form->verifyLink());
    ASSERT_TRUE(pumpUntil([&] { return profile.smsSent().size() == 1; }));
    EXPECT_EQ(profile.smsSent()[0].countryCode, "HK");

    // A form shown later starts from the default area, whatever was picked before.
    RegisterPageEx later;
    EXPECT_EQ(later.areaItem().strCode, "CN");
}

}  // namespace
}  // namespace quillon::login_test
