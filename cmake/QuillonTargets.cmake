# Warnings for our own code: on, and fatal. Locals shadowing locals are named differently by each
# compiler: GCC's -Wshadow=local, clang's -Wshadow-uncaptured-local. GCC 12's optimiser reports
# flow warnings inside the standard library's variant and string code that are not ours (known
# false alarms); in optimised builds they stay warnings.
set(QUILLON_GCC_OPTIMISED "$<AND:$<CXX_COMPILER_ID:GNU>,$<CONFIG:Release,RelWithDebInfo,MinSizeRel>>")
set(QUILLON_GCC_FLOW_WARNINGS -Wno-error=maybe-uninitialized -Wno-error=restrict
    -Wno-error=stringop-overflow -Wno-error=stringop-overread -Wno-error=array-bounds)
function(quillon_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic
                                           $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>
                                           $<$<CXX_COMPILER_ID:Clang,AppleClang>:-Wshadow-uncaptured-local>
                                           -Wnon-virtual-dtor -Wno-missing-field-initializers -Werror
                                           "$<${QUILLON_GCC_OPTIMISED}:${QUILLON_GCC_FLOW_WARNINGS}>")
endfunction()

# Each test suite (a fixture, or one instantiation of a parameterised one) is registered with ctest
# and runs in a process of its own: a test program's start and its leak check at exit cost about a
# third of a second under the sanitizers, more than most cases take. Screens render on the
# offscreen platform; the test main sets the rest, such as SDL's dummy audio driver. SUFFIX and
# ENVIRONMENT (one variable) register the suites once more under other names, as for a time zone.
function(quillon_discover target)
  cmake_parse_arguments(ARG "" "SUFFIX;ENVIRONMENT" "" ${ARGN})
  if(NOT ARG_ENVIRONMENT)
    set(ARG_ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
  set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}${ARG_SUFFIX}")
  file(GENERATE OUTPUT "${base}_include.cmake" CONTENT
"set(quillon_exe [==[$<TARGET_FILE:${target}>]==])
set(quillon_list [==[${base}_suites.cmake]==])
set(quillon_suffix [==[${ARG_SUFFIX}]==])
set(quillon_env [==[${ARG_ENVIRONMENT}]==])
set(quillon_dir [==[${CMAKE_CURRENT_BINARY_DIR}]==])
include([==[${PROJECT_SOURCE_DIR}/cmake/QuillonSuites.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_include.cmake")
endfunction()

# The tests of one folder. Inside quillon_test_dirs(GROUP g) they compile as an object library
# under the folder's name (so the folder still sets its own definitions and dependencies on it)
# and link into the group's one executable: a test executable's link costs about as much as
# compiling its files, so there is one per library, not one per folder. Elsewhere the folder has
# an executable of its own.
# Tests on the application's test main share the precompiled headers of the test group.
function(quillon_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(QUILLON_TEST_GROUP)
    add_library(${name} OBJECT ${ARG_SOURCES})
    set_property(GLOBAL APPEND PROPERTY QUILLON_TEST_GROUP_${QUILLON_TEST_GROUP} ${name})
  else()
    add_executable(${name} ${ARG_SOURCES})
    quillon_discover(${name})
  endif()
  quillon_warnings(${name})
  # A few test files compile as one unit: they parse the same headers and instantiate the same
  # gtest and JSON templates, which then happens once.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ${QUILLON_TEST_UNITY}
                                           UNITY_BUILD_BATCH_SIZE ${QUILLON_TEST_UNITY_BATCH})
  # Test code keeps line tables (backtraces and sanitizer reports still name file and line) but
  # not the full debug information, which costs a fifth of its compile time.
  if(NOT QUILLON_TEST_FULL_DEBUG)
    target_compile_options(${name} PRIVATE $<$<CONFIG:Debug>:-g1>)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
  if(quillon_test_main IN_LIST ARG_LIBS)
    quillon_use_pch(${name} ${QUILLON_PCH_TESTS})
  elseif(quillon_sandbox_services IN_LIST ARG_LIBS)
    quillon_use_pch(${name} sandbox)
  endif()
endfunction()

option(QUILLON_TEST_UNITY "Compile a few test files as one unit" ON)
set(QUILLON_TEST_UNITY_BATCH 3 CACHE STRING "Test files per compile unit")
option(QUILLON_TEST_FULL_DEBUG "Full debug information for test code too" OFF)

# The executable of the tests gathered under group name (see quillon_test).
function(quillon_test_group name)
  get_property(parts GLOBAL PROPERTY QUILLON_TEST_GROUP_${name})
  add_executable(${name})
  set_target_properties(${name} PROPERTIES LINKER_LANGUAGE CXX)
  target_link_libraries(${name} PRIVATE ${parts})
  quillon_discover(${name})
endfunction()

# A library of the application. Its folder's CMakeLists calls this and then
# `set(QUILLON_APP_PARTS ${QUILLON_APP_PARTS} PARENT_SCOPE)`.
# Runs the tests of a group executable that match `filter` once more under each time zone, for
# results that must not depend on the computer's zone.
function(quillon_test_under_zones name executable filter)
  foreach(zone ${ARGN})
    string(REPLACE "/" "_" zone_name ${zone})
    add_test(NAME ${name}_under_${zone_name} COMMAND ${executable} --gtest_filter=${filter})
    set_tests_properties(${name}_under_${zone_name} PROPERTIES
      ENVIRONMENT "TZ=${zone};QT_QPA_PLATFORM=offscreen")
  endforeach()
endfunction()

macro(quillon_app_part name)
  cmake_parse_arguments(PART "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${PART_SOURCES})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC quillon_engine nlohmann_json::nlohmann_json fmt::fmt
                                       ${PART_LIBS})
  quillon_warnings(${name})
  quillon_use_pch(${name} qt)
  list(APPEND QUILLON_APP_PARTS ${name})
endmacro()

# Adds every tests/<area>/ folder below the current source folder that has a CMakeLists.txt;
# with GROUP, their tests link into the one executable of that name.
function(quillon_test_dirs)
  cmake_parse_arguments(ARG "" "GROUP" "" ${ARGN})
  if(ARG_GROUP)
    set(QUILLON_TEST_GROUP ${ARG_GROUP})
  endif()
  file(GLOB dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*)
  foreach(dir ${dirs})
    if(EXISTS ${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
  if(ARG_GROUP)
    quillon_test_group(${ARG_GROUP})
  endif()
endfunction()
