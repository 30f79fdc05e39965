// The feedback panel and a ticket's thread against the sandbox's feedback service: the form's
// checks in their order, the body sent, the answered ticket and the reply in its thread.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "app/DataBase/catalogue/time_zone_data.h"
#include "app/DataBase/feedback/feedback_data.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/PCData/global_startup.h"
#include "app/PCUI/feedback/feedback_page.h"
#include "app/PCUI/tests/about_coins_feedback/screens_fixture.h"
#include "app/generated/l10n/language_switch.h"
#include "app/generated/tests/l10n/screen_language_check.h"

namespace quillon::screens_test {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

// The panel reads in Simplified Chinese unless a case switches.
class FeedbackPagesTest : public ScreensWindow {
  protected:
    void SetUp() override {
        ScreensWindow::SetUp();
        engine::Engine::Scope scope(*engine_);
        intl::applyLanguage(1);
    }
    FeedbackPage* open() {
        engine::Engine::Scope scope(*engine_);
        host().resize(1200, 800);
        host().show();
        return FeedbackPage::open(&host(), QPointF(840, 60));
    }
    // Submits a ticket, which the sandbox answers, and opens its thread once loaded; null if
    // either does not come.
    FeedbackContentPage* openNewThread(
        FeedbackPage* page, const QString& text = QStringLiteral("深色皮肤下按钮看不清")) {
        {
            engine::Engine::Scope scope(*engine_);
            page->chooseType(4);
            page->textBox()->setPlainText(text);
            page->tapSubmit();
        }
        if (!pumpUntil([&] { return !overlay_->successes.empty(); })) return nullptr;
        const std::int64_t id = feedback_.tickets("alice").front().id;
        {
            engine::Engine::Scope scope(*engine_);
            page->selectTab(1);
            page->showThread(id);
        }
        if (!pumpUntil([&] { return page->thread() && page->thread()->loaded(); })) return nullptr;
        return page->thread();
    }
};

TEST_F(FeedbackPagesTest, TheFormIsCheckedTextFirstInCodeUnitsAndCountedInCharacters) {
    FeedbackPage* page = open();
    // The side panel takes the window's height, not its own empty one.
    QCoreApplication::processEvents();
    EXPECT_GT(page->height(), host().height() / 2);
    engine::Engine::Scope scope(*engine_);
    page->textBox()->setPlainText(QStringLiteral("四个字呀"));
    page->tapSubmit();
    // One emoji outside the basic plane: one character on the counter, two code units.
    page->textBox()->setPlainText(QStringLiteral("好的😀!"));
    EXPECT_EQ(page->characterCount(), 4);
    page->tapSubmit();
    page->chooseType(3);
    page->setPicture(std::vector<std::uint8_t>(5 * 1048576, 0));
    page->tapSubmit();
    EXPECT_EQ(errors(), (std::vector<std::string>{"反馈内容不少于5个字", "请选择问题类型",
                                                  "请上传小于5M的图片"}));
    EXPECT_EQ(overlay_->shown, 0);
    // A byte less is below 5 MiB: the picture goes up.
    page->setPicture(std::vector<std::uint8_t>(5 * 1048576 - 1, 0));
    page->tapSubmit();
    EXPECT_GE(overlay_->shown, 1);
    EXPECT_EQ(errors().size(), 3u);
    page->removeOverlay();
}

// The side panel stands over the charts: what lies below must not show through its form, below
// its text box or anywhere else.
TEST_F(FeedbackPagesTest, TheFormPaintsItsOwnGroundOverWhatLiesBelow) {
    {
        engine::Engine::Scope scope(*engine_);
        QPalette under = host().palette();
        under.setColor(QPalette::Window, Qt::magenta);
        host().setPalette(under);
        host().setAutoFillBackground(true);
    }
    FeedbackPage* page = open();
    engine::testing::wait(800);
    engine::Engine::Scope scope(*engine_);
    const QImage shown = host().window()->grab().toImage();
    QWidget* box = page->textBox();
    const QPoint below = box->mapTo(host().window(), QPoint(box->width() / 2, box->height() + 8));
    const QPoint inside = box->mapTo(host().window(), QPoint(box->width() / 2, box->height() / 2));
    for (const QPoint at : {below, inside}) {
        const QColor c = shown.pixelColor(at);
        EXPECT_LT(c.red() + c.blue() - 2 * c.green(), 60)
            << at.x() << "," << at.y() << " " << c.name().toStdString();
    }
    page->removeOverlay();
}

TEST_F(FeedbackPagesTest, ASubmissionWithoutAPictureSendsNoPictureKeysAndListsTheAnsweredTicket) {
    FeedbackPage* page = open();
    {
        engine::Engine::Scope scope(*engine_);
        page->chooseType(1);
        page->textBox()->setPlainText(QStringLiteral("自选列表排序后刷新丢失"));
        page->contactBox()->setText(QStringLiteral("alice@example.com"));
        const Json body = page->submission();
        std::vector<std::string> keys;
        for (const auto& [key, value] : body.items())
            keys.push_back(key);
        EXPECT_EQ(keys, (std::vector<std::string>{"type", "contacts", "text", "system", "os",
                                                  "app_version", "os_version", "brand", "net_type",
                                                  "model"}));
        EXPECT_EQ(body["type"], "1");
        EXPECT_EQ(body["net_type"], "Unknow");
        page->tapSubmit();
    }
    ASSERT_TRUE(pumpUntil([&] { return !overlay_->successes.empty(); }));
    EXPECT_EQ(overlay_->successes, std::vector<std::string>{"提交成功"});
    EXPECT_EQ(overlay_->shown, overlay_->dismissed);
    {
        engine::Engine::Scope scope(*engine_);
        EXPECT_EQ(page->chosenType(), -1);
        EXPECT_TRUE(page->textBox()->toPlainText().isEmpty());
        EXPECT_EQ(feedback_.tickets("alice").size(), 1u);
        EXPECT_EQ(feedback_.tickets("alice").front().submitted["contacts"], "alice@example.com");
        FeedbackData::GetInstance().requestUnreadFeedback();
        page->selectTab(1);
    }
    ASSERT_TRUE(pumpUntil([&] {
        engine::Engine::Scope scope(*engine_);
        return FeedbackData::GetInstance().list().size() == 1 &&
               page->historyBadge()->isVisibleTo(page);
    }));
    engine::Engine::Scope scope(*engine_);
    EXPECT_EQ(page->historyBadge()->text().toStdString(), "1");
    EXPECT_GT(groundShare(*page->historyBadge(), QColor(0xD9, 0x4C, 0x58)), 0.4) << "red ground";
    page->removeOverlay();
}

TEST_F(FeedbackPagesTest, AThreadRepliesWithinTwoHundredCodeUnitsAndReloads) {
    FeedbackPage* page = open();
    FeedbackContentPage* thread = openNewThread(page);
    ASSERT_TRUE(thread);
    {
        engine::Engine::Scope scope(*engine_);
        ASSERT_EQ(thread->messages().size(), 1u);
        EXPECT_EQ(thread->messages().front().identity, "server");
        EXPECT_EQ(thread->status(), 1);
        // The box takes 200 code units and no more, never half of a character, and counts them.
        auto* counter = thread->findChild<QLabel*>(QStringLiteral("feedbackReplyCounter"));
        ASSERT_TRUE(counter);
        EXPECT_EQ(counter->text().toStdString(), "0/200");
        const struct {
            QString typed;
            int kept;
        } caps[] = {
            {QString(201, QLatin1Char('x')), 200},
            {QString(199, QLatin1Char('x')) + QStringLiteral("😀"), 199},
            {QString(198, QLatin1Char('x')) + QStringLiteral("😀"), 200},
        };
        for (const auto& c : caps) {
            thread->replyBox()->setPlainText(c.typed);
            EXPECT_EQ(thread->replyBox()->toPlainText(), c.typed.left(c.kept));
            EXPECT_EQ(counter->text(), QStringLiteral("%1/200").arg(c.kept));
        }
        thread->replyBox()->clear();
        thread->onPressReply();
        thread->replyBox()->setPlainText(QString(200, QLatin1Char('y')));
        thread->onPressReply();
    }
    EXPECT_EQ(errors(), (std::vector<std::string>{"请输入反馈内容"}));
    ASSERT_TRUE(pumpUntil([&] { return thread->messages().size() == 3; }));
    {
        engine::Engine::Scope scope(*engine_);
        EXPECT_EQ(thread->messages()[1].content, std::string(200, 'y'));
        // Signed with the writer's name, not as a visitor's.
        EXPECT_EQ(thread->messages()[1].nick, std::optional<std::string>("用户0000"));
        EXPECT_EQ(infos(), std::vector<std::string>{"提交成功"});
        EXPECT_EQ(overlay_->shown, overlay_->dismissed);
        EXPECT_TRUE(thread->replyBox()->toPlainText().isEmpty());
        thread->replyBox()->setPlainText(QStringLiteral("再补充一点"));
        thread->onPressReply();
    }
    ASSERT_TRUE(pumpUntil([&] { return thread->messages().size() == 5; }));
    engine::testing::drainEvents();
    engine::Engine::Scope scope(*engine_);
    std::vector<std::string> nicks;
    for (QLabel* nick : thread->findChildren<QLabel*>(QStringLiteral("feedbackUserNick")))
        nicks.push_back(nick->text().toStdString());
    EXPECT_EQ(nicks, (std::vector<std::string>{"用户0000", "用户0000"}));
    // However long the thread, the box for the next reply and its button stay inside the panel.
    for (QWidget* w : {static_cast<QWidget*>(thread->replyBox()),
                       thread->findChild<QWidget*>(QStringLiteral("feedbackReplyButton"))}) {
        ASSERT_NE(w, nullptr);
        const QRect box(w->mapTo(page, QPoint(0, 0)), w->size());
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(page->rect().contains(box))
            << w->objectName().toStdString() << " at " << box.y() << " of " << page->height();
    }
    EXPECT_EQ(FeedbackContentPage::statusText(2).toStdString(), "已结单");
    page->closeContent();
    EXPECT_FALSE(page->threadShown());
    page->removeOverlay();
}

// The list is posted again after each submission and each ticket's content: an open thread
// stays, with what is being typed.
TEST_F(FeedbackPagesTest, AListArrivingWhileAThreadIsOpenLeavesTheThreadAndTheTypedReply) {
    FeedbackPage* page = open();
    const QPointer<FeedbackContentPage> thread = openNewThread(page);
    ASSERT_TRUE(thread);
    {
        engine::Engine::Scope scope(*engine_);
        thread->replyBox()->setPlainText(QStringLiteral("还没写完"));
        FeedbackData::GetInstance().requestHistory();
    }
    // The list's reply and the ticket's content reply each post the list.
    engine::testing::wait(300);
    ASSERT_TRUE(pumpUntil([&] { return feedback_.tickets("alice").front().pictureFetches == 0; }));
    engine::testing::wait(200);
    engine::Engine::Scope scope(*engine_);
    ASSERT_TRUE(thread) << "the thread was made anew";
    EXPECT_EQ(page->thread(), thread.data());
    EXPECT_TRUE(page->threadShown());
    EXPECT_EQ(thread->replyBox()->toPlainText().toStdString(), "还没写完");
    page->removeOverlay();
}

// What a user or the staff wrote is shown as written, never read as markup.
TEST_F(FeedbackPagesTest, TextsOfTheTicketAndItsThreadShowAsWritten) {
    const QString written = QStringLiteral("<b>按钮</b>看不清<br>深色皮肤");
    FeedbackPage* page = open();
    FeedbackContentPage* thread = openNewThread(page, written);
    ASSERT_TRUE(thread);
    engine::Engine::Scope scope(*engine_);
    std::vector<QLabel*> shown;
    for (QLabel* label : page->findChildren<QLabel*>())
        if (label->text() == written) shown.push_back(label);
    ASSERT_FALSE(shown.empty());
    for (QLabel* label : shown) {
        label->setWordWrap(false);
        // As markup the tags take no room and the line breaks in two.
        EXPECT_GE(label->sizeHint().width(),
                  QFontMetrics(label->font()).horizontalAdvance(written) * 9 / 10);
    }
    page->closeContent();
    page->removeOverlay();
}

// The service writes its times on China time; in New York's zone the thread and the ticket show
// them on New York's clock, never as the service wrote them.
TEST_F(FeedbackPagesTest, TheThreadsTimesReadInTheDisplayZone) {
    {
        engine::Engine::Scope scope(*engine_);
        TimeZoneData::Init();
        TimeZoneData::UpdateTimeDiffHourAt(QDateTime::currentSecsSinceEpoch());
        SettingData::GetInstance().tZone.setValue(std::int64_t{1});
        TimeZoneData::UpdateTimeZone();
    }
    FeedbackPage* page = open();
    FeedbackContentPage* thread = openNewThread(page);
    ASSERT_TRUE(thread);
    engine::Engine::Scope scope(*engine_);
    const std::int64_t shift = TimeZoneData::iTimeDiffSecond();
    ASSERT_LE(shift, -12 * 3600) << "New York";
    const std::string written = thread->messages().front().time.value_or("");
    const QDateTime china = QDateTime::fromString(QString::fromStdString(written),
                                                  QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    ASSERT_TRUE(china.isValid()) << written;
    const QString newYork = china.addSecs(shift).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    std::vector<std::string> times;
    for (QLabel* label : thread->findChildren<QLabel*>()) {
        EXPECT_NE(label->text().toStdString(), written) << "a time as the service wrote it";
        if (label->text() == newYork) times.push_back(newYork.toStdString());
    }
    // The ticket's own time and its one message, both written at the submission.
    EXPECT_GE(times.size(), 1u) << newYork.toStdString();
    page->closeContent();
    page->removeOverlay();
}

// Every ticket's content posts the list again; the cards are updated in place, so each picture
// is fetched once, and the list keeps its place.
TEST_F(FeedbackPagesTest, ARefreshedHistoryKeepsItsCardsPicturesAndScrollPlace) {
    FeedbackPage* page = open();
    constexpr int kTickets = 6;
    for (int i = 0; i < kTickets; ++i) {
        {
            engine::Engine::Scope scope(*engine_);
            page->chooseType(1);
            page->textBox()->setPlainText(QStringLiteral("第%1个问题：图表不刷新").arg(i));
            // As the upload hands back the picture's address.
            page->onFeedbackImage({{0, http_.baseUrl() + sandbox::FeedbackService::kPicturePath +
                                           std::to_string(i) + ".png"}});
        }
        ASSERT_TRUE(pumpUntil([&] { return overlay_->successes.size() == std::size_t(i + 1); }));
    }
    const auto settled = [&] {
        const auto tickets = feedback_.tickets("alice");
        return std::all_of(tickets.begin(), tickets.end(),
                           [](const auto& t) { return t.pictureFetches == 0; });
    };
    {
        engine::Engine::Scope scope(*engine_);
        page->selectTab(1);
    }
    ASSERT_TRUE(pumpUntil([&] { return settled() && feedback_.pictureGets() >= kTickets; }));
    engine::testing::wait(300);
    EXPECT_EQ(feedback_.pictureGets(), kTickets) << "one fetch a picture";

    QPointer<QScrollArea> scroll;
    std::vector<QPointer<QWidget>> cards;
    {
        engine::Engine::Scope scope(*engine_);
        scroll = page->findChild<QScrollArea*>(QStringLiteral("feedbackHistoryScroll"));
        ASSERT_TRUE(scroll);
        for (QWidget* card : page->findChildren<QWidget*>(QStringLiteral("feedbackCard")))
            cards.emplace_back(card);
        ASSERT_EQ(cards.size(), std::size_t(kTickets));
        ASSERT_GT(scroll->verticalScrollBar()->maximum(), 0);
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum() / 2);
        FeedbackData::GetInstance().requestHistory();
    }
    engine::testing::wait(300);
    ASSERT_TRUE(pumpUntil(settled));
    engine::testing::wait(300);
    engine::Engine::Scope scope(*engine_);
    EXPECT_EQ(feedback_.pictureGets(), kTickets) << "no picture fetched again";
    ASSERT_TRUE(scroll) << "the list was made anew";
    EXPECT_EQ(scroll->verticalScrollBar()->value(), scroll->verticalScrollBar()->maximum() / 2);
    for (const auto& card : cards)
        EXPECT_TRUE(card) << "a card was made anew";
    page->removeOverlay();
}

// The newest message is the last one: a thread that outgrows its room shows its end, after a
// reply as after the thread's first load.
TEST_F(FeedbackPagesTest, AThreadShowsItsNewestMessage) {
    FeedbackPage* page = open();
    FeedbackContentPage* thread = openNewThread(page);
    ASSERT_TRUE(thread);
    const QString longReply = QStringLiteral("深色皮肤下按钮看不清，").repeated(15);
    for (std::size_t shown = 3; shown <= 7; shown += 2) {
        {
            engine::Engine::Scope scope(*engine_);
            thread->replyBox()->setPlainText(longReply);
            thread->onPressReply();
        }
        ASSERT_TRUE(pumpUntil([&] { return thread->messages().size() == shown; }));
    }
    engine::testing::drainEvents();
    engine::Engine::Scope scope(*engine_);
    auto* scroll = thread->findChild<QScrollArea*>(QStringLiteral("feedbackThreadScroll"));
    ASSERT_TRUE(scroll);
    const QScrollBar* bar = scroll->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the thread fits: nothing to scroll";
    EXPECT_EQ(bar->value(), bar->maximum());
    const auto messages =
        scroll->widget()->findChildren<QLabel*>(QStringLiteral("feedbackMessage"));
    ASSERT_FALSE(messages.empty());
    const QLabel* newest = messages.back();
    const QRect seen(newest->mapTo(scroll->viewport(), QPoint(0, 0)), newest->size());
    EXPECT_TRUE(scroll->viewport()->rect().intersects(seen));
    page->closeContent();
    page->removeOverlay();
}

// The thread and its draft wait behind the form; back on the history, the same thread shows.
TEST_F(FeedbackPagesTest, AnOpenThreadAndItsDraftSurviveATabSwitch) {
    FeedbackPage* page = open();
    const QPointer<FeedbackContentPage> thread = openNewThread(page);
    ASSERT_TRUE(thread);
    {
        engine::Engine::Scope scope(*engine_);
        thread->replyBox()->setPlainText(QStringLiteral("还没写完"));
        page->selectTab(0);
        page->selectTab(1);
    }
    engine::testing::wait(300);
    engine::Engine::Scope scope(*engine_);
    ASSERT_TRUE(thread);
    EXPECT_EQ(page->thread(), thread.data());
    EXPECT_TRUE(page->threadShown());
    EXPECT_TRUE(thread->isVisible());
    ASSERT_TRUE(thread->replyBox());
    EXPECT_EQ(thread->replyBox()->toPlainText().toStdString(), "还没写完");
    page->closeContent();
    page->removeOverlay();
}

TEST_F(FeedbackPagesTest, ASubmissionThatGetsNoReplyEndsTheOverlayAndSaysWhy) {
    FeedbackPage* page = open();
    {
        engine::Engine::Scope scope(*engine_);
        Config::GetInstance().merge(Json{{"FeedbackService", "http://127.0.0.1:1"}});
        intl::applyLanguage(1);
        page->chooseType(2);
        page->textBox()->setPlainText(QStringLiteral("希望增加夜间模式"));
        page->tapSubmit();
    }
    ASSERT_TRUE(pumpUntil([&] { return overlay_->dismissed == 1; }, 15000ms));
    EXPECT_EQ(overlay_->shown, 1);
    EXPECT_EQ(errors(), std::vector<std::string>{"提交出错：网络连接不可用"});
    {
        engine::Engine::Scope scope(*engine_);
        // The form stays filled for another try, which says why in the window's language.
        EXPECT_EQ(page->chosenType(), 2);
        intl::applyLanguage(0);
        page->tapSubmit();
    }
    ASSERT_TRUE(pumpUntil([&] { return overlay_->dismissed == 2; }, 15000ms));
    EXPECT_EQ(errors().back(), "Submission failed: Network connection unavailable");
    engine::Engine::Scope scope(*engine_);
    intl::applyLanguage(1);
    page->removeOverlay();
}

// The form, the history and a ticket's thread read in the window's language at 100 % and 150 %:
// headings, hints, chips, tabs, statuses and buttons; what the user and the staff wrote stays as
// written. The problem chips keep the width the layout gives them, so their words must fit it.
TEST_F(FeedbackPagesTest, TheFormHistoryAndThreadReadInTheWindowsLanguageAtEitherScale) {
    FeedbackPage* first = open();
    ASSERT_TRUE(openNewThread(first));
    const std::int64_t id = feedback_.tickets("alice").front().id;
    {
        engine::Engine::Scope scope(*engine_);
        first->closeContent();
        first->removeOverlay();
    }
    for (const int language : {0, 2}) {
        for (const double scale : {1.0, 1.5}) {
            SCOPED_TRACE(std::to_string(language) + " at " + std::to_string(scale));
            std::optional<GlobalStartup::ScopedScale> scoped;
            QPointer<FeedbackPage> page;
            {
                engine::Engine::Scope scope(*engine_);
                intl::applyLanguage(language);
            }
            // Open pages rebuild or close on the switch; this one opens after it.
            engine::testing::drainEvents();
            {
                engine::Engine::Scope scope(*engine_);
                scoped.emplace(scale);
                page = FeedbackPage::open(&host(), QPointF(840, 60));
                page->selectTab(1);
            }
            ASSERT_TRUE(pumpUntil(
                [&] { return page && !page->findChildren<QWidget*>("feedbackCard").isEmpty(); }));
            {
                engine::Engine::Scope scope(*engine_);
                page->showThread(id);
            }
            ASSERT_TRUE(
                pumpUntil([&] { return page && page->thread() && page->thread()->loaded(); }));
            engine::Engine::Scope scope(*engine_);
            intl::ScreenLanguageCheck check(language);
            ASSERT_TRUE(check.ready());
            check.allow({"深色皮肤下按钮看不清"});
            check.skip({"feedbackUserNick", "feedbackStaffNick", "feedbackMessage"});
            // The thread and the list under it, and the form behind them.
            EXPECT_EQ(check.faults(*page, "feedback"), "");
            for (int code : {1, 2, 3, 4, 0}) {
                auto* chip = page->findChild<QLabel*>(QStringLiteral("feedbackType%1").arg(code));
                ASSERT_NE(chip, nullptr) << code;
                EXPECT_LE(chip->fontMetrics().horizontalAdvance(chip->text()),
                          chip->contentsRect().width())
                    << chip->text().toStdString() << " is cut";
            }
            page->closeContent();
            page->removeOverlay();
            scoped.reset();
        }
    }
    engine::Engine::Scope scope(*engine_);
    intl::applyLanguage(1);
}

}  // namespace
}  // namespace quillon::screens_test
