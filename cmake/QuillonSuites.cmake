# Run by ctest (see quillon_discover): registers one test per test suite of a gtest executable, each
# run in a process of its own with --gtest_filter=Suite.*. The list is read again only when the
# executable is newer than it.
# In: quillon_exe, quillon_list, quillon_suffix, quillon_env, quillon_dir.

if(NOT EXISTS "${quillon_exe}")
  get_filename_component(quillon_name "${quillon_exe}" NAME)
  add_test("${quillon_name}${quillon_suffix}_NOT_BUILT" "${quillon_exe}")
  return()
endif()

if(NOT EXISTS "${quillon_list}" OR "${quillon_exe}" IS_NEWER_THAN "${quillon_list}")
  # ctest runs this in its own process: the variable is set only around the listing.
  string(REGEX MATCH "^([^=]+)=(.*)$" quillon_var "${quillon_env}")
  set(quillon_var_name "${CMAKE_MATCH_1}")
  set(quillon_var_value "${CMAKE_MATCH_2}")
  set(quillon_var_had "")
  if(DEFINED ENV{${quillon_var_name}})
    set(quillon_var_had "$ENV{${quillon_var_name}}")
    set(quillon_var_was_set TRUE)
  endif()
  set(ENV{${quillon_var_name}} "${quillon_var_value}")
  execute_process(
    COMMAND "${quillon_exe}" --gtest_list_tests
    WORKING_DIRECTORY "${quillon_dir}"
    TIMEOUT 30
    OUTPUT_VARIABLE quillon_out
    ERROR_VARIABLE quillon_err
    RESULT_VARIABLE quillon_rc)
  if(quillon_var_was_set)
    set(ENV{${quillon_var_name}} "${quillon_var_had}")
  else()
    unset(ENV{${quillon_var_name}})
  endif()
  if(NOT quillon_rc EQUAL 0)
    message(FATAL_ERROR "${quillon_exe} --gtest_list_tests failed (${quillon_rc}):\n${quillon_err}")
  endif()

  # Suite lines end in a dot (a typed suite's comment may follow); case lines are indented. A suite
  # whose cases are all disabled runs nothing, so it is not registered.
  string(REPLACE ";" "\\;" quillon_out "${quillon_out}")
  string(REPLACE "\n" ";" quillon_lines "${quillon_out}")
  set(quillon_suites "")
  set(quillon_suite "")
  foreach(line IN LISTS quillon_lines)
    if(line MATCHES "^([^ #][^ ]*)\\.( +#.*)?$")
      set(quillon_suite "${CMAKE_MATCH_1}")
      if(quillon_suite MATCHES "^DISABLED_")
        set(quillon_suite "")
      endif()
    elseif(quillon_suite AND line MATCHES "^  ([^ ]+)" AND NOT CMAKE_MATCH_1 MATCHES "^DISABLED_")
      list(APPEND quillon_suites "${quillon_suite}")
      set(quillon_suite "")
    endif()
  endforeach()

  set(quillon_script "")
  foreach(suite IN LISTS quillon_suites)
    string(APPEND quillon_script
           "add_test([==[${suite}${quillon_suffix}]==] [==[${quillon_exe}]==] "
           "[==[--gtest_filter=${suite}.*]==])\n"
           "set_tests_properties([==[${suite}${quillon_suffix}]==] PROPERTIES "
           "WORKING_DIRECTORY [==[${quillon_dir}]==] ENVIRONMENT [==[${quillon_env}]==])\n")
  endforeach()
  file(WRITE "${quillon_list}" "${quillon_script}")
endif()

include("${quillon_list}")
