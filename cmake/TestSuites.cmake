# Registers a GoogleTest binary's tests with CTest one test suite to a
# process: a CTest entry named after the suite runs the binary with
# --gtest_filter=Suite.*, so the binary starts (and builds its application)
# once per suite, not once per case. A suite larger than
# TALLOWFINCH_SUITE_CHUNK cases is cut into parts of about even size, none
# larger (entries Suite:1, Suite:2, ...), so that no one part holds up a
# parallel run. The binary lists its cases when CTest starts and it is newer than the
# last list, so cases added to a binary need no configure step.
#
# A failing case shows in CTest's output with --output-on-failure (the
# binary's own "[  FAILED  ] Suite.Case" lines). To run one case alone, run
# the binary with --gtest_filter=Suite.Case.
#
# Two parts:
#   tf_register_test_suites(<target> TIMEOUT <seconds a case> LABELS ...
#                           ENVIRONMENT ...)
#     at configure time (called by tf_test), and
#   this file run as a script by CTest, with TF_SUITES_* variables set,
#     which lists the binary's cases and writes the CTest entries.

set(TALLOWFINCH_SUITE_CHUNK 40 CACHE STRING
    "The most test cases one CTest entry (one process) runs")

# tf_register_test_suites(<target> TIMEOUT <seconds> [LABELS <labels...>]
#                         [ENVIRONMENT <NAME=value...>])
# TIMEOUT is the time one case may take; an entry of N cases gets
# TIMEOUT + (N - 1) * TIMEOUT / 4 (a hung case still ends its process in
# well under the time all its cases could take).
function(tf_register_test_suites target)
  cmake_parse_arguments(ARG "" "TIMEOUT" "LABELS;ENVIRONMENT" ${ARGN})
  set(base ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites)
  set(include_file ${base}_include.cmake)
  set(tests_file ${base}_tests.cmake)
  set(script ${PROJECT_SOURCE_DIR}/cmake/TestSuites.cmake)
  string(CONCAT content
    "if(EXISTS \"$<TARGET_FILE:${target}>\")\n"
    "  if(NOT EXISTS \"${tests_file}\" OR\n"
    "     NOT \"${tests_file}\" IS_NEWER_THAN \"$<TARGET_FILE:${target}>\" OR\n"
    "     NOT \"${tests_file}\" IS_NEWER_THAN \"${script}\" OR\n"
    "     NOT \"${tests_file}\" IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\")\n"
    "    set(TF_SUITES_CMAKE [==[${CMAKE_COMMAND}]==])\n"
    "    set(TF_SUITES_EXECUTABLE [==[$<TARGET_FILE:${target}>]==])\n"
    "    set(TF_SUITES_WORKING_DIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])\n"
    "    set(TF_SUITES_TIMEOUT [==[${ARG_TIMEOUT}]==])\n"
    "    set(TF_SUITES_CHUNK [==[${TALLOWFINCH_SUITE_CHUNK}]==])\n"
    "    set(TF_SUITES_LABELS [==[${ARG_LABELS}]==])\n"
    "    set(TF_SUITES_ENVIRONMENT [==[${ARG_ENVIRONMENT}]==])\n"
    "    set(TF_SUITES_OUTPUT [==[${tests_file}]==])\n"
    "    include([==[${script}]==])\n"
    "  endif()\n"
    "  include(\"${tests_file}\")\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  file(GENERATE OUTPUT ${include_file} CONTENT "${content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

if(NOT DEFINED TF_SUITES_EXECUTABLE)
  return()
endif()
# (CTest, which runs this, knows no CMAKE_COMMAND: the path comes with the
# other variables.)

# --- Run by CTest: list the binary's cases and write one entry per suite. ---

# A bracket argument for the written file, whatever the text holds.
function(tf_suites_bracket out text)
  set(eq "=")
  while(text MATCHES "\\]${eq}\\]")
    string(APPEND eq "=")
  endwhile()
  set(${out} "[${eq}[${text}]${eq}]" PARENT_SCOPE)
endfunction()

execute_process(
  COMMAND "${TF_SUITES_CMAKE}" -E env QT_QPA_PLATFORM=offscreen
          "${TF_SUITES_EXECUTABLE}" --gtest_list_tests
  WORKING_DIRECTORY "${TF_SUITES_WORKING_DIR}"
  TIMEOUT 120
  RESULT_VARIABLE result
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  # Written as an entry that fails, so that the run names the binary and
  # shows why, instead of silently running fewer tests.
  tf_suites_bracket(shown "${TF_SUITES_EXECUTABLE}")
  tf_suites_bracket(cmake "${TF_SUITES_CMAKE}")
  get_filename_component(name "${TF_SUITES_EXECUTABLE}" NAME)
  file(WRITE "${TF_SUITES_OUTPUT}"
    "add_test(${name}_LISTS_NO_TESTS ${cmake} -E echo ${shown} --gtest_list_tests failed)\n"
    "set_tests_properties(${name}_LISTS_NO_TESTS PROPERTIES WILL_FAIL TRUE)\n")
  message(WARNING "${TF_SUITES_EXECUTABLE} --gtest_list_tests failed (${result}):\n${listing}\n${errors}")
  return()
endif()

# The listing: a suite's line "Suite." (a typed suite's with "  # TypeParam =
# ..." after it), then its cases, each indented by two spaces (a
# parameterized case's with "  # GetParam() = ..." after it).
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites)
set(suite "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE " +#.*$" "" line "${line}")
  string(REGEX REPLACE "[ \r]+$" "" line "${line}")
  if(line STREQUAL "")
    continue()
  endif()
  if(line MATCHES "^  +(.+)$")
    if(suite STREQUAL "")
      continue()
    endif()
    set(case "${CMAKE_MATCH_1}")
    # Disabled cases do not run under a filter either.
    if(case MATCHES "^DISABLED_")
      continue()
    endif()
    list(APPEND "cases_${suite}" "${case}")
  elseif(line MATCHES "^([^ ].*)\\.$")
    set(suite "${CMAKE_MATCH_1}")
    if(suite MATCHES "(^|/)DISABLED_")
      set(suite "")
      continue()
    endif()
    list(APPEND suites "${suite}")
    set("cases_${suite}")
  endif()
endforeach()

tf_suites_bracket(executable "${TF_SUITES_EXECUTABLE}")
tf_suites_bracket(workdir "${TF_SUITES_WORKING_DIR}")
# Each list one argument, its items kept apart.
tf_suites_bracket(labels "${TF_SUITES_LABELS}")
tf_suites_bracket(environment "${TF_SUITES_ENVIRONMENT}")
set(out "")
list(REMOVE_DUPLICATES suites)
foreach(suite IN LISTS suites)
  set(cases ${cases_${suite}})
  list(LENGTH cases count)
  if(count EQUAL 0)
    continue()
  endif()
  # Parts of at most TF_SUITES_CHUNK cases; a suite that fits in one keeps
  # a filter by suite, which is what a reader of the command line expects.
  math(EXPR parts "(${count} + ${TF_SUITES_CHUNK} - 1) / ${TF_SUITES_CHUNK}")
  math(EXPR base "${count} / ${parts}")
  math(EXPR extra "${count} % ${parts}")
  math(EXPR last "${parts} - 1")
  foreach(part RANGE ${last})
    if(parts EQUAL 1)
      set(name "${suite}")
      set(filter "${suite}.*")
      set(n ${count})
    else()
      math(EXPR number "${part} + 1")
      set(name "${suite}:${number}")
      # The first (count % parts) parts take one case more.
      if(part LESS extra)
        math(EXPR first "${part} * (${base} + 1)")
        math(EXPR size "${base} + 1")
      else()
        math(EXPR first "${part} * ${base} + ${extra}")
        set(size ${base})
      endif()
      list(SUBLIST cases ${first} ${size} chosen)
      list(LENGTH chosen n)
      list(TRANSFORM chosen PREPEND "${suite}.")
      string(JOIN ":" filter ${chosen})
    endif()
    math(EXPR timeout "${TF_SUITES_TIMEOUT} + (${n} - 1) * ${TF_SUITES_TIMEOUT} / 4")
    tf_suites_bracket(qname "${name}")
    tf_suites_bracket(qfilter "--gtest_filter=${filter}")
    string(APPEND out
      "add_test(${qname} ${executable} ${qfilter})\n"
      "set_tests_properties(${qname} PROPERTIES WORKING_DIRECTORY ${workdir} TIMEOUT ${timeout}\n"
      "  LABELS ${labels} ENVIRONMENT ${environment})\n")
  endforeach()
endforeach()
file(WRITE "${TF_SUITES_OUTPUT}" "${out}")
