// The calendar panel against the sandbox's calendar service: the strip's pages, the filters,
// the reminders and the wait for a day that does not come.
#include <QLabel>
#include <QPointer>
#include <QTimeZone>
#include <QUrl>
#include <algorithm>
#include <any>
#include <map>
#include <string>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/economic_calendar/calendar_clock_manager.h"
#include "app/DataBase/economic_calendar/calendar_data_manager.h"
#include "app/DataBase/economic_calendar/calendar_date_model.h"
#include "app/DataBase/economic_calendar/calendar_filter_manager.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/NetModule/events/calendar_topics.h"
#include "app/NetModule/events/event_dispatch.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/remind_data.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/calendar/calendar_alarm_panel.h"
#include "app/PCUI/calendar/calendar_data_view.h"
#include "app/PCUI/calendar/calendar_event_view.h"
#include "app/PCUI/calendar/calendar_flags.h"
#include "app/PCUI/calendar/calendar_panel.h"
#include "app/PCUI/tests/calendar/calendar_window.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/buttons/my_material_button.h"
#include "app/UI/common/controls/no_data_widget.h"
#include "app/UI/common/dates/sel_calendar_panel.h"
#include "app/UI/common/dates/two_calendar_view.h"
#include "app/UI/common/pictures/my_image.h"
#include "app/generated/l10n.h"
#include "app/generated/l10n/language_switch.h"
#include "app/generated/own_texts.h"
#include "app/generated/tests/l10n/screen_language_check.h"
#include "sandbox/services/calendar/economic_calendar_service.h"
#include "sandbox/services/pictures/picture_service.h"

namespace quillon {
namespace {

using sandbox::EconomicCalendarService;

// The calendar service with the picture host beside it, on one server.
struct CalendarWithPictures : EconomicCalendarService {
    // Both services register on the one server, so a single base address answers the calendar's
    // lists and the flag pictures alike.
    void mount(httplib::Server& server) {
        EconomicCalendarService::mount(server);
        pictures.mount(server);
    }
    // The two services' keys are joined by a JSON merge patch: where both set a key, the picture
    // service's value wins, and a null there would remove the calendar's key. Anything added to
    // either override has to keep that order in mind.
    nlohmann::ordered_json configOverride(const std::string& base) const {
        auto keys = EconomicCalendarService::configOverride(base);
        keys.merge_patch(pictures.configOverride(base));
        return keys;
    }
    // Left public so that a test can ask how often a picture path was served, as the once-per-flag
    // test does.
    sandbox::PictureService pictures;
};

// Holds one panel at a time and the helpers that look into it. The helpers go by object name and
// visibility, so renaming a widget in the panel silently turns a row count into zero and a search
// into null.
class CalendarScreens : public testing::CalendarWindow<CalendarWithPictures> {
  protected:
    // Keeps the panel's own width and sets the height to 780. The pointer is simply overwritten,
    // so a test that opens a second panel deletes the first one beforehand; otherwise searches
    // from the root could meet widgets of both.
    CalendarPanel* openPanel() {
        panel_ = new CalendarPanel(root_);
        panel_->setGeometry(0, 0, panel_->width(), 780);
        panel_->show();
        return panel_;
    }
    CalendarDayPage* dataPage() const { return panel_->homeView()->page(0); }
    // Counts at call time, by name prefix, the descendants that would show if the panel itself
    // were shown. Rows of a page hidden behind another tab are left out, which lets the same
    // helper tell which tab is in front.
    int rows(const char* prefix) const {
        int n = 0;
        for (QWidget* w : panel_->findChildren<QWidget*>())
            if (w->objectName().startsWith(prefix) && w->isVisibleTo(panel_)) ++n;
        return n;
    }
    // True once a release row is showing, so it suits a wait on the data tab; with another tab in
    // front it stays false however much has arrived.
    bool loaded() const { return rows("calendarRelease_") > 0; }
    // Gives the first match in the widget tree's order, which need not be the topmost on screen,
    // or null when no such row is visible. The flag check below asserts on that null.
    QWidget* firstRow(const char* prefix) const {
        for (QWidget* w : panel_->findChildren<QWidget*>())
            if (w->objectName().startsWith(prefix) && w->isVisibleTo(panel_)) return w;
        return nullptr;
    }
    // Waits for the flag in `holder` and checks that it shows the host's picture of its
    // country, not the grey box before it.
    void expectFlagShown(QWidget* holder, const QString& country = {}) {
        // A failed ASSERT in this helper returns from the helper alone; the calling test is marked
        // failed but runs on to its next line.
        ASSERT_NE(holder, nullptr);
        auto* flag = holder->findChild<CalendarFlag*>("calendarFlag");
        ASSERT_NE(flag, nullptr) << holder->objectName().toStdString();
        const QString path = QUrl::fromEncoded(QByteArray::fromStdString(flag->url())).path();
        const QString prefix = sandbox::PictureService::kFlagPath;
        ASSERT_TRUE(path.startsWith(prefix) && path.endsWith(".png")) << path.toStdString();
        // The country is what remains between the path's prefix and its ending: "美国.png" loses its
        // last four characters and gives "美国". The path is already percent-decoded here, so it can
        // be compared with plain text.
        const QString shown = path.mid(prefix.size()).chopped(4);
        if (!country.isEmpty()) {
            EXPECT_EQ(shown, country);
        }
        // The picture arrives through the event loop, so the check has to pump until it is there
        // before it looks at the placeholder or the pixels.
        ASSERT_TRUE(pumpUntil([&] { return !flag->picture().isNull(); })) << path.toStdString();
        EXPECT_EQ(flag->placeholderWidget(), nullptr);
        const QImage expected = QImage::fromData(
            QByteArray::fromStdString(sandbox::PictureService::flagPng(shown.toStdString())));
        const QImage grabbed = flag->grab().toImage();
        const QPoint centre = grabbed.rect().center();
        // One pixel from the middle of each image is compared, since the flag may be drawn at
        // another size than the picture the service sends. The first check tells a leftover
        // placeholder apart from a wrong picture.
        const QColor seen = grabbed.pixelColor(centre);
        EXPECT_NE(seen, SkinMgr::MinorBg()) << "the placeholder still shows";
        EXPECT_EQ(seen, expected.pixelColor(expected.width() / 2, expected.height() / 2))
            << path.toStdString();
    }
    // Null until a panel is opened. Tests that open several delete the panel and set this back to
    // null at the end of each pass, and one test relies on the null to decide whether a panel must
    // be opened.
    CalendarPanel* panel_ = nullptr;
};

TEST_F(CalendarScreens, OpensOnTodaysReleasesAndPagesThroughMonthsAcrossTheYear) {
    openPanel();
    ASSERT_TRUE(pumpUntil([&] { return loaded(); }));
    // Today is the display zone's day (China time by default), whatever the computer's zone.
    const QDate today = QDateTime::currentDateTime().toTimeZone(QTimeZone(8 * 3600)).date();
    EXPECT_EQ(dataPage()->shownDay(), calendarDayKey(today));
    EXPECT_EQ(panel_->homeView()->state().strDataDate, dataPage()->shownDay());
    CalendarCarousel* strip = dataPage()->carousel();
    EXPECT_EQ(strip->days().size(), 7u);
    // The week view has seven days and no page title. The title is looked up again after the
    // switch to the month view, where it must exist.
    EXPECT_EQ(find<QWidget>("calendarPageTitle", dataPage()), nullptr);

    click(find<QWidget>("calendarMonth"));
    // The strip reports its new mode some time after the click, so the test waits for it before
    // reading the title.
    ASSERT_TRUE(pumpUntil([&] { return strip->show() == CalendarShow::CalendarShowMonth; }));
    EXPECT_TRUE(panel_->homeView()->state().bShowMonth);
    QLabel* title = find<QLabel>("calendarPageTitle", dataPage());
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QString("%1 / %2").arg(today.year()).arg(today.month()));
    // Thirteen months on is the next year's same month, whatever today is.
    for (int i = 0; i < 12; ++i)
        click(find<QWidget>("calendarNextPage"));
    EXPECT_EQ(title->text(), QString("%1 / %2").arg(today.year() + 1).arg(today.month()));
    click(find<QWidget>("calendarBackToday"));
    EXPECT_EQ(title->text(), QString("%1 / %2").arg(today.year()).arg(today.month()));
    // The same button switches both ways: the first click opened the month view and this one must
    // bring the week back.
    click(find<QWidget>("calendarMonth"));
    ASSERT_TRUE(pumpUntil([&] { return strip->show() == CalendarShow::CalendarShowWeek; }));
}

// "Back Today" returns to the display clock's month, which the strip opened on, when the
// server's clock is in another month than the computer's.
TEST_F(CalendarScreens, BackTodayReturnsToTheDisplayClocksMonth) {
    // No month has more than 31 days, so a shift of 45 lands in a different month whatever today
    // is: 10 January plus 45 days is 24 February, and 1 March minus 45 is in January.
    for (const int days : {45, -45}) {
        SCOPED_TRACE(::testing::Message() << days << " days from the computer's clock");
        // The server time is set before the panel is built, because the strip picks its opening
        // month from the display clock at that point.
        UserData::GetInstance().setServerTime(QDateTime::currentSecsSinceEpoch() +
                                              std::int64_t{days} * 24 * 3600);
        const QDate today = displayNow().date();
        ASSERT_NE(today.month(), QDate::currentDate().month());
        openPanel();
        click(find<QWidget>("calendarMonth"));
        CalendarCarousel* strip = dataPage()->carousel();
        ASSERT_TRUE(pumpUntil([&] { return strip->show() == CalendarShow::CalendarShowMonth; }));
        QLabel* title = find<QLabel>("calendarPageTitle", dataPage());
        ASSERT_NE(title, nullptr);
        const QString month = QString("%1 / %2").arg(today.year()).arg(today.month());
        EXPECT_EQ(title->text(), month) << "the strip opens on the display clock's month";
        // Two pages ahead make the return visible: with the button doing nothing, the title would
        // still read a month two later than the expected one.
        click(find<QWidget>("calendarNextPage"));
        click(find<QWidget>("calendarNextPage"));
        click(find<QWidget>("calendarBackToday"));
        EXPECT_EQ(title->text(), month);
        // The old panel goes before the next pass, so the searches by name cannot find its
        // buttons, and draining the events lets any work still queued finish under the old clock.
        delete panel_;
        panel_ = nullptr;
        engine::testing::drainEvents();
    }
}

TEST_F(CalendarScreens, FilterPanelNarrowsTheListAndSavesOnlyAChange) {
    openPanel();
    ASSERT_TRUE(pumpUntil([&] { return loaded(); }));
    // The unfiltered count is the yardstick for the narrowed list, so it is taken after the first
    // load and before any chip is touched.
    const int all = rows("calendarRelease_");
    click(find<QWidget>("calendarFilter"));
    ASSERT_NE(find<QWidget>("calendarFilterPanel"), nullptr);
    EXPECT_TRUE(panel_->homeView()->state().bShowFilter);
    click(find<QWidget>(QString::fromUtf8("calendarChip_重要")));
    click(find<QWidget>(QString::fromUtf8("calendarChip_美国")));
    // Picking chips already changes the shared filter manager, before OK is pressed; the rows and
    // the saved settings are read after OK.
    EXPECT_FALSE(CalendarFilterManager::GetInstance().bIsSelectAll);
    click(find<QWidget>("calendarFilterOk"));
    ASSERT_TRUE(pumpUntil([&] { return !panel_->homeView()->state().bShowFilter; }));
    engine::testing::drainEvents();
    const int important = rows("calendarRelease_");
    // Both bounds are needed: an empty list would also be shorter than the full one. They rest on
    // the service listing at least one important American release and at least one release that
    // the filter drops.
    EXPECT_GT(important, 0);
    EXPECT_LT(important, all);
    // The two settings are stored in different forms: the state as its bare text, the countries as
    // a JSON array even when there is one.
    EXPECT_EQ(static_cast<std::string>(SettingData::GetInstance().calenderFilterState), "重要");
    EXPECT_EQ(static_cast<std::string>(SettingData::GetInstance().calenderFilterCountry),
              R"(["美国"])");
}

TEST_F(CalendarScreens, ReleasesEventsHolidaysAndCountryChipsShowTheirFlags) {
    openPanel();
    ASSERT_TRUE(pumpUntil([&] { return loaded(); }));
    // No country is given because the first row found may belong to any; the check then takes the
    // country from the flag's own address and compares the picture with that.
    expectFlagShown(firstRow("calendarRelease_"));

    click(find<QWidget>("calendarTab1"));
    ASSERT_TRUE(pumpUntil([&] { return rows("calendarEvent_") > 0; }));
    expectFlagShown(firstRow("calendarEvent_"), QString::fromUtf8("欧元区"));

    click(find<QWidget>("calendarTab2"));
    ASSERT_TRUE(pumpUntil([&] { return find<QWidget>("calendarHoliday") != nullptr; }));
    expectFlagShown(find<QWidget>("calendarHoliday"));

    // Goes back to the data tab first, since the filter button belongs to that tab's tools.
    click(find<QWidget>("calendarTab0"));
    click(find<QWidget>("calendarFilter"));
    QWidget* chip = find<QWidget>(QString::fromUtf8("calendarChip_美国"));
    expectFlagShown(chip, QString::fromUtf8("美国"));
    // The state chips carry no flag, and a tap on the flag reaches its chip.
    EXPECT_EQ(
        find<QWidget>(QString::fromUtf8("calendarChip_重要"))->findChild<QWidget*>("calendarFlag"),
        nullptr);
    QWidget* flag = chip->findChild<QWidget*>("calendarFlag");
    QTest::mouseClick(chip, Qt::LeftButton, {}, flag->geometry().center());
    engine::testing::drainEvents();
    EXPECT_TRUE(
        CalendarFilterManager::GetInstance().ltSelCountry.contains(QString::fromUtf8("美国")));
}

TEST_F(CalendarScreens, EachFlagIsAskedForOnceThroughRebuildsAndChips) {
    openPanel();
    ASSERT_TRUE(pumpUntil([&] { return loaded(); }));
    // Rebuilds before the pictures answer, then the filter's chips.
    post(topics::kUpateCalendarDate);
    // Two rebuilds in a row replace the rows while their pictures may still be on the way, which
    // is when a new flag could ask for a picture that was already requested.
    post(topics::kUpateCalendarDate);
    engine::testing::drainEvents();
    click(find<QWidget>("calendarFilter"));
    // Counts the visible flags per picture path, so several rows and chips of one country add up
    // under one key.
    std::map<QString, int> shown;
    for (auto* flag : root_->findChildren<CalendarFlag*>("calendarFlag")) {
        if (!flag->isVisible()) continue;
        ++shown[QUrl::fromEncoded(QByteArray::fromStdString(flag->url())).path()];
        // Every visible flag must end up with its picture, including those that share a request
        // with another. Waiting here also means that the served counts below are read after the
        // answers came in.
        ASSERT_TRUE(pumpUntil([&] { return !flag->picture().isNull(); }));
    }
    // Looking up a missing path adds it with a count of 0, which fails this check at once. At
    // least two flags of one country are needed, or the count of one below would prove nothing
    // about sharing.
    ASSERT_GE(shown[QString(sandbox::PictureService::kFlagPath) + QString::fromUtf8("美国.png")], 2)
        << "a release row and a chip of one country";
    // The number served is 1 however many flags show the path: a country seen in two rows and a
    // chip has a count of 3 here and still one request at the picture host.
    for (const auto& [path, count] : shown)
        EXPECT_EQ(service_.pictures.served(path.toStdString()), 1)
            << path.toStdString() << " shown " << count << " times";
}

// The dialogs the window opens, left unanswered.
struct RecordedDialogs final : DialogPresenter {
    void showToast(const QString&) override {}
    void showToastWidget(const QString&, const std::optional<std::string>&) override {}
    void showLoading(const QString&, bool) override {}
    void dismissLoading() override {}
    void showSuccess(const QString&) override {}
    // Keeps the request for inspection and drops the callback without calling it, so the code that
    // asked gets no answer, neither a yes nor a dismissal.
    void showDialog(DialogRequest request, std::function<void(std::optional<bool>)>) override {
        asked.push_back(std::move(request));
    }
    std::vector<DialogRequest> asked;
};

TEST_F(CalendarScreens, TheClassChooserRefusesAChoiceAcrossListsAndAnEmptyOk) {
    // The reminder and dialog texts below are compared as Chinese literals, so the language is set
    // before anything is built.
    intl::applyLanguage(1);
    auto dialogs = std::make_shared<RecordedDialogs>();
    GlobalDialogs::setDialogPresenter(dialogs);
    CalendarFilterManager& filter = CalendarFilterManager::GetInstance();
    // The filter manager is one shared instance that may still hold an earlier choice. Clearing
    // the list and letting the manager judge its type again gives the chooser an empty start.
    filter.ltTypeAB.clear();
    filter.judgmentAOrBType();
    std::vector<std::string> reminds;
    // The handler writes into the vector by reference. The vector is declared first and so
    // outlives the subscription, as locals are destroyed in reverse order.
    const auto sub = observe(topics::kAddRemindInfo, [&](const std::shared_ptr<RemindData>& r) {
        reminds.push_back(r->strMsg);
    });
    openPanel();
    ASSERT_TRUE(pumpUntil([&] { return loaded(); }));
    // The chooser is opened by the application-wide event with a true payload, not by a click in
    // the panel.
    EventDispatch::GetInstance().dispatch(EventCode::showLiDuoLiKong, std::any(true));
    ASSERT_NE(find<QWidget>("calendarClassChooser"), nullptr);

    // OK with no class chosen says so and leaves the chooser open.
    click(find<QWidget>("calendarClassOk"));
    // An ASSERT, because reading the last element of an empty vector on the next line would be
    // undefined.
    ASSERT_FALSE(reminds.empty());
    EXPECT_EQ(reminds.back(), "请选择品种");
    ASSERT_NE(find<QWidget>("calendarClassChooser"), nullptr);

    // A class of the B list after one of the A list is refused with a one-button dialog.
    click(find<QWidget>(QString::fromUtf8("calendarClass_金银")));
    EXPECT_EQ(filter.ltTypeAB, std::vector<int>{1});
    click(find<QWidget>(QString::fromUtf8("calendarClass_美元")));
    // The count is asserted before the first entry is read, and being exactly one it also shows
    // that neither the empty OK nor the first class raised a dialog.
    ASSERT_EQ(dialogs->asked.size(), 1u);
    EXPECT_EQ(dialogs->asked[0].message.toStdString(), "不能跨品种选择!");
    EXPECT_EQ(dialogs->asked[0].strOK, S().messageByName("ok"));
    EXPECT_FALSE(dialogs->asked[0].strCancel.has_value());
    // The refused class leaves no trace: the list is still the single 1 that the first choice put
    // there, which is what the OK below goes on with.
    EXPECT_EQ(filter.ltTypeAB, std::vector<int>{1});
    ASSERT_NE(find<QWidget>("calendarClassChooser"), nullptr);

    // OK with a class closes it.
    click(find<QWidget>("calendarClassOk"));
    EXPECT_TRUE(pumpUntil([&] { return find<QWidget>("calendarClassChooser") == nullptr; }));
}

TEST_F(CalendarScreens, ABellSetsAReminderThatFiresAndClearsItsMark) {
    intl::applyLanguage(1);
    openPanel();
    ASSERT_TRUE(pumpUntil([&] { return loaded(); }));
    const auto soon = service_.soonRelease();
    const auto id = soon["data_id"].get<std::int64_t>();
    auto* cell = find<CalendarDataCell>(QStringLiteral("calendarRelease_%1").arg(id));
    ASSERT_NE(cell, nullptr);
    EXPECT_FALSE(cell->bellShown()) << "an unset bell shows only under the pointer";
    // The enter event is sent to the cell directly, so the test does not depend on where the real
    // pointer is. The three points are the local, scene and global positions.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(cell, &enter);
    ASSERT_TRUE(cell->bellShown());
    auto* bell = cell->findChild<QWidget*>("calendarBell");
    click(bell);
    auto* alarm = find<CalendarAlarmPanel>("calendarAlarmPanel");
    ASSERT_NE(alarm, nullptr);
    click(alarm->findChild<QWidget*>("calendarAlarm1"));
    const auto* clock = CalendarClockManager::instance().find(CalendarClockKind::Data, id);
    ASSERT_NE(clock, nullptr);
    const std::int64_t pub = soon["pub_time_unix"].get<std::int64_t>();
    // The chosen entry sets the reminder 300 seconds before publication: a release at 14:30 gets
    // its reminder at 14:25.
    EXPECT_EQ(clock->iTime, pub - 300);
    auto* rebuilt = find<CalendarDataCell>(QStringLiteral("calendarRelease_%1").arg(id));
    ASSERT_TRUE(pumpUntil([&] {
        // The row is searched for again on every turn, because setting a reminder can replace the
        // list's rows and a pointer kept from before would then dangle. The new row must show its
        // bell with no pointer over it.
        rebuilt = find<CalendarDataCell>(QStringLiteral("calendarRelease_%1").arg(id));
        return rebuilt && rebuilt->bellShown();
    }));
    // The bell reads the reminder moment in the display zone (China time by default).
    const QString expected =
        QDateTime::fromSecsSinceEpoch(pub - 300, QTimeZone(8 * 3600)).toString("HH:mm") + " 提醒";
    EXPECT_EQ(rebuilt->bellText(), expected);
    int notices = 0;
    // Subscribed after the reminder was set, so the count covers what the check below sends and
    // nothing earlier.
    const auto sub = observe(topics::kAddRemindInfo, [&] { ++notices; });
    // The check is handed the start of the reminder's minute: integer division drops the seconds,
    // so 1000070 becomes 16667 * 60 = 1000020. A reminder must therefore fire for its minute, not
    // for its exact second.
    CalendarClockManager::instance().checkCalenderWarring((pub - 300) / 60 * 60);
    EXPECT_EQ(notices, 1);
    // Firing uses the reminder up: the entry is gone from the manager afterwards, so a later check
    // has nothing to fire for this release.
    EXPECT_FALSE(CalendarClockManager::instance().find(CalendarClockKind::Data, id));
}

TEST_F(CalendarScreens, ABellPickedAfterTheListWasRebuiltSetsTheReminder) {
    openPanel();
    ASSERT_TRUE(pumpUntil([&] { return loaded(); }));
    const auto soon = service_.soonRelease();
    const auto id = soon["data_id"].get<std::int64_t>();
    const QString name = QStringLiteral("calendarRelease_%1").arg(id);
    // A QPointer turns null when its widget is destroyed, which is how the test can prove below
    // that the row has really gone; a raw pointer would merely dangle.
    QPointer<CalendarDataCell> cell = find<CalendarDataCell>(name);
    ASSERT_TRUE(cell);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(cell, &enter);
    click(cell->findChild<QWidget*>("calendarBell"));
    auto* alarm = find<CalendarAlarmPanel>("calendarAlarmPanel");
    ASSERT_NE(alarm, nullptr);
    // A live release rebuilds the list while the pop-up is open: the row it came from goes.
    post(topics::kUpateCalendarDate);
    engine::testing::drainEvents();
    // Without this the test could pass with the old row still alive and say nothing about a
    // rebuild.
    ASSERT_FALSE(cell);
    // The pop-up has to act from what it holds itself, by release id and time, since the cell that
    // opened it no longer exists.
    click(alarm->findChild<QWidget*>("calendarAlarm1"));
    const auto* clock = CalendarClockManager::instance().find(CalendarClockKind::Data, id);
    ASSERT_NE(clock, nullptr);
    EXPECT_EQ(clock->iTime, soon["pub_time_unix"].get<std::int64_t>() - 300);
    // The reminder must also reach the row built in the meantime: it shows its bell although no
    // enter event was sent to it.
    ASSERT_TRUE(pumpUntil([&] {
        auto* rebuilt = find<CalendarDataCell>(name);
        return rebuilt && rebuilt->bellShown();
    }));
}

TEST_F(CalendarScreens, AWaitWithoutReplyOffersARetryAfterFourSeconds) {
    // The failure is set before the panel opens, so that the very first request for events is
    // already refused and the page stays waiting.
    service_.failWith(EconomicCalendarService::List::event, 500);
    // Installed before the panel is built, so that the page's wait is counted on the test's clock
    // and the seconds pass without real time.
    clock_.install();
    openPanel();
    click(find<QWidget>("calendarTab1"));
    CalendarDayPage* events = panel_->homeView()->page(1);
    EXPECT_TRUE(events->loading());
    for (int i = 0; i < 3; ++i)
        clock_.advance(std::chrono::seconds(1));
    // Pins the lower bound: after three one-second steps the retry must still be absent, and the
    // fourth step brings it. The clock moves in single seconds because the wait is counted second
    // by second.
    EXPECT_EQ(events->findChild<QWidget*>("calendarNoNetwork"), nullptr);
    clock_.advance(std::chrono::seconds(1));
    ASSERT_NE(events->findChild<QWidget*>("calendarNoNetwork"), nullptr);
    // The service answers again before the button is pressed, otherwise the retry would run into
    // the same refusal.
    service_.failWith(EconomicCalendarService::List::event, 200);
    auto* retry = events->findChild<NoNetworkUI*>("calendarNoNetwork");
    click(retry->retryButton());
    // Pressing retry starts a new wait from zero, so the user gets the full time again before the
    // next offer.
    EXPECT_EQ(events->waitSeconds(), 0);
    ASSERT_TRUE(pumpUntil([&] { return rows("calendarEvent_") == 3; }));
    EXPECT_FALSE(events->loading());
}

TEST_F(CalendarScreens, TheRefreshToolAsksAgainForAHeldDay) {
    openPanel();
    ASSERT_TRUE(pumpUntil([&] { return loaded(); }));
    // Taken after the first load, so that the wait below can be met only by a further request; the
    // rows alone would not show it, as the day is already held.
    const int before = service_.requests(EconomicCalendarService::List::data);
    click(find<QWidget>("calendarRefresh"));
    ASSERT_TRUE(
        pumpUntil([&] { return service_.requests(EconomicCalendarService::List::data) > before; }));
    click(find<QWidget>("calendarTab2"));
    EXPECT_EQ(find<QWidget>("calendarRefresh"), nullptr) << "the data tab's tools only";
}

// A late reply for a day paged away from leaves the shown day waiting; its own reply ends it.
TEST_F(CalendarScreens, AWaitEndsOnlyWhenTheShownDayArrives) {
    // Ties together the three names of one kind of list: the tab's index in the panel, the list at
    // the service and the kind in the data store. A mismatch would deliver a reply to a page that
    // is not being watched.
    struct Case {
        int tab;
        EconomicCalendarService::List list;
        CalendarDataManager::Kind kind;
    };
    const Case cases[] = {
        {0, EconomicCalendarService::List::data, CalendarDataManager::Kind::Data},
        {2, EconomicCalendarService::List::holiday, CalendarDataManager::Kind::Holiday},
    };
    clock_.install();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        // Replies are held back here and handed over in the order a slow network gives them.
        service_.failWith(c.list, 500);
        CalendarDataManager& store = CalendarDataManager::GetInstance();
        // The store is shared and keeps days it has received. A day left from before would be
        // shown at once, and the page would never enter the wait under test.
        store.dateMap.clear();
        store.holidayMap.clear();
        if (!panel_) openPanel();
        click(find<QWidget>(QStringLiteral("calendarTab%1").arg(c.tab)));
        CalendarDayPage* page = panel_->homeView()->page(c.tab);
        const QDate a = QDate::currentDate();
        const QDate b = a.addDays(1);
        // Moves the page on to tomorrow while today's request is still without a usable reply,
        // which leaves two days outstanding and tomorrow the shown one.
        page->getRequestDate(QDateTime(b, QTime(12, 0)));
        ASSERT_EQ(page->shownDay(), calendarDayKey(b));
        ASSERT_TRUE(page->loading());
        // Both days' requests must have been refused before the service is switched to 200 below.
        // A request arriving after the switch would get a real reply and could end the wait
        // without the test's own delivery.
        ASSERT_TRUE(pumpUntil([&] { return service_.requests(c.list) >= 2; }));
        engine::testing::drainEvents();

        service_.failWith(c.list, 200);
        // Puts the service's own body for a day straight into the store, as if the network had
        // brought it. The span only points into the local string, which stays alive for the whole
        // call, and the drain lets the page react before the next check.
        const auto deliver = [&](const QDate& day) {
            const std::string key = calendarDayKey(day).toStdString();
            const std::string body = service_.reply(c.list, key);
            ASSERT_TRUE(store.takeReply(
                c.kind, QString::fromStdString(key),
                std::span(reinterpret_cast<const std::uint8_t*>(body.data()), body.size())));
            engine::testing::drainEvents();
        };
        // Today's reply comes first although tomorrow is on screen. The store accepts it, yet the
        // page must keep its spinner and show neither rows nor the empty note.
        deliver(a);
        EXPECT_TRUE(page->loading()) << "the other day's reply ends no wait";
        EXPECT_NE(page->findChild<QWidget*>("calendarLoading"), nullptr);
        EXPECT_EQ(find<QWidget>("calendarNoData", page), nullptr);
        EXPECT_EQ(find<QWidget>("calendarRows", page), nullptr);
        clock_.advance(std::chrono::seconds(2));
        // Two seconds on the test's clock give a count of 2, so the stray reply neither stopped
        // the count nor froze it.
        EXPECT_EQ(page->waitSeconds(), 2) << "the count runs on";

        deliver(b);
        EXPECT_FALSE(page->loading());
        EXPECT_EQ(page->waitSeconds(), 0);
        EXPECT_EQ(find<QWidget>("calendarLoading", page), nullptr);
        if (c.kind == CalendarDataManager::Kind::Data) {
            // The day's own releases: the service also lists the soon one beside its day.
            const std::string day = calendarDayKey(b).toStdString();
            const auto listed = service_.releases(day);
            const int expected = static_cast<int>(
                std::count_if(listed.begin(), listed.end(), [&](const auto& release) {
                    // A release belongs to the day when its publication time, as text, begins with
                    // the day's key; others in the service's list are not expected as rows.
                    return release["pub_time"].template get<std::string>().starts_with(day);
                }));
            // Guards the comparison below, which would otherwise also hold for a day with no
            // releases and an empty page.
            ASSERT_GT(expected, 0);
            EXPECT_EQ(rows("calendarRelease_"), expected);
        } else {
            // A day may have no holidays at all, so either the rows or the empty note counts as
            // the end of the wait.
            EXPECT_TRUE(find<QWidget>("calendarRows", page) ||
                        find<QWidget>("calendarNoData", page));
        }
    }
}

// The panel's head in each language and at each scale: every tab's text inside its tab and the
// tools inside the panel, so nothing of the head is cut or crammed into its neighbour.
TEST_F(CalendarScreens, TheHeadFitsInEveryLanguageAndAtEveryScale) {
    for (const auto& locale : intl::supportedLocales()) {
        for (double scale : {1.0, 1.25, 1.5}) {
            SCOPED_TRACE(locale.toString() + " at " + std::to_string(scale));
            S::load(locale);
            // The scale is in force before the panel is built and until the end of the pass, so it
            // covers both the layout and the grab and is gone again for the next pass.
            GlobalStartup::ScopedScale scoped(scale);
            openPanel();
            engine::testing::drainEvents();
            const QImage shot = panel_->grab().toImage();
            // The head's background is read from the picture itself, at the left edge, so the
            // check needs no colour of its own to compare with.
            const QColor ground = shot.pixelColor(0, UiScale::px(18));
            // A column of a box with no text or mark in it.
            const auto blankColumn = [&](const QRect& box, int x) {
                for (int y = box.top(); y <= box.bottom(); ++y)
                    if (shot.pixelColor(x, y) != ground) return false;
                return true;
            };
            // Grows into the rectangle around everything placed so far; it starts empty, so the
            // first tab alone defines it.
            QRect row;
            for (int i = 0; i < 3; ++i) {
                QWidget* tab = find<QWidget>(QStringLiteral("calendarTab%1").arg(i), panel_);
                ASSERT_NE(tab, nullptr) << i;
                const QRect box(tab->mapTo(panel_, QPoint(0, 0)), tab->size());
                // QRect's right edge is the last column inside the box, left + width - 1, so both
                // columns tested still belong to the tab.
                EXPECT_TRUE(blankColumn(box, box.left()) && blankColumn(box, box.right()))
                    << "tab " << i << "'s text reaches its edge";
                row |= box;
            }
            for (const char* name :
                 {"calendarRefresh", "calendarFilter", "calendarMonth", "calendarClose"}) {
                QWidget* tool = find<QWidget>(name, panel_);
                ASSERT_NE(tool, nullptr) << name;
                const QRect box(tool->mapTo(panel_, QPoint(0, 0)), tool->size());
                // Each tool is tested against the span of the tabs and the tools before it, gaps
                // included. The names above therefore follow the order from left to right; a tool
                // listed out of turn would fall within the span and fail.
                EXPECT_FALSE(box.intersects(row)) << name << " over a tab";
                // For a panel 400 wide the last visible column is 399, hence the width minus one.
                EXPECT_LE(box.right(), panel_->width() - 1) << name << " cut at the right";
                row |= box;
            }
            delete panel_;
            panel_ = nullptr;
        }
    }
    // The loaded texts are shared by all tests in the process, so the language is put back after
    // the loop has gone through every locale.
    S::load(intl::supportedLocales()[1]);
}

// The releases, the events, the filter panel and the class chooser read in the window's language
// at 100 % and 150 %; the titles the service sends stay as sent. A country's name longer than its
// chip's fixed room is cut there and whole in the chip's tooltip.
TEST_F(CalendarScreens, TheListsTheFilterAndTheClassChooserReadInTheWindowsLanguage) {
    for (const int language : {0, 2}) {
        for (const double scale : {1.0, 1.5}) {
            SCOPED_TRACE(std::to_string(language) + " at " + std::to_string(scale));
            intl::applyLanguage(language);
            GlobalStartup::ScopedScale scoped(scale);
            openPanel();
            ASSERT_TRUE(pumpUntil([&] { return loaded(); }));
            // Made after the language is applied and the rows are loaded; it collects faults as
            // text instead of failing on the first one.
            intl::ScreenLanguageCheck check(language);
            ASSERT_TRUE(check.ready());
            // The weekday heads are the same in every language; the rows are read cell by cell.
            check.skip({"calendarStrip", "calendarRows"});
            // A cell's title (the wrapping label) is what the service sent; the rest is the cell's.
            const auto cells = [&](const char* prefix) {
                std::string found;
                for (QWidget* cell : panel_->findChildren<QWidget*>()) {
                    if (!cell->objectName().startsWith(prefix) || !cell->isVisibleTo(panel_))
                        continue;
                    const QString where = cell->objectName();
                    found += check.faults(intl::PaintedTexts::of(*cell), where);
                    for (QWidget* part : cell->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                        auto* label = qobject_cast<QLabel*>(part);
                        if (!label || !label->wordWrap()) found += check.faults(*part, where);
                    }
                }
                return found;
            };
            // The faults of every screen are strung together and compared with the empty string at
            // the end, so one run lists all untranslated places of this language and scale.
            std::string faults = check.faults(*panel_, "releases") + cells("calendarRelease_");
            click(find<QWidget>("calendarTab1"));
            ASSERT_TRUE(pumpUntil([&] { return rows("calendarEvent_") > 0; }));
            faults += cells("calendarEvent_");
            click(find<QWidget>("calendarTab0"));
            click(find<QWidget>("calendarFilter"));
            QWidget* filter = find<QWidget>("calendarFilterPanel");
            ASSERT_NE(filter, nullptr);
            faults += check.faults(*filter, "filter");
            // The chips are named by the service's Chinese country name in every language, so the
            // same search works whatever the chip displays.
            QWidget* kong = find<QWidget>(QString::fromUtf8("calendarChip_中国香港"));
            ASSERT_NE(kong, nullptr);
            if (language == 0) {
                EXPECT_EQ(kong->toolTip(), "Hong Kong, China");
            }
            // The filter panel is closed before the chooser is opened by its event.
            click(find<QWidget>("calendarFilterOk"));
            EventDispatch::GetInstance().dispatch(EventCode::showLiDuoLiKong, std::any(true));
            QWidget* chooser = find<QWidget>("calendarClassChooser");
            ASSERT_NE(chooser, nullptr);
            faults += check.faults(*chooser, "classes");
            EXPECT_EQ(faults, "");
            delete panel_;
            panel_ = nullptr;
        }
    }
    // Puts the shared language back for the tests that follow.
    intl::applyLanguage(1);
}

// Only the selected tab carries the orange underline, centred under its title, in both skins.
TEST_F(CalendarScreens, TheSelectedTabAloneIsUnderlined) {
    S::load(intl::supportedLocales()[1]);
    for (int skin : {0, 1}) {
        SCOPED_TRACE(skin);
        // The skin is chosen before the panel is built and the expected orange is read from the
        // same manager afterwards, so both come from one skin.
        SkinMgr::setSkinIndex(skin);
        openPanel();
        for (int selected = 0; selected < 3; ++selected) {
            click(find<QWidget>(QStringLiteral("calendarTab%1").arg(selected)));
            engine::testing::drainEvents();
            const QImage shot = panel_->grab().toImage();
            for (int i = 0; i < 3; ++i) {
                QWidget* tab = find<QWidget>(QStringLiteral("calendarTab%1").arg(i), panel_);
                ASSERT_NE(tab, nullptr);
                // Looks two pixels above the tab's bottom edge in the middle of its width: in a
                // tab 80 by 40 that is the point 40, 38, which is then moved into the panel's
                // coordinates to match the grabbed picture.
                const QPoint foot = tab->mapTo(panel_, QPoint(tab->width() / 2, tab->height() - 2));
                const QColor under = shot.pixelColor(foot);
                // Comparing the two truths covers both directions at once: the selected tab must
                // have the orange there and each of the other two must not.
                EXPECT_EQ(under == SkinMgr::Orange(), i == selected)
                    << "tab " << i << " with " << selected << " selected";
            }
        }
        delete panel_;
        panel_ = nullptr;
    }
    // The skin index is shared, so the default is restored for later tests.
    SkinMgr::setSkinIndex(0);
}

TEST_F(CalendarScreens, AnEmptyDayShowsTheSharedFooterWithItsPictureAndAWaitItsSpinner) {
    S::load(intl::supportedLocales()[1]);
    // Refusing the events keeps the page waiting until the test hands over a reply of its own.
    service_.failWith(EconomicCalendarService::List::event, 500);
    openPanel();
    click(find<QWidget>("calendarTab1"));
    CalendarDayPage* events = panel_->homeView()->page(1);
    ASSERT_TRUE(events->loading());
    QWidget* waiting = find<QWidget>("calendarLoading", events);
    ASSERT_NE(waiting, nullptr);
    // The indicator has no meta-object of its own: found by its type, not by qobject_cast.
    const QList<QWidget*> below = waiting->findChildren<QWidget*>();
    EXPECT_TRUE(std::any_of(below.begin(), below.end(),
                            [](QWidget* w) { return dynamic_cast<LoadingIndicator*>(w); }));
    // A valid reply with an empty list, which is not the same as a failure: it ends the wait and
    // brings the empty note, where a refused request leaves the spinner.
    const std::string empty = R"({"status":200,"message":"ok","data":[]})";
    // Stored under the day the page reports as shown; under another day's key the reply would not
    // end this page's wait.
    ASSERT_TRUE(CalendarDataManager::GetInstance().takeReply(
        CalendarDataManager::Kind::Event, events->shownDay(),
        std::span(reinterpret_cast<const std::uint8_t*>(empty.data()), empty.size())));
    engine::testing::drainEvents();
    QWidget* footer = find<QWidget>("calendarNoData", events);
    ASSERT_NE(footer, nullptr);
    auto* picture = footer->findChild<MyImage*>("loadBottomPicture");
    ASSERT_NE(picture, nullptr) << "the empty note stands under the empty-state picture";
    EXPECT_EQ(picture->size(), QSize(100, 82));
    EXPECT_NE(footer->findChild<QLabel*>(), nullptr);
    EXPECT_EQ(footer->findChild<QLabel*>()->text(), QString::fromUtf8("暂无数据"));
}

// ---- The range picker ----

using RangePicker = CalendarScreens;

TEST_F(RangePicker, QuickRangesBorrowAndCarryAcrossMonths) {
    struct Case {
        // Index 0 goes back 7 days, 1 goes back 14 and 2 one calendar month. 5 March 2024 less 7
        // days is 27 February, counting the leap day. A month back from 31 March 2023 is 31
        // February, which carries over the 28 days into 3 March. The start is at midnight although
        // today is given at 15:00.
        int index;
        QDate today;
        QDate start;
    };
    const Case cases[] = {
        {0, QDate(2024, 3, 5), QDate(2024, 2, 27)},
        {1, QDate(2024, 1, 10), QDate(2023, 12, 27)},
        {2, QDate(2023, 3, 31), QDate(2023, 3, 3)},
        {2, QDate(2024, 1, 15), QDate(2023, 12, 15)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(quickRangeStart(c.index, QDateTime(c.today, QTime(15, 0))),
                  QDateTime(c.start, QTime(0, 0)))
            << c.today.toString().toStdString();
}

TEST_F(RangePicker, TwoClicksGiveAnOrderedRangeAndNeighbourDaysPage) {
    // Collects every range the picker reports, so the test can see that two clicks make exactly
    // one report.
    std::vector<std::pair<QDateTime, QDateTime>> picks;
    auto* panel = new SelCalendarPanel(
        [&](const QDateTime& a, const QDateTime& b) { picks.emplace_back(a, b); });
    panel->show(root_, QPointF(100, 500), 0, 0, BasePopupPanel::kTopRight);
    TwoCalendarView* view = panel->rangeView();
    const QDate first(QDate::currentDate().year(), QDate::currentDate().month(), 1);
    // The days are the 20th and the 3rd of the current month, both present in every month, and the
    // later one is clicked first.
    const QDateTime later(first.addDays(19), QTime(0, 0));
    const QDateTime earlier(first.addDays(2), QTime(0, 0));
    view->clickDay(later, true, false, false);
    view->hoverDay(QDateTime(first.addDays(10), QTime(0, 0)));
    // With the 20th clicked and the pointer on the 11th, the range already covers the days between
    // them before the second click; the 11th and the 16th asked about here both lie in it.
    EXPECT_TRUE(view->range().inSelectDate(QDateTime(first.addDays(10), QTime(0, 0)),
                                           QDateTime(first.addDays(15), QTime(0, 0))));
    view->clickDay(earlier, true, false, false);
    ASSERT_EQ(picks.size(), 1u);
    // The range is reported from the earlier to the later day, though the clicks came the other
    // way round.
    EXPECT_EQ(picks[0].first, earlier);
    EXPECT_EQ(picks[0].second, later);

    // A second view of its own, so the paging starts from the current month and not from the one
    // the clicks above may have left.
    TwoCalendarView paging([](const QDateTime&, const QDateTime&) {});
    const QString right = paging.rightTitle();
    paging.clickDay(QDateTime(first.addDays(-1), QTime(0, 0)), false, true, false);
    EXPECT_EQ(paging.rightTitle(), right) << "a grey day of the right side's previous month";
    // The same day as before, with the first flag now true, and this time the view pages one month
    // back.
    paging.clickDay(QDateTime(first.addDays(-1), QTime(0, 0)), true, true, false);
    const QDate back = first.addMonths(-1);
    EXPECT_EQ(paging.leftTitle(), QString("%1 / %2").arg(back.year()).arg(back.month()));
    paging.yearForward();
    // In March 2024 the grey day leads to "2024 / 2" on the left, and the year button then to
    // "2025 / 2": the month stays and the year alone moves. Month arithmetic through QDate keeps
    // this right in January as well, where the month before lies in the previous year.
    const QDate ahead = back.addMonths(12);
    EXPECT_EQ(paging.leftTitle(), QString("%1 / %2").arg(ahead.year()).arg(ahead.month()));
}

}  // namespace
}  // namespace quillon
