// The proxy page: its checks, storing, and the test of typed values over loopback through the
// sandbox's SOCKS proxy, which leaves the stored setting in force.
#include <QLabel>

#include <asio/ip/address_v4.hpp>

#include "app/DataBase/settings/proxy_data.h"
#include "app/DataBase/tests/proxy/held_http_server.h"
#include "app/NetModule/net_client.h"
#include "app/PCData/NetModule/socket_helper.h"
#include "app/PCData/global_startup.h"
#include "app/UI/Login/login_controls.h"
#include "app/UI/Login/proxy_page.h"
#include "app/UI/Login/tests/support/login_test_fixture.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/buttons/my_material_button.h"
#include "app/UI/common/popups/custom_popup_menu_button.h"
#include "app/UI/common/popups/custom_popup_menu_item.h"
#include "app/generated/tests/l10n/screen_language_check.h"
#include "sandbox/socks_proxy.h"

namespace quillon::login_test {
namespace {

using sandbox::SocksProxy;

asio::ip::tcp::endpoint loopback(std::uint16_t port) {
    return {asio::ip::address_v4::loopback(), port};
}

// Each test gets its own HTTP server as the target of the page's test link. The path decides the
// outcome: /page answers 200 at once, /held keeps the request waiting until release(), and
// /missing gives a status the page counts as a failure. Tests change kTestUrlKey to pick one.
class ProxyPageTest : public LoginTest {
  protected:
    void SetUp() override {
        LoginTest::SetUp();
        Config::GetInstance().set(ProxyPage::kTestUrlKey, target.url("/page"));
    }
    // Makes a new page on every call and does not remove an earlier one, so the loops delete
    // theirs at the end of each round.
    ProxyPage* open() { return place(new ProxyPage); }
    // Texts are set directly instead of typed key by key. User and password left out are set to
    // empty, which overwrites whatever the page had loaded from the stored setting.
    static void fill(ProxyPage* page, const char* address, const char* port, const char* user = "",
                     const char* password = "") {
        page->addressInput()->setText(QString::fromUtf8(address));
        page->portInput()->setText(QString::fromUtf8(port));
        page->userInput()->setText(QString::fromUtf8(user));
        page->passwordInput()->setText(QString::fromUtf8(password));
    }
    // Presses the test link and waits for the outcome.
    static void runTest(ProxyPage* page) {
        // onPressTest() sets the waiting text before it returns, so the wait ends when that text
        // is replaced. If the address or port is refused, a different tip stands there at once and
        // nothing is waited for. A timeout ends this helper only; the calling test carries on to
        // its own checks.
        page->onPressTest();
        ASSERT_TRUE(pumpUntil([&] { return page->tipText() != QString::fromUtf8("测试中..."); }));
    }

    testing::HeldHttpServer target;
};

TEST_F(ProxyPageTest, ANewInstallationShowsNoProxyAndEmptyFields) {
    ProxyData::GetInstance().init();
    ProxyPage* page = open();
    EXPECT_EQ(page->selectedType(), ProxyType::None);
    EXPECT_EQ(page->typeButton()->findChild<QLabel*>()->text(), "不使用代理");
    EXPECT_EQ(page->addressInput()->text(), "");
    // The port is kept as a number, so an unset one shows as 0 and not as an empty field. The
    // checks refuse 0, so a user who picks a proxy type has to change it.
    EXPECT_EQ(page->portInput()->text(), "0");
    EXPECT_EQ(page->userInput()->text(), "");
    EXPECT_EQ(page->passwordInput()->text(), "");
    EXPECT_TRUE(page->passwordInput()->isSecret());
    grab(page, "proxy_page_empty");
}

TEST_F(ProxyPageTest, EachShowingStartsFromTheStoredSetting) {
    // The setting is stored before the page is made, with a value in every field that differs from
    // an empty installation, so a field the page failed to load would show.
    ProxyData::GetInstance().setData(ProxyType::Socks4, "10.0.0.1", 1080, "u", "p");
    ProxyPage* page = open();
    EXPECT_EQ(page->selectedType(), ProxyType::Socks4);
    EXPECT_EQ(page->addressInput()->text(), "10.0.0.1");
    EXPECT_EQ(page->portInput()->text(), "1080");
    EXPECT_EQ(page->userInput()->text(), "u");
    EXPECT_EQ(page->passwordInput()->text(), "p");
}

TEST_F(ProxyPageTest, AddressAndPortChecks) {
    struct Case {
        const char* address;
        const char* port;
        const char* tip;     // empty: passes
        const char* stored;  // the address as the sockets take it, when it passes
    };
    // Each of the four address parts is read as a number with optional spaces, plus sign or 0x:
    // 0x7f gives 127, while 010 gives 10 because a leading zero does not mean octal. Parts run
    // from 0 to 255, so 0x100, which is 256, is refused. Ports run from 1 to 65535, and 0x1F is
    // accepted as 31.
    const Case cases[] = {
        {"192.168.1.1", "1080", "", "192.168.1.1"},
        {"0.0.0.0", "1", "", "0.0.0.0"},
        {"255.255.255.255", "65535", "", "255.255.255.255"},
        // Readable forms the sockets would refuse are stored as dotted decimals.
        {" 1.2.3.4 ", "0x1F", "", "1.2.3.4"},
        {"0x7f.0.0.1", "1080", "", "127.0.0.1"},
        {"010.0.0.01", "1080", "", "10.0.0.1"},
        {"+1. 2 .3.4", "1080", "", "1.2.3.4"},
        {"300.1.1.1", "1080", "地址不合法", ""},
        {"1.2.3.256", "1080", "地址不合法", ""},
        {"0x100.1.1.1", "1080", "地址不合法", ""},
        {"1.-2.3.4", "1080", "地址不合法", ""},
        {"192.168.1.1", "0", "端口不合法", ""},
        {"192.168.1.1", "65536", "端口不合法", ""},
        {"192.168.1.1", "-80", "端口不合法", ""},
        {"192.168.1", "1080", "地址不合法", ""},
        {"1..2.3", "1080", "地址不合法", ""},
        {"proxy.example.com", "1080", "地址不合法", ""},
        {"1.2.3.4.5", "1080", "地址不合法", ""},
        {"a.b.c.d", "1080", "地址不合法", ""},
        {"192.168.1.1", "", "端口不合法", ""},
        {"192.168.1.1", "10 80", "端口不合法", ""},
        {"192.168.1.1", "0x", "端口不合法", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.address) + " " + c.port);
        // Rows share one ProxyData, so it is put back to None first. Otherwise the Socks5 left by
        // an accepted row would make the next refused row look as if it had stored something.
        ProxyData::GetInstance().setData(ProxyType::None, "", 0, "", "");
        ProxyPage* page = open();
        page->selectType(ProxyType::Socks5);
        fill(page, c.address, c.port);
        page->onPressOk();
        EXPECT_EQ(page->tipText(), QString::fromUtf8(c.tip));
        if (*c.tip) {
            EXPECT_EQ(page->tipColor(), SkinMgr::Red());
            EXPECT_EQ(ProxyData::GetInstance().type(), ProxyType::None) << "nothing stored";
        } else {
            EXPECT_EQ(ProxyData::GetInstance().type(), ProxyType::Socks5);
            EXPECT_EQ(ProxyData::GetInstance().host(), c.stored);
            // After an accepted address the field itself shows the dotted form, so what the user
            // sees is what was stored.
            EXPECT_EQ(page->addressInput()->text(), QString::fromUtf8(c.stored));
        }
        delete page;
    }
    // Reading and range checks are separate steps. A negative number is read without trouble, and
    // it is the port range that refuses -80. The twenty-digit number does not fit into 64 bits and
    // gives no value instead of wrapping round to a valid-looking one.
    EXPECT_EQ(ProxyPage::readInteger(" -12 "), -12);
    EXPECT_EQ(ProxyPage::readInteger("+0x1f"), 31);
    EXPECT_EQ(ProxyPage::readInteger("1e3"), std::nullopt);
    EXPECT_EQ(ProxyPage::readInteger("99999999999999999999"), std::nullopt);
}

TEST_F(ProxyPageTest, ARefusedAddressStoresNothingAndStaysOnThePage) {
    ProxyPage* page = open();
    page->selectType(ProxyType::Socks5);
    fill(page, "192.168.1", "1080");
    page->onPressOk();
    EXPECT_EQ(page->tipText(), "地址不合法");
    EXPECT_EQ(ProxyData::GetInstance().type(), ProxyType::None);
    // The fallback of -1 comes back only if the key was never written. The type in memory could
    // not show this, since None is also what a stored setting without a proxy would give.
    EXPECT_EQ(UserDefault::GetIntForKey(ProxyData::kTypeKey, -1), -1);
    EXPECT_EQ(posts.count(topics::kShowLoginPage), 0);
    grab(page, "proxy_page_bad_address");
}

TEST_F(ProxyPageTest, NoProxyIsStoredAsTypedWithoutChecks) {
    ProxyPage* page = open();
    // With no proxy chosen, a port that is not a number does not stop the page: abc is stored as
    // 0, and the user and password are kept as typed.
    fill(page, "", "abc", "x", "y");
    page->onPressOk();
    EXPECT_EQ(page->tipText(), "");
    EXPECT_EQ(ProxyData::GetInstance().stored(), (ProxySetting{ProxyType::None, "", 0, "x", "y"}));
    EXPECT_EQ(posts.count(topics::kShowLoginPage), 1);

    // The test link checks whatever the type.
    ProxyPage* again = open();
    // The second page has loaded port 0 from the setting just stored, so address and port are both
    // unacceptable here. The tip names the address, which shows that it is checked first.
    again->addressInput()->clear();
    again->onPressTest();
    EXPECT_EQ(again->tipText(), "地址不合法");
}

TEST_F(ProxyPageTest, ConfirmingSocks4KeepsTheCredentialsForTheSocketsOnly) {
    ProxyPage* page = open();
    page->selectType(ProxyType::Socks4);
    fill(page, "10.1.1.1", "1080", "alice", "s3cret");
    page->onPressOk();
    const ProxyData& proxy = ProxyData::GetInstance();
    EXPECT_EQ(proxy.stored(),
              (ProxySetting{ProxyType::Socks4, "10.1.1.1", 1080, "alice", "s3cret"}));
    // HTTP requests use the same type, host and port but with the user and password emptied, while
    // socketProxy() still carries both. The stored setting keeps them as well, so showing the page
    // again does not lose them.
    EXPECT_EQ(proxy.httpRoute(), (ProxySetting{ProxyType::Socks4, "10.1.1.1", 1080, "", ""}));
    EXPECT_EQ(proxy.socketProxy().user, "alice");
    EXPECT_EQ(proxy.socketProxy().password, "s3cret");
    EXPECT_EQ(posts.count(topics::kShowLoginPage), 1);
}

TEST_F(ProxyPageTest, BackLeavesWithoutStoring) {
    ProxyPage* page = open();
    page->selectType(ProxyType::Socks5);
    fill(page, "10.1.1.1", "1080");
    click(page->findChild<MyMaterialButton*>("proxyBack"));
    // Leaving by the back button posts the same topic as confirming does, so this count alone
    // cannot tell the two apart. The unchanged type on the next line is what proves that nothing
    // was stored.
    EXPECT_EQ(posts.count(topics::kShowLoginPage), 1);
    EXPECT_EQ(ProxyData::GetInstance().type(), ProxyType::None);
}

// The page reads in the window's language at 100 % and 150 %, with no proxy chosen and with a
// refused address.
TEST_F(ProxyPageTest, ThePageAndARefusalReadInTheWindowsLanguage) {
    for (const int language : {0, 2}) {
        bool loaded = false;
        // The language loads asynchronously, and the page must be built only after that, or its
        // labels could be made with the previous language's texts. The same index picks the locale
        // and sets up the check.
        S::load(intl::supportedLocales()[static_cast<std::size_t>(language)])
            .then([&](const auto&) { loaded = true; });
        ASSERT_TRUE(pumpUntil([&] { return loaded; }));
        intl::ScreenLanguageCheck check(language);
        ASSERT_TRUE(check.ready());
        for (const double scale : {1.0, 1.5}) {
            SCOPED_TRACE(std::to_string(language) + " at " + std::to_string(scale));
            // The scale holds until the end of this round. The page is deleted before that, so it
            // lives entirely under the scale it was built with.
            GlobalStartup::ScopedScale scoped(scale);
            ProxyPage* page = open();
            // The login card's half grows with the scale.
            page->setGeometry(0, 0, UiScale::px(372), UiScale::px(502));
            // Pending layout work has to run before sizes are looked at; the same is done again
            // after the refusal, since the tip changes what the page shows.
            engine::testing::deliverPending();
            std::string faults = check.faults(*page, "no proxy");
            page->selectType(ProxyType::Socks5);
            fill(page, "192.168.1", "1080");
            page->onPressOk();
            EXPECT_FALSE(page->tipText().isEmpty());
            faults += check.faults(*page, "refused");
            EXPECT_EQ(faults, "");
            engine::testing::deliverPending();
            // A label whose size hint is wider than the label itself would have its text cut off.
            // Hidden labels are left out, as nobody sees them and their size need not be settled.
            for (QLabel* label : page->findChildren<QLabel*>())
                if (label->isVisible()) {
                    EXPECT_LE(label->sizeHint().width(), label->width())
                        << label->text().toStdString() << " is cut";
                }
            // The names carry the language index and the percentage, from proxy_page_0_100 to
            // proxy_page_2_150, so the four pictures do not overwrite one another.
            grab(page, QStringLiteral("proxy_page_%1_%2").arg(language).arg(scale * 100));
            delete page;
        }
    }
}

TEST_F(ProxyPageTest, TheMenuListsTheThreeKindsAndAPickOnlySelects) {
    ProxyPage* page = open();
    click(page->typeButton());
    QList<CustomPopupMenuItem*> items;
    // The menu is built after the click returns, so the list is fetched anew on every poll until
    // all three items exist. The last fetch is the one used below.
    ASSERT_TRUE(pumpUntil([&] {
        items = window_->window().findChildren<CustomPopupMenuItem*>();
        return items.size() == 3;
    }));
    QStringList labels;
    for (CustomPopupMenuItem* item : items)
        labels << item->findChild<QLabel*>()->text();
    EXPECT_EQ(labels, (QStringList{"不使用代理", "Socks5", "Socks4"}));
    // The menu fades in before it is looked at.
    pumpUntil([] { return false; }, std::chrono::milliseconds(400));
    grab(&window_->window(), "proxy_page_menu");
    items[1]->handleTap();
    ASSERT_TRUE(pumpUntil([&] { return page->selectedType() == ProxyType::Socks5; }));
    EXPECT_EQ(page->typeButton()->findChild<QLabel*>()->text(), "Socks5");
    // Picking an item changes the page's own selection only. The setting is written when OK is
    // pressed, so leaving the page at this point would keep the old one.
    EXPECT_EQ(ProxyData::GetInstance().type(), ProxyType::None);
}

// The typed proxy is tried on its own route: the stored one carries every other request before,
// during and after the test, and stays stored.
TEST_F(ProxyPageTest, ATestTriesTheTypedProxyAndLeavesTheStoredOneInForce) {
    // Both proxies lead to the same HTTP server, so its answers cannot tell the routes apart. The
    // count of accepted connections on each proxy does.
    SocksProxy stored(loopback(target.port()));
    SocksProxy typed(loopback(target.port()));
    ProxyData::GetInstance().setData(ProxyType::Socks5, "127.0.0.1", stored.port(), "", "");
    const ProxySetting before = ProxyData::GetInstance().stored();
    // The held path keeps the test request open, which gives the time to send another request
    // while the test is still running.
    Config::GetInstance().set(ProxyPage::kTestUrlKey, target.url("/held"));

    ProxyPage* page = open();
    fill(page, "127.0.0.1", std::to_string(typed.port()).c_str());
    page->onPressTest();
    EXPECT_EQ(page->tipText(), "测试中...");
    EXPECT_EQ(page->tipColor(), QColor(Qt::black));
    ASSERT_TRUE(pumpUntil([&] { return target.arrived() == 1; }));
    EXPECT_EQ(typed.acceptedCount(), 1u);

    long other = 0;
    NetClient::Get(target.url("/page"), 0,
                   [&](int, const HttpResponse& response) { other = response.statusCode; });
    ASSERT_TRUE(pumpUntil([&] { return other != 0; }));
    EXPECT_EQ(other, 200);
    EXPECT_EQ(stored.acceptedCount(), 1u);

    target.release();
    ASSERT_TRUE(pumpUntil([&] { return page->tipText() == "测试成功"; }));
    EXPECT_EQ(page->tipColor(), SkinMgr::Green());
    grab(page, "proxy_page_test_passed");

    // Set back to 0 so that the next wait is for the new answer; the 200 left from the first
    // request would end it at once.
    other = 0;
    NetClient::Get(target.url("/page"), 0,
                   [&](int, const HttpResponse& response) { other = response.statusCode; });
    ASSERT_TRUE(pumpUntil([&] { return other != 0; }));
    // Two ordinary requests, one during the test and one after it, have both gone through the
    // stored proxy. The typed one still stands at the single connection made by the test itself.
    EXPECT_EQ(stored.acceptedCount(), 2u);
    EXPECT_EQ(typed.acceptedCount(), 1u);
    EXPECT_EQ(ProxyData::GetInstance().stored(), before);
    EXPECT_EQ(ProxyData::GetInstance().httpRoute().port, stored.port());
}

TEST_F(ProxyPageTest, AnotherStatusOrNoAnswerFailsTheTest) {
    SocksProxy typed(loopback(target.port()));
    ProxyPage* page = open();
    page->selectType(ProxyType::Socks5);
    fill(page, "127.0.0.1", std::to_string(typed.port()).c_str());

    // In this half the proxy works and the server answers, but with a status other than the one
    // the test accepts. The second half fails earlier, at the proxy's own reply to the connection
    // request.
    Config::GetInstance().set(ProxyPage::kTestUrlKey, target.url("/missing"));
    runTest(page);
    EXPECT_EQ(page->tipText(), "测试失败");
    EXPECT_EQ(page->tipColor(), SkinMgr::Red());

    sandbox::Socks5Script refused;
    refused.connectReply = {5, 5, 0, 1, 0, 0, 0, 0, 0, 0};
    typed.setSocks5Script(refused);
    Config::GetInstance().set(ProxyPage::kTestUrlKey, target.url("/page"));
    // The tip is emptied because the first failure left the same text that the second is expected
    // to show. Without this, the check could pass on the old tip.
    page->setTip({}, SkinMgr::Red());
    runTest(page);
    EXPECT_EQ(page->tipText(), "测试失败");
    // The failure of a test is the page's own: no network warning.
    EXPECT_TRUE(posts.reminders(RemindType::warn).empty());
    grab(page, "proxy_page_test_failed");
}

TEST_F(ProxyPageTest, AnAnswerAfterThePageIsGoneShowsNothing) {
    Config::GetInstance().set(ProxyPage::kTestUrlKey, target.url("/held"));
    // QPointer turns null by itself when the page is deleted, so the test can hold on to it after
    // the page is gone.
    QPointer<ProxyPage> page = open();
    fill(page, "127.0.0.1", std::to_string(target.port()).c_str());
    // With no proxy type the request goes straight to the server. The address and port must be
    // filled all the same, because the test link checks them whatever the type.
    page->selectType(ProxyType::None);
    page->onPressTest();
    // The page is deleted only once its request has reached the server and is being held there, so
    // the answer is certain to come after the page has gone. The callback must then leave the page
    // alone.
    ASSERT_TRUE(pumpUntil([&] { return target.arrived() == 1; }));
    delete page.data();
    target.release();
    engine::testing::drainEvents();
    EXPECT_TRUE(page.isNull());
}

TEST_F(ProxyPageTest, ThePageInTheDarkSkin) {
    skin(1);
    ProxyData::GetInstance().setData(ProxyType::Socks5, "10.0.0.1", 1080, "alice", "pw");
    ProxyPage* page = open();
    // The tip is set by hand, so the picture shows a passed test without any request being sent.
    page->setTip(QString::fromUtf8("测试成功"), SkinMgr::Green());
    grab(page, "proxy_page_dark");
    skin(0);
}

TEST_F(ProxyPageTest, WithoutATestAddressTheProxyIsTriedOnTheLoginHost) {
    // Only the choice of address is tested and no connection is made. An empty test address falls
    // back to the Login entry, and a filled one takes precedence over it.
    Config::GetInstance().set("Login", "http://127.0.0.1:9/login/");
    Config::GetInstance().set(ProxyPage::kTestUrlKey, "");
    EXPECT_EQ(ProxyPage::testUrl(), "http://127.0.0.1:9/login/");
    Config::GetInstance().set(ProxyPage::kTestUrlKey, "http://127.0.0.1:9/probe");
    EXPECT_EQ(ProxyPage::testUrl(), "http://127.0.0.1:9/probe");
}

}  // namespace
}  // namespace quillon::login_test
