// The about page (version check against the sandbox, the environment switch by password and by
// gestures) and the custom colour panel (stored keys, notifications, reset).
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include "app/DataBase/settings/setting_data.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCData/user_default.h"
#include "app/PCUI/about/about_page.h"
#include "app/PCUI/about/kline_color_panel.h"
#include "app/PCUI/tests/about_coins_feedback/screens_fixture.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/tests/screen_looks.h"
#include "app/generated/l10n.h"
#include "app/generated/l10n/locale_id.h"
#include "app/generated/own_texts.h"

namespace quillon::screens_test {
namespace {

using namespace std::chrono_literals;

// Drives the about page, its password prompt and the colour panel inside the fixture's host
// window, then reads back their texts, geometry, stored settings and posted topics. Widgets and
// settings are touched while an Engine::Scope is held, but wait and pumpUntil run with none held,
// which is why many tests have inner blocks. The caller of openSettled owns the scale it set: the
// page's overlay is removed first and the scale reset after it. Skin and language are reached
// through static calls and outlive a page, so tests that change them put skin 1 or language 1
// back.
class AboutTest : public ScreensWindow {
  protected:
    // Chooses the language as the settings do, with whatever is open, and lets it arrive.
    void switchLanguage(int language) {
        {
            // The scope ends with this block, so the events the new setting queues are drained
            // with no scope held.
            engine::Engine::Scope scope(*engine_);
            SettingData::GetInstance().language.setValue(std::int64_t{language});
        }
        engine::testing::drainEvents();
    }
    // The page in the middle of the shown window at `scale` (held by `scaled`) in `skin`, and in
    // `language` when one is given, once its entry has settled.
    AboutPage* openSettled(std::optional<GlobalStartup::ScopedScale>& scaled, double scale,
                           int skin, std::optional<int> language = std::nullopt) {
        AboutPage* page = nullptr;
        {
            engine::Engine::Scope scope(*engine_);
            // The scale lives in the caller's optional, so it outlasts this call and stays in
            // force while the page is measured. Scale, skin and language are all set before the
            // page opens, so it is built under them.
            scaled.emplace(scale);
            SkinMgr::setSkinIndex(skin);
            // Without a language the one already in force stays.
            if (language) intl::applyLanguage(*language);
            host().resize(1280, 800);
            host().show();
            page = AboutPage::open(&host());
        }
        engine::testing::wait(400);
        return page;
    }
};

TEST_F(AboutTest, TheVersionLineReadsAsTheConfigurationSaysIt) {
    engine::Engine::Scope scope(*engine_);
    // Name, build number and date go into one line: the bit width follows the name, the number
    // stands in full-width brackets in both languages, and the date follows with no space. Only
    // the bit-width text changes with the locale.
    Config::GetInstance().merge(nlohmann::ordered_json{
        {"AppVersion", "Quillon4.3.3"}, {"UpdateVersion", 3033}, {"UpdateTime", "20220223"}});
    S::load(intl::supportedLocales()[1]);
    EXPECT_EQ(AboutPage::versionText().toStdString(), "Quillon4.3.3 (64位) （3033）20220223");
    S::load(intl::supportedLocales()[0]);
    EXPECT_EQ(AboutPage::versionText().toStdString(), "Quillon4.3.3 (64-bit) （3033）20220223");
    // Loads the Chinese texts again, so the English ones do not stay in force after this test.
    S::load(intl::supportedLocales()[1]);
}

TEST_F(AboutTest, ANewerVersionOfTheSandboxIsOfferedAndAnEqualOneIsNot) {
    // The sandbox offers 3034. Running 3033 is older, so the update is offered; running 3034 is
    // equal, so it is not. The third case is older too, but with TestUpdate set nothing may be
    // offered.
    struct Case {
        std::int64_t running;
        bool testUpdate;
        bool newer;
    } cases[] = {{3033, false, true}, {3034, false, false}, {3033, true, false}};
    for (const Case& c : cases) {
        AboutPage* page = nullptr;
        {
            engine::Engine::Scope scope(*engine_);
            Config::GetInstance().merge(
                nlohmann::ordered_json{{"UpdateVersion", c.running}, {"TestUpdate", c.testUpdate}});
            page = AboutPage::open(&host());
            // Asked before any reply: nothing known yet.
            page->showUpdateDlg();
        }
        // For the two cases that expect no offer the condition stays false and the whole 1500 ms
        // pass, so a shorter limit could let a late reply go unnoticed.
        const bool answered = pumpUntil([&] { return page->hasNewVersion(); }, 1500ms);
        EXPECT_EQ(answered, c.newer) << c.running << " " << c.testUpdate;
        engine::Engine::Scope scope(*engine_);
        // isVisibleTo asks whether the mark would show if the page did, so the result does not
        // depend on the page's own visibility.
        EXPECT_EQ(page->newMark()->isVisibleTo(page), c.newer);
        if (c.newer) {
            // The update data is whole once the page calls it newer.
            EXPECT_EQ(page->updateData()["updateVersion"], "3034");
            EXPECT_EQ(page->updateData()["vtUpdateMsg"].size(), 2u);
            EXPECT_EQ(page->updateData()["strUpdateTitle"], "澜策 3034");
        }
        page->removeOverlay();
        page = nullptr;
        engine::testing::drainEvents();
    }
    // One message for each of the three cases, all from the showUpdateDlg call made before a
    // reply; the reply itself adds none.
    EXPECT_EQ(infos(), std::vector<std::string>(3, "未检测到新版本"));
}

// The download code's caption stands under the code, and both inside the page, at either
// scale and in both skins.
TEST_F(AboutTest, TheCodesCaptionStandsBelowTheCode) {
    const struct {
        double scale;
        int skin;
    } cases[] = {{1.0, 0}, {1.0, 1}, {1.5, 0}, {1.5, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.scale << " skin " << c.skin);
        std::optional<GlobalStartup::ScopedScale> scaled;
        AboutPage* page = openSettled(scaled, c.scale, c.skin);
        engine::Engine::Scope scope(*engine_);
        const auto* code = page->findChild<QWidget*>("aboutDownload");
        const auto* caption = page->findChild<QLabel*>("aboutDownloadCaption");
        ASSERT_TRUE(code && caption);
        // Both boxes are mapped into the page's coordinates, since the two widgets may have
        // different parents.
        const QRect codeBox(code->mapTo(page, QPoint(0, 0)), code->size());
        const QRect captionBox(caption->mapTo(page, QPoint(0, 0)), caption->size());
        // QRect::bottom() is the last row inside the box. A code covering rows 0 to 99 has bottom
        // 99, so a caption starting at row 100 passes and one starting at 99 fails.
        EXPECT_GT(captionBox.top(), codeBox.bottom());
        // A caption lower than its size hint would have its text cut.
        EXPECT_GE(captionBox.height(), caption->sizeHint().height());
        EXPECT_TRUE(page->rect().contains(captionBox)) << "inside the page";
        page->removeOverlay();
        scaled.reset();
        engine::testing::drainEvents();
    }
    engine::Engine::Scope scope(*engine_);
    SkinMgr::setSkinIndex(1);
}

// The box of the pixels a widget paints itself, its children left out.
QRect paintedBox(QWidget& widget) {
    QImage shown(widget.size(), QImage::Format_ARGB32_Premultiplied);
    // Starts every pixel at alpha 0, so whatever has a higher alpha afterwards was painted by the
    // widget.
    shown.fill(Qt::transparent);
    // The empty flags matter: by default render also draws the window background and the children.
    // The mark is a child of the link, so with the defaults its pixels would count as text and the
    // overlap check would fail on a correct layout.
    widget.render(&shown, QPoint(), QRegion(), QWidget::RenderFlags());
    // A null QRect united with another gives the other, so the first painted pixel sets the box.
    // If nothing is painted the box stays null, which the caller must check before using it.
    QRect box;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (qAlpha(shown.pixel(x, y)) > 0) box |= QRect(x, y, 1, 1);
    return box;
}

// The "new" mark follows the version-check text, whose length is its language's and the
// scale's, and stays whole inside the link.
TEST_F(AboutTest, TheNewMarkStandsAfterTheVersionCheckText) {
    for (const quillon::testing::LanguageScale& c : quillon::testing::everyLanguageAndScale()) {
        SCOPED_TRACE(::testing::Message() << "language " << c.language << " at " << c.scale);
        std::optional<GlobalStartup::ScopedScale> scaled;
        AboutPage* page = openSettled(scaled, c.scale, 0, c.language);
        engine::Engine::Scope scope(*engine_);
        auto* check = page->findChild<QLabel*>("aboutVersionCheck");
        ASSERT_NE(check, nullptr);
        EXPECT_EQ(check->text(), S().versionCheck());
        QWidget* mark = page->newMark();
        const QRect text = paintedBox(*check);
        ASSERT_FALSE(text.isEmpty());
        // The mark's geometry is relative to its parent, the link, and paintedBox also counts from
        // the link's corner, so the two compare without mapping.
        EXPECT_FALSE(mark->geometry().intersects(text))
            << "text " << text.left() << ".." << text.right() << ", mark from "
            << mark->geometry().left();
        EXPECT_TRUE(check->rect().contains(mark->geometry())) << "the mark is not cut";
        const QRect link(check->mapTo(page, QPoint(0, 0)), check->size());
        // Moving the content box back by the page's position brings it from the parent's
        // coordinates into the page's own, where the link's box was mapped.
        EXPECT_TRUE(page->contentGeometry().translated(-page->pos()).contains(link))
            << "the link inside the page";
        page->removeOverlay();
        scaled.reset();
        engine::testing::drainEvents();
    }
    engine::Engine::Scope scope(*engine_);
    // The loop ran in skin 0 and through several languages, so both are set back here.
    SkinMgr::setSkinIndex(1);
    intl::applyLanguage(1);
}

// A language chosen while the page is open (as the settings choose one) reaches every text of
// the page at once, the version line's included, and the page keeps what it learnt meanwhile.
TEST_F(AboutTest, TheOpenPageFollowsALanguageSwitch) {
    std::optional<GlobalStartup::ScopedScale> scaled;
    AboutPage* page = openSettled(scaled, 1.5, 0);
    // The offer must have arrived before the first switch, or the later check that the mark
    // survives a rebuild would prove nothing.
    ASSERT_TRUE(pumpUntil([&] { return page->hasNewVersion(); }, 1500ms));
    // The order ends on language 1, so no separate restore is needed after the loop.
    for (const int language : {0, 2, 1}) {
        SCOPED_TRACE(::testing::Message() << "language " << language);
        switchLanguage(language);
        engine::Engine::Scope scope(*engine_);
        // Comparing the pointer shows that the page was updated in place and not closed and opened
        // anew.
        ASSERT_EQ(host().findChild<AboutPage*>("aboutPage"), page) << "the same page stays open";
        intl::ScreenLanguageCheck check(language);
        ASSERT_TRUE(check.ready());
        check.allow({"柯维"});
        EXPECT_EQ(check.faults(*page), "");
        // The labels are looked up again in each pass, because a switch rebuilds the content and a
        // pointer from the pass before may be dead.
        const auto* link = page->findChild<QLabel*>("aboutVersionCheck");
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->text(), S().versionCheck());
        EXPECT_EQ(page->versionLabel()->text(), AboutPage::versionText());
        // The search covers the whole tree under the page, so an old version line left behind by
        // the rebuild would show as a second match.
        EXPECT_EQ(page->findChildren<QLabel*>("aboutVersion").size(), 1) << "one version line";
        EXPECT_TRUE(page->newMark()->isVisibleTo(page)) << "the offered version is still marked";
        // The page takes the size of its rebuilt content.
        const auto* caption = page->findChild<QLabel*>("aboutDownloadCaption");
        ASSERT_NE(caption, nullptr);
        const QRect captionBox(caption->mapTo(page, QPoint(0, 0)), caption->size());
        EXPECT_TRUE(page->contentGeometry().translated(-page->pos()).contains(captionBox))
            << "the caption inside the page";
        // The rebuilt line still records the gestures.
        const std::size_t before = page->gestures().recorded().size();
        QTest::mouseClick(page->versionLabel(), Qt::LeftButton);
        EXPECT_EQ(page->gestures().recorded().size(), before + 1);
    }
    engine::Engine::Scope scope(*engine_);
    page->removeOverlay();
    scaled.reset();
    SkinMgr::setSkinIndex(1);
}

TEST_F(AboutTest, ThePasswordIsASettingAndTwoSwitchesComeBack) {
    engine::Engine::Scope scope(*engine_);
    AboutPage* page = AboutPage::open(&host());
    // A wrong text and no text at all must both leave the environment as it is, and without a
    // message.
    page->onPassword(QStringLiteral("wrong"));
    page->onPassword(std::nullopt);
    EXPECT_FALSE(UserDefault::GetBoolForKey("isDebugServer"));
    page->onPassword(QStringLiteral("mvw582"));
    EXPECT_TRUE(UserDefault::GetBoolForKey("isDebugServer"));
    // Replaces the password in the running configuration. The old one then does nothing, so the
    // setting stays true, and the new one switches it back to false. This shows that the password
    // is read at each attempt and not kept from the page's opening.
    Config::GetInstance().merge(nlohmann::ordered_json{{"DebugPassword", "elsewhere"}});
    page->onPassword(QStringLiteral("mvw582"));
    EXPECT_TRUE(UserDefault::GetBoolForKey("isDebugServer"));
    page->onPassword(QStringLiteral("elsewhere"));
    EXPECT_FALSE(UserDefault::GetBoolForKey("isDebugServer"));
    // Five attempts leave two messages, one for each accepted password.
    EXPECT_EQ(infos(),
              (std::vector<std::string>{"已切换测试环境，重启生效", "已切换正式环境，重启生效"}));
    page->removeOverlay();
}

TEST_F(AboutTest, ThePromptHandsBackOnlyATypedText) {
    engine::Engine::Scope scope(*engine_);
    DebugPwdPage prompt;
    // A password has to fit in 8 characters to be typed here. The nine-character one in the test
    // above can be used only because it goes straight to onPassword.
    EXPECT_EQ(prompt.input()->maxLength(), 8);
    EXPECT_EQ(prompt.input()->echoMode(), QLineEdit::Password);
}

// The password prompt and the switch's reminders read in the window's language in either skin
// at either scale.
TEST_F(AboutTest, ThePromptAndTheSwitchRemindersReadInTheWindowsLanguage) {
    for (const quillon::testing::ScreenLook& look : quillon::testing::everyScreenLook()) {
        engine::Engine::Scope scope(*engine_);
        quillon::testing::ScreenLookScope inForce(look);
        intl::ScreenLanguageCheck& check = inForce.check();
        ASSERT_TRUE(check.ready());
        DebugPwdPage prompt;
        EXPECT_EQ(check.faults(prompt, QStringLiteral("prompt")), "");
        // Messages pile up over the passes, so only those after this index belong to the current
        // look.
        const std::size_t before = infos().size();
        // Two toggles bring out both reminders and leave the environment as it was before the
        // pass.
        AboutPage::toggleEnvironment();
        AboutPage::toggleEnvironment();
        const std::vector<std::string> all = infos();
        // An ASSERT, so that the language check below does not run on fewer or more messages than
        // the two toggles should give.
        ASSERT_EQ(all.size(), before + 2);
        QStringList said;
        for (std::size_t i = before; i < all.size(); ++i)
            said << QString::fromStdString(all[i]);
        EXPECT_EQ(check.faults(said, QStringLiteral("reminders")), "");
    }
}

// The prompt's typed dots start inside its field by the inset of the other input fields (8 px
// at the scale), not against its left edge, in either skin at either scale.
TEST_F(AboutTest, ThePromptsDotsStandInsideTheirField) {
    for (const quillon::testing::ScreenLook& look : quillon::testing::everyScreenLook()) {
        engine::Engine::Scope scope(*engine_);
        quillon::testing::ScreenLookScope inForce(look);
        DebugPwdPage prompt;
        prompt.show();
        QTest::keyClicks(prompt.input(), QStringLiteral("mvw"));
        const QImage field = prompt.input()->grab().toImage();
        // The field's centre serves as the ground colour. This holds only while the typed dots end
        // before the middle, so the sample text has to stay short.
        const QColor ground = field.pixelColor(field.width() / 2, field.height() / 2);
        // The first dot: the first ink along the field's middle after its edge and its ground.
        const int middle = field.height() / 2;
        int x = 0;
        // Skips the border, whose pixels differ from the ground, and stops on the first ground
        // pixel. Without this step the border itself would be taken for the first dot.
        while (x < field.width() && field.pixelColor(x, middle) != ground)
            ++x;
        int dot = -1;
        // Looks through a band of 3 scaled pixels above and below the middle in each column, so a
        // dot lying slightly off the middle row is still found. The loop ends after the first
        // column with ink.
        for (; x < field.width() && dot < 0; ++x)
            for (int y = middle - UiScale::px(3); y <= middle + UiScale::px(3); ++y)
                if (field.pixelColor(x, y) != ground) dot = x;
        ASSERT_GE(dot, 0) << "no dots drawn";
        // The distance counts from the field's outer left edge. At scale 1 the first dot must lie
        // at 8 to 12, at scale 1.5 at 12 to 18.
        EXPECT_GE(dot, UiScale::px(8)) << "the dots touch the field's edge";
        EXPECT_LE(dot, UiScale::px(8) + UiScale::px(4)) << "the dots start too far in";
        EXPECT_EQ(prompt.input()->text(), QStringLiteral("mvw"));
    }
}

// The password prompt opened by the logo's double tap follows a language chosen while it is
// open, keeps what was typed and still switches on the password; its buttons' texts grow with
// the scale.
TEST_F(AboutTest, TheOpenPromptFollowsALanguageSwitch) {
    // Scale and skin change together, so two passes cover both scales and both skins; the font
    // comparison at the end relies on 1.0 coming first.
    const struct {
        double scale;
        int skin;
    } cases[] = {{1.0, 1}, {1.5, 0}};
    std::vector<int> buttonText;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.scale << " skin " << c.skin);
        std::optional<GlobalStartup::ScopedScale> scaled;
        AboutPage* page = openSettled(scaled, c.scale, c.skin, 1);
        {
            engine::Engine::Scope scope(*engine_);
            auto* logo = page->findChild<QWidget*>("aboutLogo");
            ASSERT_NE(logo, nullptr);
            QTest::mouseDClick(logo, Qt::LeftButton);
        }
        engine::testing::wait(300);
        DebugPwdPage* prompt = nullptr;
        {
            engine::Engine::Scope scope(*engine_);
            prompt = host().findChild<DebugPwdPage*>("debugPwdPage");
            ASSERT_NE(prompt, nullptr) << "the double tap opens the prompt";
            // QFontInfo gives the size of the font really used, which can differ from the size
            // asked for.
            buttonText.push_back(
                QFontInfo(prompt->findChild<QPushButton*>("debugConfirm")->font()).pixelSize());
            // Typed as a user types: into whatever holds the window's keys.
            ASSERT_EQ(host().window()->focusWidget(), prompt->input());
            QTest::keyClicks(host().window()->focusWidget(), QStringLiteral("mvw"));
        }
        for (const int language : {0, 2, 1}) {
            SCOPED_TRACE(::testing::Message() << "language " << language);
            switchLanguage(language);
            engine::Engine::Scope scope(*engine_);
            // The prompt, like the page, has to be the same object after the switch; a new one
            // would have lost the typed text.
            ASSERT_EQ(host().findChild<DebugPwdPage*>("debugPwdPage"), prompt)
                << "the same prompt stays open";
            intl::ScreenLanguageCheck check(language);
            ASSERT_TRUE(check.ready());
            EXPECT_EQ(check.faults(*prompt, QStringLiteral("prompt")), "");
            EXPECT_EQ(prompt->findChild<QPushButton*>("debugCancel")->text(), S().cancel());
            EXPECT_EQ(prompt->findChild<QPushButton*>("debugConfirm")->text(), S().ok());
            // The prompt's question is searched for among the texts of all its labels, so the
            // check does not depend on an object name.
            const QStringList texts = [&] {
                QStringList all;
                for (const QLabel* label : prompt->findChildren<QLabel*>())
                    all << label->text();
                return all;
            }();
            EXPECT_TRUE(texts.contains(Own().aboutPasswordPrompt()))
                << texts.join('|').toStdString();
            EXPECT_EQ(prompt->input()->text(), QStringLiteral("mvw")) << "what was typed stays";
        }
        bool before = false;
        {
            engine::Engine::Scope scope(*engine_);
            before = UserDefault::GetBoolForKey("isDebugServer");
            // Types only the rest of the password. The confirm below succeeds only if the part
            // typed before the three language switches is still in the field.
            QTest::keyClicks(prompt->input(), QStringLiteral("582"));
            prompt->confirm();
        }
        engine::testing::wait(300);
        engine::Engine::Scope scope(*engine_);
        // Compared with the value just before and not with a fixed one, since the first case's
        // switch is still stored when the second case runs.
        EXPECT_NE(UserDefault::GetBoolForKey("isDebugServer"), before)
            << "the typed password still switches";
        page->removeOverlay();
        scaled.reset();
        engine::testing::drainEvents();
    }
    ASSERT_EQ(buttonText.size(), 2u);
    // Font sizes are whole pixels, so one pixel of rounding is allowed: if the first were 14, then
    // 20 to 22 would pass.
    EXPECT_NEAR(buttonText[1], buttonText[0] * 1.5, 1.0);
    engine::Engine::Scope scope(*engine_);
    SkinMgr::setSkinIndex(1);
}

TEST_F(AboutTest, TheGestureSequenceSwitchesOnTheUnlockPatternOnly) {
    AboutPage* page = nullptr;
    {
        engine::Engine::Scope scope(*engine_);
        page = AboutPage::open(&host());
    }
    // Plays a sequence by its characters: '0' calls debugTest(true), '1' calls debugTest(false),
    // and '2' makes no gesture but waits until the pause timer has run out. A '2' therefore needs
    // a gesture before it.
    const auto play = [&](const std::string& sequence) {
        for (const char g : sequence) {
            if (g == '2') {
                // Inside the lambda a failed ASSERT returns from the lambda only; the test goes on
                // with the lines after the play call.
                ASSERT_TRUE(pumpUntil([&] { return !page->gestures().pauseRunning(); }, 3000ms));
                continue;
            }
            engine::Engine::Scope scope(*engine_);
            page->debugTest(g == '0');
        }
    };
    play("00120110");
    {
        engine::Engine::Scope scope(*engine_);
        EXPECT_TRUE(UserDefault::GetBoolForKey("isDebugServer"));
        // The eighth entry completes the sequence and empties the record, so the next one starts
        // from nothing.
        EXPECT_TRUE(page->gestures().recorded().empty());
    }
    // A wrong sequence, then one whose eighth entry is a pause: the ninth gesture starts over.
    play("00100110");
    play("0012011");
    // Seven characters give seven entries, the '2' among them. The eighth comes from the timer
    // once the last gesture's pause has run out, so the test has to wait for it.
    ASSERT_TRUE(pumpUntil([&] { return page->gestures().recorded().size() == 8; }, 3000ms));
    play("0");
    engine::Engine::Scope scope(*engine_);
    EXPECT_TRUE(page->gestures().recorded().empty());
    // Still true: neither the wrong sequence nor the one ended by a pause has switched the
    // environment back.
    EXPECT_TRUE(UserDefault::GetBoolForKey("isDebugServer"));
    page->removeOverlay();
}

// Opens the panel in a shown host window of a fixed size. The scope ends when open returns, so
// each test has to hold its own before touching the panel.
class ColourTest : public ScreensWindow {
  protected:
    KLineColorPanel* open() {
        engine::Engine::Scope scope(*engine_);
        // The result is dropped; the call only makes sure the settings are obtained before the
        // panel opens.
        SettingData::GetInstance();
        host().resize(1200, 800);
        host().show();
        return KLineColorPanel::open(&host());
    }
};

TEST_F(ColourTest, EditsAreStoredUnderTheKeysThatFollowInverseColours) {
    KLineColorPanel* panel = open();
    engine::Engine::Scope scope(*engine_);
    SettingData& settings = SettingData::GetInstance();
    // The panel's rise and fall keep their meaning while the storage keys swap. Rise 112233 goes
    // to KLineRed normally and to KLineGreen when inverted, fall 445566 the other way round. The
    // SkinMgr getters undo the swap, so they give the same two colours in both passes.
    for (const bool inverse : {false, true}) {
        settings.inverColor.setValue(inverse);
        panel->select(KLineColorPanel::kRise);
        panel->setSelColor(QColor(0xFF112233));
        panel->select(KLineColorPanel::kFall);
        panel->setSelColor(QColor(0xFF445566));
        EXPECT_EQ(settings.KLineRed.get(), inverse ? 0xFF445566 : 0xFF112233) << inverse;
        EXPECT_EQ(settings.KLineGreen.get(), inverse ? 0xFF112233 : 0xFF445566) << inverse;
        EXPECT_EQ(SkinMgr::KLineRedCustom(), QColor(0xFF112233));
        EXPECT_EQ(SkinMgr::KLineGreenCustom(), QColor(0xFF445566));
    }
    // An index that stands for none of the panel's colours gives no key, so nothing can be stored
    // under a wrong one.
    EXPECT_EQ(KLineColorPanel::settingKey(5, false), std::nullopt);
    panel->removeOverlay();
}

TEST_F(ColourTest, SlidersKeepAlphaTheWheelDoesNotMoveItselfAndResetPostsOnce) {
    KLineColorPanel* panel = open();
    engine::Engine::Scope scope(*engine_);
    panel->select(KLineColorPanel::kForecast);
    // Opening and selecting may already have posted, so the checks below count from here.
    const int colourPosts = posts_->count(topics::kChangeColor);
    panel->slider(1)->setValue(200);
    // The slider at 200 is 0xC8 in the green channel: 99666666 becomes 9966C866, with the alpha
    // 0x99 kept. The comparison needs fromRgba, as QColor built from a plain QRgb ignores the
    // alpha.
    EXPECT_EQ(panel->forecastColor(), QColor::fromRgba(0x9966C866));
    EXPECT_EQ(SettingData::GetInstance().KLineForecast.get(), 0x9966C866);
    EXPECT_EQ(SkinMgr::KLineForecast(), QColor::fromRgba(0x9966C866));
    EXPECT_EQ(posts_->count(topics::kChangeColor), colourPosts + 1);
    const int sawtooth = posts_->count(topics::kChangeSawtooth);
    panel->onWheel(QColor::fromRgba(0x99010203));
    // A colour that comes from the wheel posts no kChangeColor, only one kChangeSawtooth.
    EXPECT_EQ(posts_->count(topics::kChangeColor), colourPosts + 1);
    EXPECT_EQ(posts_->count(topics::kChangeSawtooth), sawtooth + 1);

    panel->select(KLineColorPanel::kFall);
    // Moves a second colour off its default, so the reset has both the forecast and the fall
    // colour to bring back.
    panel->setSelColor(QColor(0xFF010101));
    const int before = posts_->count(topics::kChangeColor);
    panel->reset();
    // Two colours go back to their defaults, yet one post is made, and it carries the selected
    // fall colour.
    EXPECT_EQ(posts_->count(topics::kChangeColor), before + 1);
    EXPECT_EQ(posts_->lastAs<QColor>(topics::kChangeColor), SkinMgr::KLineGreen());
    // The sliders show red, green and blue of the selected colour, here the default fall colour
    // 08A68C.
    EXPECT_EQ(panel->sliders(), (std::array<int, 3>{0x08, 0xA6, 0x8C}));
    EXPECT_EQ(panel->forecastColor(), QColor::fromRgba(0x99666666));
    panel->removeOverlay();
}

}  // namespace
}  // namespace quillon::screens_test
