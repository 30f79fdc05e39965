/*
 * Checks the notice pop-up from stored message to drawn widget. A notice is pushed into the
 * UserNewsMgr singleton under an id, DialogRoute builds a NotifyPanel for that id, and the test
 * finds the labels by object name and compares their geometry, text and colours. The title picture
 * and the step from Notify::parse to NotifyPanel::richContent are static, so those tests need no
 * open panel. The news store and the skin index are shared state: a test that depends on a skin
 * sets it first, and loops that open several notices build a separate id for each.
 */
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimeZone>
#include <cstdlib>

#include "app/DataBase/news/user_news_mgr.h"
#include "app/UI/common/dialogs/custom_dialog.h"
#include "app/UI/common/dialogs/notify_panel.h"
#include "app/UI/common/tests/controls/controls_fixture.h"
#include "app/UI/common/tests/screen_looks.h"

namespace quillon {
namespace {

using engine::testing::drainEvents;
using testing::ControlsTest;

class NoticePanel : public ControlsTest {
  protected:
    void SetUp() override {
        ControlsTest::SetUp();
        // In Simplified Chinese, as a fresh setting has it.
        intl::applyLanguage(1);
    }
    // Title and time are fixed here, so a test that needs another title builds its own
    // UserNewsInfo. The zone is given as an offset of 28800 seconds, which makes the time 09:30 at
    // UTC+8.
    void store(const std::string& id, int type, const std::string& content = "内容") {
        UserNewsInfo news;
        news.msgID = id;
        news.msgType = type;
        news.title = "系统维护通知";
        news.content = content;
        news.msgTime = QDateTime(QDate(2024, 5, 1), QTime(9, 30), QTimeZone(8 * 3600));
        UserNewsMgr::getInstance().pushNews(news);
    }
    // The builder passed to DialogRoute::show writes the new panel into a local variable captured
    // by reference. It therefore has to run before this function returns, and the result stays
    // null if it did not, which is why several callers assert on the pointer. The future completes
    // when the dialog closes and is handed out only on request.
    NotifyPanel* open(const std::string& id, engine::Future<QVariant>* result = nullptr) {
        NotifyPanel* panel = nullptr;
        auto done = DialogRoute::show(host_, [&] {
            panel = new NotifyPanel(id);
            return panel;
        });
        if (result) *result = done;
        // Pending events are run before the panel is handed back, so callers measure it after the
        // queued show and layout work.
        drainEvents();
        return panel;
    }
    static QWidget* box(NotifyPanel* panel) { return panel->findChild<QWidget*>("noticeBox"); }
};

TEST_F(NoticePanel, TheMessageTypeChoosesThePlainOrTheNoticeStyle) {
    struct Case {
        int type;
        bool notice;
        int width;
        int titleTop;
    };
    // Types 200 and 2 get the plain style, a box 428 wide with the title 24 below its top edge.
    // Type 5 gets the notice style, 480 wide with the title at 64. The height is tested as a
    // minimum, 200 or 320, because it may grow with the content.
    const Case cases[] = {{200, false, 428, 24}, {2, false, 428, 24}, {5, true, 480, 64}};
    for (const Case& c : cases) {
        const std::string id = "n" + std::to_string(c.type);
        store(id, c.type);
        NotifyPanel* panel = open(id);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->bIsNotify(), c.notice) << c.type;
        EXPECT_EQ(box(panel)->width(), c.width) << c.type;
        EXPECT_GE(box(panel)->height(), c.notice ? 320 : 200) << c.type;
        auto* title = panel->findChild<QLabel*>("noticeTitle");
        ASSERT_NE(title, nullptr);
        // The title's own origin is converted to the box's coordinates, so the number does not
        // depend on how many widgets lie between the two.
        EXPECT_EQ(title->mapTo(box(panel), QPoint(0, 0)).y(), c.titleTop) << c.type;
        // None of the three types is 100, the type whose panel carries the hint in the tests
        // below.
        EXPECT_EQ(panel->detailsHint(), nullptr);
        DialogRoute::close(panel);
        drainEvents();
    }
}

TEST_F(NoticePanel, TypeHundredShowsTheDetailsHintBelowItsContent) {
    store("d", 100);
    NotifyPanel* panel = open("d");
    ASSERT_NE(panel->detailsHint(), nullptr);
    EXPECT_EQ(panel->detailsHint()->text(), "点击查看详情");
    // QRect::bottom() is the last row inside the rectangle, so a strictly greater y means that the
    // two do not overlap. The comparison holds as long as both labels have the same parent.
    EXPECT_GT(panel->detailsHint()->y(), panel->contentLabel()->geometry().bottom());
}

// The pop-up's own hint reads in the window's language in either skin at either scale; the
// notice's title, time and text are the service's.
TEST_F(NoticePanel, TheDetailsHintReadsInTheWindowsLanguage) {
    store("d", 100);
    for (const quillon::testing::ScreenLook& look : quillon::testing::everyScreenLook()) {
        // The look is in force for one pass of the loop, so the panel is opened, checked and
        // closed inside that pass. A panel kept for the next pass would have been built under the
        // earlier look.
        quillon::testing::ScreenLookScope inForce(look, 0);
        intl::ScreenLanguageCheck& check = inForce.check();
        ASSERT_TRUE(check.ready());
        check.skip({"noticeTitle", "noticeTime", "noticeText"});
        NotifyPanel* panel = open("d");
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(panel->detailsHint(), nullptr);
        EXPECT_EQ(check.faults(*panel, QStringLiteral("notice")), "");
        DialogRoute::close(panel);
        drainEvents();
    }
}

// titlePicture() reads the skin index at the time of the call, so changing the index between two
// calls changes the answer without a panel being built.
TEST_F(NoticePanel, TheTitlePictureFollowsTheSkin) {
    SkinMgr::setSkinIndex(0);
    EXPECT_EQ(NotifyPanel::titlePicture(), "img/notifyTitle.png");
    SkinMgr::setSkinIndex(1);
    EXPECT_EQ(NotifyPanel::titlePicture(), "img/notifyTitleD.png");
}

TEST_F(NoticePanel, LongContentScrollsInsideTheBoxUnderAFixedHeader) {
    std::string content;
    // Eighty lines need far more room than the 540 the box may take, so the rest has to end up in
    // the scroll range.
    for (int i = 0; i < 80; ++i)
        content += "第" + std::to_string(i) + "行维护说明<br/>";
    store("long", 4, content);
    NotifyPanel* panel = open("long");
    EXPECT_LE(box(panel)->height(), 540);
    EXPECT_GT(panel->scrollArea()->verticalScrollBar()->maximum(), 0);
    auto* title = panel->findChild<QLabel*>("noticeTitle");
    // The title's place in the box is taken before and after scrolling. Were the title inside the
    // scroll area, it would move up with the text and the two values would differ.
    const int before = title->mapTo(box(panel), QPoint(0, 0)).y();
    panel->scrollArea()->verticalScrollBar()->setValue(200);
    EXPECT_EQ(title->mapTo(box(panel), QPoint(0, 0)).y(), before);
}

TEST_F(NoticePanel, TheCloseIconHandsTheIdBackAndAMissingNoticeClosesWithout) {
    store("here", 4);
    // Nothing is stored under "missing", yet its panel still opens and has a close button. Closing
    // it completes the future with an invalid QVariant, while "here" gets its own id back.
    for (const std::string id : {"here", "missing"}) {
        engine::Future<QVariant> result;
        NotifyPanel* panel = open(id, &result);
        ASSERT_NE(panel->closeButton(), nullptr) << id;
        QTest::mouseClick(panel->closeButton(), Qt::LeftButton);
        // The future is read before any events are drained, so the click itself has to complete
        // it.
        ASSERT_TRUE(result.isReady()) << id;
        EXPECT_EQ(result.result().value(),
                  id == "here" ? QVariant(QStringLiteral("here")) : QVariant());
        drainEvents();
    }
}

TEST_F(NoticePanel, ContentThatIsNotMarkupStillShowsTitleAndTime) {
    // The b element is not closed, so parsing fails and the panel falls back to the raw content as
    // text. Escaping turns "<b>unclosed & stray" into "&lt;b&gt;unclosed &amp; stray", which the
    // label then shows as the characters that were sent.
    store("broken", 4, "<b>unclosed & stray");
    NotifyPanel* panel = open("broken");
    EXPECT_NE(panel->findChild<QLabel*>("noticeTitle"), nullptr);
    EXPECT_EQ(panel->findChild<QLabel*>("noticeTime")->text(), "2024/05/01 09:30:00");
    EXPECT_TRUE(panel->contentLabel()->text().contains("&lt;b&gt;unclosed &amp; stray"));
    EXPECT_NE(panel->closeButton(), nullptr);
}

// The title is the service's text as it came, in both styles: markup in it is shown, not applied.
TEST_F(NoticePanel, AMarkedUpTitleIsShownAsText) {
    // The title mixes tags with an entity. Read as rich text, the entity would shrink to a single
    // ampersand; as plain text all five of its characters stay.
    const QString title = QStringLiteral(R"(<b>停机</b> <img src="https://a.test/x.png"> &amp;)");
    // Type 2 stands for the plain style and type 5 for the notice style.
    for (const int type : {2, 5}) {
        UserNewsInfo news;
        news.msgID = "t" + std::to_string(type);
        news.msgType = type;
        news.title = title.toStdString();
        news.content = "内容";
        news.msgTime = QDateTime(QDate(2024, 5, 1), QTime(9, 30), QTimeZone(8 * 3600));
        UserNewsMgr::getInstance().pushNews(news);
        NotifyPanel* panel = open(news.msgID);
        ASSERT_NE(panel, nullptr) << type;
        auto* shown = panel->findChild<QLabel*>("noticeTitle");
        ASSERT_NE(shown, nullptr) << type;
        EXPECT_EQ(shown->textFormat(), Qt::PlainText) << type;
        EXPECT_EQ(shown->text(), title) << type;
        DialogRoute::close(panel);
        drainEvents();
    }
}

TEST_F(NoticePanel, MarkupShowsStylesLinksAndThePictureButNeverRawMarkup) {
    struct Case {
        const char* content;
        std::vector<const char*> shown;  // pieces of the label text
        std::vector<const char*> never;
        const char* picture;
    };
    // Each content goes through parse and richContent, then is searched for pieces that must or
    // must not occur. Where two pictures stand at the top level the later one wins: the text
    // becomes "前后" and the picture is b.png. An unknown tag is dropped while its text stays,
    // entities are escaped again on output, and a newline and a br element both come out as one
    // br.
    const Case cases[] = {
        {"plain", {"plain"}, {"<span"}, nullptr},
        {"<b>粗</b><u>线</u>",
         {"font-weight:700\">粗</span>", "text-decoration:underline\">线</span>"},
         {},
         nullptr},
        {R"(<font color="#FE7241" size="16">橙</font>)",
         {"font-size:16px", "color:#fe7241"},
         {},
         nullptr},
        // A colour that is not one leaves the style out, never into the markup.
        {R"md(<font color="red;background:url(x)">x</font>)md",
         {">x</span>"},
         {"background", "url("},
         nullptr},
        {R"(<a href="https://e.test/?a=1&amp;b=&quot;2">链接</a>)",
         {R"(<a href="https://e.test/?a=1&amp;b=&quot;2")", "color:#fe7241"},
         {},
         nullptr},
        // Only http and https links open.
        {R"~(<a href="javascript:alert(1)">坏</a>)~", {"坏"}, {"<a ", "javascript"}, nullptr},
        {R"(前<img src="https://e.test/a.png"/>后<img src="https://e.test/b.png"/>)",
         {"前后"},
         {"<img"},
         "https://e.test/b.png"},
        // The picture is the last "img" among the notice's own tags, never one inside a tag.
        {R"(<b><img src="https://e.test/in.png"/>粗</b><img src="https://e.test/top.png"/>)",
         {"粗</span>"},
         {"<img"},
         "https://e.test/top.png"},
        {R"(<b><img src="https://e.test/in.png"/>粗</b>)", {"粗</span>"}, {"<img"}, nullptr},
        {"<script>alert(1)</script>&lt;i&gt;", {"alert(1)</span>&lt;i&gt;"}, {"<script"}, nullptr},
        {"a&nbsp;b\nc<br/>d", {"a\u00a0b<br>c<br>d"}, {}, nullptr},
    };
    for (const Case& c : cases) {
        const auto parsed = Notify::parse(c.content);
        // The result is dereferenced on the next line, so a failed parse has to end the test here.
        ASSERT_TRUE(parsed) << c.content;
        const std::string rich = NotifyPanel::richContent(*parsed).toStdString();
        for (const char* piece : c.shown)
            EXPECT_NE(rich.find(piece), std::string::npos) << c.content << " -> " << rich;
        for (const char* piece : c.never)
            EXPECT_EQ(rich.find(piece), std::string::npos) << c.content << " -> " << rich;
        // A missing picture and a null pointer are both turned into the empty string, so one
        // comparison covers the cases with and without a picture.
        EXPECT_EQ(parsed->picture.value_or("").toStdString(), c.picture ? c.picture : "")
            << c.content;
    }
    // An element left open makes parse return an empty result, the case in which the panel shows
    // the escaped source.
    EXPECT_FALSE(Notify::parse("<b>open"));
}

// A link in a notice is drawn in the skin's accent, readable on the dark panel too.
TEST_F(NoticePanel, LinksTakeTheSkinsAccent) {
    for (int skin : {0, 1}) {
        SkinMgr::setSkinIndex(skin);
        const std::string id = "link" + std::to_string(skin);
        store(id, 2, "<p>维护期间暂停服务，<a href=\"https://example.invalid/n\">查看详情</a></p>");
        NotifyPanel* panel = open(id);
        ASSERT_NE(panel, nullptr);
        auto* text = panel->findChild<QLabel*>("noticeText");
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->palette().color(QPalette::Link), SkinMgr::Orange()) << skin;
        // The link's glyphs are drawn in the accent, none in the default blue.
        const QImage shot = text->grab().toImage();
        // Pixels are sorted by loose colour ranges because antialiasing blends glyph edges with
        // the background. The link colour #fe7241 from the markup test is 254, 114, 65 and counts
        // as accent; a pure blue of 0, 0, 255 counts as blue.
        int accent = 0, blue = 0;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                if (c.red() > 200 && c.green() > 80 && c.green() < 150 && c.blue() < 110) ++accent;
                if (c.blue() > 150 && c.red() < 80 && c.green() < 80) ++blue;
            }
        }
        EXPECT_GT(accent, 10) << skin;
        // Blue must stay under a tenth of the accent count, which leaves room for a few blended
        // edge pixels: with 50 accent pixels, 4 blue ones pass and 5 fail.
        EXPECT_LT(blue * 10, accent) << skin;
        // The picture is written only when the environment variable names a directory, and the
        // test's outcome does not depend on it.
        if (const char* dir = std::getenv("QUILLON_SHOT_DIR"))
            box(panel)->grab().save(QString("%1/notice_panel_skin%2.png").arg(dir).arg(skin));
        DialogRoute::close(panel);
        drainEvents();
    }
    SkinMgr::setSkinIndex(1);
}

}  // namespace
}  // namespace quillon
