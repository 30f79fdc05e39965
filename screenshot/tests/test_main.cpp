#include <gtest/gtest.h>

#include "engine/tests/test_exit.h"
#include "screenshot/program.h"

// The program's own application object, on the offscreen platform unless a test asks for more.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    quillon::screenshot::ShotApplication app(argc, argv);
    const int result = RUN_ALL_TESTS();
    quillon::engine::testing::settleBeforeExit();
    return result;
}
