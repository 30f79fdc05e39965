# Precompiled headers: the heaviest common headers are parsed once per group of targets instead
# of once per file. A holder target builds each group's header and every member reuses it
# (REUSE_FROM). Reuse is only valid while a member compiles with
# the holder's flags and definitions, so quillon_use_pch also links the member to the holder's
# libraries (their definitions and include folders), and -Winvalid-pch makes a header the
# compiler refuses a build error instead of a silent return to parsing everything.
# -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON builds without them, which shows a file that compiles only
# through what the header brings.

# Measured on GCC 12: loading a header costs about half of what parsing it would, so only the
# headers whose parsing dominates are worth it. The widget classes are, and nearly every file of
# the application and its tests parses them. JSON, fmt and gtest are not: most of their cost
# is the code every file emits again for them, which a precompiled header does not save, while a
# larger header costs every file more to load. Files include those where they use them.
set(QUILLON_PCH_QT <QObject> <QString> <QWidget> <QTimer> <QPointer>)
set(QUILLON_PCH_STD <functional> <memory> <optional> <string> <string_view> <vector>)

# quillon_pch_holder(group LIBS libraries... HEADERS headers...)
function(quillon_pch_holder group)
  cmake_parse_arguments(ARG "" "" "LIBS;HEADERS" ${ARGN})
  add_library(quillon_pch_${group} OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch_holder.cpp)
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

# Everything on the toolkit: the engine, the application's libraries and their tests (all of them
# position-independent, so one header serves libraries and executables alike).
quillon_pch_holder(qt
  LIBS Qt6::Widgets
  HEADERS ${QUILLON_PCH_STD} ${QUILLON_PCH_QT})
# The sandbox's services and their tests: the HTTP server's header is the heavy one.
quillon_pch_holder(sandbox
  LIBS quillon_sandbox_core PkgConfig::HTTPLIB nlohmann_json::nlohmann_json
  HEADERS ${QUILLON_PCH_STD} <httplib.h> <nlohmann/json.hpp>)
