/*
 * Sends calls on the "file_selector" channel of a real engine and plays the user on the
 * QFileDialog that opens. A test asks, finds the dialog among the children of the engine's window,
 * accepts, rejects or types into it, and then waits for the answer. The engine loop has to be
 * pumped between asking and looking, because the dialog is not expected to exist when ask()
 * returns. The refusal cases check the opposite: a failure and no dialog.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include "app/packages/window_size/tests/native_fake.h"
#include "engine/channels/method_channel.h"
#include "engine/core/application.h"
#include "engine/core/engine_window.h"
#include "engine/tests/engine_test_util.h"

namespace quillon {
namespace {

using engine::Application;
using engine::EncodableList;
using engine::EncodableMap;
using engine::EncodableValue;
using engine::Engine;
using engine::Future;
using engine::MethodChannel;
using engine::testing::pumpUntil;
using testing::await;

// The real file-selector stand-in: the test plays the user on the dialog it opens.
class FileSelectorStandInTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        engine_.window().show();
    }
    // createEngine gives a reference, but the test ends the engine by deleting it. This runs
    // before the fixture's members are destroyed, so dir_ still exists while the engine goes down.
    void TearDown() override { delete &engine_; }

    // The channel object is a temporary; the future alone carries the answer, so a test can hold
    // it while it works on the dialog.
    Future<EncodableValue> ask(const char* method, const EncodableValue& args) {
        return MethodChannel(engine_.messenger(), "file_selector").invokeMethod(method, args);
    }
    QFileDialog* openDialog() {
        QFileDialog* dialog = nullptr;
        // The search is repeated while the loop runs, until a dialog is both there and visible. If
        // none turns up in time the pointer is null, so callers assert on it before use.
        pumpUntil([&] {
            dialog = engine_.window().findChild<QFileDialog*>();
            return dialog && dialog->isVisible();
        });
        return dialog;
    }
    // One extension is given without a dot and one with it. Both must end in the same filter form:
    // "png" and ".jpg" give "images (*.png *.jpg)".
    EncodableValue groups() {
        return EncodableList{
            EncodableMap{{"label", "文本"}, {"extensions", EncodableList{"txt"}}},
            EncodableMap{{"label", "images"}, {"extensions", EncodableList{"png", ".jpg"}}}};
    }

    QTemporaryDir dir_;
    Engine& engine_ = Application::instance()->createEngine({.key = "main"});
};

TEST_F(FileSelectorStandInTest, SaveDialogSuggestsTheNameAndAnswersTheChosenPath) {
    auto answer = ask("getSavePath", EncodableMap{{"suggestedName", "log_14_05_09.txt"},
                                                  {"initialDirectory", dir_.path().toStdString()},
                                                  {"acceptedTypeGroups", groups()}});
    QFileDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(answer.isReady()) << "answered only when the user is done";
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog->nameFilters(), (QStringList{"文本 (*.txt)", "images (*.png *.jpg)"}));
    // Canonical paths are compared because the temporary directory may be reached through a
    // symbolic link, which would make equal places differ as text.
    EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(dir_.path()).canonicalPath());
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal) << "opened with open(), not exec()";
    // This has to be an ASSERT: first() on the next line must not run on an empty list.
    ASSERT_EQ(dialog->selectedFiles().size(), 1);
    EXPECT_TRUE(dialog->selectedFiles().first().endsWith("/log_14_05_09.txt"));

    // QFileDialog hides accept(); as the dialog it is, it runs the file dialog's checks.
    static_cast<QDialog*>(dialog)->accept();
    auto path = await(answer);
    ASSERT_TRUE(path.ok());
    ASSERT_NE(path.value().as<std::string>(), nullptr);
    EXPECT_EQ(QDir(QFileInfo(QString::fromStdString(*path.value().as<std::string>())).path())
                  .canonicalPath(),
              QDir(dir_.path()).canonicalPath());
    EXPECT_TRUE(path.value().as<std::string>()->ends_with("/log_14_05_09.txt"));
}

TEST_F(FileSelectorStandInTest, CancelledDialogsAnswerNull) {
    for (const char* method : {"getSavePath", "openFile"}) {
        SCOPED_TRACE(method);
        auto answer =
            ask(method, EncodableMap{{"suggestedName", "x.mp4"}, {"acceptedTypeGroups", groups()}});
        QFileDialog* dialog = openDialog();
        ASSERT_NE(dialog, nullptr);
        dialog->reject();
        auto result = await(answer);
        ASSERT_TRUE(result.ok());
        EXPECT_TRUE(result.value().isNull());
        // The old dialog must be gone before the next turn of the loop. findChild could otherwise
        // return the finished, hidden dialog and openDialog would wait on the wrong one.
        ASSERT_TRUE(pumpUntil([&] { return !engine_.window().findChild<QFileDialog*>(); }))
            << "the dialog goes once it is done";
    }
}

TEST_F(FileSelectorStandInTest, OpenFileAnswersTheChosenExistingFile) {
    // The dialog is in ExistingFile mode and accepts just names that exist, so an empty file is
    // created before it opens.
    QFile file(dir_.filePath("quotes.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    auto answer = ask("openFile", EncodableMap{{"initialDirectory", dir_.path().toStdString()},
                                               {"acceptedTypeGroups", groups()}});
    QFileDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    // The user types the name into the dialog and presses Enter.
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    // "fileNameEdit" is the object name inside Qt's own widget dialog; a native platform dialog
    // would have no such child.
    ASSERT_NE(name, nullptr);
    QTest::keyClicks(name, "quotes.txt");
    QTest::keyClick(name, Qt::Key_Return);
    auto result = await(answer);
    ASSERT_TRUE(result.ok());
    ASSERT_NE(result.value().as<std::string>(), nullptr);
    EXPECT_EQ(
        QFileInfo(QString::fromStdString(*result.value().as<std::string>())).canonicalFilePath(),
        QFileInfo(file.fileName()).canonicalFilePath());
}

// Stands outside the fixture because the engine is deleted in the middle of the test, and the
// fixture's TearDown would delete its own engine again.
TEST(FileSelectorStandIn, AnEngineThatEndsWithItsDialogOpenEndsCleanly) {
    Engine& engine = Application::instance()->createEngine({.key = "chart2", .index = 1});
    engine.window().show();
    auto answer = MethodChannel(engine.messenger(), "file_selector")
                      .invokeMethod("getSavePath", EncodableMap{{"suggestedName", "a.txt"}});
    // The dialog must exist before the engine is deleted, or the test would not cover an engine
    // that ends with a dialog open.
    ASSERT_TRUE(pumpUntil([&] { return engine.window().findChild<QFileDialog*>() != nullptr; }));
    delete &engine;
    engine::testing::drainEvents();
    EXPECT_FALSE(answer.isReady()) << "the answer goes with the engine";
}

TEST_F(FileSelectorStandInTest, MalformedTypeGroupsAreRefusedWithoutADialog) {
    // The cases go wrong one level deeper at a time: groups that are a text, a group that is a
    // text, extensions that are a text. The last one is an argument that is no map at all.
    const std::vector<EncodableValue> cases{
        EncodableMap{{"acceptedTypeGroups", "txt"}},
        EncodableMap{{"acceptedTypeGroups", EncodableList{"txt"}}},
        EncodableMap{{"acceptedTypeGroups",
                      EncodableList{EncodableMap{{"label", "t"}, {"extensions", "txt"}}}}},
        EncodableValue("x.txt"),
    };
    for (const auto& args : cases) {
        auto result = await(ask("getSavePath", args));
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.failure().code, "badArguments");
    }
    // The arguments are refused before a dialog is built; one left over from any of the four cases
    // would be found here.
    EXPECT_EQ(engine_.window().findChild<QFileDialog*>(), nullptr);
}

}  // namespace
}  // namespace quillon
