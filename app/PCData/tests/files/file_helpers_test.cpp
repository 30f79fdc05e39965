/*
 * Exercises GlobalFiles on a real scratch folder and checks the results on disk with Qt directly,
 * so a mistake in the writing half cannot be hidden by the same mistake in the reading half. The
 * fixture points the writable path at a subfolder of the scratch folder. The level above it is
 * where anything that escapes would show up, and several tests list it for that reason. The path
 * belongs to the current engine scope, which one test uses to get a state where it was never set.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/PCData/global_files.h"
#include "app/PCData/global_startup.h"
#include "engine/core/application.h"
#include "engine/tests/engine_test_util.h"

namespace quillon {
namespace {

using engine::Application;
using engine::Engine;

// A file that cannot be opened reads as empty, the same as an empty file, so tests compare against
// text that is not empty.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the parent folders too. A failed assertion leaves only this helper; the test itself goes
// on, already marked as failed.
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

std::vector<std::uint8_t> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

// The writable folder is "data" inside a scratch folder, so escapes have somewhere to land.
class FileHelpers : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        // From here on "data" is the one entry in the scratch folder, which the listings below
        // rely on.
        ASSERT_TRUE(QDir(root_.path()).mkdir("data"));
        engine_ = &Application::instance()->createEngine({.key = "main"});
        scope_.emplace(*engine_);
        // Needs the open scope, because the path is stored for the current engine.
        GlobalStartup::setWritablePath(data().toStdString());
    }
    void TearDown() override {
        scope_.reset();
        delete engine_;
        engine::testing::drainEvents();
    }
    QString data() const { return root_.filePath("data"); }
    QString inData(const QString& name) const { return data() + "/" + name; }

    // Removes the whole folder with its content when the fixture is destroyed.
    QTemporaryDir root_;
    Engine* engine_ = nullptr;
    std::optional<Engine::Scope> scope_;
};

// Each operation has to refuse the same names: reading, writing, testing and deleting.
TEST_F(FileHelpers, NamesThatLeaveTheDataFolderAreRefused) {
    writeFile(root_.filePath("outside.txt"), "keep");
    // Also creates "sub", so that the names going through it lead to real places on disk.
    writeFile(inData("sub/inside.txt"), "in");
    const std::string outside = root_.filePath("outside.txt").toStdString();
    // Covers steps upwards, absolute paths, the empty name, backslashes, a drive letter, and
    // "sub/..", which comes back to the data folder itself.
    for (const std::string& name :
         {std::string("../outside.txt"), std::string("sub/../../outside.txt"), outside,
          std::string("/etc/hostname"), std::string(""), std::string("..\\outside.txt"),
          std::string("C:/outside.txt"), std::string("sub/..")}) {
        bool called = false;
        const std::vector<std::uint8_t> bytes = bytesOf("overwritten");
        EXPECT_FALSE(GlobalFiles::SaveToFile(bytes, name, [&] { called = true; })) << name;
        EXPECT_FALSE(called) << name;
        // Returns nothing to check here; the contents of outside.txt and the folder listing after
        // the loop show whether it wrote anything.
        GlobalFiles::SaveToString(name, "overwritten");
        EXPECT_FALSE(GlobalFiles::GetFileData(name).has_value()) << name;
        EXPECT_EQ(GlobalFiles::GetFileString(name), "") << name;
        EXPECT_FALSE(GlobalFiles::IsFileExist(name)) << name;
        GlobalFiles::DeleteDataFile(name);
    }
    // Still "keep" after all names were tried: neither an overwrite nor a delete got through.
    EXPECT_EQ(readFile(root_.filePath("outside.txt")), "keep");
    EXPECT_EQ(QDir(root_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{"data", "outside.txt"}));
    // A ".." inside a longer part is an ordinary name.
    EXPECT_TRUE(GlobalFiles::SaveToFile(bytesOf("x"), "a..b/c..txt"));
    EXPECT_EQ(readFile(inData("a..b/c..txt")), "x");
}

TEST_F(FileHelpers, CreateDirectoryMakesEachMissingLevelBelowTheDataFolder) {
    const std::string base = data().toStdString();
    // The data folder itself is accepted, and nothing is created in it.
    EXPECT_TRUE(GlobalFiles::CreateDirectory(base));
    EXPECT_TRUE(QDir(data()).isEmpty());

    // Doubled and trailing slashes count as one separator, so this makes just "cache" and "kline".
    EXPECT_TRUE(GlobalFiles::CreateDirectory(base + "//cache//kline/"));
    EXPECT_TRUE(QFileInfo(inData("cache/kline")).isDir());
    EXPECT_TRUE(GlobalFiles::CreateDirectory(base + "/cache/kline")) << "existing folders are fine";

    // The second path is a sibling whose name starts with the same text, ".../data2/x". Comparing
    // plain string prefixes without the separator would let it pass.
    for (const std::string& path :
         {root_.filePath("elsewhere").toStdString(), base + "2/x", base + "/../escaped"})
        EXPECT_FALSE(GlobalFiles::CreateDirectory(path)) << path;
    EXPECT_EQ(QDir(root_.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"data"});
}

TEST_F(FileHelpers, SavedFilesHoldExactlyTheirBytesAndLeaveNoTemporaryFile) {
    int calls = 0;
    // Holds a zero, both line-end bytes and 0xff, so stopping at a zero, converting line ends or
    // treating the data as text would change the result.
    const std::vector<std::uint8_t> bytes{0x00, 0xff, 0x0a, 0x0d, 0x7f};
    // Neither "trade" nor "2024" exists yet; saving creates them. The callback runs once, after
    // success.
    ASSERT_TRUE(GlobalFiles::SaveToFile(bytes, "trade/2024/log.bin", [&] { ++calls; }));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(GlobalFiles::GetFileData("trade/2024/log.bin"), bytes);

    ASSERT_TRUE(GlobalFiles::SaveToFile(bytesOf("top"), "holiday.conf"));
    EXPECT_EQ(readFile(inData("holiday.conf")), "top");

    GlobalFiles::SaveToString("style/chart.json", "{\"名\":1}");
    EXPECT_EQ(GlobalFiles::GetFileString("style/chart.json"), "{\"名\":1}");
    GlobalFiles::SaveToString("style/chart.json", "{}");
    EXPECT_EQ(GlobalFiles::GetFileString("style/chart.json"), "{}") << "the old file is replaced";

    // Exactly the final names: a temporary file left beside them would appear in these lists.
    EXPECT_EQ(QDir(inData("trade/2024")).entryList(QDir::Files), QStringList{"log.bin"});
    EXPECT_EQ(QDir(inData("style")).entryList(QDir::Files), QStringList{"chart.json"});
}

TEST_F(FileHelpers, AFailedWriteSkipsTheCallbackAndKeepsTheOldFile) {
    // A plain file stands where a folder is needed, so "blocker/child.txt" cannot be created.
    writeFile(inData("blocker"), "a file, not a folder");
    bool called = false;
    EXPECT_FALSE(
        GlobalFiles::SaveToFile(bytesOf("x"), "blocker/child.txt", [&] { called = true; }));
    EXPECT_FALSE(called);

    // A folder in the way: the temporary file cannot replace it, and nothing else changes.
    QDir(data()).mkpath("target/inner");
    EXPECT_FALSE(GlobalFiles::SaveToFile(bytesOf("new"), "target", [&] { called = true; }));
    EXPECT_FALSE(called);
    EXPECT_TRUE(QFileInfo(inData("target/inner")).isDir());
    // The listing also proves that the failed replacement left no temporary file behind.
    EXPECT_EQ(QDir(data()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{"blocker", "target"}));
}

TEST_F(FileHelpers, MissingFilesReadAsNoData) {
    // GetFileData tells a missing file from an empty one; GetFileString gives "" for both.
    EXPECT_FALSE(GlobalFiles::GetFileData("symbolist2.bin").has_value());
    EXPECT_EQ(GlobalFiles::GetFileString("symbolist2.bin"), "");
    EXPECT_FALSE(GlobalFiles::IsFileExist("symbolist2.bin"));
    // Deleting a file that does not exist has no effect and raises no error.
    GlobalFiles::DeleteDataFile("symbolist2.bin");
    QDir(data()).mkdir("folder");
    EXPECT_FALSE(GlobalFiles::IsFileExist("folder")) << "a folder is not a file";
    GlobalFiles::DeleteDataFile("folder");
    EXPECT_TRUE(QFileInfo(inData("folder")).isDir());

    // 0xc3 opens a two-byte sequence whose second byte is missing. The whole text is refused, not
    // just its last character.
    writeFile(inData("cut.txt"), "caf\xc3");
    EXPECT_EQ(GlobalFiles::GetFileString("cut.txt"), "") << "a cut-off sequence";
    // 0xe9 would open a three-byte sequence, but a space follows it. The file still exists and can
    // be deleted, since those calls do not look at its content.
    writeFile(inData("latin1.txt"), "caf\xe9 au lait");
    EXPECT_EQ(GlobalFiles::GetFileString("latin1.txt"), "") << "not UTF-8";
    EXPECT_TRUE(GlobalFiles::IsFileExist("latin1.txt"));
    GlobalFiles::DeleteDataFile("latin1.txt");
    EXPECT_FALSE(QFile::exists(inData("latin1.txt")));
}

// Clearing removes the folders below the data folder with all they hold, while entries at the top
// level that are files or links stay.
TEST_F(FileHelpers, ClearingKeepsTopLevelFilesAndNeverFollowsLinks) {
    writeFile(inData("shared_preferences.json"), "{}");
    writeFile(inData("log/log_1.txt"), "l");
    writeFile(inData("cache/kline/deep/bars.bin"), "b");
    QDir(data()).mkpath("empty/inner");
    writeFile(root_.filePath("precious/keep.txt"), "keep");
    // Links inside the folders to be deleted: the links have to go, but what they point to must
    // survive.
    ASSERT_TRUE(QFile::link(root_.filePath("precious"), inData("cache/link-to-folder")));
    ASSERT_TRUE(QFile::link(root_.filePath("precious"), inData("top-link")));
    ASSERT_TRUE(QFile::link(root_.filePath("precious/keep.txt"), inData("log/link-to-file")));

    GlobalFiles::delDir();

    // QDir::System makes Qt list broken links as well, so a link whose target was lost would still
    // be seen.
    EXPECT_EQ(QDir(data()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
              (QStringList{"shared_preferences.json", "top-link"}));
    // Reachable through three links during the clearing, and still unchanged.
    EXPECT_EQ(readFile(root_.filePath("precious/keep.txt")), "keep");
    EXPECT_TRUE(QFileInfo(inData("top-link")).isSymLink());
}

// A second engine has no writable path, although the fixture's engine has one.
TEST_F(FileHelpers, WritesBeforeTheWritablePathIsSetFail) {
    Engine& fresh = Application::instance()->createEngine({.key = "main"});
    {
        // The inner scope makes the new engine current, and the block ends it before the engine is
        // deleted.
        Engine::Scope scope(fresh);
        bool called = false;
        EXPECT_FALSE(GlobalFiles::SaveToFile(bytesOf("x"), "a.txt", [&] { called = true; }));
        EXPECT_FALSE(called);
        EXPECT_FALSE(GlobalFiles::CreateDirectory("/tmp/x"));
    }
    delete &fresh;
}

TEST_F(FileHelpers, ExecutablePathNamesThisProgram) {
    const QFileInfo exe(QString::fromStdString(GlobalFiles::getExePathWindows()));
    EXPECT_TRUE(exe.isAbsolute());
    EXPECT_TRUE(exe.isFile());
    // Tied to the name of the test binary: renaming that target means changing this too.
    EXPECT_EQ(exe.fileName(), "pcdata_tests");
}

}  // namespace
}  // namespace quillon
