/*
 * Runs the tests inside one Application, without display or sound unless the environment names a
 * driver.
 */
#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/platform/stand_ins.h"
#include "engine/tests/test_exit.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // No test may play through the machine's speakers.
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) qputenv("SDL_AUDIODRIVER", "dummy");
    testing::InitGoogleTest(&argc, argv);
    // Built after the variables are set, because Qt picks its platform plug-in as the application
    // object is constructed.
    quillon::engine::Application app(argc, argv);
    app.setStandIns(&quillon::engine::registerStandIns);
    const int result = RUN_ALL_TESTS();
    quillon::engine::testing::settleBeforeExit();
    return result;
}
