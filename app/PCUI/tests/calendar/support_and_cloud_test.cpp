// The cloud layout dialog and the support panel over loopback: whose layout a token reaches,
// what a download may change, and how the call-back request carries the number.
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTcpServer>

#include "app/DataBase/account/user_center.h"
#include "app/DataBase/account/user_data.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/PCData/config.h"
#include "app/PCData/font.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/remind_data.h"
#include "app/PCUI/calendar/calendar_widgets.h"
#include "app/PCUI/cloudlayout/upload_setting_panel.h"
#include "app/PCUI/support/customer_pop.h"
#include "app/PCUI/tests/calendar/calendar_window.h"
#include "app/UI/Indicator/IndicatorData/Setting/indicator_temp_data.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/pictures/image_mgr.h"
#include "app/UI/common/pictures/image_pack.h"
#include "app/UI/common/pictures/my_image.h"
#include "app/UI/common/tests/pickers/pickers_fixture.h"
#include "app/generated/l10n.h"
#include "app/generated/l10n/language_switch.h"
#include "app/generated/tests/l10n/screen_language_check.h"
#include "sandbox/services/callback/callback_service.h"
#include "sandbox/services/cloudlayout/cloud_layout_service.h"
#include "sandbox/services/pictures/picture_service.h"

namespace quillon {
namespace {

using Json = nlohmann::ordered_json;

// The two services behind the dialog and the panel.
struct SupportServices {
    // Maps each token to the owner whose archive it reaches: "token-a" is alice, "token-b" is bob,
    // and any other token yields nullopt. Tests look archives up by these owner names, not by
    // token.
    SupportServices() {
        cloud.linkOwners([](const std::string& token) -> std::optional<std::string> {
            if (token == "token-a") return "alice";
            if (token == "token-b") return "bob";
            return std::nullopt;
        });
    }
    // All three services answer on the same server, so one base address is enough to reach them.
    void mount(httplib::Server& server) {
        cloud.mount(server);
        callbacks.mount(server);
        pictures.mount(server);
    }
    // Starts from the cloud service's keys and lays the others over them. merge_patch lets the
    // later value win when two services use the same key, and a null value would remove the key.
    Json configOverride(const std::string& base) const {
        Json keys = cloud.configOverride(base);
        keys.merge_patch(callbacks.configOverride(base));
        keys.merge_patch(pictures.configOverride(base));
        return keys;
    }
    sandbox::CloudLayoutService cloud;
    sandbox::CallbackService callbacks;
    sandbox::PictureService pictures;
};

class SupportAndCloud : public testing::CalendarWindow<SupportServices> {
  protected:
    // The base SetUp has to run first: it opens the engine scope and shows the window that the
    // subscription and the tests work in.
    void SetUp() override {
        CalendarWindow::SetUp();
        // Collects reminder texts in the order they arrive; tests index into this list, so an
        // extra or missing reminder shifts the later positions.
        subs_.push_back(observe(
            topics::kAddRemindInfo,
            [this](const std::shared_ptr<RemindData>& r) { reminds.push_back(r->strMsg); }));
    }
    void TearDown() override {
        // The callback captures this fixture, so the subscriptions are dropped while the scope
        // opened in SetUp still exists. The base TearDown resets that scope.
        subs_.clear();
        CalendarWindow::TearDown();
    }
    // Sets the id and the token directly, with no login request. They are independent, so a test
    // can pair one user's id with another user's token.
    static void signIn(const char* token, std::int64_t id) {
        UserData::GetInstance().setUserID(id);
        UserData::GetInstance().setToken(token);
    }
    SettingData& settings() { return SettingData::GetInstance(); }
    // The cloud layout's addresses at a port nothing listens on.
    static void pointTheCloudAtAClosedPort() {
        quint16 closed = 0;
        {
            // Listening without a port number lets the system choose a free one. The probe is
            // destroyed at the end of the inner block, which frees the port again, so a later
            // connection finds no listener. A failed ASSERT leaves only this helper, which is why
            // callers wrap it in ASSERT_NO_FATAL_FAILURE.
            QTcpServer probe;
            ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
            closed = probe.serverPort();
        }
        const std::string nowhere = "http://127.0.0.1:" + std::to_string(closed) + "/layout/";
        Config::GetInstance().merge(
            Json{{"cloudLayoutUpload", nowhere + "upload"}, {"cloudLayoutDownload", nowhere}});
    }
    std::vector<engine::Subscription> subs_;
    std::vector<std::string> reminds;
};

// Runs three sessions against one service: alice uploads, bob fails to download, then alice
// downloads over changed settings. The order matters, since the last two depend on the archive
// left by the first.
TEST_F(SupportAndCloud, ALayoutGoesUpForItsOwnerAndComesBackWhole) {
    intl::applyLanguage(1);
    signIn("token-a", 1001);
    // These two values are the ones looked for after the round trip. They are overwritten with 0
    // and true before the final download, so a download that applied nothing would be noticed.
    settings().tZone.setValue(std::int64_t{3});
    settings().showGrid.setValue(false);
    auto* panel = UploadSettingPanel::open(root_);
    // click() reports a null widget as a failure but returns only from itself, so a missing button
    // does not end the test at this line.
    click(panel->findChild<QWidget*>("cloudLayoutUploadSide"));
    ASSERT_TRUE(panel->uploadSide());
    click(panel->findChild<QWidget*>("cloudLayoutGroup1"));  // no charts
    click(panel->findChild<QWidget*>("cloudLayoutUploadOk"));
    // The answer comes back through the event loop, so the loop is pumped until the panel holds
    // the expected result.
    ASSERT_TRUE(pumpUntil([&] { return panel->result() == UploadResultType::UploadSuccess; }));
    const auto archive = service_.cloud.archiveOf("alice");
    ASSERT_TRUE(archive);
    // The span views the string's bytes without copying them, so the archive must stay alive until
    // decoding is done.
    const CloudLayoutRead read = decodeCloudLayout(
        std::span(reinterpret_cast<const std::uint8_t*>(archive->data()), archive->size()));
    ASSERT_TRUE(read.layout);
    ASSERT_EQ(read.layout->setting.size(), 24u);
    // The first key is a check on order: the settings keep the sequence in which they were
    // written, where an alphabetically sorted object would not promise tZone first.
    EXPECT_EQ(read.layout->setting.begin().key(), "tZone");
    EXPECT_EQ(read.layout->setting["tZone"], 3);
    // Empty because the group click before the upload took the charts out.
    EXPECT_TRUE(read.layout->chart.empty());
    EXPECT_FALSE(service_.cloud.archiveOf("bob")) << "the path named is not where it goes";

    // Another user with the same path in the address cannot reach it.
    signIn("token-b", 1001);
    // The user id is still 1001 and only the token differs. Bob has uploaded nothing, so the
    // download has to end in an error and not in alice's layout.
    auto* other = UploadSettingPanel::open(root_);
    click(other->findChild<QWidget*>("cloudLayoutDownload"));
    ASSERT_TRUE(pumpUntil([&] { return other->result() == UploadResultType::DownloadError; }));

    signIn("token-a", 1001);
    settings().tZone.setValue(std::int64_t{0});
    settings().showGrid.setValue(true);
    auto* back = UploadSettingPanel::open(root_);
    click(back->findChild<QWidget*>("cloudLayoutDownload"));
    ASSERT_TRUE(pumpUntil([&] { return back->result() == UploadResultType::DownloadSuccess; }));
    EXPECT_EQ(settings().tZone.get(), 3);
    EXPECT_FALSE(settings().showGrid.get());
    EXPECT_EQ(back->findChild<QLabel*>("cloudLayoutMessage")->text().toStdString(),
              "下载完成，请确认重启应用");
}

// Every page of the dialog has its own close, as well as a click outside.
TEST_F(SupportAndCloud, TheCloudDialogClosesByItsOwnButtonOnEveryPage) {
    signIn("token-a", 1001);
    for (const char* page : {"", "cloudLayoutUploadSide"}) {
        SCOPED_TRACE(page);
        // QPointer turns null once the panel is deleted, so the wait below checks that the dialog
        // is really gone and not merely hidden.
        QPointer<UploadSettingPanel> panel = UploadSettingPanel::open(root_);
        // Looks at the first character of the name: an empty name clicks nothing and leaves the
        // dialog on its opening page.
        if (*page) click(panel->findChild<QWidget*>(page));
        // The search stays inside this panel and returns only a visible widget, so a close button
        // on a page that is not showing does not count.
        click(find<QWidget>("cloudLayoutClose", panel));
        EXPECT_TRUE(pumpUntil([&] { return !panel; })) << "the dialog stayed";
    }
}

// The toasts the window shows, in order.
struct ToastLog final : DialogPresenter {
    void showToast(const QString& text) override { toasts.push_back(text.toStdString()); }
    // Both kinds of toast go into the same list, so a test sees one sequence whichever call was
    // used. The optional second argument is dropped.
    void showToastWidget(const QString& text, const std::optional<std::string>&) override {
        toasts.push_back(text.toStdString());
    }
    void showLoading(const QString&, bool) override {}
    void dismissLoading() override {}
    void showSuccess(const QString&) override {}
    // The completion callback is discarded without being called, so code that waits for a dialog's
    // answer gets none while this presenter is installed.
    void showDialog(DialogRequest, std::function<void(std::optional<bool>)>) override {}
    std::vector<std::string> toasts;
};

// With no service to reach, either way warns of the network before its error page.
TEST_F(SupportAndCloud, ACloudRequestThatCannotConnectWarnsOfTheNetworkThenShowsItsErrorPage) {
    intl::applyLanguage(1);
    signIn("token-a", 1001);
    ASSERT_NO_FATAL_FAILURE(pointTheCloudAtAClosedPort());
    // One route through the dialog: the buttons to click in order, then the result and the message
    // its last page must show.
    struct Way {
        const char* name;
        std::vector<const char*> clicks;
        UploadResultType result;
        const char* message;
    };
    for (const Way& way : {Way{"upload",
                               {"cloudLayoutUploadSide", "cloudLayoutUploadOk"},
                               UploadResultType::UploadError,
                               "上传异常,请重试"},
                           Way{"download",
                               {"cloudLayoutDownload"},
                               UploadResultType::DownloadError,
                               "下载异常,请重试"}}) {
        SCOPED_TRACE(way.name);
        // A fresh log for each route keeps the toast of the upload out of the exact comparison
        // made for the download.
        auto shown = std::make_shared<ToastLog>();
        GlobalDialogs::setDialogPresenter(shown);
        QPointer<UploadSettingPanel> panel = UploadSettingPanel::open(root_);
        for (const char* name : way.clicks)
            click(panel->findChild<QWidget*>(name));
        // The panel is tested for null first because pumping events may delete it while the
        // predicate is still being asked.
        ASSERT_TRUE(pumpUntil([&] { return panel && panel->result() == way.result; }));
        // Compares the whole list, so a second toast fails as surely as a missing one. Nothing is
        // pumped in between, so the warning must already be there when the error result appears.
        EXPECT_EQ(shown->toasts, std::vector<std::string>{"网络连接不可用"});
        EXPECT_EQ(panel->findChild<QLabel*>("cloudLayoutMessage")->text().toStdString(),
                  way.message);
        click(find<QWidget>("cloudLayoutClose", panel));
        ASSERT_TRUE(pumpUntil([&] { return !panel; }));
    }
}

// Each page of the cloud dialog reads in the window's language at 100 % and 150 %, and each of
// its buttons is wide enough for its words.
TEST_F(SupportAndCloud, TheCloudDialogsPagesReadInTheWindowsLanguageAndFitTheirButtons) {
    signIn("token-a", 1001);
    // With no listener the requests end by themselves, which brings each route to its last page
    // without any answer from the service.
    ASSERT_NO_FATAL_FAILURE(pointTheCloudAtAClosedPort());
    GlobalDialogs::setDialogPresenter(std::make_shared<ToastLog>());
    for (const int language : {0, 2}) {
        for (const double scale : {1.0, 1.5}) {
            SCOPED_TRACE(std::to_string(language) + " at " + std::to_string(scale));
            intl::applyLanguage(language);
            // Language and scale are both set before a panel is opened, so its texts and sizes are
            // built under them. The scoped object holds the scale until this pass of the loop
            // ends.
            GlobalStartup::ScopedScale scoped(scale);
            intl::ScreenLanguageCheck check(language);
            ASSERT_TRUE(check.ready());
            std::string faults;
            // Faults from each page are added to one string that is compared once per language and
            // scale, so a single failure lists them together. The width check reports separately,
            // button by button.
            const auto read = [&](UploadSettingPanel& panel, const char* page) {
                faults += check.faults(panel, QString::fromUtf8(page));
                // The font size is divided by the scale factor before it is handed to
                // calendarFont: at 1.5, a DEFAULT_FONT_SIZE() of 18 would be passed as 12.
                const QFontMetrics words(
                    calendarFont(Font::DEFAULT_FONT_SIZE() / UiScale::factor()));
                for (QWidget* w : panel.findChildren<QWidget*>())
                    if (w->isVisible() && w->objectName().startsWith("cloudLayout") &&
                        !w->accessibleName().isEmpty()) {
                        // The accessible name stands for the words on the button. The comparison
                        // is strict: words 80 wide in a widget 80 wide count as cut, and 79 would
                        // pass.
                        EXPECT_LT(words.horizontalAdvance(w->accessibleName()), w->width())
                            << page << ": " << w->accessibleName().toStdString() << " is cut";
                    }
            };
            for (const char* way : {"cloudLayoutUploadSide", "cloudLayoutDownload"}) {
                QPointer<UploadSettingPanel> panel = UploadSettingPanel::open(root_);
                engine::testing::drainEvents();
                read(*panel, "start");
                click(panel->findChild<QWidget*>(way));
                // The name is turned into a std::string because comparing two const char pointers
                // would compare addresses, not text. Only the upload route passes through the
                // groups page.
                if (way == std::string("cloudLayoutUploadSide")) {
                    read(*panel, "groups");
                    click(panel->findChild<QWidget*>("cloudLayoutUploadOk"));
                }
                ASSERT_TRUE(pumpUntil(
                    [&] { return panel && panel->findChild<QLabel*>("cloudLayoutMessage"); }));
                // The message label may exist before it is shown, and the width check skips
                // invisible widgets, so pending events are handled before the page is read.
                engine::testing::drainEvents();
                read(*panel, way);
                click(find<QWidget>("cloudLayoutClose", panel));
                ASSERT_TRUE(pumpUntil([&] { return !panel; }));
            }
            EXPECT_EQ(faults, "");
        }
    }
    intl::applyLanguage(1);
}

TEST_F(SupportAndCloud, ADownloadChangesNothingUnlessAllOfItFits) {
    settings().tZone.setValue(std::int64_t{0});
    settings().skin.setValue(std::int64_t{1});
    // Encodes a layout and applies it directly, with no dialog or service involved. The nested
    // braces at the calls form a JSON object because each inner pair starts with a string.
    const auto apply = [](Json setting, std::int64_t version = 3033) {
        CloudLayout layout;
        layout.version = version;
        layout.setting = std::move(setting);
        const auto archive = encodeCloudLayout(layout);
        return applyCloudLayout(*archive);
    };
    // tZone is valid and comes first, while skin has text where a number belongs. The whole layout
    // is refused, so tZone must still be 0 afterwards.
    EXPECT_EQ(apply({{"tZone", 4}, {"skin", "dark"}}), CloudApply::Unreadable);
    EXPECT_EQ(settings().tZone.get(), 0) << "a later member's fault keeps the earlier ones out";
    // One above the default 3033 used by the other calls is already too new, although its only
    // setting is valid.
    EXPECT_EQ(apply({{"tZone", 4}}, 3034), CloudApply::TooNew);
    EXPECT_EQ(settings().tZone.get(), 0);
    EXPECT_EQ(applyCloudLayout(std::vector<std::uint8_t>{'P', 'K', 5, 6}), CloudApply::Unreadable);
    // An unknown key is passed over and does not refuse the layout, unlike a known key with a
    // value of the wrong type.
    EXPECT_EQ(apply({{"tZone", 4}, {"notASetting", 1}}), CloudApply::Applied);
    EXPECT_EQ(settings().tZone.get(), 4);
    EXPECT_EQ(settings().skin.get(), 1) << "settings the archive leaves out keep their values";
}

TEST_F(SupportAndCloud, TheSupportPanelShowsTheQrCodeFromItsAddressAndItsRowIcons) {
    struct Row {
        const char* name;
        const char* icon;
        QColor colour;
    };
    // Each row has its own colour, so an icon drawn in the wrong row shows up as a wrong pixel and
    // not just a missing picture.
    const Row rows[] = {
        {"supportPhone", "img/icons/Customer04.png", QColor(0xD6, 0x2A, 0x2A)},
        {"supportQQ", "img/icons/Customer03.png", QColor(0x1F, 0x4E, 0xA8)},
        {"supportCallback", "img/icons/Customer06.png", QColor(0x2E, 0x9E, 0x4F)},
        {"supportCooperationRow", "img/ic_cooperation.png", QColor(0xE8, 0x6A, 0x10)}};
    std::vector<image_pack::SourceEntry> icons;
    for (const Row& row : rows)
        icons.emplace_back(row.icon, testing::filledPicture({16, 16}, row.colour));
    // The pack is loaded before the panel opens so that the rows can find their icons. The
    // returned text is empty when there is nothing to report.
    ASSERT_TRUE(ImageMgr::loadFromBytes(image_pack::build(icons)).isEmpty());

    CustomerPop* pop = CustomerPop::open(root_);
    auto* code = pop->findChild<MyCachedNetworkImage*>("supportQrCode");
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->url(), http_.baseUrl() + "/pictures/qr/Customer05.png");
    EXPECT_EQ(code->width(), 102);
    // The address is known at once but the picture arrives over HTTP, so it is awaited before the
    // placeholder is expected to be gone.
    ASSERT_TRUE(pumpUntil([&] { return !code->picture().isNull(); }));
    EXPECT_EQ(code->placeholderWidget(), nullptr);
    const QImage expected =
        QImage::fromData(QByteArray::fromStdString(sandbox::PictureService::qrPng("Customer05")));
    // QImage equality also compares the pixel format, so both sides are brought to RGB32 first.
    EXPECT_EQ(code->picture().toImage().convertToFormat(QImage::Format_RGB32),
              expected.convertToFormat(QImage::Format_RGB32));
    // The middle of the top-left finder square is dark on the screen too, where a placeholder would
    // be grey.
    const QImage shown = code->grab().toImage();
    // Samples one sixth of the way in from the left and from the top. Multiplying before dividing
    // keeps the integer arithmetic exact: for a grab 102 wide, 102 * 22 / 132 is 17.
    EXPECT_LT(QColor(shown.pixel(shown.width() * 22 / 132, shown.height() * 22 / 132)).lightness(),
              60);

    for (const Row& row : rows) {
        auto* box = pop->findChild<QWidget*>(row.name);
        ASSERT_NE(box, nullptr) << row.name;
        const QImage grabbed = box->grab().toImage();
        // The sample lies at x = 20, which is 12 plus half of the icon's 16, and halfway down the
        // row. It hits the middle of the solid picture, away from its edges.
        EXPECT_EQ(QColor(grabbed.pixel(12 + 8, grabbed.height() / 2)), row.colour) << row.name;
    }
}

TEST_F(SupportAndCloud, TheCallBackCarriesTheNumberOnlyScrambledInTheBody) {
    // The log of this run, read at the end.
    LogUtils::Init();
    // With no number the tap must send nothing. No events are pumped before the checks, so the
    // reminder has to arrive before tapCustomer returns; it takes position 0 in the list.
    UserInfo::GetInstance().phone.reset();
    CustomerPop::tapCustomer();
    ASSERT_FALSE(reminds.empty());
    EXPECT_EQ(reminds.back(), S().messageByName("noInformation").toStdString());
    EXPECT_TRUE(service_.callbacks.calls().empty());

    UserInfo::GetInstance().phone = "13912345678";
    // Two quick taps, the second while the first is out: two requests, each under its own key,
    // and each answer is told.
    CustomerPop::tapCustomer();
    CustomerPop::tapCustomer();
    ASSERT_TRUE(pumpUntil([&] { return service_.callbacks.calls().size() == 2; }));
    // Three reminders are the one about missing information plus two answers. The service sees a
    // request before its answer is told here, so this wait is separate from the one above.
    ASSERT_TRUE(pumpUntil([&] { return reminds.size() >= 3; }));
    EXPECT_EQ(reminds[1], S().messageByName("contact_Tip7").toStdString());
    EXPECT_EQ(reminds[2], S().messageByName("contact_Tip7").toStdString());
    // Once answered, a new tap asks again.
    CustomerPop::tapCustomer();
    ASSERT_TRUE(pumpUntil([&] { return service_.callbacks.calls().size() == 3; }));
    const auto calls = service_.callbacks.calls();
    for (const auto& call : calls) {
        EXPECT_EQ(call.phone, "13912345678");
        // The exact match rules out a query string, so the number cannot have travelled in the
        // address.
        EXPECT_EQ(call.target, "/callback");
    }
    // Neighbouring requests are compared, which covers the two overlapping taps as well as the one
    // made after their answers.
    EXPECT_NE(calls[0].key, calls[1].key);
    EXPECT_NE(calls[1].key, calls[2].key);
    ASSERT_TRUE(pumpUntil([&] { return reminds.size() >= 4; }));
    EXPECT_EQ(reminds.back(), S().messageByName("contact_Tip7").toStdString());
    // Buffered log lines must be in the file before it is read, or the search for the number would
    // miss the latest ones.
    LogUtils::flush();
    QFile log(QString::fromStdString(LogUtils::logFilePath()));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << log.fileName().toStdString();
    EXPECT_FALSE(log.readAll().contains("13912345678")) << "the number reached the log";
}

// The cooperation pop-up's strip lies over the row that opened it, so the pointer reaches the
// card without leaving the pop-up; its hover check is its own and hides it after the support
// panel has closed.
TEST_F(SupportAndCloud, TheCooperationPopUpOutlivesThePanelUntilThePointerLeavesIt) {
    // Installed before the panel opens so that the hover check runs on stepped time. The test then
    // moves it by seconds without really waiting.
    clock_.install();
    CustomerPop* panel = CustomerPop::open(root_);
    QWidget* row = find<QWidget>("supportCooperationRow");
    ASSERT_NE(row, nullptr);
    panel->hoverCooperation(true);
    engine::testing::drainEvents();
    QPointer<Cooperation> pop = panel->cooperation();
    ASSERT_TRUE(pop);
    // The three boxes are mapped into the root window's coordinates because row, strip and card
    // have different parents; only then can they be intersected and compared.
    const QRect rowBox(row->mapTo(root_, QPoint(0, 0)), row->size());
    const QRect stripBox(pop->strip()->mapTo(root_, QPoint(0, 0)), pop->strip()->size());
    const QRect cardBox(pop->card()->mapTo(root_, QPoint(0, 0)), pop->card()->size());
    // Over the row (give or take the card's frame), so the pointer passes into the pop-up.
    EXPECT_GE((stripBox & rowBox).height(), rowBox.height() - UiScale::px(4))
        << "strip " << stripBox.y() << "+" << stripBox.height() << ", row " << rowBox.y();
    EXPECT_GT((stripBox & rowBox).width(), rowBox.width() / 2);
    EXPECT_EQ(cardBox.bottom() - stripBox.bottom(), UiScale::px(5));
    // QRect::right() is left + width - 1, hence the extra 1. A card at 100 with width 200 has
    // right() 299, so a strip starting at 312 leaves 312 - 299 - 1 = 12.
    EXPECT_EQ(stripBox.left() - cardBox.right() - 1, UiScale::px(12));
    // Only the card and the strip take the pointer: the rest of the box shows the panel.
    const QPoint aboveStrip = stripBox.center() - QPoint(0, UiScale::px(60));
    // The mask is in the pop-up's own coordinates, so the point is mapped back from the root
    // before it is looked up.
    EXPECT_FALSE(pop->mask().contains(pop->mapFrom(root_, aboveStrip)));
    EXPECT_TRUE(pop->mask().contains(pop->mapFrom(root_, stripBox.center())));

    // The pointer leaves the row for the strip, and the panel closes meanwhile.
    pop->hovered = true;
    panel->hoverCooperation(false);
    panel->hide();
    engine::testing::drainEvents();
    ASSERT_TRUE(pop);
    // Hiding the panel must not stop the check, since nothing else would then remove the pop-up.
    EXPECT_TRUE(pop->hoverCheckRunning());
    clock_.advance(std::chrono::seconds(2));
    engine::testing::drainEvents();
    ASSERT_TRUE(pop) << "hidden while the pointer was over it";
    // Each later step of the clock is followed by a drain, so what one step sets off, including a
    // deferred deletion, is handled before the next. The final null pointer means the pop-up was
    // deleted.
    pop->hovered = false;
    clock_.advance(std::chrono::seconds(1));
    engine::testing::drainEvents();
    clock_.advance(std::chrono::seconds(1));
    engine::testing::drainEvents();
    EXPECT_FALSE(pop) << "still shown after the pointer left it";
}

// The support panel and its cooperation card read in the window's language at 100 % and 150 %,
// and the card's fixed box holds the whole of its words.
TEST_F(SupportAndCloud, TheSupportPanelAndItsCooperationCardReadInTheWindowsLanguage) {
    for (const int language : {0, 2}) {
        for (const double scale : {1.0, 1.5}) {
            SCOPED_TRACE(std::to_string(language) + " at " + std::to_string(scale));
            intl::applyLanguage(language);
            GlobalStartup::ScopedScale scoped(scale);
            QPointer<CustomerPop> panel = CustomerPop::open(root_);
            panel->hoverCooperation(true);
            engine::testing::drainEvents();
            QPointer<Cooperation> pop = panel->cooperation();
            ASSERT_TRUE(pop);
            intl::ScreenLanguageCheck check(language);
            ASSERT_TRUE(check.ready());
            EXPECT_EQ(check.faults(*panel, "support") + check.faults(*pop, "cooperation"), "");
            for (QLabel* label : pop->card()->findChildren<QLabel*>()) {
                // A wrapped label is measured by the height it needs at its present width: 200
                // wide and three lines of 20 gives 200 by 60. An unwrapped one must fit its size
                // hint in both directions.
                const QSize needed =
                    label->wordWrap() ? QSize(label->width(), label->heightForWidth(label->width()))
                                      : label->sizeHint();
                EXPECT_LE(needed.height(), label->height()) << label->text().toStdString();
                EXPECT_LE(needed.width(), label->width()) << label->text().toStdString();
            }
            panel->hoverCooperation(false);
            // The pop-up can outlive the panel, so deleting the panel alone is not relied on to
            // remove it. Both go before the next language and scale are set.
            delete pop;
            delete panel;
            engine::testing::drainEvents();
        }
    }
    intl::applyLanguage(1);
}

}  // namespace
}  // namespace quillon
