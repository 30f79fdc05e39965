/*
 * Drives the indicator settings page through its widgets: clicks, typed keys and focus events go
 * in, and the checks read the fields, the page's state and the indicator's stored setting. The
 * fixture adds an indicator to a manager, opens a page on it and counts change announcements and
 * close requests. OK and Cancel ask to close; a confirmed setting is written when the page is
 * deleted, so tests compare it before and after closePage. Tests that send input first drop the
 * fixture's engine scope, and the deletions enter one again.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <QDir>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "app/PCData/font.h"
#include "app/PCData/global_startup.h"
#include "app/UI/Indicator/IndicatorData/Setting/indicator_setting_defaults.h"
#include "app/UI/Indicator/IndicatorData/indicator_type.h"
#include "app/UI/Indicator/indicator_notifications.h"
#include "app/UI/Indicator/indicator_page_style.h"
#include "app/UI/Indicator/indicator_setting_page.h"
#include "app/UI/Indicator/indicator_setting_state.h"
#include "app/UI/Indicator/tests/manager/manager_test_support.h"
#include "app/generated/l10n.h"
#include "app/generated/l10n/locale_id.h"
#include "app/generated/tests/l10n/screen_language_check.h"
#include "engine/core/engine_window.h"

namespace quillon {
namespace {

using T = IndicatorType;

// Member order matters: w_ is built first and destroyed last, so the window outlives what is
// parented to it. The destructor body deletes root_, and with it a page still open, before the
// members go.
class IndicatorSettingPageTest : public ::testing::Test {
  protected:
    IndicatorSettingPageTest() {
        announced_ = observe(topics::kIndicatorSettingChange, [this] { ++changes_; });
        root_->setParent(&engine::Engine::requireCurrent().window(), Qt::Window);
    }
    ~IndicatorSettingPageTest() override {
        // A test may have reset w_.scope, so the engine is entered here for the deletion.
        engine::Engine::Scope scope(*w_.engine);
        delete root_;
    }

    // The result of _addIndicator is dereferenced at once, so this is for types the chart can
    // hold; the test over all types checks for null itself. The page belongs to root_ until
    // closePage deletes it.
    IndicatorSettingPage* open(T type) {
        indicator_ = w_.manager->_addIndicator(type);
        auto* page = new IndicatorSettingPage(
            *indicator_, false, 12, [this] { ++closes_; }, root_);
        root_->resize(page->size());
        root_->show();
        return page;
    }
    // The page goes as its route would take it, inside the window.
    void closePage(IndicatorSettingPage* page) {
        engine::Engine::Scope scope(*w_.engine);
        delete page;
    }
    // sendEvent delivers before it returns and does not take the event over, so the event can live
    // on the stack and the field has handled the loss of focus by the next line, whether or not it
    // really had the focus.
    static void leave(QWidget* field) {
        QFocusEvent out(QEvent::FocusOut);
        QCoreApplication::sendEvent(field, &out);
    }

    testing::ManagerWindow w_;
    QWidget* root_ = new QWidget;
    IndicatorBase* indicator_ = nullptr;
    engine::Subscription announced_;
    int changes_ = 0;
    // Counts calls of the page's close callback, which deletes nothing here: the page stays
    // readable until closePage.
    int closes_ = 0;
};

TEST_F(IndicatorSettingPageTest, TypedPeriodsAreCheckedAndConfirmedWithOk) {
    IndicatorSettingPage* page = open(T::MA);
    EXPECT_EQ(page->periodRowCount(), 3);
    QLineEdit* field = page->periodField(0);
    ASSERT_TRUE(field);
    EXPECT_EQ(field->placeholderText(), QStringLiteral("1 ~ 1000"));
    const QString dir = QDir::temp().filePath(QStringLiteral("quillon-indicator-pane"));
    QDir().mkpath(dir);
    page->grab().save(dir + QStringLiteral("/ma-settings.png"));
    w_.scope.reset();

    field->clear();
    // The keys arrive one by one, so the field passes through 1, 15, 150 and 1500. The first three
    // lie within 1 to 1000 and are taken; 1500 is not, and leaving the field puts 150 back with
    // one warning.
    QTest::keyClicks(field, QStringLiteral("1500"));
    leave(field);
    EXPECT_EQ(field->text(), QStringLiteral("150")) << "the last accepted value";
    EXPECT_EQ(w_.warnings, std::vector<std::string>{"最大值为1000,请重新输入"});

    field->clear();
    QTest::keyClicks(field, QStringLiteral("8"));
    // Stepping the second row takes its 10 to 11 and does not touch the 8 typed in the first.
    QTest::mouseClick(page->addButton(1), Qt::LeftButton);
    EXPECT_EQ(page->periodField(1)->text(), QStringLiteral("11"));
    // The rejection of 1500 is still pending, and typing a valid 8 does not lift it. The first OK
    // is spent on clearing it, the second asks to close.
    QTest::mouseClick(page->okButton(), Qt::LeftButton);
    EXPECT_EQ(closes_, 0) << "the first OK after a rejection only clears it";
    QTest::mouseClick(page->okButton(), Qt::LeftButton);
    EXPECT_EQ(closes_, 1);
    EXPECT_EQ(indicator_->setting->vtLine[0].period, 5) << "nothing before the page goes";
    closePage(page);
    EXPECT_EQ(indicator_->setting->vtLine[0].period, 8);
    EXPECT_EQ(indicator_->setting->vtLine[1].period, 11);
    // Two periods changed, but they are committed and announced together.
    EXPECT_EQ(changes_, 1);
}

TEST_F(IndicatorSettingPageTest, CancelRestoresStylesAndVisibility) {
    IndicatorSettingPage* page = open(T::MA);
    const auto before = indicator_->setting->save();
    w_.scope.reset();
    QTest::mouseClick(page->lineCheck(2), Qt::LeftButton);
    EXPECT_FALSE(page->state().setting().vtLine[2].visible);
    QTest::mouseClick(page->resetButton(), Qt::LeftButton);
    QTest::mouseClick(page->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(closes_, 1);
    closePage(page);
    EXPECT_EQ(indicator_->setting->save(), before);
    EXPECT_EQ(changes_, 0);
}

TEST_F(IndicatorSettingPageTest, EmptyTitleHasNoRowButKeepsItsLine) {
    IndicatorSettingPage* page = open(T::DKX);
    EXPECT_EQ(page->periodRowCount(), 1);
    EXPECT_EQ(page->periodField(0), nullptr);
    ASSERT_TRUE(page->periodField(1));
    w_.scope.reset();
    QTest::mouseClick(page->subButton(1), Qt::LeftButton);
    EXPECT_EQ(page->state().setting().vtLine[1].period, 9);
}

TEST_F(IndicatorSettingPageTest, OptionListOffersItsValuesAndReportsTheChoice) {
    auto pps = w_.manager->createIndicator(T::PPS);
    std::vector<std::optional<std::int64_t>> reported;
    auto* menu = new IndicatorMenuItem(
        *pps->setting, 1, [&](std::optional<std::int64_t> v) { reported.push_back(v); });
    ASSERT_EQ(menu->options().size(), 3u);
    // The choice is reported on deletion, not on the tap, so a menu deleted untouched reports
    // nullopt.
    delete menu;
    EXPECT_EQ(reported, std::vector<std::optional<std::int64_t>>{std::nullopt})
        << "closed without a tap";

    menu = new IndicatorMenuItem(*pps->setting, 1,
                                 [&](std::optional<std::int64_t> v) { reported.push_back(v); });
    menu->setParent(root_);
    w_.scope.reset();
    QTest::mouseClick(menu->options()[2], Qt::LeftButton);
    EXPECT_EQ(menu->selValue, 2);
    // The scope was dropped for the click; deleting the menu, which makes the report, needs the
    // engine entered again.
    engine::Engine::Scope scope(*w_.engine);
    delete menu;
    EXPECT_EQ(reported.back(), 2);
}

// Every indicator's settings page reads in the window's language at 100 % and 150 %: the title,
// the parameter, option and line titles and the option shown. Codes such as MA1, N or DIF read
// alike in every language.
TEST_F(IndicatorSettingPageTest, EveryPageReadsInTheWindowsLanguage) {
    int pages = 0;
    for (const double scale : {1.0, 1.5}) {
        for (const int language : {0, 1, 2}) {
            const GlobalStartup::ScopedScale scaled(scale);
            S::load(intl::supportedLocales()[static_cast<std::size_t>(language)]);
            intl::ScreenLanguageCheck check(language);
            ASSERT_TRUE(check.ready());
            for (const auto& [type, name] : IndicatorShortName()) {
                if (!settingTable(type)) continue;
                // A type this chart cannot hold (its pane count, its instrument) has no page.
                indicator_ = w_.manager->_addIndicator(type);
                if (!indicator_) continue;
                auto* page = new IndicatorSettingPage(
                    *indicator_, false, 12, [] {}, root_);
                ++pages;
                EXPECT_EQ(
                    check.faults(*page, QString::fromUtf8(name.data(), qsizetype(name.size()))), "")
                    << language << " at " << scale;
                // The page refers to the indicator it was built on, so it goes before the manager
                // removes that indicator.
                closePage(page);
                w_.manager->removeIndicator(*indicator_, false);
                indicator_ = nullptr;
            }
        }
    }
    // Guards against a loop that skips its way to success: two scales and three languages make 6
    // rounds, so more than 120 pages means over 20 a round on average.
    EXPECT_GT(pages, 120);
    // The Simplified words are those the records keep.
    S::load(intl::supportedLocales()[1]);
    IndicatorSettingPage* ma = open(T::MA);
    const auto labels = ma->findChildren<QLabel*>();
    const auto shows = [&](const QString& text) {
        return std::any_of(labels.begin(), labels.end(),
                           [&](const QLabel* l) { return l->text() == text; });
    };
    EXPECT_TRUE(shows(QStringLiteral("MA指标设置")));
    EXPECT_TRUE(shows(QStringLiteral("移动平均周期1")));
    closePage(ma);
    S::load(intl::supportedLocales()[0]);
    IndicatorSettingPage* pps = open(T::PPS);
    // The reset control holds its mark and its whole word.
    const QFont font = Font::Font_DefaultSize_NormalWeight().font();
    // The width is compared with the 20 px mark at the current scale plus the measured advance of
    // the word, so a longer word or another font still has to fit.
    EXPECT_GE(pps->resetButton()->width(),
              indicator_style::px(20) + QFontMetrics(font).horizontalAdvance(S().reset()));
    const auto english = pps->findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(english.begin(), english.end(),
                            [](const QLabel* l) { return l->text() == "PPS Settings"; }));
    closePage(pps);
}

}  // namespace
}  // namespace quillon
