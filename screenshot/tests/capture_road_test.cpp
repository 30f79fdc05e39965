/*
 * Runs the whole road from the terminal's capture call to a PNG on disk against a private X
 * server. The fixture points the environment at a temporary home, since the started program
 * inherits it, and then brings up an engine. The test paints windows of known colour, installs the
 * capture areas, starts the program and drives it with xdotool. The program is a separate process,
 * so its progress is seen from outside, by polling for its window and for the saved file.
 */
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

#include "app/PCData/global_processes.h"
#include "app/packages/window_size/tests/virtual_display.h"
#include "engine/core/application.h"
#include "engine/core/engine_window.h"
#include "engine/core/ports.h"
#include "engine/tests/engine_test_util.h"

namespace quillon {
namespace {

using engine::testing::pumpUntil;
using testing::VirtualDisplay;

// A plain X window of one colour that the test puts on the screen, outside any toolkit.
class PaintedXWindow {
  public:
    // A null display name makes xcb read DISPLAY, so that variable must name the private server
    // before this is constructed.
    PaintedXWindow(const QRect& at, std::uint32_t rgb)
        : connection_(xcb_connect(nullptr, nullptr)) {
        // On a failed connection window_ stays 0, which makes viewable() false and spares the
        // destroy call. The connection object must still be released, so the destructor
        // disconnects in both cases.
        if (xcb_connection_has_error(connection_)) return;
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        window_ = xcb_generate_id(connection_);
        // xcb reads the values in the order of the mask bits, lowest first: the background pixel,
        // then override-redirect. The colour goes in as a raw pixel value. Override-redirect keeps
        // a window manager from moving or framing the window, so it lies exactly at the given
        // rectangle.
        const std::uint32_t values[] = {rgb, 1};
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root,
                          std::int16_t(at.x()), std::int16_t(at.y()), std::uint16_t(at.width()),
                          std::uint16_t(at.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT,
                          values);
        xcb_map_window(connection_, window_);
        // Requests are buffered on the client; without the flush they could stay there until
        // something waits for a reply.
        xcb_flush(connection_);
    }
    ~PaintedXWindow() {
        if (window_) xcb_destroy_window(connection_, window_);
        xcb_disconnect(connection_);
    }
    // Asks the server and waits for its answer. Mapping is not instant, so callers poll this. A
    // missing reply counts as not viewable, and xcb replies are allocated with malloc, hence
    // std::free.
    bool viewable() const {
        if (!window_) return false;
        std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> reply(
            xcb_get_window_attributes_reply(
                connection_, xcb_get_window_attributes(connection_, window_), nullptr),
            &std::free);
        return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    }

  private:
    xcb_connection_t* connection_;
    xcb_window_t window_ = 0;
};

// The terminal's capture areas, as a test lays them out.
class FixedCaptureAreas final : public CaptureAreas {
  public:
    explicit FixedCaptureAreas(std::vector<Rect> areas) : areas_(std::move(areas)) {}
    // Counts the call and leaves areas_ as it is, so list() gives the same areas before and after.
    void removeAll() override { ++cleared; }
    std::vector<Rect> list() const override { return areas_; }
    int cleared = 0;

  private:
    std::vector<Rect> areas_;
};

// Gives the trimmed output, or an empty text when the tool does not start, needs more than five
// seconds or exits with an error. xdotool's search exits with an error when nothing matches, so
// callers read empty as "no such window".
QString roadToolOutput(const QStringList& arguments) {
    QProcess process;
    process.start("xdotool", arguments);
    if (!process.waitForFinished(5000) || process.exitCode() != 0) return {};
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The terminal starts the real screenshot program on a private X server; the user clicks an
// area and saves it.
class ShotTerminalRoad : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!VirtualDisplay::installed({"Xvfb", "xdotool"}))
            GTEST_SKIP() << "needs Xvfb and xdotool (scripts/setup installs them)";
        ASSERT_TRUE(home_.isValid());
        ASSERT_TRUE(QDir(home_.path()).mkdir("run"));
        // A runtime folder has to belong to its user alone, with mode 0700.
        ASSERT_TRUE(QFile::setPermissions(home_.filePath("run"),
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        ASSERT_TRUE(display_.start());
        // What the started program inherits: this display, its own home and runtime folder.
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "QT_QPA_PLATFORM"})
            saved_.emplace_back(name, qgetenv(name));
        qputenv("HOME", home_.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", home_.filePath("config").toUtf8());
        qputenv("XDG_RUNTIME_DIR", home_.filePath("run").toUtf8());
        qputenv("QT_QPA_PLATFORM", "xcb");

        engine_ = &engine::Application::instance()->createEngine({.key = "main"});
        scope_.emplace(*engine_);
        engine_->window().show();
    }
    // Also runs after a skipped or failed SetUp; then the scope may be empty, engine_ null and
    // saved_ empty, and each step does nothing. The scope refers to the engine, so it goes first.
    void TearDown() override {
        scope_.reset();
        delete engine_;
        // qgetenv gives a null array for an unset variable and an empty one for a variable set to
        // nothing, so both states come back as they were.
        for (const auto& [name, value] : saved_) {
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
    }

    // A folder that does not exist yet lists as empty, so this can be polled before the first
    // save.
    QStringList savedPictures() const {
        return QDir(home_.filePath("Desktop/澜策截图")).entryList({"*.png"}, QDir::Files);
    }

    QTemporaryDir home_;
    VirtualDisplay display_;
    std::vector<std::pair<const char*, QByteArray>> saved_;
    engine::Engine* engine_ = nullptr;
    std::optional<engine::Engine::Scope> scope_;
};

TEST_F(ShotTerminalRoad, TheSavedPictureHoldsThePixelsOfTheWindowInTheChosenArea) {
    PaintedXWindow red(QRect(100, 50, 200, 100), 0xFF0000);
    PaintedXWindow green(QRect(340, 200, 120, 80), 0x00FF00);
    ASSERT_TRUE(pumpUntil([&] { return red.viewable() && green.viewable(); }));

    // Areas are left, top, right, bottom: the red window at (100, 50), 200 × 100, becomes {100,
    // 50, 300, 150}. They must be installed before capture() runs.
    auto areas = std::make_shared<FixedCaptureAreas>(
        std::vector<Rect>{{100, 50, 300, 150}, {340, 200, 460, 280}});
    engine::PortRegistry::current().install<CaptureAreas>(areas);
    GlobalProcesses::capture();
    scope_.reset();

    // The program grabs first, then spreads its window over the screen.
    QString window;
    ASSERT_TRUE(pumpUntil(
        [&] {
            window = roadToolOutput({"search", "--onlyvisible", "--name", "^screenshot$"});
            return !window.isEmpty() &&
                   roadToolOutput({"getwindowgeometry", window}).contains("640x480");
        },
        std::chrono::seconds(20)))
        << "the screenshot program did not open its capture";
    EXPECT_EQ(areas->cleared, 1);

    // (200, 100) is the middle of the red window and lies outside the green one, so the click
    // chooses the first area.
    ASSERT_TRUE(QProcess::execute("xdotool", {"mousemove", "200", "100", "click", "1"}) == 0);
    ASSERT_TRUE(display_.press("ctrl+s"));
    ASSERT_TRUE(pumpUntil([&] { return !savedPictures().isEmpty(); }, std::chrono::seconds(20)))
        << "no picture was saved";

    const QImage picture(home_.filePath("Desktop/澜策截图/" + savedPictures()[0]));
    ASSERT_EQ(picture.size(), QSize(200, 100));
    // The four corners and the middle: a picture shifted by a single pixel would show something
    // other than red in at least one corner.
    for (const QPoint p :
         {QPoint(0, 0), QPoint(199, 0), QPoint(100, 50), QPoint(0, 99), QPoint(199, 99)})
        EXPECT_EQ(picture.pixelColor(p), QColor(255, 0, 0)) << p.x() << "," << p.y();

    // Saving ends the program.
    EXPECT_TRUE(pumpUntil(
        [&] {
            return roadToolOutput({"search", "--name", "^screenshot$"}).isEmpty();
        },
        std::chrono::seconds(10)));
}

}  // namespace
}  // namespace quillon
