// The caption bar's maximise button against its window's state, through the rebuilds of the home
// page and the changes of state the bar does not make itself.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/NetModule/events/notify_center.h"
#include "app/PCUI/shell/caption_panel.h"
#include "app/PCUI/tests/shell/shell_fixture.h"
#include "app/packages/window_size/window_size_utils.h"

namespace quillon {
namespace {

using testing::ShellFixture;

class CaptionPanelTest : public ShellFixture {
  protected:
    CaptionPanel* caption() const {
        return static_cast<CaptionPanel*>(page_->findChild<QWidget*>("captionPanel"));
    }
};

// Each step leaves the window maximised or not; the button then shows the other action, and a
// click on it does that action. The home page rebuilds its caption with a change of skin, and
// the saved frame is put back (maximised) once the home page stands, as at a start or a restart.
TEST_F(CaptionPanelTest, AfterEveryRebuildTheButtonShowsTheWindowsStateAndDoesWhatItShows) {
    struct Step {
        const char* what;
        std::function<void()> act;
        bool maximised;
    };
    const auto rebuild = [this] {
        post(topics::kThemeMode);
        run();
    };
    const auto state = [this](Qt::WindowState s) {
        engine_->window().setWindowState(s);
        run();
    };
    const auto press = [this] { click(page_->findChild<QWidget*>("captionMax")); };
    const std::vector<Step> steps = {
        {"built on a normal window", [] {}, false},
        {"maximised once the home page stands",
         [this] {
             (void)window_size::setWindowMax();
             run();
         },
         true},
        {"rebuilt while maximised", rebuild, true},
        {"the button pressed: restored", press, false},
        {"rebuilt while normal", rebuild, false},
        {"maximised by the system", [&] { state(Qt::WindowMaximized); }, true},
        {"the button pressed: restored again", press, false},
        {"the button pressed: maximised", press, true},
        {"rebuilt, then restored by the system",
         [&] {
             rebuild();
             state(Qt::WindowNoState);
         },
         false},
        {"the button pressed after all that", press, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        ASSERT_NE(caption(), nullptr);
        EXPECT_EQ(engine_->window().isMaximized(), step.maximised);
        EXPECT_EQ(caption()->maximised(), step.maximised);
        EXPECT_EQ(caption()->maximiseImage(),
                  step.maximised ? "img/caption/captionRestore.png" : "img/caption/captionMax.png");
    }
}

}  // namespace
}  // namespace quillon
