// The notice list page, the notice pop-up and the futures dock's notices table, signed in to
// the sandbox's gateway, whose notice service confirms read marks.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QLabel>
#include <QTimeZone>
#include <cstdlib>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/catalogue/time_zone_data.h"
#include "app/DataBase/economic_calendar/calendar_date_model.h"
#include "app/DataBase/news/user_news_mgr.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/NetModule/handle_msg.h"
#include "app/NetModule/tests/net_test_support.h"
#include "app/PCData/NetModule/socket_helper.h"
#include "app/PCData/config.h"
#include "app/PCUI/notices/futu_notify_panel.h"
#include "app/PCUI/notices/notify_item_pop.h"
#include "app/PCUI/notices/notify_list_page.h"
#include "app/UI/common/tests/screen_looks.h"
#include "app/generated/l10n/language_switch.h"
#include "engine/core/engine_window.h"
#include "engine/tests/engine_test_util.h"
#include "sandbox/gateway.h"
#include "sandbox/services/body.h"
#include "sandbox/services/notice/notice_service.h"
#include "sandbox/wire.h"

namespace quillon {
namespace {

using engine::testing::drainEvents;
using engine::testing::pumpUntil;
using net_test::Bytes;
using sandbox::BodyWriter;

// Each test gets its own gateway and one engine signed in as user 501. Tests put notices straight
// into the manager with store(), drive the widgets, then judge the traffic by what the gateway
// received. Code that touches widgets or singletons runs mostly inside an Engine::Scope on
// engine_.
class NoticeScreens : public net_test::Windows {
  protected:
    // The notice service is attached before the client connects, and the session is bound to user
    // 501 only once the gateway has heard from it.
    void SetUp() override {
        gateway_ = std::make_unique<sandbox::Gateway>();
        notices_.attach(*gateway_);
        engine_ = &open("main");
        {
            engine::Engine::Scope scope(*engine_);
            // In Simplified Chinese, as a fresh setting has it.
            intl::applyLanguage(1);
            UserData::GetInstance().setUserID(501);
            HandleMsg& handler = HandleMsg::GetInstance();
            handler.m_strGatewayIp = "127.0.0.1";
            handler.m_iGatewayPort = gateway_->port();
            handler.connectGateway();
        }
        // This wait also guarantees that received() is not empty, so front() below is valid. On a
        // timeout the assertion leaves SetUp before the session is bound.
        ASSERT_TRUE(pumpUntil([this] { return sawOpcode(21100); }));
        notices_.bindSession(gateway_->received().front().session, 501);
    }
    // The base fixture is torn down while the gateway still exists. The explicit reset then ends
    // the gateway before notices_; left to the members' reverse destruction order, notices_ would
    // go first.
    void TearDown() override {
        Windows::TearDown();
        gateway_.reset();
    }
    // Scans the whole received log, so it tells that the opcode came at some point, not that it
    // came last.
    bool sawOpcode(int opcode) const {
        for (const auto& r : gateway_->received())
            if (sandbox::opcodeOf(r.body) == opcode) return true;
        return false;
    }
    // Copies the matching bodies in the order of the log, so size() counts messages and front() is
    // the earliest. Tests compare whole bodies, which pins both the ids and their order.
    std::vector<Bytes> sent(int opcode) const {
        std::vector<Bytes> out;
        for (const auto& r : gateway_->received())
            if (sandbox::opcodeOf(r.body) == opcode) out.push_back(r.body);
        return out;
    }
    // Adds the notice locally, with no message through the gateway. Status 0 is unread and 1 is
    // read. The default time is evaluated at each call, so it is the moment of that store.
    void store(const std::string& id, int status, const std::string& content = "<b>正文</b>",
               int type = 1, const QDateTime& at = QDateTime::currentDateTime()) {
        engine::Engine::Scope scope(*engine_);
        UserNewsInfo n;
        n.msgID = id;
        n.status = status;
        n.msgType = type;
        n.title = "标题" + id;
        n.content = content;
        n.msgTime = at;
        UserNewsMgr::getInstance().pushNews(n);
    }
    // The scope covers only the lookup. It has ended by the time the caller uses the returned
    // reference.
    UserNewsMgr& mgr() {
        engine::Engine::Scope scope(*engine_);
        return UserNewsMgr::getInstance();
    }
    QWidget& host() { return engine_->window(); }

    std::unique_ptr<sandbox::Gateway> gateway_;
    sandbox::NoticeService notices_;
    // Not owned here; SetUp points it at the engine that open() returned by reference.
    engine::Engine* engine_ = nullptr;
};

TEST_F(NoticeScreens, OpeningMarksTheShownNoticesReadInOneMessage) {
    store("a", 0);
    store("b", 0);
    store("c", 0);
    // The unclosed <br> keeps this body from parsing as well-formed markup, which forces the
    // plain-text path checked below.
    store("bad", 0, "第一行<br>第二行 A&B&hellip;");
    store("old", 1);
    NotifyListPage* page = nullptr;
    {
        engine::Engine::Scope scope(*engine_);
        page = NotifyListPage::open(&host(), {0, 0});
    }
    drainEvents();
    // Every notice is shown and read, the one whose markup does not parse as its plain text.
    EXPECT_EQ(page->shownIds(), (std::vector<std::string>{"a", "b", "c", "bad", "old"}));
    // The body is a count followed by the ids in shown order. It is 4 and not 5 because "old" was
    // stored as read.
    const Bytes mark = BodyWriter(22004).u32(4).str("a").str("b").str("c").str("bad").take();
    ASSERT_TRUE(pumpUntil([&] { return sent(22004).size() == 1; }));
    EXPECT_EQ(sent(22004).front(), mark);
    EXPECT_EQ(mgr().getUserNews("a")->status, 1);
    EXPECT_EQ(mgr().getUserNews("bad")->status, 1);
    EXPECT_EQ(mgr().getAllRedDotNum(), 0);
    // The page shows the styled text of each notice.
    const auto texts = page->findChildren<QLabel*>("notifyItemText");
    ASSERT_EQ(texts.size(), 5u);
    // The <b> of the first body has become an inline style in the label's text.
    EXPECT_TRUE(texts.front()->text().contains("font-weight:700"))
        << texts.front()->text().toStdString();
    // The fallback escapes the source text: "<br>" turns into "&lt;br&gt;" and "&hellip;" into
    // "&amp;hellip;", so the label displays the characters as they were sent.
    EXPECT_TRUE(texts[3]->text().contains("第一行&lt;br&gt;第二行 A&amp;B&amp;hellip;"))
        << texts[3]->text().toStdString();

    // Opened again: nothing is unread, nothing is sent.
    {
        engine::Engine::Scope scope(*engine_);
        // deleteLater only queues the deletion, so the old page still exists while the new one is
        // built. From the next line on, page means the new one.
        page->deleteLater();
        page = new NotifyListPage(&host());
    }
    // The condition never holds, so this pumps for the full 200 ms. That gives an unwanted second
    // mark time to reach the gateway before the count is checked.
    pumpUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(sent(22004).size(), 1u);

    // Delete all sends the shown ids.
    {
        engine::Engine::Scope scope(*engine_);
        page->deleteAll();
    }
    ASSERT_TRUE(pumpUntil([&] { return sent(22005).size() == 1; }));
    // Deleting ignores the read state: all five ids go out in one message, "old" included.
    EXPECT_EQ(sent(22005).front(),
              BodyWriter(22005).u32(5).str("a").str("b").str("c").str("bad").str("old").take());
    EXPECT_TRUE(mgr().vtUserNews().empty());
    EXPECT_TRUE(page->infoList().empty());
    EXPECT_NE(page->findChild<QLabel*>("notifyListEmpty"), nullptr);
    {
        engine::Engine::Scope scope(*engine_);
        page->deleteAll();  // nothing shown: nothing sent
        page->deleteLater();
    }
    pumpUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(sent(22005).size(), 1u);
}

TEST_F(NoticeScreens, TimesShowTodayOrTheDayWithoutTheYear) {
    // A fixed moment is passed in, so the expected texts do not depend on the day the test runs.
    const QDateTime now(QDate(2026, 12, 17), QTime(15, 0));
    struct Case {
        int language;
        const char* strTime;
        const char* shown;
    };
    // Today is the calendar day of `now` (its first minute is, the day before's last is not);
    // another day shows without its year; a text that is no time shows as it came.
    const Case cases[] = {
        {1, "2026/12/17 09:05:00", "今天 09:05"},
        {1, "2025/03/03 14:30:00", "03月03日 14:30"},
        {1, "2026/12/16 23:59:59", "12月16日 23:59"},
        {1, "garbage", "garbage"},
        {0, "2026/12/17 09:05:00", "Today 09:05"},
        {0, "2026/12/17 00:00:00", "Today 00:00"},
        {0, "2026/12/16 23:59:59", "12-16 23:59"},
        {0, "2025/03/03 14:30:00", "03-03 14:30"},
        {0, "garbage", "garbage"},
        {2, "2026/12/17 09:05:00", "今天 09:05"},
        {2, "2026/12/16 23:59:59", "12月16日 23:59"},
        {2, "2025/03/03 14:30:00", "03月03日 14:30"},
    };
    engine::Engine::Scope scope(*engine_);
    for (const Case& c : cases) {
        // timeText takes no language argument and follows the one in force, so it is switched
        // before each case. Seconds are cut, not rounded: 23:59:59 shows as 23:59.
        intl::applyLanguage(c.language);
        EXPECT_EQ(NotifyListPage::timeText(c.strTime, now).toStdString(), c.shown)
            << c.language << " " << c.strTime;
    }
    intl::applyLanguage(1);
}

// The list's own texts follow the window's language in either skin at either scale; the
// notices' titles and bodies are the service's.
TEST_F(NoticeScreens, TheListReadsInTheWindowsLanguage) {
    store("plain", 1);
    // Type 100 is what gives an item its details element, which the assertion below relies on.
    // Both notices are stored as read.
    store("details", 1, "<b>正文</b>", 100);
    for (const quillon::testing::ScreenLook& look : quillon::testing::everyScreenLook()) {
        engine::Engine::Scope scope(*engine_);
        quillon::testing::ScreenLookScope inForce(look);
        intl::ScreenLanguageCheck& check = inForce.check();
        ASSERT_TRUE(check.ready());
        // These two labels carry the service's own text, which stays the same in each language and
        // would otherwise count as a fault.
        check.skip({"notifyItemTitle", "notifyItemText"});
        // Built anew after the look is in force, and deleted before that look's scope ends, so no
        // page carries over to the next look.
        auto* page = new NotifyListPage(&host());
        ASSERT_NE(page->findChild<QWidget*>("notifyItemDetails"), nullptr);
        EXPECT_EQ(check.faults(*page, QStringLiteral("notices")), "");
        delete page;
    }
}

// The list page and the dock's table read a notice's moment in the display time zone; "today"
// is the display zone's day, and the table follows a switch of the zone at once.
TEST_F(NoticeScreens, TimesReadInTheDisplayZone) {
    // A fixed offset of eight hours, so this is 01:05 UTC whatever zone the machine is in.
    const QDateTime spring(QDate(2025, 3, 3), QTime(9, 5), QTimeZone(8 * 3600));
    store("spring", 1, "x", 1, spring);
    store("now", 1, "x", 1, QDateTime::currentDateTime());
    // The checks below expect the newest notice first: index 0 is "now" and index 1 is "spring".
    mgr().sort();
    // Opens a fresh page for each call, so its times are always built in the zone then in force.
    // The page is deleted before the texts are returned.
    const auto listed = [&] {
        NotifyListPage* page = nullptr;
        {
            engine::Engine::Scope scope(*engine_);
            page = NotifyListPage::open(&host(), {0, 0});
        }
        drainEvents();
        std::vector<std::string> times;
        for (QLabel* time : page->findChildren<QLabel*>("notifyItemTime"))
            times.push_back(time->text().toStdString());
        engine::Engine::Scope scope(*engine_);
        delete page;
        return times;
    };
    FutuNotifyPanel* table = nullptr;
    {
        engine::Engine::Scope scope(*engine_);
        // Created once and kept through the zone switch, so the second tabled() check shows that
        // an existing table updates itself.
        table = new FutuNotifyPanel(&host());
    }
    const auto tabled = [&] {
        std::vector<std::string> times;
        for (const auto& row : table->rows())
            times.push_back(row.strTime);
        return times;
    };
    // "今天" and the minute of now, on either side of a minute's turn.
    const auto today = [&](const std::string& shown, const QDateTime& before) {
        engine::Engine::Scope scope(*engine_);
        const std::string after = "今天 " + displayNow().toString("HH:mm").toStdString();
        EXPECT_TRUE(shown == after || shown == "今天 " + before.toString("HH:mm").toStdString())
            << shown;
    };
    const auto now = [&] {
        engine::Engine::Scope scope(*engine_);
        return displayNow();
    };

    QDateTime before = now();
    std::vector<std::string> times = listed();
    ASSERT_EQ(times.size(), 2u);
    today(times[0], before);
    EXPECT_EQ(times[1], "03月03日 09:05");
    EXPECT_EQ(tabled()[1], "2025/03/03 09:05:00");

    {
        engine::Engine::Scope scope(*engine_);
        TimeZoneData::Init();
        // The difference is worked out for the spring moment and not for today, because New York's
        // offset changes with daylight saving. On 3 March it is UTC-5, thirteen hours behind
        // UTC+8; in summer it would be twelve.
        TimeZoneData::UpdateTimeDiffHourAt(spring.toSecsSinceEpoch());
        SettingData::GetInstance().tZone.setValue(std::int64_t{1});
        TimeZoneData::UpdateTimeZone();
        ASSERT_EQ(TimeZoneData::iTimeDiffSecond(), -13 * 3600) << "New York in winter";
    }
    drainEvents();
    before = now();
    times = listed();
    ASSERT_EQ(times.size(), 2u);
    today(times[0], before);
    // 09:05 less thirteen hours is 20:05 on the day before, so the date changes as well as the
    // hour.
    EXPECT_EQ(times[1], "03月02日 20:05");
    EXPECT_EQ(tabled()[1], "2025/03/02 20:05:00");
    engine::Engine::Scope scope(*engine_);
    delete table;
}

TEST_F(NoticeScreens, LegacyPicturesMoveToTheCdn) {
    engine::Engine::Scope scope(*engine_);
    Config::GetInstance().merge(nlohmann::ordered_json{
        {"legacyImageBase", "https://old.example/ver3500"}, {"webCDN", "https://cdn.example/q"}});
    // Only the configured prefix is swapped; the rest, "/img/a.png", is kept. An address with
    // another prefix comes back unchanged.
    EXPECT_EQ(NotifyListPage::replaceUrl("https://old.example/ver3500/img/a.png").toStdString(),
              "https://cdn.example/q/img/a.png");
    EXPECT_EQ(NotifyListPage::replaceUrl("https://other.example/a.png").toStdString(),
              "https://other.example/a.png");
}

TEST_F(NoticeScreens, TheDockTableSendsOneMarkAndTurnsReadOnTheGatewaysReply) {
    store("u", 0);
    store("r", 1);
    FutuNotifyPanel* table = nullptr;
    {
        engine::Engine::Scope scope(*engine_);
        table = new FutuNotifyPanel(&host());
        mgr().sort();
    }
    drainEvents();
    ASSERT_EQ(table->rows().size(), 2u);
    // Returns a copy of the row as it is at the call, so it must be called again to see a change.
    // An unknown id gives a default row.
    const auto row = [&](const std::string& id) {
        for (const auto& r : table->rows())
            if (r.msgID == id) return r;
        return FutuNotifyModel{};
    };
    // Selection works by position, so the id is looked up first and the test need not know the row
    // order. An unknown id gives -1.
    const auto index = [&](const std::string& id) {
        for (std::size_t i = 0; i < table->rows().size(); ++i)
            if (table->rows()[i].msgID == id) return static_cast<int>(i);
        return -1;
    };
    // A read notice opens without a mark.
    {
        engine::Engine::Scope scope(*engine_);
        table->selectListSelect(index("r"));
    }
    drainEvents();
    EXPECT_TRUE(sent(22004).empty());
    // An unread one sends its id alone; the row turns read only after the confirmation.
    {
        engine::Engine::Scope scope(*engine_);
        table->selectListSelect(index("u"));
        // Checked right after the selection, before events are pumped, so the gateway's reply
        // cannot have been handled yet.
        EXPECT_FALSE(row("u").read);
    }
    ASSERT_TRUE(pumpUntil([&] { return row("u").read; }));
    EXPECT_EQ(row("u").shownContent.toStdString(), "正文");  // the body without its markup
    // The picture is saved only when this variable names a directory; otherwise the step is
    // skipped.
    if (const char* dir = std::getenv("QUILLON_SHOT_DIR")) {
        engine::Engine::Scope scope(*engine_);
        table->resize(1000, 160);
        table->grab().save(QString("%1/futu_notify_panel.png").arg(dir));
    }
    ASSERT_EQ(sent(22004).size(), 1u);
    EXPECT_EQ(sent(22004).front(), BodyWriter(22004).u32(1).str("u").take());
    EXPECT_EQ(mgr().getAllRedDotNum(), 0);
    delete table;
}

TEST_F(NoticeScreens, TheBodyColumnTakesTheRestOfTheWidth) {
    struct Case {
        double available;
        double body;
    };
    // The first two columns take 180 + 330 = 510. At 700 the body gets the remaining 190, at 510
    // nothing. At 400 the rest would be -110, which is held at 0 while the first two keep their
    // widths.
    for (const Case c : {Case{700, 190}, Case{510, 0}, Case{400, 0}, Case{1510, 1000}}) {
        const auto widths = FutuNotifyPanel::columnWidths(c.available);
        EXPECT_EQ(widths[0], 180);
        EXPECT_EQ(widths[1], 330);
        EXPECT_EQ(widths[2], c.body) << c.available;
    }
}

TEST_F(NoticeScreens, ThePopUpShowsNoDataForAMissingOrBrokenNotice) {
    store("ok", 0);
    // The <b> is never closed. The list page falls back to plain text for such a body, but the
    // pop-up shows its empty element, just as for the id "gone", which was never stored.
    store("broken", 0, "<b>open");
    engine::Engine::Scope scope(*engine_);
    for (const char* id : {"gone", "broken"}) {
        // The caller owns the returned widget. It is declared after the scope, so it is destroyed
        // while the engine's scope is still in force.
        std::unique_ptr<QWidget> content(NotifyItemPop::singleContainer(id));
        EXPECT_NE(content->findChild<QWidget*>("notifyItemEmpty"), nullptr) << id;
    }
    std::unique_ptr<QWidget> content(NotifyItemPop::singleContainer("ok"));
    EXPECT_EQ(content->objectName(), "notifyPanel");
}

}  // namespace
}  // namespace quillon
