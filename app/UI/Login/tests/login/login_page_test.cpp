// The full and the popup login page, driven by keyboard and mouse against the sandbox over
// loopback: the HTTP login, the quote gateway's session login and the catalogue load; what each
// outcome shows, the view switches, the remembered accounts and the login window's size.
#include <QBuffer>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <algorithm>

#include "app/DataBase/account/login_page_state.h"
#include "app/DataBase/account/user_data.h"
#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/news/ad_data.h"
#include "app/DataBase/tests/account/account_test_support.h"
#include "app/DataBase/tests/account/fake_login_ports.h"
#include "app/DataBase/tests/account/login_road_support.h"
#include "app/NetModule/apis.h"
#include "app/NetModule/handle_msg.h"
#include "app/NetModule/net_client.h"
#include "app/PCData/NetModule/socket_helper.h"
#include "app/PCData/font.h"
#include "app/PCData/global_processes.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/platform_data.h"
#include "app/PCData/tests/support/fake_http.h"
#include "app/UI/Login/account_page.h"
#include "app/UI/Login/area_code_field.h"
#include "app/UI/Login/login_controls.h"
#include "app/UI/Login/login_page.h"
#include "app/UI/Login/login_page_ex.h"
#include "app/UI/Login/modify_pwd_page.h"
#include "app/UI/Login/proxy_page.h"
#include "app/UI/Login/register_page.h"
#include "app/UI/Login/tests/support/login_test_fixture.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/buttons/my_material_button.h"
#include "app/UI/common/buttons/round_check_box.h"
#include "app/UI/common/controls/slide_verify_widget.h"
#include "app/UI/common/pictures/image_mgr.h"
#include "app/generated/l10n/language_switch.h"
#include "app/generated/own_texts.h"
#include "app/generated/tests/l10n/screen_language_check.h"
#include "sandbox/gateway.h"
#include "sandbox/services/catalogue/catalogue_service.h"
#include "sandbox/services/http/http_sandbox.h"
#include "sandbox/services/session/session_service.h"

namespace quillon::login_test {
namespace {

using namespace std::chrono_literals;
using account_test::RecordingPresenter;

// Upper limit for the waits on loopback logins. These waits are handed a condition to pumpUntil,
// whose false result means the time ran out.
constexpr auto kNetworkWait = 8000ms;
// Spelled out here rather than taken from a page constant, so a changed wording on the page fails
// the tests that compare with it.
constexpr const char* kWrongPasswordText = "账号或密码错误";

// Pure rules of the page.
// The popup card keeps its proportions when it must shrink, and stops at a readable size.
TEST(LoginPageRules, TheCardShrinksToFitTheWindowDownToItsMinimum) {
    // The expected scales count 32 pixels of margin in each direction and take the tighter one.
    // For 800 x 400 the width would allow (800 - 32) / 372 = 2.06 but the height only (400 - 32) /
    // 500 = 0.736, so 0.736 wins.
    struct Case {
        const char* name;
        QSize window;
        QSize card;
        double scale;
    };
    // The first row shows the upper bound: 1000 x 800 would allow 968 / 372 = 2.6, yet the card is
    // not enlarged beyond 1.0. The second has exactly 32 pixels to spare each way. In the last, an
    // empty card has no size to divide by and must give 1.0.
    const Case cases[] = {
        {"fits", {1000, 800}, {372, 500}, 1.0},
        {"exactly fits with its margins", {404, 532}, {372, 500}, 1.0},
        {"the height limits", {800, 400}, {372, 500}, (400 - 32) / 500.0},
        {"the width limits", {300, 900}, {372, 500}, (300 - 32) / 372.0},
        {"tiny window: the minimum", {120, 100}, {372, 500}, LoginPage::kMinScale},
        {"nothing to fit", {300, 300}, {0, 0}, 1.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(LoginPage::fitScale(c.window, c.card), c.scale) << c.name;
}

TEST(LoginPageRules, TheLoginFrameKeepsItsProportionsInsideNineTenthsOfTheScreen) {
    // `visible` is the usable screen area in physical pixels, with its own origin; `scale`
    // enlarges the 744 x 502 login size before the nine-tenths limit applies.
    struct Case {
        const char* name;
        Rect visible;
        double scale;
        Rect frame;
    };
    // Width divided by height. The rows where one side is limited derive the other side from it,
    // so they hold for the exact ratio and not for a rounded one.
    const double r = LoginPageEx::kLoginRatio;
    // First row: 744 x 502 at 1.5 is 1116 x 753, centred at (1920 - 1116) / 2 = 402 and (1040 -
    // 753) / 2 = 143.5, rounded to 144. Second: twice the size would be 1004 high, but nine tenths
    // of 728 are 655.2, so the height decides. Third: the screen's own left edge, 1920, is added
    // to the centred offset 588. Fourth: nine tenths of 800 are 720, leaving 40 on either side.
    const Case cases[] = {
        {"full HD at 150 %", Rect::fromLTWH(0, 0, 1920, 1040), 1.5,
         Rect::fromLTWH(402, 144, 1116, 753)},
        {"small screen at 200 %: the height limits", Rect::fromLTWH(0, 0, 1366, 728), 2.0,
         Rect::fromLTWH(197, 36, 655.2 * r, 655.2)},
        {"100 %, a second screen to the right", Rect::fromLTWH(1920, 0, 1920, 1040), 1.0,
         Rect::fromLTWH(1920 + 588, 269, 744, 502)},
        {"a narrow screen: the width limits", Rect::fromLTWH(0, 0, 800, 1000), 1.0,
         Rect::fromLTWH(40, std::round((1000 - 720 / r) / 2), 720, 720 / r)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Rect got = LoginPageEx::loginFrame(c.visible, c.scale);
        // The position is rounded to whole pixels and can be compared directly; the size keeps its
        // fraction, such as 655.2, and needs a tolerance.
        EXPECT_DOUBLE_EQ(got.left, c.frame.left);
        EXPECT_DOUBLE_EQ(got.top, c.frame.top);
        EXPECT_NEAR(got.width(), c.frame.width(), 1e-9);
        EXPECT_NEAR(got.height(), c.frame.height(), 1e-9);
    }
}

// Pieces of a wrapping line meet with a blank between words of a spaced script only, and a
// piece that does not fit goes to the next line, which the height then holds.
TEST(LoginPageRules, TheWordsOfAWrappingLineMeetAndWrapAsInTheirScript) {
    // `blank` tells whether a space the width of a blank is expected between the two pieces when
    // they share a line.
    struct Case {
        const char* name;
        const char* first;
        const char* second;
        bool blank;
    };
    // A blank needs a spaced script on both sides, so a word next to Chinese gets none in either
    // order. The kind of mark matters too: a closing question mark is followed by a blank, an
    // opening bracket is not.
    const Case cases[] = {
        {"two words", "Terms of Service", "and", true},
        {"after a closing mark", "Already have an account?", "Login", true},
        {"Chinese", "《服务条款》", "和", false},
        {"Chinese before a word", "或", "Login", false},
        {"a word before Chinese", "or", "注册", false},
        {"after an opening bracket", "(", "code", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget host;
        auto* flow = new LoginFlow(&host);
        auto* first = new QLabel(QString::fromUtf8(c.first));
        auto* second = new QLabel(QString::fromUtf8(c.second));
        flow->addWidget(first);
        flow->addWidget(second);
        // The extra 100 pixels leave room on the line, so the gap measured below comes from the
        // pieces and not from a tight fit.
        const int wide = flow->sizeHint().width() + 100;
        flow->setGeometry(QRect(0, 0, wide, flow->heightForWidth(wide)));
        // QRect::right() is the last pixel inside the rectangle, hence the further - 1. A first
        // piece at x 0 and 50 wide has right() 49; a second piece at 53 then gives a gap of 3.
        const int gap = second->x() - first->geometry().right() - 1;
        EXPECT_EQ(gap, c.blank ? second->fontMetrics().horizontalAdvance(u' ') : 0);
        // One line, the pieces centred on it.
        EXPECT_NEAR(second->geometry().center().y(), first->geometry().center().y(), 1);

        // Room for the first piece and only half of the second: the second cannot stay on the
        // line, while the first still fits whole.
        const int narrow = first->sizeHint().width() + second->sizeHint().width() / 2;
        const int oneLine = flow->heightForWidth(wide);
        EXPECT_GT(flow->heightForWidth(narrow), oneLine);
        flow->setGeometry(QRect(0, 0, narrow, flow->heightForWidth(narrow)));
        // A wrapped piece starts at the left edge; the blank that would have separated it on the
        // same line must not indent it.
        EXPECT_EQ(second->x(), 0);
        EXPECT_GE(second->y(), first->geometry().bottom());
    }
    // A wrapping text longer than the line takes the whole line and the height of its lines.
    QWidget host;
    // Here the first piece is itself longer than the line, so moving it to another line would not
    // help; it has to wrap inside its own label.
    auto* flow = new LoginFlow(&host);
    auto* lead = new QLabel(QStringLiteral("Use a Corvel account, or"));
    lead->setWordWrap(true);
    auto* link = new QLabel(QStringLiteral("sign up"));
    flow->addWidget(lead);
    flow->addWidget(link);
    // Half the length of the text forces at least two lines in the lead label.
    const int width = lead->fontMetrics().horizontalAdvance(lead->text()) / 2;
    flow->setGeometry(QRect(0, 0, width, flow->heightForWidth(width)));
    EXPECT_EQ(lead->width(), width);
    EXPECT_GE(lead->height(), lead->heightForWidth(width));
    // The link is a single line in the same layout, so a taller lead shows that the lead really
    // received the height of several lines.
    EXPECT_GT(lead->height(), link->height());
    EXPECT_GE(link->y(), lead->geometry().bottom());
}

// One main window as the entry routine sets it up, with the sandbox's login service, gateway
// and catalogue; the trading calendars arrive as soon as they are asked for. Public: the case
// tables drive it.
class LoginPageTest : public LoginTest {
  public:
    // The services start first because the window wiring below is given the sandbox they run in. A
    // failed start returns from here at once, before any window is made.
    void SetUp() override {
        ASSERT_TRUE(account_test::startLoginRoad(http_, catalogue_, gateway_, session_));
        LoginTest::SetUp();
        ImageMgr::load([](bool ok) { EXPECT_TRUE(ok); });
        presenter_ = account_test::wireLoginWindow(http_, catalogue_, "dev-login-page", held_);
        // The fakes hold lambdas that capture this fixture, and the counters they change are its
        // members. A test reads those counters to learn what the login asked of the main window.
        account_test::LoginFakes& s = account_test::installLoginFakes();
        s.calendarFinished = [this] { return calendars_; };
        // The download is finished through a post to the window and not inside the call, so the
        // login sees it arrive later, as an event. The count is set before kEnterHomePage is
        // posted, because whoever handles that topic may ask calendarFinished and must then get 3.
        s.startCalendarDownloads = [this] {
            window_->post([this] {
                calendars_ = 3;
                post(topics::kEnterHomePage);
            });
        };
        s.pushHomePage = [this] { ++homePages_; };
        s.closeMainWindow = [this] { ++closes_; };
    }
    void TearDown() override {
        // The pages go first, while the window, the sockets and the services they use still exist.
        // Both pointers are QPointers: a page that has already gone, or was not opened, gives
        // null, and deleting null does nothing.
        delete page_.data();
        delete popup_.data();
        engine::testing::drainEvents();
        // Each call releases one quote client socket and the loop ends at the first false, so no
        // connection of this test is left for the next one.
        while (SocketHelper::freeClientSocket(SocketHelper::kQuoteSocketId)) {
        }
        LoginTest::TearDown();
        // The services stop last, the reverse of SetUp, after the window that talks to them has
        // been taken down.
        account_test::stopLoginRoad(http_, gateway_, session_);
    }

    // The full page over the whole window, set up and shown.
    LoginPageEx* openPage(std::optional<std::string> message = std::nullopt) {
        // The callback stores the result of an automatic login in auto_; a test waits for it to
        // hold a value. The page is a child of the window, and page_ follows its lifetime without
        // owning it.
        page_ = new LoginPageEx(
            std::move(message), [this](const LoginResult& r) { auto_ = r; }, &window_->window());
        page_->setGeometry(window_->window().rect());
        page_->show();
        // Work queued by building and showing the page is delivered here, so that callers find it
        // ready for input.
        engine::testing::deliverPending();
        return page_;
    }
    LoginPage* openPopup() {
        // The popup chooses its own place over the window, unlike the full page, which is given
        // the window's rectangle. It stays null in page_, so helpers that read page_ are not for
        // popup tests.
        popup_ = LoginPage::open(&window_->window());
        engine::testing::deliverPending();
        return popup_;
    }
    template <class W = QWidget>
    static W* child(QWidget* page, const char* name) {
        // A missing child is recorded as a failure but null is still returned. Callers that use
        // the result for more than a click check it with ASSERT_NE first.
        W* found = page->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Types the account and the password as a user does and presses the login button.
    void typeAndLogin(LoginPageEx* page, const std::string& account, const std::string& password) {
        // Both fields are emptied before typing: the account may be filled in from the remembered
        // list, and a repeated try would otherwise append to the text of the one before.
        page->accountInput()->clear();
        QTest::keyClicks(page->accountInput(), QString::fromStdString(account));
        page->passwordInput()->clear();
        QTest::keyClicks(page->passwordInput(), QString::fromStdString(password));
        click(page->loginButton());
    }
    bool settled(LoginPageEx* page) {
        // True as soon as no login is pending. That includes a login that was refused before it
        // began, so a test that needs a completed login must also check its outcome, for instance
        // homePages_ or the error line.
        return pumpUntil([&] { return !page->state().isLoginPending(); }, kNetworkWait);
    }
    // Reads the full page only; the popup has no error label and shows its refusals as reminders.
    QString errorLine() const { return page_->errorLabel()->text(); }

    // The credentials come from the sandbox's own settings, so the tests and the service agree on
    // them without a second copy.
    const std::string& demoAccount() { return http_.login().settings().demoAccount; }
    const std::string& demoPassword() { return http_.login().settings().demoPassword; }

    sandbox::HttpSandbox http_;
    sandbox::CatalogueService catalogue_;
    // Empty until startLoginRoad fills them in SetUp; the tests use them without a check because
    // SetUp asserts that the start succeeded.
    std::optional<sandbox::Gateway> gateway_;
    std::optional<sandbox::SessionService> session_;
    std::shared_ptr<RecordingPresenter> presenter_;
    // Guarded pointers, since a page may be destroyed by its own logic, by a test between two rows
    // of a table, or by TearDown. They turn null in each case.
    QPointer<LoginPageEx> page_;
    QPointer<LoginPage> popup_;
    std::optional<LoginResult> auto_;
    // With `hold` set, catalogue fetches are kept in `fetches` instead of being answered, which
    // keeps a login pending for as long as a test needs.
    account_test::HeldFetches held_;
    // Stays 0 until the faked download has run, then 3; calendarFinished hands it to the login.
    int calendars_ = 0;
    int homePages_ = 0;
    int closes_ = 0;
};

TEST_F(LoginPageTest, TypingTheDemoAccountAndPressingLoginEntersTheHomePage) {
    LoginPageEx* page = openPage();
    EXPECT_TRUE(LoginPageEx::isShow());
    EXPECT_EQ(page->currentView(), page->formView());
    // Ticked by hand so that the preference checked at the end comes from this login and not from
    // a default.
    click(page->autoLoginBox());
    typeAndLogin(page, demoAccount(), demoPassword());
    // The logging-in view shows the account while the road runs.
    EXPECT_EQ(page->currentView(), page->loggingInView());
    EXPECT_EQ(child<QLabel>(page, "loggingInAccount")->text().toStdString(), demoAccount());
    grab(page, "login_page_logging_in");
    ASSERT_TRUE(settled(page));
    // One of each: the home page is entered once, and the single press led to one HTTP login and
    // one gateway session.
    EXPECT_EQ(homePages_, 1);
    EXPECT_EQ(http_.login().count("login"), 1u);
    EXPECT_EQ(session_->logins().size(), 1u);
    EXPECT_EQ(UserDefault::GetStringForKey("accountList"), demoAccount());
    EXPECT_TRUE(UserDefault::GetBoolForKey("autoLogin"));
    // The stored account ("account", "xtoken") never shows the password in the preferences.
    QFile prefs(QDir(dir_.path()).filePath(QStringLiteral("shared_preferences.json")));
    // Read as raw bytes from the file and not through UserDefault, so the password would be found
    // under whatever key it was written.
    ASSERT_TRUE(prefs.open(QIODevice::ReadOnly));
    EXPECT_FALSE(prefs.readAll().contains(QByteArray::fromStdString(demoPassword())));
}

// Every way a login fails returns the form with its text in the error line, typed by hand.
TEST_F(LoginPageTest, EveryFailureReturnsTheFormWithItsText) {
    // An empty `prepare` means nothing to arrange, and an empty `password` stands for the demo
    // account's password.
    struct Case {
        const char* name;
        std::function<void(LoginPageTest&)> prepare;
        std::string password;
        const char* text;
        bool autoLoginAfter;
    };
    // The unreachable service comes last because its address stays in the configuration for the
    // rest of the loop; a row after it would fail with the network text too. It is also the only
    // row that switches automatic login off: a refusal by a service leaves the user's choice, a
    // lost connection does not.
    const std::vector<Case> cases{
        {"wrong password", {}, "not-the-password", kWrongPasswordText, true},
        {"gateway refuses the session", [](LoginPageTest& t) { t.session_->failNextLogin(13); }, "",
         "网关登录失败，错误代码： 13", true},
        {"no login service",
         [](LoginPageTest&) { Config::GetInstance().set("Login", "http://127.0.0.1:1/login/"); },
         "", LoginPageState::kNetErrorText, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts on a new page. On the first pass page_ is null and the delete does
        // nothing.
        delete page_.data();
        LoginPageEx* page = openPage();
        // The box may already be ticked from the row before, and a click would then untick it;
        // reading it first puts each row in the same state.
        if (!page->autoLoginBox()->value()) click(page->autoLoginBox());
        // Calling an empty std::function throws, so rows without a preparation must be skipped
        // here.
        if (c.prepare) c.prepare(*this);
        typeAndLogin(page, demoAccount(), c.password.empty() ? demoPassword() : c.password);
        ASSERT_TRUE(settled(page));
        EXPECT_EQ(errorLine().toStdString(), c.text);
        EXPECT_EQ(page->currentView(), page->formView());
        EXPECT_TRUE(page->formView()->isVisible());
        EXPECT_EQ(page->autoLoginBox()->value(), c.autoLoginAfter);
        EXPECT_EQ(homePages_, 0);
        // The typed texts stay for the next try.
        EXPECT_EQ(page->accountInput()->text().toStdString(), demoAccount());
        EXPECT_FALSE(page->passwordInput()->text().isEmpty());
        // Wrapped in std::string to compare the characters; two const char pointers would compare
        // addresses.
        if (c.text == std::string(kWrongPasswordText)) grab(page, "login_page_wrong_password");
    }
}

TEST_F(LoginPageTest, AnExpiredStoredTokenShowsTheExpiryAfterTheAutomaticLogin) {
    // The account, country and token are stored before the page opens, because the page starts its
    // automatic login from what it finds stored.
    UserData& user = UserData::GetInstance();
    user.setAccount(demoAccount());
    user.setCountryCode("CN");
    user.setToken("a-token-the-service-never-gave");
    user.saveAccountPsd();
    UserDefault::SetBoolForKey("autoLogin", true);
    UserDefault::SetStringForKey("accountList", demoAccount());
    LoginPageEx* page = openPage();
    // Nothing is pressed in this test: the result can only come through the callback given to the
    // page in openPage.
    ASSERT_TRUE(pumpUntil([&] { return auto_.has_value(); }, kNetworkWait));
    EXPECT_EQ(auto_->outcome, LoginOutcome::expired);
    EXPECT_EQ(errorLine().toStdString(), LoginPageState::kExpiredText);
    EXPECT_EQ(page->currentView(), page->formView());
    // A refused token is tried once and not repeated; the form is left for the user to type the
    // password.
    EXPECT_EQ(http_.login().count("tokenLogin"), 1u);
}

// The gateway asks whether the other login may be pushed out; the catalogue waits meanwhile.
TEST_F(LoginPageTest, DecliningThePushOutQuestionReturnsTheForm) {
    LoginPageEx* page = openPage();
    // Held before the login starts. Otherwise the catalogue could arrive first and the login would
    // be over before the gateway's message about the other login.
    held_.hold = true;
    // The prepared answer to the question: false declines, so the login has to be given up.
    presenter_->answers = {false};
    // Taken as a baseline, so the wait below looks for a new session and does not depend on how
    // many there were.
    const std::size_t logins = session_->logins().size();
    typeAndLogin(page, demoAccount(), demoPassword());
    // Both conditions together mark the moment the test needs: the gateway has accepted the
    // session and the catalogue is still outstanding.
    ASSERT_TRUE(
        pumpUntil([&] { return session_->logins().size() > logins && !held_.fetches.empty(); },
                  kNetworkWait));
    session_->pushLoginElsewhere();
    ASSERT_TRUE(settled(page));
    ASSERT_EQ(presenter_->questions.size(), 1u);
    EXPECT_EQ(presenter_->questions[0], LoginPageState::kElseWhereText);
    EXPECT_EQ(page->currentView(), page->formView());
    EXPECT_EQ(homePages_, 0);
    // An account is remembered only after a completed login, so a declined one leaves the list
    // empty.
    EXPECT_EQ(UserDefault::GetStringForKey("accountList"), "");
}

TEST_F(LoginPageTest, TheOpeningMessageShowsAndAnEditOrTheAgreementClearsIt) {
    struct Case {
        const char* name;
        std::function<void(LoginPageEx*)> act;
    };
    // The agreement box comes last because its click unticks it and stores that; the check after
    // the loop relies on this being the final state.
    const Case cases[] = {
        {"typing a password", [](LoginPageEx* p) { QTest::keyClicks(p->passwordInput(), "x"); }},
        {"the agreement box", [](LoginPageEx* p) { click(p->agreeBox()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        delete page_.data();
        LoginPageEx* page = openPage("该帐户已在其他地方登录");
        // Seen first, so that the empty line afterwards is known to be the work of the action and
        // not of a message that did not show.
        EXPECT_EQ(errorLine(), QStringLiteral("该帐户已在其他地方登录"));
        c.act(page);
        EXPECT_EQ(errorLine(), QString());
    }
    // The box writes its value at once.
    EXPECT_FALSE(UserDefault::GetBoolForKey("privacyPolicy"));
}

TEST_F(LoginPageTest, TheOpeningAdvertFillsTheLeftHalfAndAClickOpensAndReportsIt) {
    QByteArray png;
    {
        // The picture is made in memory. The inner block closes the buffer before the bytes in
        // `png` are handed to the fake HTTP answer.
        QImage image(8, 8, QImage::Format_ARGB32);
        image.fill(Qt::red);
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    const auto advert = [](std::int64_t id) {
        return nlohmann::ordered_json{{"status", 200},
                                      {"data",
                                       {{"image", "http://ads.test/opening.png"},
                                        {"url", "https://ads.test/offer"},
                                        {"id", id}}}}
            .dump();
    };
    // The first flag varies when the advert arrives, the second whether it is still valid at the
    // click; both ways of arriving must end in the same clickable picture.
    struct Case {
        const char* name;
        bool heldBefore;  // answered before the page opens, else while it shows
        bool withdrawn;   // its end has passed by the click
    };
    const Case cases[] = {
        {"held before the page opens", true, false},
        {"arriving while the page shows", false, false},
        {"withdrawn before the click", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Captured by reference in the launcher below. It is new in each row, and the row installs
        // a launcher of its own, so the addresses of two rows do not mix.
        std::vector<std::string> launched;
        GlobalProcesses::setUrlLauncher([&](const std::string& url) {
            launched.push_back(url);
            return true;
        });
        // Installed before the reply is taken, so the request for the picture named in the reply
        // meets the scripted answer.
        auto http = quillon::testing::FakeHttp::install();
        http->script.push_back(
            {"opening.png", quillon::testing::FakeHttp::Answer{200, {png.begin(), png.end()}}});
        AdData& ads = AdData::GetInstance();
        // AdData is one object for the whole process; without this the advert of the row before
        // would still be held.
        ads.clear();
        // A named string and not a temporary, since the span passed to takeReply only points into
        // it.
        const std::string reply = advert(7);
        const auto answer = [&] {
            ads.takeReply(
                DisplayType::opening, 200,
                std::span(reinterpret_cast<const std::uint8_t*>(reply.data()), reply.size()));
        };
        if (c.heldBefore) answer();
        LoginPageEx* page = openPage();
        auto* picture = child(page, "loginPicture");
        ASSERT_NE(picture, nullptr);
        if (!c.heldBefore) answer();
        // The hand cursor is the sign that the picture is loaded and can be clicked. Clicking
        // earlier would hit the picture before the advert is there.
        ASSERT_TRUE(pumpUntil([&] { return picture->cursor().shape() == Qt::PointingHandCursor; }))
            << "the advert never showed";
        // The time is passed in, so the advert ends without the test having to wait or to touch
        // the clock.
        if (c.withdrawn) ads.checkExpiry(QDateTime(QDate(2031, 1, 1), QTime(0, 0)));
        // Compared as a difference below: a valid advert adds one click, a withdrawn one adds none
        // and opens nothing.
        const int clicks = ads.clickCount(DisplayType::opening);
        QTest::mouseClick(picture, Qt::LeftButton, {}, picture->rect().center());
        engine::testing::deliverPending();
        EXPECT_EQ(launched, c.withdrawn ? std::vector<std::string>{}
                                        : std::vector<std::string>{"https://ads.test/offer"});
        EXPECT_EQ(ads.clickCount(DisplayType::opening), clicks + (c.withdrawn ? 0 : 1));
        // The page goes before `http` and `launched` leave the scope, so nothing it still has
        // queued can reach them afterwards.
        delete page_.data();
        engine::testing::drainEvents();
    }
}

TEST_F(LoginPageTest, WithoutTheAgreementNothingIsSentEvenWithEmptyFields) {
    // Set before the page opens, as the box takes its first value from the preference.
    UserDefault::SetBoolForKey("privacyPolicy", false);
    LoginPageEx* page = openPage();
    EXPECT_FALSE(page->agreeBox()->value());
    // With the account empty as well, two reasons to refuse exist at once. The text in the error
    // line shows that the agreement is checked first.
    page->accountInput()->clear();
    click(page->loginButton());
    EXPECT_EQ(errorLine().toStdString(), LoginPageState::kAgreementText);
    // The Return key in the password field is a second way to start a login and must be stopped by
    // the same check.
    QTest::keyClick(page->passwordInput(), Qt::Key_Return);
    EXPECT_EQ(http_.login().count("login"), 0u);
    grab(page, "login_page_agreement");
}

TEST_F(LoginPageTest, AfterThreeRefusalsTheSlidePuzzleComesFirst) {
    // Stored before the page is used, so the very first press already meets the limit.
    UserData::GetInstance().setLoginFailTime(3);
    LoginPageEx* page = openPage();
    typeAndLogin(page, demoAccount(), demoPassword());
    engine::testing::deliverPending();
    // By its exact type: the puzzle has no meta-object of its own, so findChild<> would take
    // any pop-up panel for it.
    const QList<QWidget*> widgets = window_->window().findChildren<QWidget*>();
    EXPECT_TRUE(std::any_of(widgets.begin(), widgets.end(), [](QWidget* widget) {
        return dynamic_cast<SlideVerifyWidget*>(widget) != nullptr;
    }));
    // While the puzzle is up the login counts as not started: nothing is pending and no password
    // has been sent.
    EXPECT_FALSE(page->state().isLoginPending());
    EXPECT_EQ(http_.login().count("login"), 0u);
}

TEST_F(LoginPageTest, TheLinksSwitchTheRightHalfAndTheWayBackStartsThemAfresh) {
    struct Case {
        const char* link;
        std::function<QWidget*(LoginPageEx*)> shown;
        const char* shot;
    };
    const Case cases[] = {
        {"registerLink", [](LoginPageEx* p) -> QWidget* { return p->registerPage(); },
         "login_page_register"},
        {"forgotLink", [](LoginPageEx* p) -> QWidget* { return p->modifyPwdPage(); },
         "login_page_forgot"},
    };
    LoginPageEx* page = openPage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        click(child(page, c.link));
        // A guarded pointer, so the end of the loop can tell a view that was destroyed from one
        // that was only hidden.
        QPointer<QWidget> shown = c.shown(page);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(page->currentView(), shown.data());
        EXPECT_FALSE(page->formView()->isVisible());
        grab(page, c.shot);
        // The way back is a posted topic and not a direct call; draining the events delivers it
        // and also carries out the deletion of the view.
        post(topics::kShowLoginPage);
        engine::testing::drainEvents();
        EXPECT_EQ(page->currentView(), page->formView());
        // The old view must be gone. The next visit then builds a new one, without the texts typed
        // before.
        EXPECT_TRUE(shown.isNull());
    }
}

// The window has no system caption on any desktop: its own buttons open the proxy page and
// close it, on Linux as on Windows.
TEST_F(LoginPageTest, OnEveryDesktopTheCaptionOpensTheProxyPageAndCloses) {
    // closes_ keeps counting over both platforms, so the expected number grows with it: 1 after
    // the first pass, 2 after the second.
    int expectedCloses = 0;
    for (auto kind : {TargetPlatform::Kind::windows, TargetPlatform::Kind::linux}) {
        // Chosen before the page is built, since the page sets up its caption for the platform it
        // finds then.
        TargetPlatform::GetInstance().setKind(kind);
        LoginPageEx* page = openPage();
        EXPECT_EQ(child(page, "proxyButton")->toolTip(), QStringLiteral("代理设置"));
        EXPECT_EQ(child(page, "closeButton")->toolTip(), QStringLiteral("关闭"));
        click(child(page, "proxyButton"));
        ASSERT_NE(page->proxyPage(), nullptr);
        EXPECT_EQ(page->currentView(), page->proxyPage());
        if (kind == TargetPlatform::Kind::linux) grab(page, "login_page_proxy");
        // The back button is looked for inside the proxy page, which owns it, and not among the
        // children of the whole login page.
        click(child(page->proxyPage(), "proxyBack"));
        engine::testing::drainEvents();
        EXPECT_EQ(page->currentView(), page->formView());
        click(child(page, "closeButton"));
        // The fake only counts the request and the window stays open, which is why the page has to
        // be deleted by hand for the next pass.
        EXPECT_EQ(closes_, ++expectedCloses);
        delete page_.data();
        engine::testing::drainEvents();
    }
    // The platform is a setting of the whole process and would otherwise depend on the order of
    // the list above.
    TargetPlatform::GetInstance().setKind(TargetPlatform::Kind::linux);
}

// On X11 the window is held at its size by an equal minimum and maximum.
TEST_F(LoginPageTest, OnLinuxTheLoginWindowKeepsItsSize) {
    TargetPlatform::GetInstance().setKind(TargetPlatform::Kind::linux);
    LoginPageEx* page = openPage();
    QWidget* window = page->window();
    // The size is given first because setDisableResize pins whatever size the window has at that
    // moment.
    window->resize(1000, 640);
    page->setDisableResize(true);
    EXPECT_EQ(window->minimumSize(), QSize(1000, 640));
    EXPECT_EQ(window->maximumSize(), QSize(1000, 640));
    page->setDisableResize(false);
    // Zero and QWIDGETSIZE_MAX are Qt's values for no limit. Leaving either one pinned would keep
    // the main window from being resized after the login.
    EXPECT_EQ(window->minimumSize(), QSize(0, 0));
    EXPECT_EQ(window->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

TEST_F(LoginPageTest, TheEyeShowsAndHidesThePassword) {
    LoginPageEx* page = openPage();
    QTest::keyClicks(page->passwordInput(), "secret");
    EXPECT_TRUE(page->passwordInput()->isSecret());
    click(page->eyeGlyph());
    EXPECT_FALSE(page->passwordInput()->isSecret());
    EXPECT_EQ(page->eyeGlyph()->glyph(), LoginGlyph::EyeOpen);
    click(page->eyeGlyph());
    EXPECT_TRUE(page->passwordInput()->isSecret());
    EXPECT_EQ(page->eyeGlyph()->glyph(), LoginGlyph::EyeClosed);
}

TEST_F(LoginPageTest, TheAreaCodeSizeFollowsItsLength) {
    // The steps go by value and not by the number of digits: 100 has three digits and still gets
    // 14, 1000 has four and still gets 13, while 1268 drops to 12.
    EXPECT_EQ(LoginPageEx::getFontSize(86), 14);
    EXPECT_EQ(LoginPageEx::getFontSize(100), 14);
    EXPECT_EQ(LoginPageEx::getFontSize(852), 13);
    EXPECT_EQ(LoginPageEx::getFontSize(1000), 13);
    EXPECT_EQ(LoginPageEx::getFontSize(1268), 12);
}

TEST_F(LoginPageTest, TheAreaPickersChoiceShowsInTheAreaField) {
    LoginPageEx* page = openPage();
    // The starting state, so that the change below is known to come from the posted choice.
    EXPECT_EQ(page->areaField()->labelText(), QStringLiteral("+86"));
    EXPECT_EQ(page->areaField()->labelFontSize(), 14);
    // Posted as the picker does, without opening it: the page learns of a choice only through this
    // topic and its AreaItem.
    post(topics::kAreaChange, AreaItem{.strName = "中国香港", .iPhoneCode = 852, .strCode = "HK"});
    engine::testing::drainEvents();
    EXPECT_EQ(page->areaField()->labelText(), QStringLiteral("+852"));
    EXPECT_EQ(page->areaField()->labelFontSize(), 13);
    // The label alone would not be enough; the login takes its area from the state, so both must
    // change together.
    EXPECT_EQ(page->state().areaItem().strCode, "HK");
}

TEST_F(LoginPageTest, TheAccountListPicksAndForgetsRememberedAccounts) {
    LoginPageEx* page = openPage();
    // With nothing remembered, the button explains itself in the error line and opens no empty
    // list.
    click(page->accountDropDown());
    EXPECT_EQ(errorLine().toStdString(), LoginPageState::kNoAccountsText);
    EXPECT_EQ(window_->window().findChild<AccountPage*>(), nullptr);

    // Written while the page is already open: the list is read when the button is pressed and not
    // kept from the opening. The accounts are separated by commas.
    UserDefault::SetStringForKey("accountList", "111,222,333");
    click(page->accountDropDown());
    engine::testing::drainEvents();
    QPointer<AccountPage> list = window_->window().findChild<AccountPage*>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->rowWidgets().size(), 3u);
    grab(&window_->window(), "login_page_account_list");
    // Forgetting the middle one keeps the order of the others.
    click(list->rowWidgets()[1]->findChild<QWidget*>(QStringLiteral("deleteAccount")));
    engine::testing::drainEvents();
    EXPECT_EQ(UserDefault::GetStringForKey("accountList"), "111,333");
    // The same list stays open with one row fewer. Row 1 was 222 before and is 333 now, which the
    // next click picks.
    ASSERT_EQ(list->rowWidgets().size(), 2u);
    click(list->rowWidgets()[1]);
    engine::testing::drainEvents();
    EXPECT_EQ(page->accountInput()->text(), QStringLiteral("333"));
    // Picking closes the list by itself, possibly a little after the click, hence the wait on the
    // guarded pointer.
    EXPECT_TRUE(pumpUntil([&] { return list.isNull(); }));
}

TEST_F(LoginPageTest, ForgettingTheLastAccountStoresNothingAndClosesTheList) {
    UserDefault::SetStringForKey("accountList", "555");
    LoginPageEx* page = openPage();
    // A remembered account is filled into the field when the page opens.
    EXPECT_EQ(page->accountInput()->text(), QStringLiteral("555"));
    click(page->accountDropDown());
    QPointer<AccountPage> list = window_->window().findChild<AccountPage*>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->rowWidgets().size(), 1u);
    click(list->rowWidgets()[0]->findChild<QWidget*>(QStringLiteral("deleteAccount")));
    // Removing the only entry must leave an empty string, without a stray comma that would read as
    // an entry the next time.
    EXPECT_EQ(UserDefault::GetStringForKey("accountList"), "");
    EXPECT_TRUE(pumpUntil([&] { return list.isNull(); }));
}

// The full page is the day skin whatever the user's skin, and the window takes the login size.
TEST_F(LoginPageTest, ThePageIsDayLitAndTheWindowTakesTheLoginSize) {
    // Index 0 is the day skin. Starting from 1 shows that the page itself switches; starting from
    // 0 shows that it leaves the skin alone.
    for (const int skinIndex : {0, 1}) {
        SCOPED_TRACE(skinIndex);
        delete page_.data();
        skin(skinIndex);
        LoginPageEx* page = openPage();
        EXPECT_EQ(SkinMgr::s_iSkinIndex(), 0);
        const QImage shot = page->grab().toImage();
        // A point 5 pixels from the right edge at half height lies in the form's half, clear of
        // the picture on the left. It is measured in the pixels of the image, whose size may
        // differ from the widget's.
        EXPECT_EQ(shot.pixelColor(shot.width() - 5, shot.height() / 2), QColor(Qt::white));
        grab(page, QStringLiteral("login_page_skin%1").arg(skinIndex));
    }
    QScreen* screen = window_->window().screen();
    // Qt reports logical pixels while loginFrame works in physical ones. The area is multiplied by
    // the ratio first and the resulting width divided by it again: at a ratio of 2, 960 logical
    // pixels go in as 1920.
    const double ratio = screen->devicePixelRatio();
    const QRect available = screen->availableGeometry();
    const Rect visible = Rect::fromLTWH(available.x() * ratio, available.y() * ratio,
                                        available.width() * ratio, available.height() * ratio);
    const Rect frame = LoginPageEx::loginFrame(visible, 1.0);
    // The window takes its size some time after the page opens, so the width is waited for; one
    // pixel is allowed for rounding.
    EXPECT_TRUE(pumpUntil([&] {
        return std::abs(window_->window().frameGeometry().width() - frame.width() / ratio) <= 1;
    })) << window_->window().frameGeometry().width();
    EXPECT_FALSE(page_->resizing());
}

// A logout at another scale brings the full page back at 100 %, as its frame is sized for it.
TEST_F(LoginPageTest, AfterALogoutAtAnotherScaleThePageIsLaidOutAtOneHundredPercent) {
    delete page_.data();
    // The stored index only takes effect through initGlobalScale. The check after it makes sure
    // the page really starts from 1.5, or the test would prove nothing.
    ASSERT_TRUE(UserDefault::SetIntForKey("globalScale", 2));
    GlobalStartup::initGlobalScale();
    ASSERT_DOUBLE_EQ(UiScale::factor(), 1.5);
    LoginPageEx* page = openPage();
    EXPECT_DOUBLE_EQ(UiScale::factor(), 1.0);
    EXPECT_EQ(Font::BIG_FONT_SIZE(), 15);
    // The scale is read again once the resizing is over, because a late event of the resize could
    // still bring the old one back.
    EXPECT_TRUE(pumpUntil([&] { return !page->resizing(); }));
    EXPECT_DOUBLE_EQ(UiScale::factor(), 1.0);
}

// ---- The popup ----

class LoginPopupTest : public LoginPageTest {
  public:
    void SetUp() override {
        // The visitor flag is set after the base has prepared the preferences and before a popup
        // opens.
        LoginPageTest::SetUp();
        // The home page runs for a visitor.
        UserDefault::SetBoolForKey("Visitor_Users", true);
    }
    void typeAndLoginInPopup(const std::string& password) {
        // The popup is a kind of full page with the same inputs and button, so the typing helper
        // serves both.
        typeAndLogin(popup_, demoAccount(), password);
    }
};

// Whatever ends a login, the loading overlay is gone afterwards.
TEST_F(LoginPopupTest, EveryOutcomeDismissesTheOverlay) {
    // `closes` is the expected end of the popup: only an accepted login closes it, a refusal
    // leaves it open for another try.
    struct Case {
        const char* name;
        std::function<void(LoginPopupTest&)> prepare;
        std::string password;
        bool closes;
    };
    // The accepted login comes last, as it is the one that stores the account. The click in the
    // row before it unticks the box of that popup only, so the next popup opens with the terms
    // accepted again.
    const std::vector<Case> cases{
        {"wrong password", {}, "not-the-password", false},
        {"no login service",
         [](LoginPopupTest&) { Config::GetInstance().set("Login", "http://127.0.0.1:1/login/"); },
         "", false},
        {"gateway refuses the session", [](LoginPopupTest& t) { t.session_->failNextLogin(13); },
         "", false},
        {"terms not accepted", [](LoginPopupTest& t) { click(t.popup_->agreeBox()); }, "", false},
        {"accepted", {}, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openPopup();
        ASSERT_TRUE(popup_->isFloating());
        // A copy of the guarded pointer, which turns null if a successful login destroys the popup
        // while the test is waiting.
        QPointer<LoginPage> popup = popup_;
        // The presenter counts over the whole test, so each row compares the growth of both
        // numbers from here.
        const int shown = presenter_->loadingShown;
        const int dismissed = presenter_->loadingDismissed;
        if (c.prepare) c.prepare(*this);
        typeAndLoginInPopup(c.password.empty() ? demoPassword() : c.password);
        // Either end will do: the popup has gone, or it is there with no login pending. Null is
        // tested first, since the state of a destroyed popup cannot be asked.
        ASSERT_TRUE(pumpUntil([&] { return popup.isNull() || !popup->state().isLoginPending(); },
                              kNetworkWait));
        // At least as many dismissals as overlays. An extra dismissal does no harm, and a login
        // refused before it starts may show none: 0 against 0 passes.
        EXPECT_GE(presenter_->loadingDismissed - dismissed, presenter_->loadingShown - shown);
        // For the rows that stay open this waits the full 500 ms on purpose, so that a popup which
        // closes late is noticed as well.
        EXPECT_EQ(pumpUntil([&] { return popup.isNull() || !popup->isFloating(); }, 500ms),
                  c.closes);
        delete popup_.data();
        engine::testing::drainEvents();
        // Puts the sandbox's address back after the row that pointed it at a dead port; the rows
        // that follow need a working service.
        Config::GetInstance().set("Login", http_.configOverride()["Login"].get<std::string>());
    }
    // Only the accepted login is remembered; the box never touched "privacyPolicy".
    EXPECT_EQ(UserDefault::GetStringForKey("accountList"), demoAccount());
    EXPECT_TRUE(UserDefault::GetBoolForKey("privacyPolicy"));
}

TEST_F(LoginPopupTest, RefusalsShowAsRemindersAndTheAgreementTooWithoutTheErrorLine) {
    openPopup();
    // Without this label the page must send its refusals elsewhere, here as reminders.
    EXPECT_EQ(popup_->errorLabel(), nullptr);
    EXPECT_EQ(popup_->areaLabel()->text(), QStringLiteral("+86 CN(中国大陆)"));
    typeAndLoginInPopup("not-the-password");
    ASSERT_TRUE(settled(popup_));
    // The box starts ticked, so this click withdraws the agreement; the next press is refused
    // before anything is sent.
    click(popup_->agreeBox());
    click(popup_->loginButton());
    const std::vector<std::string> errors = posts.reminders(RemindType::error);
    // Exactly two, in the order they happened: the service's refusal first, then the missing
    // agreement.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], kWrongPasswordText);
    EXPECT_EQ(errors[1], LoginPageState::kAgreementText);
    EXPECT_TRUE(popup_->isFloating());
}

TEST_F(LoginPopupTest, TheStoredAccountIsNotLoggedInBehindThePopup) {
    // The same stored state that makes the full page log in by itself, so the difference in
    // outcome lies in the popup.
    UserData& user = UserData::GetInstance();
    user.setAccount(demoAccount());
    user.setCountryCode("CN");
    user.setToken("a-stored-token");
    user.saveAccountPsd();
    UserDefault::SetBoolForKey("autoLogin", true);
    openPopup();
    // Long enough for the stored secrets to arrive and an automatic login to start.
    pumpUntil([&] { return popup_->state().isLoginPending(); }, 500ms);
    // The wait before this ends early if a login does start, so a short-lived one is not missed;
    // the request count below would show it too.
    EXPECT_FALSE(popup_->state().isLoginPending());
    EXPECT_EQ(http_.login().count("tokenLogin"), 0u);
    // The preference itself is the user's and stays on.
    EXPECT_TRUE(UserDefault::GetBoolForKey("autoLogin"));
}

TEST_F(LoginPopupTest, ACatalogueRefreshForTheVisitorLeavesThePopupAlone) {
    UserDefault::SetStringForKey("accountList", "a,b");
    openPopup();
    // Keeps catalogue fetches unanswered, so the only end of a catalogue load that the popup hears
    // of is the one posted below for the visitor.
    held_.hold = true;
    typeAndLoginInPopup("not-the-password");
    // The visitor's catalogue is refreshed before the refusal arrives.
    post(topics::kFinishSymbolList);
    ASSERT_TRUE(settled(popup_));
    // Taking the visitor's refresh for the end of its own login would store the typed account and
    // close the popup; the list and the floating state show that neither happened.
    EXPECT_EQ(UserDefault::GetStringForKey("accountList"), "a,b");
    EXPECT_TRUE(popup_->isFloating());
}

// On a small window the card is built smaller, inside the window and in its proportions, and
// its small views come at the same scale.
TEST_F(LoginPopupTest, OnASmallWindowTheCardIsScaledDownToFit) {
    openPopup();
    engine::testing::drainEvents();
    // The card's size on the large window serves as the reference for the proportions further
    // down.
    const QSize natural = popup_->contentGeometry().size();
    EXPECT_DOUBLE_EQ(popup_->cardScale(), LoginPage::fitScale(window_->window().size(), natural));
    // The scale is fixed when the card is built, so the popup is closed and opened again for the
    // smaller window.
    delete popup_.data();
    engine::testing::drainEvents();

    window_->window().resize(380, 360);
    engine::testing::drainEvents();
    openPopup();
    engine::testing::drainEvents();
    grab(&window_->window(), QStringLiteral("login_popup_small_window"));
    const double scale = popup_->cardScale();
    // Without a scale below 1.0 the checks that follow would also pass on a card that was not
    // shrunk.
    EXPECT_LT(scale, 1.0);
    EXPECT_GE(scale, LoginPage::kMinScale);
    const QRect card = popup_->contentGeometry();
    EXPECT_TRUE(QRect(QPoint(0, 0), window_->window().size()).contains(card))
        << card.x() << "," << card.y();
    // Single parts of the card are rounded to whole pixels when scaled, so the sum may be off by a
    // few; the ratio of the sides gets a tolerance for the same reason.
    EXPECT_NEAR(card.width(), std::lround(LoginPage::kWidth * scale), 3);
    EXPECT_NEAR(double(card.height()) / card.width(), double(natural.height()) / natural.width(),
                0.05);
    click(child(popup_, "registerLink"));
    engine::testing::drainEvents();
    ASSERT_NE(popup_->registerPage(), nullptr);
    EXPECT_LE(popup_->registerPage()->width(), card.width());
    grab(&window_->window(), QStringLiteral("login_popup_small_window_register"));
}

TEST_F(LoginPopupTest, TheCardLooksRightInBothSkins) {
    for (const int skinIndex : {0, 1}) {
        SCOPED_TRACE(skinIndex);
        // The skin is set before the popup is built. Unlike the full page, the popup keeps the
        // user's skin.
        skin(skinIndex);
        openPopup();
        engine::testing::drainEvents();
        grab(&window_->window(), QStringLiteral("login_popup_skin%1").arg(skinIndex));
        click(child(popup_, "registerLink"));
        EXPECT_NE(dynamic_cast<RegisterPage*>(popup_->registerPage()), nullptr);
        grab(&window_->window(), QStringLiteral("login_popup_register_skin%1").arg(skinIndex));
        delete popup_.data();
        engine::testing::drainEvents();
    }
}

// ---- Texts and their room ----

// The leaves of a page that show something: texts, inputs, boxes, buttons and glyphs.
bool showsSomething(const QWidget* w) {
    // An empty label takes up room but shows nothing, so it can neither be cut nor cover anything.
    if (const auto* label = qobject_cast<const QLabel*>(w)) return !label->text().isEmpty();
    // qobject_cast needs the meta-object that Qt's own classes have; dynamic_cast works for the
    // program's controls without relying on one.
    return qobject_cast<const QLineEdit*>(w) || dynamic_cast<const RoundCheckBox*>(w) ||
           dynamic_cast<const MyMaterialButton*>(w) || dynamic_cast<const LoginGlyphButton*>(w);
}

// What of `page`'s visible content is cut, covered or outside its parent or the window, one
// line each: a text wider (or, wrapped, taller) than its label, a hint wider than its input, two
// leaves that overlap.
std::string layoutFaults(QWidget& page) {
    const auto describe = [](const QWidget* w) {
        const auto* label = qobject_cast<const QLabel*>(w);
        return w->objectName().toStdString() + " \"" +
               (label ? label->text().toStdString() : std::string()) + "\"";
    };
    std::string out;
    std::vector<std::pair<QWidget*, QRect>> leaves;
    for (QWidget* w : page.findChildren<QWidget*>()) {
        // Visibility is judged relative to the page, so views that are hidden inside it, such as
        // the form behind a sub-page, are left out.
        if (!w->isVisibleTo(&page) || !showsSomething(w)) continue;
        const std::string name =
            (w->objectName().isEmpty() ? QString(w->metaObject()->className()) : w->objectName())
                .toStdString();
        if (auto* label = qobject_cast<QLabel*>(w)) {
            // The room is the label without its frame and margins. A wrapped text fits by height
            // at that width, a single line by its length: 120 pixels of text in a room of 100 are
            // reported as cut.
            const QRect room = label->contentsRect();
            const bool fits =
                label->wordWrap()
                    ? label->heightForWidth(room.width()) <= room.height()
                    : label->fontMetrics().horizontalAdvance(label->text()) <= room.width();
            if (!fits) out += "cut: \"" + label->text().toStdString() + "\"\n";
        }
        if (auto* input = qobject_cast<QLineEdit*>(w)) {
            // The text margins keep room for things placed inside the input, so a hint that runs
            // into them counts as cut although it is narrower than the widget.
            const int room =
                input->width() - input->textMargins().left() - input->textMargins().right();
            if (input->fontMetrics().horizontalAdvance(input->placeholderText()) > room)
                out += "cut hint: \"" + input->placeholderText().toStdString() + "\"\n";
        }
        // geometry() is already in the parent's coordinates and can be compared with its rect
        // directly; the window check needs the mapped position.
        if (QWidget* parent = w->parentWidget(); parent && !parent->rect().contains(w->geometry()))
            out += "outside its parent: " + name + "\n";
        if (!w->window()->rect().contains(QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size())))
            out += "outside the window: " + name + "\n";
        // Stored in the page's coordinates, since leaves with different parents can only be
        // compared in a common system.
        leaves.emplace_back(w, QRect(w->mapTo(&page, QPoint(0, 0)), w->size()));
    }
    // The inner loop starts behind the outer one, so a pair is compared once and no leaf with
    // itself.
    for (std::size_t i = 0; i < leaves.size(); ++i)
        for (std::size_t j = i + 1; j < leaves.size(); ++j) {
            auto [a, ra] = leaves[i];
            auto [b, rb] = leaves[j];
            // A button and the label inside it share their area by design; only leaves that do not
            // contain one another can cover each other by mistake.
            if (a->isAncestorOf(b) || b->isAncestorOf(a) || !ra.intersects(rb)) continue;
            out += "overlap: " + describe(a) + " and " + describe(b) + "\n";
        }
    // An empty string means no fault, so a test compares with "" and a failure prints the whole
    // list.
    return out;
}

class LoginLanguageTest : public LoginPopupTest {
  public:
    void TearDown() override {
        // The pages are closed before the language changes back, so none of them is rebuilt on its
        // way out. Setting 1 is restored because the other tests compare with its texts.
        delete page_.data();
        delete popup_.data();
        engine::testing::drainEvents();
        language(1);
        LoginPopupTest::TearDown();
    }
    void language(int setting) {
        // The language arrives asynchronously. The flag is captured by reference, so the wait has
        // to follow in the same function; afterwards the pages are given their pending updates.
        bool loaded = false;
        intl::applyLanguage(setting).then([&](const auto&) { loaded = true; });
        ASSERT_TRUE(pumpUntil([&] { return loaded; }));
        engine::testing::deliverPending();
    }
    // The window at this size, free of the login size a full page held.
    void freeWindow(int width, int height) {
        // The limits go first: resize() is clamped to them, and a window pinned at the login size
        // would ignore the new one.
        window_->window().setMinimumSize(0, 0);
        window_->window().setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        window_->window().resize(width, height);
    }
    // The full page, filling the window at the login size it gave it, as the root view does.
    void openFullPage() {
        freeWindow(744, 502);
        openPage();
        engine::testing::drainEvents();
        // Events drained above may have resized the window after the page was laid over it, so the
        // page is fitted to the window again.
        page_->setGeometry(window_->window().rect());
        engine::testing::deliverPending();
    }
    // The faults of the shown form: foreign characters and texts without their room.
    static std::string faults(const intl::ScreenLanguageCheck& check, QWidget& page,
                              const QString& where) {
        // Joins both kinds of fault, so one comparison with "" covers foreign characters and
        // layout alike.
        return check.faults(page, where) + layoutFaults(page);
    }
    // The views of `page` shown by its links: the registration and the password-reset page.
    static std::string subPageFaults(LoginPageEx& page, const intl::ScreenLanguageCheck& check,
                                     const QString& where) {
        std::string out;
        for (const char* link : {"registerLink", "forgotLink"}) {
            click(page.findChild<QWidget*>(QString::fromLatin1(link)));
            engine::testing::deliverPending();
            // A link that does nothing is reported as a fault. Otherwise the form would be checked
            // a second time and the missing view go unnoticed.
            if (page.currentView() == page.formView()) {
                out += std::string(link) + " showed nothing\n";
                continue;
            }
            out += faults(check, *page.currentView(), where + " " + link);
            grab(&page, where + "_" + link);
            // Back to the form, because the next link belongs to it and can be clicked only while
            // it shows.
            page.state().onShowLogin();
            engine::testing::deliverPending();
        }
        return out;
    }
};

// Both pages and the views in the form's place read in English and in Traditional Chinese, in
// the day and the night skin, with every text in its room: the full page at the scale it runs
// at, the popup at 100 % and 150 % as the home page has it. The popup's area row shows the
// service's own names.
TEST_F(LoginLanguageTest, BothPagesReadInTheWindowsLanguageWithEveryTextInItsRoom) {
    // 0 is English and 2 Traditional Chinese. The language is loaded before the checker and the
    // pages are made.
    for (const int setting : {0, 2}) {
        language(setting);
        intl::ScreenLanguageCheck check(setting);
        ASSERT_TRUE(check.ready());
        check.allow({"柯维"});
        check.skip({"areaLabel"});
        for (const int skinIndex : {0, 1}) {
            // One name for the failure trace and for the saved pictures, so a fault can be matched
            // with its picture.
            const QString page = QStringLiteral("login_page_%1_skin%2").arg(setting).arg(skinIndex);
            SCOPED_TRACE(page.toStdString());
            skin(skinIndex);
            openFullPage();
            EXPECT_EQ(faults(check, *page_, page), "");
            EXPECT_EQ(page_->loginButton()->findChild<QLabel*>()->text(), S().Login());
            grab(page_, page);
            EXPECT_EQ(subPageFaults(*page_, check, page), "");
            // The full page is closed before the popup comes, so that neither covers the other in
            // the window or in the pictures.
            delete page_.data();
            engine::testing::drainEvents();
            for (const double scale : {1.0, 1.5}) {
                const QString popup = QStringLiteral("login_popup_%1_%2_skin%3")
                                          .arg(setting)
                                          .arg(scale * 100)
                                          .arg(skinIndex);
                SCOPED_TRACE(popup.toStdString());
                GlobalStartup::ScopedScale scoped(scale);
                // Set again because the full page has switched to the day skin; without this the
                // popup would be checked in the day skin twice.
                skin(skinIndex);
                // The window grows with the scale, so at 150 % the card is checked at its full
                // size and not shrunk to fit.
                freeWindow(UiScale::px(1000), UiScale::px(700));
                openPopup();
                engine::testing::drainEvents();
                EXPECT_EQ(faults(check, *popup_, popup), "");
                grab(&window_->window(), popup);
                EXPECT_EQ(subPageFaults(*popup_, check, popup), "");
                delete popup_.data();
                engine::testing::drainEvents();
            }
        }
    }
}

// The faded corner picture lies clear of the form's title and of the caption buttons in every
// language, whatever scale the home page ran at before.
TEST_F(LoginLanguageTest, TheCornerPictureOverlapsNeitherTheTitleNorTheCaption) {
    for (const int setting : {0, 1, 2})
        for (const double scale : {1.0, 1.5}) {
            SCOPED_TRACE(::testing::Message() << "language " << setting << ", scale " << scale);
            language(setting);
            // A scale left over from the home page. The full page is expected to lay itself out at
            // 100 % in spite of it.
            GlobalStartup::ScopedScale scoped(scale);
            openFullPage();
            auto* picture = page_->findChild<QWidget*>(QStringLiteral("loginTitle"));
            auto* title = page_->findChild<QLabel*>(QStringLiteral("welcomeTitle"));
            ASSERT_TRUE(picture && title);
            // What the picture inks, in the page's coordinates.
            QImage ink(picture->size(), QImage::Format_ARGB32_Premultiplied);
            // A new QImage holds undefined pixels; without clearing it they could count as ink.
            ink.fill(Qt::transparent);
            // Only the children are drawn, without the window background, which would otherwise
            // fill the image and make each pixel count as inked.
            picture->render(&ink, QPoint(), QRegion(), QWidget::DrawChildren);
            // Grows to the smallest rectangle around the visible pixels: ink at (3, 5) and (9, 7)
            // gives one from (3, 5) that is 7 wide and 3 high.
            QRect inked;
            for (int y = 0; y < ink.height(); ++y)
                for (int x = 0; x < ink.width(); ++x)
                    if (qAlpha(ink.pixel(x, y)) > 0) inked |= QRect(x, y, 1, 1);
            // An empty rectangle intersects nothing, so a picture that did not draw would pass the
            // checks below without this one.
            ASSERT_FALSE(inked.isEmpty()) << "the picture shows";
            inked.translate(picture->mapTo(page_.data(), QPoint(0, 0)));
            const auto box = [&](const QWidget* w) {
                return QRect(w->mapTo(page_.data(), QPoint(0, 0)), w->size());
            };
            // The title's own lines: as wide as its words, from its top.
            const QRect words =
                title->fontMetrics().boundingRect(box(title), Qt::TextWordWrap, title->text());
            EXPECT_FALSE(inked.intersects(words)) << "under the title";
            // For the buttons the whole widget counts and not only its glyph, as its full area
            // takes the mouse.
            for (const char* button : {"proxyButton", "closeButton"}) {
                const auto* w = page_->findChild<QWidget*>(QString::fromLatin1(button));
                ASSERT_NE(w, nullptr) << button;
                EXPECT_FALSE(inked.intersects(box(w))) << "under " << button;
            }
            grab(page_, QStringLiteral("login_corner_%1_%2").arg(setting).arg(scale * 100));
            delete page_.data();
            engine::testing::drainEvents();
        }
}

// A page open while the language changes reads in the new one, and a refusal comes in it too.
TEST_F(LoginLanguageTest, AnOpenPageFollowsALanguageSwitch) {
    // Stored before the page opens, so the press at the end is refused at once, without a service,
    // and its text can be checked.
    UserDefault::SetBoolForKey("privacyPolicy", false);
    openFullPage();
    intl::ScreenLanguageCheck english(0);
    ASSERT_TRUE(english.ready());
    // The counter-check: the page still reads in the former language, and the checker must object
    // to it. Otherwise the empty results afterwards would say nothing.
    EXPECT_NE(english.faults(*page_), "");
    language(0);
    EXPECT_EQ(english.faults(*page_), "");
    // Texts change their length with the language, so an open page has to make new room for them
    // as well as replace them.
    EXPECT_EQ(layoutFaults(*page_), "");
    EXPECT_EQ(page_->accountInput()->placeholderText(), S().phoneNo());
    click(page_->loginButton());
    EXPECT_EQ(errorLine(), S().loginTips_7());
    EXPECT_EQ(english.foreign(errorLine()), "");
}

}  // namespace
}  // namespace quillon::login_test
