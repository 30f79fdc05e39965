#include <gtest/gtest.h>

#include "engine/core/application.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    testing::InitGoogleTest(&argc, argv);
    quillon::engine::Application app(argc, argv);
    return RUN_ALL_TESTS();
}
