# Precompiled headers: the heaviest common headers are parsed once per group of targets instead
# of once per file. A holder target builds each group's header and every member reuses it
# (REUSE_FROM). Reuse is only valid while a member compiles with
# the holder's flags and definitions, so quillon_use_pch also links the member to the holder's
# libraries (their definitions and include folders), and -Winvalid-pch makes a header the
# compiler refuses a build error instead of a silent return to parsing everything.
# -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON builds without them, which shows a file that compiles only
# through what the header brings.

# Measured on GCC 12: loading a header costs about half of what parsing it would, so only the
# headers whose parsing dominates are worth it there. The widget classes are, and nearly every
# file of the application and its tests parses them. JSON, fmt and gtest are not: most of their
# cost is the code every file emits again for them, while a larger header costs every file more
# to load. clang loads a header lazily, only what a file uses, and instantiates the header's own
# templates once (-fpch-instantiate-templates, which CMake passes), so there the header also holds
# JSON, fmt, the engine's core and, for tests, gtest, gmock and QTest: a test file compiles in
# about two thirds of the time. Loading it costs a file about a tenth of a second however large it
# grows, so it takes every toolkit and standard header that many files parse. With clang the JSON
# types come compiled once (json_instances.h). Files still include what they use; a build with
# -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON, or GCC's, shows one that does not.
set(QUILLON_PCH_QT <QObject> <QString> <QWidget> <QTimer> <QPointer>)
set(QUILLON_PCH_STD <functional> <memory> <optional> <string> <string_view> <vector>)
set(QUILLON_PCH_CLANG_EXTRA <QLabel> <QPainter> <QVBoxLayout> <QLineEdit> <QMouseEvent> <QDateTime>
    <QDir> <QFile> <QPainterPath> <QApplication> <QImage> <QStaticText> <QVariantAnimation>
    <QAbstractTableModel> <QKeyEvent> <QEnterEvent> <QDebug> <QLockFile>
    <algorithm> <chrono> <filesystem> <map> <set> <unordered_set> <unordered_map> <random>
    "${PROJECT_SOURCE_DIR}/cmake/json_instances.h" <fmt/format.h>
    "${PROJECT_SOURCE_DIR}/engine/core/engine.h" "${PROJECT_SOURCE_DIR}/engine/core/singleton.h"
    "${PROJECT_SOURCE_DIR}/engine/core/application.h" "${PROJECT_SOURCE_DIR}/engine/core/bound.h")
set(QUILLON_PCH_CLANG_TESTS <gtest/gtest.h> <gmock/gmock.h> <QTest> <QTemporaryDir>
    "${PROJECT_SOURCE_DIR}/engine/tests/engine_test_util.h")

# quillon_pch_holder(group LIBS libraries... HEADERS headers...)
function(quillon_pch_holder group)
  cmake_parse_arguments(ARG "" "" "LIBS;HEADERS" ${ARGN})
  add_library(quillon_pch_${group} OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch_holder.cpp)
  target_include_directories(quillon_pch_${group} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(quillon_pch_${group} PRIVATE ${ARG_LIBS})
  target_precompile_headers(quillon_pch_${group} PRIVATE ${ARG_HEADERS})
  quillon_warnings(quillon_pch_${group})
  target_compile_options(quillon_pch_${group} PRIVATE -Winvalid-pch)
  set_property(GLOBAL PROPERTY QUILLON_PCH_${group}_LIBS ${ARG_LIBS})
endfunction()

# Makes target use the precompiled headers of group.
function(quillon_use_pch target group)
  get_property(libs GLOBAL PROPERTY QUILLON_PCH_${group}_LIBS)
  target_link_libraries(${target} PRIVATE ${libs})
  target_precompile_headers(${target} REUSE_FROM quillon_pch_${group})
  target_compile_options(${target} PRIVATE -Winvalid-pch)
endfunction()

set(quillon_pch_qt_libs Qt6::Widgets)
set(quillon_pch_qt_headers ${QUILLON_PCH_STD} ${QUILLON_PCH_QT})
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  # The JSON members the header declares compiled elsewhere; every user links them.
  add_library(quillon_json_instances STATIC ${PROJECT_SOURCE_DIR}/cmake/json_instances.cpp)
  target_include_directories(quillon_json_instances PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(quillon_json_instances PUBLIC nlohmann_json::nlohmann_json)
  quillon_warnings(quillon_json_instances)
  list(APPEND quillon_pch_qt_libs nlohmann_json::nlohmann_json fmt::fmt quillon_json_instances)
  list(APPEND quillon_pch_qt_headers ${QUILLON_PCH_CLANG_EXTRA})
endif()
# Everything on the toolkit: the engine, the application's libraries and their tests (all of them
# position-independent, so one header serves libraries and executables alike).
quillon_pch_holder(qt LIBS ${quillon_pch_qt_libs} HEADERS ${quillon_pch_qt_headers})
# The tests on the application's test main; with GCC they share the libraries' header.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  quillon_pch_holder(qt_tests
    LIBS ${quillon_pch_qt_libs} GTest::gtest GTest::gmock
    HEADERS ${quillon_pch_qt_headers} ${QUILLON_PCH_CLANG_TESTS})
  # Only the test library's headers: linking it would define its per-folder macros
  # (QT_TESTCASE_BUILDDIR) in the header, which then differ from every test's own.
  target_include_directories(quillon_pch_qt_tests SYSTEM PRIVATE
    $<TARGET_PROPERTY:Qt6::Test,INTERFACE_INCLUDE_DIRECTORIES>)
  set(QUILLON_PCH_TESTS qt_tests)
else()
  set(QUILLON_PCH_TESTS qt)
endif()
# The sandbox's services and their tests: the HTTP server's header is the heavy one.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  quillon_pch_holder(sandbox
    LIBS quillon_sandbox_core PkgConfig::HTTPLIB nlohmann_json::nlohmann_json quillon_json_instances
    HEADERS ${QUILLON_PCH_STD} <httplib.h> "${PROJECT_SOURCE_DIR}/cmake/json_instances.h")
else()
  quillon_pch_holder(sandbox
    LIBS quillon_sandbox_core PkgConfig::HTTPLIB nlohmann_json::nlohmann_json
    HEADERS ${QUILLON_PCH_STD} <httplib.h> <nlohmann/json.hpp>)
endif()
