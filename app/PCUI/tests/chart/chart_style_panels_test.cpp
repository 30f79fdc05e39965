// The style save and apply dialogs as the chart menu opens them: which names the save dialog
// refuses, what the file keeps, what applying with and without the period does to the chart,
// and that deleting keeps the rest of the dialog as it was.
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "app/PCData/global_files.h"
#include "app/PCData/remind_data.h"
#include "app/PCUI/chart/controls/kline_vertical_set_time.h"
#include "app/PCUI/chart/popups/chart_menu_panel.h"
#include "app/PCUI/chart/popups/chart_style_panels.h"
#include "app/PCUI/chart/popups/window_chart_popups.h"
#include "app/PCUI/tests/chart/chart_controls_fixture.h"
#include "app/UI/ChartWindow/kline_candle_widget.h"
#include "app/UI/ChartWindow/my_custom_paint.h"
#include "app/UI/ChartWindow/tests/window_looks.h"
#include "app/generated/l10n.h"
#include "app/generated/tests/l10n/screen_language_check.h"

namespace quillon::chart_test {
namespace {

// Drives both dialogs on chart 0 with widget events and checks the result in three places: the
// widgets, the chart and the stored chartStyle text. openSave and openApply hand back the live
// dialog, type and tap act on it, and storedNames, shownNames and remindTexts read back what
// happened. The style store and the apply memory are reached through GetInstance, so what one step
// leaves there the next one finds; tests that store styles in a loop empty the store between
// rounds.
class ChartStylePanelsTest : public ChartControlsTest {
  protected:
    // The base fixture goes first, then the port that opens the dialogs, then the collector of
    // notes, so a note posted by any dialog of the test is caught.
    void SetUp() override {
        ChartControlsTest::SetUp();
        engine::PortRegistry::current().install<ChartStyleDialogs>(
            std::make_shared<WindowChartStyleDialogs>());
        reminds_.emplace(topics::kAddRemindInfo);
    }
    // Runs in the reverse order of SetUp. A fresh scope is put in place first, whatever the test
    // left there, and the collector is let go under it while the base fixture still stands.
    void TearDown() override {
        scope_.emplace(*engine_);
        reminds_.reset();
        ChartControlsTest::TearDown();
    }
    // The dialog is looked up by class and object name once run(400) has passed. The result is
    // null when none is up, so callers assert on it before touching its widgets.
    ChartSaveStylePanel* openSave() {
        ChartSaveStylePanel::open(chart(0), host_);
        run(400);
        return floating<ChartSaveStylePanel>("chartSaveStylePanel");
    }
    ChartApplyStylePanel* openApply() {
        ChartApplyStylePanel::open(chart(0), host_);
        run(400);
        return floating<ChartApplyStylePanel>("chartApplyStylePanel");
    }
    // Key presses carrying each character, as a keyboard layout of that script sends them.
    void type(QWidget* w, const QString& text) {
        // The scope is dropped while the key events are delivered and made again only after the
        // queue is drained, so the handlers run without it and the lines after type() have one
        // again.
        scope_.reset();
        for (const QChar ch : text) {
            // With an unknown key code the input can take the character only from the event's
            // text. One QChar goes into one press, so 日线 makes two presses and two releases.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(w, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(w, &release);
        }
        engine::testing::drainEvents();
        scope_.emplace(*engine_);
    }
    // A click where the pointer would land: on the deepest control under the widget's centre.
    void tap(QWidget* w) {
        // A failed assert returns from tap alone and the test goes on, so a caller that cannot do
        // without the widget has to assert on it first.
        ASSERT_NE(w, nullptr);
        const QPoint centre = w->rect().center();
        // childAt gives null when no visible child covers the centre, as with a plain button; the
        // widget itself is then the target.
        QWidget* target = w->childAt(centre);
        if (!target) target = w;
        // The click takes a point in the target's own coordinates, so the centre is converted from
        // the outer widget's.
        click(target, target->mapFrom(w, centre));
    }
    // The chart's style now, under a name, as the store would keep it.
    static ChartInfo styleOf(KLineType kind, QuoteType period, const std::string& name) {
        ChartInfo s = chart(0).copyChartStyle();
        // Kind, period and name replace the chart's own values; the other fields stay as
        // copyChartStyle gave them at this moment, so a scale set on the chart earlier goes along.
        s.klineType = static_cast<int>(kind);
        s.timeType = quoteTypeIndex(period);
        s.name = name;
        return s;
    }
    // Adds to what the store already holds, in the order given. These styles are daily candles,
    // the kind the chart starts with, so a test that must see a style being applied has to use
    // another kind.
    static void store(const std::vector<std::string>& names) {
        ChartStyleData& styles = ChartStyleData::GetInstance();
        for (const std::string& name : names)
            styles.addStyle(name, styleOf(KLineType::candle, QuoteType::QuoteType_DAILY, name));
    }
    static std::vector<std::string> storedNames() {
        ChartStyleData& styles = ChartStyleData::GetInstance();
        // Loading first makes the names come from the store's saved state, not from what the
        // test's clicks left in memory.
        styles.loadStyle();
        std::vector<std::string> names;
        for (const ChartInfo& s : styles.vtStyle)
            names.push_back(s.name);
        return names;
    }
    // A template because the two dialogs are separate classes that both offer styleRows(). A row
    // has to contain a QLabel with the object name styleName, whose text is read directly.
    template <class Panel>
    static std::vector<QString> shownNames(const Panel& panel) {
        std::vector<QString> names;
        for (QWidget* row : panel.styleRows())
            names.push_back(row->findChild<QLabel*>("styleName")->text());
        return names;
    }
    // The widget's corner is mapped into the window, so the window must be one of its ancestors.
    // Touching the edge still counts as inside; one pixel beyond it does not.
    bool insideWindow(QWidget* w) const {
        return engine_->window().rect().contains(
            QRect(w->mapTo(&engine_->window(), QPoint(0, 0)), w->size()));
    }
    // The texts come in the order they were posted, which lets a test compare the whole list and
    // so catch an extra note as well as a missing one.
    std::vector<std::string> remindTexts() const {
        std::vector<std::string> texts;
        for (const auto& r : reminds_->values)
            texts.push_back(r->strMsg);
        return texts;
    }

    // Optional because it is made in SetUp and released in TearDown, inside the life of the base
    // fixture, rather than together with the test object.
    std::optional<Posts<std::shared_ptr<RemindData>>> reminds_;
};

TEST_F(ChartStylePanelsTest, SaveRefusesEmptyAndTakenNamesAndStoresNewOnesTrimmed) {
    struct Case {
        const char* what;
        QString typed;
        const char* remind;
        // The name stored; none when refused.
        const char* stored;
    };
    // The blanks matter only for the comparison and the stored name: \"  日线 \" is compared as 日线
    // and refused, and \" 周线 \" is stored as 周线. Letter case does count, so trend is accepted
    // beside Trend.
    const Case cases[] = {
        {"nothing typed", "", "请输入样式名称", nullptr},
        {"only blanks", "   ", "请输入样式名称", nullptr},
        {"a stored name", "日线", "已有相同名称样式", nullptr},
        {"a stored name inside blanks", "  日线 ", "已有相同名称样式", nullptr},
        {"another letter case", "trend", "样式保存成功", "trend"},
        {"a new name inside blanks", " 周线 ", "样式保存成功", "周线"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from the same two styles and no notes; otherwise a name stored by one
        // case would be taken in the next.
        ChartStyleData::GetInstance().deleteAllStyle();
        store({"日线", "Trend"});
        // The whole stored text is kept, so that a refusal is shown to change nothing in it, not
        // merely to add no name.
        const std::string before = GlobalFiles::GetFileString("chartStyle");
        reminds_->values.clear();
        ChartSaveStylePanel* dialog = openSave();
        ASSERT_NE(dialog, nullptr);
        type(dialog->nameInput(), c.typed);
        tap(dialog->okButton());
        run(400);
        EXPECT_EQ(remindTexts(), std::vector<std::string>{c.remind});
        if (!c.stored) {
            // Refusing leaves the same dialog open with the text as typed, blanks included. The
            // assert protects the cancel click below, which still uses this pointer.
            ASSERT_EQ(floating<ChartSaveStylePanel>("chartSaveStylePanel"), dialog);
            EXPECT_EQ(dialog->nameInput()->text(), c.typed);
            EXPECT_EQ(GlobalFiles::GetFileString("chartStyle"), before);
            tap(dialog->cancelButton());
            run(400);
        } else {
            // The new style goes to the end, after the two that were there.
            EXPECT_EQ(storedNames(), (std::vector<std::string>{"日线", "Trend", c.stored}));
        }
        // Holds on both paths: a refused dialog was closed by cancel, an accepted one closed
        // itself.
        EXPECT_EQ(floating<ChartSaveStylePanel>("chartSaveStylePanel"), nullptr);
    }
}

TEST_F(ChartStylePanelsTest, TheNameInputIsFocusedAndTakesTenCharacters) {
    ChartSaveStylePanel* dialog = openSave();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->nameInput()->hasFocus());
    // Eleven digits are typed and the eleventh is dropped.
    type(dialog->nameInput(), "12345678901");
    EXPECT_EQ(dialog->nameInput()->text(), "1234567890");
    dialog->nameInput()->clear();
    // The limit counts characters, not bytes: the ten Chinese characters kept take 30 bytes in
    // UTF-8, and the eleventh, 百, is dropped just as the digit was.
    type(dialog->nameInput(), "一二三四五六七八九十百");
    EXPECT_EQ(dialog->nameInput()->text(), "一二三四五六七八九十");
}

TEST_F(ChartStylePanelsTest, ASavedStyleIsTheChartsAndShowsLastInTheApplyDialog) {
    store({"a", "b"});
    // Kind and scale are moved away from the values of a plain stored style, so finding them in
    // the saved record shows that they were read from the chart.
    chart(0).setKLineType(KLineType::area, false);
    chart(0).scaleX = 2.5;
    ChartSaveStylePanel* save = openSave();
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(shownNames(*save), (std::vector<QString>{"a", "b"}));
    type(save->nameInput(), "面积图");
    tap(save->okButton());
    run(400);
    EXPECT_EQ(floating<ChartSaveStylePanel>("chartSaveStylePanel"), nullptr);

    ChartApplyStylePanel* apply = openApply();
    ASSERT_NE(apply, nullptr);
    EXPECT_EQ(shownNames(*apply), (std::vector<QString>{"a", "b", "面积图"}));
    // A reference into the store's own vector, good only while no style is added, deleted or
    // loaded, so the checks follow at once.
    const ChartInfo& saved = ChartStyleData::GetInstance().vtStyle.back();
    EXPECT_EQ(saved.klineType, static_cast<int>(KLineType::area));
    EXPECT_EQ(saved.timeType, quoteTypeIndex(QuoteType::QuoteType_15min));
    EXPECT_DOUBLE_EQ(saved.scaleX, 2.5);
}

TEST_F(ChartStylePanelsTest, CancelClosesWithoutStoringOrApplying) {
    ChartSaveStylePanel* save = openSave();
    ASSERT_NE(save, nullptr);
    type(save->nameInput(), "x");
    tap(save->cancelButton());
    run(400);
    EXPECT_EQ(floating<ChartSaveStylePanel>("chartSaveStylePanel"), nullptr);
    // Nothing was stored before in this test, so an empty list means that the typed x was dropped.
    EXPECT_TRUE(storedNames().empty());

    store({"line"});
    ChartStyleData::GetInstance().vtStyle[0].klineType = static_cast<int>(KLineType::line);
    ChartApplyStylePanel* apply = openApply();
    ASSERT_NE(apply, nullptr);
    tap(apply->cancelButton());
    run(400);
    EXPECT_EQ(floating<ChartApplyStylePanel>("chartApplyStylePanel"), nullptr);
    EXPECT_EQ(chart(0).eKLineType, KLineType::candle);
    // Covers both dialogs: neither cancel posts a note.
    EXPECT_TRUE(remindTexts().empty());
}

// The store keeps the candle scale with the style, so what comes back from the file is what was
// saved; a file written without it gives the record's 3.0.
TEST_F(ChartStylePanelsTest, TheCandleScaleComesBackThroughTheFile) {
    chart(0).candleScaleX = 5;
    ChartSaveStylePanel* save = openSave();
    ASSERT_NE(save, nullptr);
    type(save->nameInput(), "wide");
    tap(save->okButton());
    run(400);
    // The chart is moved from 5 to 2 after saving, so the 5 expected below can come only from the
    // applied style.
    chart(0).candleScaleX = 2;
    ChartApplyStylePanel* apply = openApply();
    ASSERT_NE(apply, nullptr);
    ASSERT_EQ(apply->styleRows().size(), 1u);
    tap(apply->styleRows()[0]);
    run(400);
    EXPECT_DOUBLE_EQ(chart(0).candleScaleX, 5);

    // Replaces the whole stored text behind the dialogs' back with one record that has no candle
    // scale. The chart still has 5 from the first half, so 3.0 shows that the record was read anew
    // and that its default was applied too.
    GlobalFiles::SaveToString(
        "chartStyle",
        R"([{"klineType":0,"timeType":14,"scaleX":1.0,"indicatorEx":[],"indicator":[],"name":"old"}])");
    apply = openApply();
    ASSERT_NE(apply, nullptr);
    ASSERT_EQ(apply->styleRows().size(), 1u);
    tap(apply->styleRows()[0]);
    run(400);
    EXPECT_DOUBLE_EQ(chart(0).candleScaleX, 3.0);
}

TEST_F(ChartStylePanelsTest, ThePeriodIsAppliedOnlyWhileTheSwitchIsOn) {
    // The period is loaded before the strip is made and before the collectors below, so the strip
    // starts at five minutes and the load's own messages are not counted.
    load(chart(0), stock_, QuoteType::QuoteType_Item5MINUTES);
    auto* strip = new KLineVerticalSetTime(chart(0), host_);
    strip->show();
    run(60);
    ASSERT_EQ(strip->curQuoteType(), QuoteType::QuoteType_Item5MINUTES);
    // Built with styleOf instead of store, because the style must differ from the chart in both
    // kind and period to show which of the two was applied.
    ChartStyleData::GetInstance().addStyle(
        "日线", styleOf(KLineType::line, QuoteType::QuoteType_DAILY, "日线"));
    Posts<topics::ChartPeriodChoice> periods(topics::kSetTimeByQuoteType);
    Posts<KLineParse*> relayouts(topics::kChangeIndicator);

    // Off when the window starts.
    EXPECT_FALSE(ChartApplyStyleMemory::GetInstance().bApplyTimeType);
    ChartApplyStylePanel* apply = openApply();
    ASSERT_NE(apply, nullptr);
    tap(apply->styleRows()[0]);
    run(400);
    EXPECT_EQ(floating<ChartApplyStylePanel>("chartApplyStylePanel"), nullptr);
    EXPECT_EQ(remindTexts(), std::vector<std::string>{"应用样式成功"});
    EXPECT_EQ(chart(0).eKLineType, KLineType::line);
    // The kind has changed to line, yet chart and strip both stay at five minutes and no period
    // choice is posted.
    EXPECT_EQ(chart(0).eQuoteType, QuoteType::QuoteType_Item5MINUTES);
    EXPECT_EQ(strip->curQuoteType(), QuoteType::QuoteType_Item5MINUTES);
    EXPECT_TRUE(periods.values.empty());
    // Comparing the whole list means exactly one relayout, and for this chart.
    EXPECT_EQ(relayouts.values, std::vector<KLineParse*>{&chart(0)});

    apply = openApply();
    ASSERT_NE(apply, nullptr);
    // The switch writes to the shared memory at once, before any run, and the row tapped next
    // already goes by it.
    tap(apply->periodSwitch());
    EXPECT_TRUE(ChartApplyStyleMemory::GetInstance().bApplyTimeType);
    tap(apply->styleRows()[0]);
    run(400);
    EXPECT_EQ(chart(0).eQuoteType, QuoteType::QuoteType_DAILY);
    EXPECT_EQ(strip->curQuoteType(), QuoteType::QuoteType_DAILY);
    // An assert, since the two checks below index the first message. Its period is the index that
    // quoteTypeIndex gives, not the enum value.
    ASSERT_EQ(periods.values.size(), 1u);
    EXPECT_EQ(periods.values[0].chart, &chart(0));
    EXPECT_EQ(periods.values[0].timeType, quoteTypeIndex(QuoteType::QuoteType_DAILY));

    // The switch keeps its place for the next dialog; a period the chart has posts nothing.
    apply = openApply();
    ASSERT_NE(apply, nullptr);
    EXPECT_TRUE(ChartApplyStyleMemory::GetInstance().bApplyTimeType);
    tap(apply->styleRows()[0]);
    run(400);
    // Still the one message of the second dialog: the chart is already daily, so the third apply
    // has no period to change.
    EXPECT_EQ(periods.values.size(), 1u);
    // The strip was made with new, and the test removes it itself once the last check is done.
    delete strip;
}

TEST_F(ChartStylePanelsTest, DeleteAllEmptiesTheFileAndShowsTheEmptyBlock) {
    // Deleting from an empty store is tried first. It must still leave \"[]\" as the text, and it
    // leaves the store empty for the round with three styles.
    for (const std::vector<std::string>& names :
         {std::vector<std::string>{}, std::vector<std::string>{"a", "b", "c"}}) {
        SCOPED_TRACE(names.size());
        store(names);
        ChartApplyStylePanel* apply = openApply();
        ASSERT_NE(apply, nullptr);
        EXPECT_EQ(apply->styleRows().size(), names.size());
        // emptyBlock() is null while there are rows, so its presence must match the list being
        // empty.
        EXPECT_EQ(apply->emptyBlock() != nullptr, names.empty());
        // No run follows the tap: text, rows and empty block are expected to be right as soon as
        // the click returns.
        tap(apply->deleteAllButton());
        EXPECT_EQ(GlobalFiles::GetFileString("chartStyle"), "[]");
        EXPECT_TRUE(apply->styleRows().empty());
        ASSERT_NE(apply->emptyBlock(), nullptr);
        EXPECT_TRUE(apply->emptyBlock()->isVisible());
        EXPECT_EQ(floating<ChartApplyStylePanel>("chartApplyStylePanel"), apply);
        tap(apply->cancelButton());
        run(400);
    }
}

TEST_F(ChartStylePanelsTest, DeletingAStyleLeavesTheRestOfTheDialogAsItWas) {
    store({"a", "b", "c"});
    ChartSaveStylePanel* save = openSave();
    ASSERT_NE(save, nullptr);
    type(save->nameInput(), "新名字");
    ASSERT_EQ(save->deleteIcons().size(), 3u);
    EXPECT_EQ(save->deleteIcons()[1]->toolTip(), "删除");
    // Index 1 is b, the middle one, so both neighbours have to stay and keep their order.
    tap(save->deleteIcons()[1]);
    run();
    EXPECT_EQ(shownNames(*save), (std::vector<QString>{"a", "c"}));
    EXPECT_EQ(storedNames(), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(save->nameInput()->text(), "新名字");
    tap(save->cancelButton());
    run(400);

    // In the apply dialog the icon deletes and applies nothing.
    ChartApplyStylePanel* apply = openApply();
    ASSERT_NE(apply, nullptr);
    EXPECT_EQ(apply->deleteIcons()[0]->toolTip(), S().delete_());
    // The stored style is a candle like the chart, so applying it by mistake would not show.
    // Turned into a bar in memory, it would change the chart's kind if the icon's click also
    // reached the row.
    ChartStyleData::GetInstance().vtStyle[0].klineType = static_cast<int>(KLineType::bar);
    tap(apply->deleteIcons()[0]);
    run();
    EXPECT_EQ(shownNames(*apply), std::vector<QString>{"c"});
    EXPECT_EQ(chart(0).eKLineType, KLineType::candle);
    EXPECT_EQ(floating<ChartApplyStylePanel>("chartApplyStylePanel"), apply);
    // The icons are asked for again, because index 0 now belongs to c, the style that moved up.
    tap(apply->deleteIcons()[0]);
    run();
    EXPECT_TRUE(apply->styleRows().empty());
    EXPECT_NE(apply->emptyBlock(), nullptr);
    EXPECT_EQ(GlobalFiles::GetFileString("chartStyle"), "[]");
}

TEST_F(ChartStylePanelsTest, ALanguageChangeRebuildsTheSaveDialogWithTheTypedName) {
    store({"a"});
    ChartSaveStylePanel* save = openSave();
    ASSERT_NE(save, nullptr);
    type(save->nameInput(), "abc");
    // The dialog object outlives the change and its pointer stays good, but its icons are fetched
    // only afterwards, since its contents are built again.
    post(topics::kSetLanguage);
    run();
    EXPECT_EQ(save->nameInput()->text(), "abc");
    ASSERT_EQ(save->deleteIcons().size(), 1u);
    tap(save->deleteIcons()[0]);
    run();
    EXPECT_NE(save->emptyBlock(), nullptr);
    // The only stored style was just deleted, so the list after saving holds abc alone; the button
    // still works and still reads the kept name.
    tap(save->okButton());
    run(400);
    EXPECT_EQ(storedNames(), std::vector<std::string>{"abc"});
}

// Both dialogs and the notes of refusing, saving and applying read in the window's language in
// every look; the stored names are the user's.
TEST_F(ChartStylePanelsTest, TheDialogsAndTheirNotesReadInTheWindowsLanguage) {
    testing::forEachWindowLook([this] { run(); },
                               [&](const testing::WindowLook&, intl::ScreenLanguageCheck& check) {
                                   // Store and notes are reset for each look, or the day saved in
                                   // one look would be refused in the next and the count of notes
                                   // would be off.
                                   ChartStyleData::GetInstance().deleteAllStyle();
                                   store({"trend"});
                                   reminds_->values.clear();
                                   ChartSaveStylePanel* save = openSave();
                                   ASSERT_NE(save, nullptr);
                                   EXPECT_EQ(check.faults(*save, "save dialog"), "");
                                   // Pressed with nothing typed for the first note; then trend is
                                   // refused as taken, day is saved, and applying a row gives the
                                   // fourth.
                                   tap(save->okButton());
                                   type(save->nameInput(), "trend");
                                   tap(save->okButton());
                                   // The refusal keeps the typed text, so without clearing it the
                                   // next name would be trendday.
                                   save->nameInput()->clear();
                                   type(save->nameInput(), "day");
                                   tap(save->okButton());
                                   run(400);
                                   ChartApplyStylePanel* apply = openApply();
                                   ASSERT_NE(apply, nullptr);
                                   EXPECT_EQ(check.faults(*apply, "apply dialog"), "");
                                   tap(apply->styleRows()[0]);
                                   run(400);
                                   // The notes are posted rather than shown inside the dialogs, so
                                   // the checks on the two panels do not cover them and they are
                                   // checked as a list.
                                   QStringList notes;
                                   for (const std::string& note : remindTexts())
                                       notes << QString::fromStdString(note);
                                   EXPECT_EQ(notes.size(), 4) << "empty, taken, saved, applied";
                                   EXPECT_EQ(check.faults(notes, "notes"), "");
                               });
}

TEST_F(ChartStylePanelsTest, TheChartMenuStyleRowsOpenTheDialogsForItsChart) {
    engine::PortRegistry::current().install<ChartPopups>(std::make_shared<WindowChartPopups>());
    const S s;
    struct Case {
        int sub;
        const char* dialog;
    };
    for (const Case& c : {Case{2, "chartSaveStylePanel"}, Case{3, "chartApplyStylePanel"}}) {
        SCOPED_TRACE(c.dialog);
        // As in type(), the events are delivered without a scope, and a new one is made before the
        // menu is looked up.
        scope_.reset();
        QTest::mouseClick(body_->candle()->customPaint(), Qt::RightButton, {}, QPoint(300, 200));
        engine::testing::drainEvents();
        scope_.emplace(*engine_);
        auto* menu = floating<ChartMenuPanel>("chartMenuPanel");
        ASSERT_NE(menu, nullptr);
        // The row is found by its label, so its place in the menu does not matter; -1 stays when
        // no label matches and stops the test below.
        int row = -1;
        for (std::size_t i = 0; i < menu->vtData().size(); ++i)
            if (menu->vtData()[i].strLabel == s.chartStyle()) row = static_cast<int>(i);
        ASSERT_GE(row, 0);
        // The sub-items are reached by hovering the row, so this has to come before subItemWidget
        // is asked for one.
        hover(menu->rowWidget(row));
        ASSERT_NE(menu->subItemWidget(c.sub), nullptr);
        tap(menu->subItemWidget(c.sub));
        run(400);
        EXPECT_EQ(floating<ChartMenuPanel>("chartMenuPanel"), nullptr);
        // Looked up as a plain QWidget by object name, since the two rounds open different
        // classes.
        QWidget* dialog = floating<QWidget>(c.dialog);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->isVisible());
        // Modal: the dialog is the top route, so Escape closes it.
        scope_.reset();
        QTest::keyClick(dialog, Qt::Key_Escape);
        engine::testing::drainEvents();
        engine::testing::wait(400);
        engine::testing::drainEvents();
        scope_.emplace(*engine_);
        EXPECT_EQ(floating<QWidget>(c.dialog), nullptr);
    }
}

// Pictures of both dialogs, empty and with styles, in both skins, for looking at.
TEST_F(ChartStylePanelsTest, Pictures) {
    const QString dir = QDir::temp().filePath("styles-shots");
    QDir().mkpath(dir);
    // Two skins, with and without styles, two dialogs: eight pictures, from save_empty_day.png to
    // apply_styles_dark.png.
    for (int skin : {0, 1}) {
        SkinMgr::setSkinIndex(skin);
        const QString suffix = skin ? "_dark" : "_day";
        for (bool withStyles : {false, true}) {
            ChartStyleData::GetInstance().deleteAllStyle();
            if (withStyles) store({"日线蜡烛", "Trend lines", "十个字的样式名称呀", "周线"});
            const QString name = withStyles ? "_styles" : "_empty";
            ChartSaveStylePanel* save = openSave();
            ASSERT_NE(save, nullptr);
            if (withStyles) type(save->nameInput(), "新样式");
            EXPECT_TRUE(insideWindow(save));
            // The whole window is grabbed, so the picture also shows where the dialog sits. A
            // picture that cannot be written fails the test.
            ASSERT_TRUE(engine_->window().grab().save(dir + "/save" + name + suffix + ".png"));
            tap(save->cancelButton());
            run(400);
            ChartApplyStylePanel* apply = openApply();
            ASSERT_NE(apply, nullptr);
            if (withStyles) tap(apply->periodSwitch());
            EXPECT_TRUE(insideWindow(apply));
            ASSERT_TRUE(engine_->window().grab().save(dir + "/apply" + name + suffix + ".png"));
            // The switch outlives the dialog, so it is turned back after the picture; otherwise
            // the next round would tap it off instead of on.
            if (withStyles) tap(apply->periodSwitch());
            tap(apply->cancelButton());
            run(400);
        }
    }
}

}  // namespace
}  // namespace quillon::chart_test
