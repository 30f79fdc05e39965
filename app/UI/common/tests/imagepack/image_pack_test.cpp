/*
 * Tests the packed picture format, the ImageMgr that loads it and the command-line tool that
 * builds it. Packs are made in memory or by the tool, then loaded and looked up by name. A pack is
 * a count followed by entries of name length, scrambled name, data length and data, and several
 * tests rely on the byte offsets that follow from this. ImageMgr works on the current engine, so a
 * test that needs a separate store creates a second engine, enters its Scope and deletes it after
 * leaving. The last test loads the built pack and saves a contact sheet.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "app/UI/common/pictures/image_mgr.h"
#include "app/UI/common/pictures/image_pack.h"
#include "app/UI/common/tests/controls/controls_fixture.h"
#include "engine/core/application.h"

namespace quillon {
namespace {

using Bytes = std::vector<std::uint8_t>;
using image_pack::SourceEntry;
using testing::ControlsTest;

// Copies the view into a vector, because std::span has no equality operator for the comparisons
// below.
Bytes bytesOf(std::span<const std::uint8_t> span) {
    return {span.begin(), span.end()};
}

// Lets a test write its entries in braces. Their order matters: a later duplicate wins, and the
// tests that cut or patch a pack compute offsets from it.
Bytes buildPack(std::initializer_list<SourceEntry> entries) {
    const std::vector<SourceEntry> list(entries);
    return image_pack::build(list);
}

// Adds nothing to the base fixture, but gives the ImageMgr tests the engine it sets up; the
// ImagePackFormat tests work on plain bytes and do without it.
class ImagePackTest : public ControlsTest {};

TEST(ImagePackFormat, WritesCountNameAndDataLittleEndian) {
    // Name "ab" (length 2): masks 0xA5, 0xB0 derive from the length and the position.
    const Bytes pack = buildPack({{"ab", {0x01, 0x02, 0x03}}});
    // Four bytes of count, two of name length, the masked name, four of data length, then the
    // data. The name bytes are 0x61 ^ 0xA5 = 0xC4 and 0x62 ^ 0xB0 = 0xD2.
    const Bytes expected = {0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0xC4, 0xD2,
                            0x03, 0x00, 0x00, 0x00, 0x01, 0x02, 0x03};
    EXPECT_EQ(pack, expected);
}

TEST(ImagePackFormat, ScrambleRestoresEveryName) {
    // The 300 characters need both bytes of the length field, and the last name holds a zero byte,
    // so its length is given explicitly to keep the constructor from stopping there.
    const std::string names[] = {"", "img/close_02.png", "img/flags/defualt.png",
                                 std::string(300, 'x'), std::string("\x00\xff", 2)};
    for (const std::string& name : names) {
        const std::string stored = image_pack::scrambleName(name);
        // Scrambling is its own inverse, so the same function serves for writing and reading.
        EXPECT_EQ(image_pack::scrambleName(stored), name);
        // An empty name has no bytes to change, so a difference is asked only of longer names.
        if (name.size() > 2) {
            EXPECT_NE(stored, name);
        }
    }
}

TEST_F(ImagePackTest, RoundTripKeepsBytesLaterDuplicateWinsAndNamesAreExact) {
    const Bytes pack = buildPack({{"img/logo.png", {1, 2, 3}},
                                  {"", {9}},
                                  {"img/close_02.png", {7, 7}},
                                  {"img/logo.png", {4, 5}},
                                  {"img/empty.png", {}}});
    // An empty string means success; otherwise loadFromBytes returns the error text.
    EXPECT_TRUE(ImageMgr::loadFromBytes(pack).isEmpty());
    // Five entries share four names, since the second img/logo.png replaces the first.
    EXPECT_EQ(ImageMgr::count(), 4);
    EXPECT_EQ(bytesOf(ImageMgr::getFile("img/logo.png")), (Bytes{4, 5}));
    EXPECT_TRUE(ImageMgr::isContain(""));
    EXPECT_EQ(bytesOf(ImageMgr::getFile("")), (Bytes{9}));
    EXPECT_TRUE(ImageMgr::isContain("img/empty.png"));
    // An entry that exists but has no data stays empty and does not get the fallback's bytes {7,
    // 7}.
    EXPECT_TRUE(ImageMgr::getFile("img/empty.png").empty());
    // Case matters, and an unknown name gives exactly the fallback's bytes.
    for (const char* unknown : {"img/Logo.png", "img/logo.PNG", "logo.png", "img/none.png"}) {
        EXPECT_FALSE(ImageMgr::isContain(unknown)) << unknown;
        EXPECT_EQ(bytesOf(ImageMgr::getFile(unknown)), (Bytes{7, 7})) << unknown;
    }
}

TEST_F(ImagePackTest, EntriesAreViewsIntoTheLoadedPack) {
    // The pack is a temporary, so the bytes behind the returned view have to be kept alive by
    // ImageMgr.
    ASSERT_TRUE(ImageMgr::loadFromBytes(buildPack({{"img/a.png", {1, 2}}})).isEmpty());
    const auto first = ImageMgr::getFile("img/a.png");
    // A second pack must not move the bytes the first one handed out.
    ASSERT_TRUE(ImageMgr::loadFromBytes(buildPack({{"img/b.png", Bytes(4096, 3)}})).isEmpty());
    // Compares addresses, since equal contents alone would not reveal that the data had been
    // copied elsewhere and the earlier view left dangling. It also shows that a second load adds
    // to the first.
    EXPECT_EQ(ImageMgr::getFile("img/a.png").data(), first.data());
    EXPECT_EQ(bytesOf(first), (Bytes{1, 2}));
}

TEST_F(ImagePackTest, CountZeroLoadsNothingAndLookupsFindNoFallback) {
    // A bare count of zero is a complete pack. With img/close_02.png absent there is no fallback
    // either, so lookups come back empty.
    EXPECT_TRUE(ImageMgr::loadFromBytes({0, 0, 0, 0}).isEmpty());
    EXPECT_EQ(ImageMgr::count(), 0);
    EXPECT_TRUE(ImageMgr::getFile("img/close_02.png").empty());
    EXPECT_TRUE(ImageMgr::pixmap("img/close_02.png").isNull());
}

TEST_F(ImagePackTest, TruncatedPackKeepsEarlierEntriesAndReportsShortRead) {
    const Bytes whole = buildPack({{"img/a.png", {1, 2, 3}}, {"img/bb.png", {4, 5, 6, 7}}});
    // The first entry ends at 4 + 2 + 9 + 4 + 3 = 22.
    struct Cut {
        const char* where;
        std::size_t length;
        int entriesKept;
    };
    // The second entry has a 10-byte name and starts at 22: name length to 24, name to 34, data
    // length to 38, data to 42. Each cut ends inside one of these fields, so 36 leaves two of the
    // four data length bytes.
    const Cut cuts[] = {{"inside the count", 2, 0},
                        {"inside the first name", 8, 0},
                        {"inside the first picture", 20, 0},
                        {"inside the second name length", 23, 1},
                        {"inside the second name", 27, 1},
                        {"inside the second data length", 36, 1},
                        {"inside the second picture", whole.size() - 1, 1}};
    for (const Cut& cut : cuts) {
        // Each cut gets its own engine, because entries kept from an earlier cut would add to the
        // count.
        engine::Engine& other = engine::Application::instance()->createEngine({.key = "cut"});
        {
            // Makes the new engine current, so the ImageMgr calls in this block use its store.
            engine::Engine::Scope scope(other);
            const QString error =
                ImageMgr::loadFromBytes(Bytes(whole.begin(), whole.begin() + cut.length));
            EXPECT_EQ(error, QStringLiteral("Not enough bytes to read.")) << cut.where;
            EXPECT_EQ(ImageMgr::count(), cut.entriesKept) << cut.where;
            if (cut.entriesKept) {
                EXPECT_EQ(bytesOf(ImageMgr::getFile("img/a.png")), (Bytes{1, 2, 3}));
            }
        }
        // The inner block has already ended the Scope, so the engine is no longer current when it
        // is deleted.
        delete &other;
    }
}

TEST_F(ImagePackTest, NegativeLengthsAreACorruptPack) {
    Bytes pack = buildPack({{"img/a.png", {1}}, {"img/b.png", {2}}});
    // The second entry's data length becomes -1.
    const std::size_t second = 4 + (2 + 9 + 4 + 1) + 2 + 9;
    for (int k = 0; k < 4; ++k)
        pack[second + k] = 0xFF;
    const QString error = ImageMgr::loadFromBytes(pack);
    // A negative length gets a different message from a short read. The entry before it is kept,
    // as with a truncated pack.
    EXPECT_TRUE(error.startsWith("Corrupt image pack")) << error.toStdString();
    EXPECT_TRUE(ImageMgr::isContain("img/a.png"));
    EXPECT_FALSE(ImageMgr::isContain("img/b.png"));

    // Read as a signed little-endian number, these four bytes are -2, so the count is refused as
    // well.
    const QString countError = ImageMgr::loadFromBytes({0xFE, 0xFF, 0xFF, 0xFF});
    EXPECT_TRUE(countError.startsWith("Corrupt image pack")) << countError.toStdString();
}

TEST_F(ImagePackTest, EveryWindowLoadsItsOwnCopy) {
    ASSERT_TRUE(ImageMgr::loadFromBytes(buildPack({{"img/a.png", {1}}})).isEmpty());
    engine::Engine& other = engine::Application::instance()->createEngine({.key = "chart2"});
    {
        engine::Engine::Scope scope(other);
        // The other engine starts without the picture loaded for the first one, and deleting it
        // must leave the first store intact.
        EXPECT_FALSE(ImageMgr::isContain("img/a.png"));
    }
    delete &other;
    EXPECT_TRUE(ImageMgr::isContain("img/a.png"));
}

TEST_F(ImagePackTest, MissingOrBrokenFileFailsTheLoad) {
    QTemporaryDir dir;
    // The optional tells a callback that never ran from one that reported failure. It is read
    // straight after loadFile, so the callback has to run before that call returns.
    std::optional<bool> result;
    ImageMgr::loadFile(dir.filePath("absent.ext"), [&](bool ok) { result = ok; });
    EXPECT_EQ(result, false);

    QFile broken(dir.filePath("broken.ext"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // Announces five entries but stops after one byte of the first name length. The size is passed
    // because the data contains zero bytes.
    broken.write(QByteArray("\x05\x00\x00\x00\x03", 5));
    broken.close();
    // Clears the earlier false, which would otherwise satisfy the next check even if the callback
    // did not run.
    result.reset();
    ImageMgr::loadFile(broken.fileName(), [&](bool ok) { result = ok; });
    EXPECT_EQ(result, false);
}

// Writes a picture file under `root`.
void writeFile(const QString& root, const QString& name, const QByteArray& bytes) {
    // Opening a file for writing does not create missing folders, so they are made first.
    QDir().mkpath(QFileInfo(root + "/" + name).absolutePath());
    QFile file(root + "/" + name);
    // A failed ASSERT leaves only this helper, and the calling test carries on. It also requires
    // the function to return void.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST_F(ImagePackTest, BuilderToolPacksPicturesByRelativePath) {
    QTemporaryDir dir;
    const QString root = dir.filePath("in");
    writeFile(root, "img/close_02.png", "fallback");
    writeFile(root, "img/flags/CN.png", "flag");
    writeFile(root, "img/verifyBg0.jpg", "scene");
    writeFile(root, "img/readme.txt", "not a picture");
    // The folders out/res do not exist yet, so the tool has to create them.
    const QString out = dir.filePath("out/res/res.ext");
    QProcess tool;
    tool.start(QStringLiteral(QUILLON_RESPACK_TOOL), {root, out});
    ASSERT_TRUE(tool.waitForFinished(10000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    std::optional<bool> result;
    ImageMgr::loadFile(out, [&](bool ok) { result = ok; });
    EXPECT_EQ(result, true);
    // Three of the four files are packed, the text file being left out. The pictures hold plain
    // words, so the tool must be choosing them without decoding their contents.
    EXPECT_EQ(ImageMgr::count(), 3);
    EXPECT_EQ(bytesOf(ImageMgr::getFile("img/flags/CN.png")), Bytes({'f', 'l', 'a', 'g'}));
    EXPECT_TRUE(ImageMgr::isContain("img/verifyBg0.jpg"));
    EXPECT_FALSE(ImageMgr::isContain("img/readme.txt"));
}

// The names the controls and screens ask for; each must be in the built pack.
std::vector<std::string> namesScreensUse() {
    // Lookups are exact, case included, so each name has to be spelled here just as it is stored
    // in the pack.
    std::vector<std::string> names = {"img/close_02.png",
                                      "img/addFavLight.png",
                                      "img/addFavDark.png",
                                      "img/noNet.png",
                                      "img/noNetD.png",
                                      "img/flags/defualt.png",
                                      "img/logo.png",
                                      "img/logo2.png",
                                      "img/star01.png",
                                      "img/star02.png",
                                      "img/expand.png",
                                      "img/clock.png",
                                      "img/loadingLeft.png",
                                      "img/loginTitle.png",
                                      "img/loginTitle_day.png",
                                      "img/actor.png",
                                      "img/read.png",
                                      "img/unread.png",
                                      "img/ScanCode.png",
                                      "img/coin.png",
                                      "img/account_0.png",
                                      "img/ic_futu_sim2.png",
                                      "img/mainFutu.png",
                                      "img/closeM.png",
                                      "img/futuTip1B.png",
                                      "img/futuTip2B.png",
                                      "img/connectBg.jpg",
                                      "img/capture_logo.png",
                                      "img/timeZone/Beijing.png",
                                      "img/timeZone/Newyork.png"};
    // Both ends count, which makes 31 frames, 0 to 30.
    for (int i = 0; i <= 30; ++i)
        names.push_back("img/loading/loading" + std::to_string(i) + ".png");
    for (int n = 0; n < 3; ++n) {
        names.push_back("img/verifyBg" + std::to_string(n) + ".jpg");
        names.push_back("img/verify" + std::to_string(n) + ".png");
    }
    return names;
}

TEST_F(ImagePackTest, BuiltPackHoldsTheScreensPicturesAndEachDecodes) {
    std::optional<bool> result;
    ImageMgr::load([&](bool ok) { result = ok; });
    // Stops here when the pack cannot be loaded, since each check below would fail for that one
    // reason.
    ASSERT_EQ(result, true) << ImageMgr::packPath().toStdString();
    // Presence is asked through isContain, because getFile answers an unknown name with the
    // fallback's bytes and would hide a missing picture.
    for (const std::string& name : namesScreensUse())
        EXPECT_TRUE(ImageMgr::isContain(name)) << name;

    // A contact sheet of a part of the pack, to look at.
    const std::vector<std::string> names = namesScreensUse();
    const int cell = 72;
    const int columns = 10;
    // The row count is rounded up so that a partly filled last row still fits: 67 names in 10
    // columns give 76 / 10 = 7 rows.
    QImage sheet(columns * cell, int((names.size() + columns - 1) / columns) * cell,
                 QImage::Format_ARGB32);
    sheet.fill(QColor(0x80, 0x80, 0x80));
    QPainter painter(&sheet);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const QPixmap picture = ImageMgr::pixmap(names[i]);
        EXPECT_FALSE(picture.isNull()) << names[i];
        // Leaves 4 px free on each side of a 64 px box. Picture 23 falls in column 3, row 2, so
        // its box starts at (220, 148).
        const QRect box(int(i % columns) * cell + 4, int(i / columns) * cell + 4, cell - 8,
                        cell - 8);
        painter.drawPixmap(
            box, picture.scaled(box.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    // Painting is finished before the image is saved.
    painter.end();
    QDir().mkpath(QUILLON_GALLERY_DIR);
    // The folder macro is joined to the file name at compile time, so it has to be a string
    // literal.
    EXPECT_TRUE(sheet.save(QStringLiteral(QUILLON_GALLERY_DIR "/image_pack_sheet.png")));
}

}  // namespace
}  // namespace quillon
