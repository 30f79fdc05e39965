// Size, position, scale and maximised flag of a new chart window, against scripted answers of
// the window-control and multi-window plug-ins.
#include <optional>
#include <string>
#include <vector>

#include "app/DataBase/tests/windows/windows_test_support.h"
#include "engine/channels/method_channel.h"

namespace quillon {
namespace {

using engine::EncodableList;
using engine::EncodableMap;
using engine::EncodableValue;
using engine::Engine;
using Kind = TargetPlatform::Kind;

// The last two numbers are width and height, not the right and bottom edges.
EncodableValue rect(double l, double t, double w, double h) {
    return EncodableList{l, t, w, h};
}

// The table below fills this by position, so a member added or moved here must be added or moved
// in every row too.
struct PlacementCase {
    const char* name;
    Kind kind;
    // Stored preferences of "chart2"; none leaves the key unset.
    std::optional<int> width, height, x, y;
    std::optional<bool> maximized;
    // What the plug-ins answer.
    bool screenNamed;
    double windowScale;
    // Unset means the plug-in answers with an empty value, which is a different case from
    // answering false.
    std::optional<bool> onScreen;
    std::optional<double> scaleAtPoint;
    // What the create call carries.
    double expWidth, expHeight;
    // Unset means the create call must not carry the member at all, as the Linux rows expect.
    std::optional<int> expX, expY;
    std::optional<bool> expMaximize;
};

// What the create call sent.
struct Created {
    double width = 0, height = 0;
    std::optional<int> x, y;
    std::optional<bool> maximize;
    std::string title;
};

// Gives -1 for a member that is missing or not an integer. No row expects -1, so a member of the
// wrong type shows up as a mismatch.
int intMember(const EncodableValue& map, const char* name) {
    const EncodableValue* v = map.member(name);
    return v && v->asInteger() ? static_cast<int>(*v->asInteger()) : -1;
}

class WindowPlacement : public windows_test::ChartWindowsBase {
  protected:
    // The main window's plug-ins answer from the case; "create" opens nothing.
    void script(const PlacementCase& c) {
        // The case is captured by value, because the handler goes on answering after script() has
        // returned.
        engine::MethodChannel(main_->platformMessenger(), "window_size")
            .setMethodCallHandler(
                [c](const engine::MethodCall& call, std::unique_ptr<engine::MethodReply> reply) {
                    if (call.method == "getWindowInfo") {
                        // Left empty when the case names no screen, so the reply still has a
                        // "screen" member but without a value.
                        EncodableValue screen;
                        if (c.screenNamed)
                            screen = EncodableMap{{"frame", rect(0, 0, 1920, 1080)},
                                                  {"visibleFrame", rect(0, 0, 1920, 1040)},
                                                  {"scaleFactor", c.windowScale}};
                        reply->success(EncodableMap{{"frame", rect(100, 100, 800, 600)},
                                                    {"scaleFactor", c.windowScale},
                                                    {"screen", screen}});
                    } else if (call.method == "getScaleFactorByPoint") {
                        reply->success(c.scaleAtPoint ? EncodableValue(*c.scaleAtPoint)
                                                      : EncodableValue());
                    } else {
                        reply->notImplemented();
                    }
                });
        // The channel must belong to the platform given to startMain, since that choice decides
        // which plug-in the main window talks to.
        const char* channel =
            c.kind == Kind::windows ? "multi_window_windows" : "multi_window_linux";
        engine::MethodChannel(main_->platformMessenger(), channel)
            .setMethodCallHandler([this, c](const engine::MethodCall& call,
                                            std::unique_ptr<engine::MethodReply> reply) {
                if (call.method == "emit") {
                    reply->success();  // the settings broadcast of the new count
                } else if (call.method == "correctPos") {
                    reply->success(c.onScreen ? EncodableValue(*c.onScreen) : EncodableValue());
                } else if (call.method == "create") {
                    const EncodableValue& a = call.arguments;
                    // Filled only when a create call arrives, so an empty created_ tells the test
                    // that none was sent. Size and title are read as required members, while x, y
                    // and maximize are looked up first because a call may leave them out.
                    created_.emplace();
                    const EncodableValue* size = a.member("size");
                    created_->width = *size->member("width")->as<double>();
                    created_->height = *size->member("height")->as<double>();
                    if (a.member("x")) created_->x = intMember(a, "x");
                    if (a.member("y")) created_->y = intMember(a, "y");
                    if (const EncodableValue* m = a.member("maximize"))
                        created_->maximize = *m->as<bool>();
                    created_->title = *a.member("title")->as<std::string>();
                    reply->success();
                } else {
                    reply->notImplemented();
                }
            });
    }
    // Needs the main window's scope. The prefix is chart2 because the first window opened gets
    // that key. An unset field writes nothing, whereas the 0 height in one row is really stored.
    static void store(const PlacementCase& c) {
        if (c.width) UserDefault::SetIntForKey("chart2_windowWidthEx", *c.width);
        if (c.height) UserDefault::SetIntForKey("chart2_windowHeightEx", *c.height);
        if (c.x) UserDefault::SetIntForKey("chart2_windowPosX", *c.x);
        if (c.y) UserDefault::SetIntForKey("chart2_windowPosY", *c.y);
        if (c.maximized) UserDefault::SetBoolForKey("chart2_windowMaxEx", *c.maximized);
    }

    std::optional<Created> created_;
};

// Expected sizes: without a screen 1280 by 720; with one, 80 percent of the visible frame divided
// by the scale, so 1920 by 1040 gives 1536 by 832 at scale 1. A saved size needs both sides, so
// 1000 with height 0 counts as none. It is also held to the visible frame: at scale 2 the limit is
// 960 by 520, which cuts 2500 by 1000 down but leaves 900 by 500 alone.
TEST_F(WindowPlacement, FollowsTheSavedGeometryTheScreenAndThePlatform) {
    const auto n = std::nullopt;
    // Only the Windows rows expect a position and a maximise flag, which is true when nothing was
    // stored. A saved point is divided by the scale at that point and cut to whole numbers: 1920
    // and 301 at 1.5 give 1280 and 200. Off screen, 10 and 10 take its place, giving 8 at scale
    // 1.25. Without a scale answer the point stays as it is, so -1500 is kept although the
    // window's own scale is 2.
    const std::vector<PlacementCase> cases = {
        // name, kind, width, height, x, y, max | screen, scale, onScreen, scaleAtPoint |
        // expected width, height, x, y, maximize
        {"nothing stored, no screen", Kind::linux, n, n, n, n, n, false, 1.0, n, n, 1280, 720, n, n,
         n},
        {"nothing stored, a screen", Kind::linux, n, n, n, n, n, true, 1.0, n, n, 1536, 832, n, n,
         n},
        {"width without height", Kind::linux, 1000, 0, n, n, n, true, 1.0, n, n, 1536, 832, n, n,
         n},
        {"saved size", Kind::linux, 900, 500, n, n, n, true, 2.0, n, n, 900, 500, n, n, n},
        {"nothing stored, a scaled screen", Kind::linux, n, n, n, n, n, true, 1.5, n, n,
         1920 * 0.8 / 1.5, 1040 * 0.8 / 1.5, n, n, n},
        {"saved larger than the screen", Kind::linux, 2500, 1000, n, n, n, true, 2.0, n, n, 960,
         520, n, n, n},
        {"Windows: saved, on screen, scaled", Kind::windows, 1000, 600, 1920, 301, false, true, 1.0,
         true, 1.5, 1000, 600, 1280, 200, false},
        {"Windows: off screen", Kind::windows, 1000, 600, 5000, 5000, true, true, 1.0, false, 1.25,
         1000, 600, 8, 8, true},
        {"Windows: no answer keeps the saved point", Kind::windows, n, n, 300, 200, n, false, 1.0,
         n, 1.0, 1280, 720, 300, 200, true},
        {"Windows: never stored", Kind::windows, n, n, n, n, n, false, 1.0, false, n, 1280, 720, 10,
         10, true},
        {"Windows: no screen at the point", Kind::windows, n, n, -1500, 30, n, false, 2.0, true, n,
         1280, 720, -1500, 30, true},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Must come before script() and store(): it ends the previous engines and starts over an
        // empty folder, so both the handlers and the preferences have to be set up anew for each
        // case.
        startMain(c.kind);
        // Without this, a case whose create call never came would be compared with the previous
        // case's values.
        created_.reset();
        script(c);
        {
            Engine::Scope scope(*main_);
            store(c);
        }
        auto opened = createWindow();
        ASSERT_TRUE(opened.ok()) << opened.failure().message;
        EXPECT_TRUE(opened.value());
        ASSERT_TRUE(created_);
        // Compared with a tolerance for rounding, since a row such as 1920 * 0.8 / 1.5 need not
        // come out as exactly 1024.
        EXPECT_DOUBLE_EQ(created_->width, c.expWidth);
        EXPECT_DOUBLE_EQ(created_->height, c.expHeight);
        // Both sides are optional: two unset values are equal, and an unset one never equals a
        // number, so a member sent without being expected fails as well.
        EXPECT_EQ(created_->x, c.expX);
        EXPECT_EQ(created_->y, c.expY);
        EXPECT_EQ(created_->maximize, c.expMaximize);
        EXPECT_EQ(created_->title, "澜策（分屏2）");
    }
}

TEST_F(WindowPlacement, AFailingPlatformCallEntersNothing) {
    PlacementCase c{};
    c.kind = Kind::linux;
    // The empty braces above leave every number at zero, so a usable scale is set here.
    c.windowScale = 1.0;
    script(c);
    // Takes the place of the handler script() has just set on this channel, so each multi-window
    // call now fails, while the window_size answers stay as scripted.
    engine::MethodChannel(main_->platformMessenger(), "multi_window_linux")
        .setMethodCallHandler(
            [](const engine::MethodCall&, std::unique_ptr<engine::MethodReply> reply) {
                reply->error("noWindow", "the platform refused");
            });
    auto opened = createWindow();
    ASSERT_FALSE(opened.ok());
    // The platform's own error code reaches the caller of CreateWindow unchanged.
    EXPECT_EQ(opened.failure().code, "noWindow");
    Engine::Scope scope(*main_);
    // The refused window must leave no entry behind, or its key would count as taken when the next
    // window is opened.
    EXPECT_TRUE(manager().mapWindow().empty());
    EXPECT_EQ(UserDefault::GetStringForKey("setting", ""), "") << "the count was not saved";
}

}  // namespace
}  // namespace quillon
