/*
 * Drives the log panel as a user would, by clicking its tool buttons, and compares the text it
 * collects, the view that shows it and the files it exports. Lines enter through LogUtils, which
 * the panel listens to for as long as it lives. Two fixed clocks make the results exact: one
 * stamps the log lines, the other names the exported file. Exports go to a temporary directory
 * that each test gets anew.
 */
#include <gtest/gtest.h>
#include <QDateTime>

#include <QDir>
#include <QFile>
#include <QFrame>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>
#include <optional>

#include "app/NetModule/events/event_dispatch.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/log_utils.h"
#include "app/PCUI/debug_log_panel.h"
#include "engine/core/application.h"
#include "engine/core/engine_window.h"
#include "engine/tests/engine_test_util.h"

namespace quillon {
namespace {

using engine::testing::pumpUntil;

class ErrorPanelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine_ = &engine::Application::instance()->createEngine({.key = "main"});
        scope_.emplace(*engine_);
        GlobalStartup::setWritablePath(dir_.path().toStdString());
        LogUtils::setClockForTesting([] { return QDateTime(QDate(2024, 3, 5), QTime(9, 5, 7)); });
        panel_ = std::make_unique<ErrorPanel>(&engine_->window());
        panel_->setDownloadDirectory(dir_.path());
        panel_->setClock([] { return QTime(9, 5, 7); });
    }
    void TearDown() override {
        // The panel goes first, while its window and engine still exist, and the engine goes last
        // because the scope refers to it.
        panel_.reset();
        scope_.reset();
        delete engine_;
    }

    QToolButton* button(const QString& tip) const {
        // Buttons are told apart by their tool tips alone. A missing one records a failure and
        // returns null, which click() skips, so the test fails without crashing.
        for (auto* b : panel_->findChildren<QToolButton*>())
            if (b->toolTip() == tip) return b;
        ADD_FAILURE() << "no button " << tip.toStdString();
        return nullptr;
    }
    void click(const QString& tip) {
        if (QToolButton* b = button(tip)) QTest::mouseClick(b, Qt::LeftButton);
    }
    QFrame* pane() const { return panel_->findChild<QFrame*>("logPane"); }
    QString viewText() const {
        return panel_->findChild<QPlainTextEdit*>("logView")->toPlainText();
    }
    std::string exported(const char* name) const {
        QFile file(dir_.filePath(name));
        // The marker keeps a file that was never written apart from one that is empty.
        if (!file.open(QIODevice::ReadOnly)) return "<missing>";
        return file.readAll().toStdString();
    }

    QTemporaryDir dir_;
    engine::Engine* engine_ = nullptr;
    std::optional<engine::Engine::Scope> scope_;
    std::unique_ptr<ErrorPanel> panel_;
};

TEST_F(ErrorPanelTest, TheLogPaneShowsEveryLineAsItIsLogged) {
    LogUtils::i("first");
    LogUtils::e("second");
    const std::string expected = "2024-03-05 09:05:07 [I] first\n2024-03-05 09:05:07 [E] second\n";
    // Nothing pumps events between logging and reading, so both the text and the view must be up
    // to date when the log call returns.
    EXPECT_EQ(panel_->logText(), expected);
    EXPECT_EQ(viewText().toStdString(), expected);
}

TEST_F(ErrorPanelTest, TheButtonsShowTheLogAndExpandIt) {
    panel_->show();
    // isVisibleTo asks whether the pane would show if the panel did, so the answer does not depend
    // on the window being on screen.
    EXPECT_FALSE(pane()->isVisibleTo(panel_.get()));
    click("日志系统");
    EXPECT_TRUE(panel_->logShown());
    EXPECT_TRUE(pane()->isVisibleTo(panel_.get()));
    EXPECT_EQ(pane()->size(), QSize(500, 200));
    // The button keeps its tip in both states, so the same text finds it again; only the arrow and
    // the pane's height, 200 or 400, change.
    QToolButton* expand = button("展开");
    ASSERT_NE(expand, nullptr);
    EXPECT_EQ(expand->arrowType(), Qt::DownArrow);
    click("展开");
    EXPECT_EQ(pane()->size(), QSize(500, 400));
    EXPECT_EQ(expand->arrowType(), Qt::UpArrow);
    click("展开");
    EXPECT_EQ(pane()->height(), 200);
    click("日志系统");
    EXPECT_FALSE(pane()->isVisibleTo(panel_.get()));
}

TEST_F(ErrorPanelTest, ThePerformanceButtonSendsItsFlag) {
    std::vector<bool> seen;
    auto sub =
        EventDispatch::GetInstance()
            .getStream<bool>(EventCode::showPerformance)
            .listen([&](const std::optional<bool>& v) { seen.push_back(v.value_or(false)); });
    click("性能监控");
    click("性能监控");
    // The flag travels through the event loop, so the test waits for both values before it
    // compares them.
    ASSERT_TRUE(pumpUntil([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    EXPECT_FALSE(panel_->performanceShown());
}

TEST_F(ErrorPanelTest, ClearEmptiesTheText) {
    LogUtils::i("gone");
    click("清除日志");
    EXPECT_EQ(panel_->logText(), "");
    EXPECT_TRUE(viewText().isEmpty());
    // Clearing drops the text but not the listening: the next line arrives and is the whole text.
    LogUtils::i("next");
    EXPECT_EQ(panel_->logText(), "2024-03-05 09:05:07 [I] next\n");
}

TEST_F(ErrorPanelTest, ExportWritesTheWholeTextNamedAfterTheTime) {
    LogUtils::i("one");
    click("导出日志");
    // The panel's clock reads 09:05:07, and the file's name has dashes in place of the colons.
    EXPECT_EQ(exported("09-05-07.txt"), "2024-03-05 09:05:07 [I] one\n");
    // A second export in the same second overwrites the first.
    LogUtils::i("two");
    click("导出日志");
    EXPECT_EQ(exported("09-05-07.txt"),
              "2024-03-05 09:05:07 [I] one\n2024-03-05 09:05:07 [I] two\n");
    // One file with each line once shows that an export replaces the content; appending would have
    // left "one" in it twice.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{"09-05-07.txt"});
}

TEST_F(ErrorPanelTest, ExportDoesNothingWithoutADownloadDirectory) {
    LogUtils::i("one");
    panel_->setDownloadDirectory(QString());
    click("导出日志");
    EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::Files).isEmpty());
    // An unwritable place leaves the text as it was.
    panel_->setDownloadDirectory(dir_.filePath("missing/folder"));
    click("导出日志");
    EXPECT_EQ(panel_->logText(), "2024-03-05 09:05:07 [I] one\n");
}

TEST_F(ErrorPanelTest, APanelThatIsGoneNoLongerListens) {
    panel_.reset();
    // A listener left behind would be called on a destroyed panel here.
    EXPECT_NO_FATAL_FAILURE(LogUtils::i("after the panel"));
}

TEST_F(ErrorPanelTest, RendersTheOpenPane) {
    for (int i = 0; i < 12; ++i)
        LogUtils::i("line " + std::to_string(i));
    click("日志系统");
    panel_->show();
    const QImage image = panel_->grab().toImage();
    EXPECT_GE(image.width(), 500 + 24);
    EXPECT_GE(image.height(), 200);
    // The picture is written only when the variable names a directory; an ordinary run checks the
    // sizes and saves nothing.
    if (const QByteArray out = qgetenv("QUILLON_SHOT_DIR"); !out.isEmpty())
        image.save(QString::fromLocal8Bit(out) + "/error_panel.png");
}

}  // namespace
}  // namespace quillon
