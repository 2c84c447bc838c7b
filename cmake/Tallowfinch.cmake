# Shared build helpers: one static library per source folder (the grid's four
# folders make one), one test binary per library, all sources picked up from
# their folders.

set(TALLOWFINCH_WARNINGS -Wall -Wextra -Wno-unused-parameter)

# Run-time options of the sanitizer builds (the debug preset) for processes
# that are not test binaries (those build them in, see tf_test): LeakSanitizer
# reads the suppressions of libraries we do not build (tests/sanitizers/
# lsan.supp, each entry with its reason); for the browser engine, see
# tests/sanitizers/EngineSanitizerOptions.cpp.
set(TALLOWFINCH_SANITIZER_ENV
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/sanitizers/lsan.supp"
    "UBSAN_OPTIONS=print_stacktrace=1")
set(TALLOWFINCH_ENGINE_SANITIZER_ENV "ASAN_OPTIONS=new_delete_type_mismatch=0")

# Precompiled headers: the standard, Qt and platform headers nearly every
# unit includes, compiled once per target instead of once per unit. Four
# levels, each holding the one before it: "core" (the run-time layer),
# "gui" (Qt's GUI modules), "widgets" (the framework layer) and "grid" (the
# grid class). A library takes the level of the table below, else the
# highest of its dependencies; a test binary the highest of its
# dependencies, plus GoogleTest and the test support. Project headers are
# named as the units name them (not by absolute path), so that the compiler
# cache sees the same precompiled header in every clone. Targets with fewer
# than three units compile without one (it would cost more than it saves).
#
# Off by default: not yet measured on a whole cold run nor run through the
# whole test suite. With GCC the precompiled header of these headers is
# large (287 MB for the grid level) and every unit maps it in whole; clang's
# is small and read lazily, so the fuzz build (scripts/fuzz) is the place to
# try it first.
# (The option TALLOWFINCH_PCH is declared with the compiler cache in the top
# CMakeLists.txt, whose settings depend on it.)
set(TF_PCH_core <algorithm> <array> <cmath> <cstdint> <cstring> <functional> <map> <memory> <mutex>
    <optional> <set> <string> <unordered_map> <utility> <vector> <QByteArray> <QCoreApplication> <QDateTime>
    <QDir> <QElapsedTimer> <QFile> <QFileInfo> <QHash> <QList> <QMap> <QObject> <QRegularExpression>
    <QString> <QStringList> <QVariant> [["platform/rtl/System.h"]] [["platform/rtl/SysUtils.h"]]
    [["platform/rtl/Classes.h"]] [["platform/rtl/StringList.h"]] [["platform/rtl/Streams.h"]]
    [["platform/rtl/TypInfo.h"]])
set(TF_PCH_gui ${TF_PCH_core} <QApplication> <QColor> <QFont> <QGuiApplication> <QImage> <QPainter>
    <QWidget>)
set(TF_PCH_widgets ${TF_PCH_gui} [["platform/win32/Gdi.h"]] [["platform/vcl/Graphics.h"]]
    [["platform/vcl/Controls.h"]] [["platform/vcl/Forms.h"]] [["platform/vcl/StdCtrls.h"]])
set(TF_PCH_grid ${TF_PCH_widgets} [["grid/model/KitGrid.h"]])
set(TF_PCH_LEVELS core gui widgets grid)
set(TF_PCH_LEVEL_tf_rtl core)
set(TF_PCH_LEVEL_tf_office core)
set(TF_PCH_LEVEL_tf_win32 gui)
set(TF_PCH_LEVEL_tf_vcl widgets)
set(TF_PCH_LEVEL_tf_grid grid)

# tf_pch_level(<out> <target> <deps...>): the level of a target (empty for
# none).
function(tf_pch_level out target)
  set(best -1)
  if(DEFINED TF_PCH_LEVEL_${target})
    list(FIND TF_PCH_LEVELS ${TF_PCH_LEVEL_${target}} best)
  endif()
  foreach(dep ${ARGN})
    if(TARGET ${dep})
      get_target_property(level ${dep} TF_PCH_LEVEL)
      if(level)
        list(FIND TF_PCH_LEVELS ${level} index)
        if(index GREATER best)
          set(best ${index})
        endif()
      endif()
    endif()
  endforeach()
  set(result "")
  if(best GREATER -1)
    list(GET TF_PCH_LEVELS ${best} result)
  endif()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# tf_precompile(<target> <level> [TEST] <units>): the target's precompiled
# header.
function(tf_precompile target level units)
  cmake_parse_arguments(ARG "TEST" "" "" ${ARGN})
  if(NOT TALLOWFINCH_PCH OR NOT level)
    return()
  endif()
  set(headers ${TF_PCH_${level}})
  if(ARG_TEST)
    list(APPEND headers <gtest/gtest.h> [["tests/support/TestSupport.h"]])
  endif()
  if(units GREATER_EQUAL 3)
    target_precompile_headers(${target} PRIVATE ${headers})
  endif()
endfunction()

# Unity groups: units of one target compiled together as one unit, so the
# headers they share are parsed once per group. The groups are chosen by
# scripts/unity-groups from the files as they are (no two files of a group
# declare or use each other's file-scope names, or leave macros defined) and
# kept in cmake/UnityGroups.cmake; a unit in no group (every new file) is
# compiled on its own, so adding files never breaks the build. An edit can
# still make two files of one group clash (a name one declares that the other
# uses): the test UnityGroupsHoldTheirFiles, registered when the option is
# on, says which; regroup with scripts/unity-groups. Off by default: with
# several branches landing at once, the groups go stale faster than anyone
# regroups them, and CI must not fail for it (docs/PERFORMANCE.md).
option(TALLOWFINCH_UNITY "Compile the unity groups of cmake/UnityGroups.cmake" OFF)

# tf_unity_group(<target> <file>...): one group (paths from the source root).
function(tf_unity_group target)
  list(JOIN ARGN "|" files)
  set_property(GLOBAL APPEND PROPERTY TF_UNITY_GROUPS_${target} "${files}")
endfunction()
include(${CMAKE_CURRENT_LIST_DIR}/UnityGroups.cmake)

# tf_unity(<target> <sources...>): the target's groups among its sources.
function(tf_unity target)
  set_property(GLOBAL APPEND PROPERTY TF_UNITY_TARGETS ${target})
  if(NOT TALLOWFINCH_UNITY)
    return()
  endif()
  get_property(groups GLOBAL PROPERTY TF_UNITY_GROUPS_${target})
  set(sources)
  foreach(source ${ARGN})
    cmake_path(NORMAL_PATH source)
    list(APPEND sources ${source})
  endforeach()
  set(index 0)
  set(any OFF)
  foreach(group ${groups})
    string(REPLACE "|" ";" files "${group}")
    set(members)
    foreach(file ${files})
      set(path ${PROJECT_SOURCE_DIR}/${file})
      cmake_path(NORMAL_PATH path)
      if(path IN_LIST sources)
        list(APPEND members ${path})
      endif()
    endforeach()
    list(LENGTH members count)
    if(count GREATER 1)
      math(EXPR index "${index} + 1")
      set_source_files_properties(${members} PROPERTIES UNITY_GROUP ${target}_${index})
      set(any ON)
    endif()
  endforeach()
  if(any)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
    # A unit included into another reads as a header to GCC, which then
    # warns about every test fixture of an anonymous namespace.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
endfunction()

# The sources of a target: every .cpp, .h and .qrc of the given folders
# (relative to the current one; "." when none are given).
function(tf_sources out)
  set(folders ${ARGN})
  if(NOT folders)
    set(folders .)
  endif()
  set(sources)
  foreach(folder ${folders})
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp
         ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.qrc)
    list(APPEND sources ${found})
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# tf_library(<target> [FOLDERS <folders...>] DEPS <targets...>)
# Builds every .cpp/.h of the current folder (or of the folders named, which
# then make one library: a class may take members from several of them) into
# a static library. While the folders hold no .cpp yet, the target is an
# interface library carrying the include path and DEPS, so targets that link
# it configure and build all the same.
function(tf_library target)
  cmake_parse_arguments(ARG "" "" "DEPS;FOLDERS" ${ARGN})
  tf_sources(sources ${ARG_FOLDERS})
  # The fuzz build compiles only what its targets link (fuzz/UnusedSources.cmake).
  if(TALLOWFINCH_BUILD_FUZZ AND TALLOWFINCH_FUZZ_UNUSED_SOURCES)
    list(REMOVE_ITEM sources ${TALLOWFINCH_FUZZ_UNUSED_SOURCES})
  endif()
  set(compiled ${sources})
  list(FILTER compiled INCLUDE REGEX "[.]cpp$")
  if(NOT compiled)
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${TALLOWFINCH_WARNINGS})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  tf_pch_level(level ${target} ${ARG_DEPS})
  set_target_properties(${target} PROPERTIES TF_PCH_LEVEL "${level}")
  list(LENGTH compiled units)
  tf_precompile(${target} "${level}" ${units})
  tf_unity(${target} ${compiled})
endfunction()

# tf_test(<target> [FOLDERS <folders...>] DEPS <targets...>)
# Builds every test .cpp of the current folder (or of the folders named) into
# one GoogleTest binary linked with the shared test main, and registers its
# tests with CTest. No binary is made while the folders hold no .cpp yet.
function(tf_test target)
  cmake_parse_arguments(ARG "LEAK_CHECK" "TIMEOUT" "DEPS;LABELS;FOLDERS" ${ARGN})
  tf_sources(sources ${ARG_FOLDERS})
  set(compiled ${sources})
  list(FILTER compiled INCLUDE REGEX "[.]cpp$")
  if(NOT compiled)
    return()
  endif()
  add_executable(${target} ${sources})
  # GoogleTest's assertions are statements of their own made of an if and
  # an else; one under a bare if is sound, and GCC's warning about it is noise.
  target_compile_options(${target} PRIVATE ${TALLOWFINCH_WARNINGS}
                         $<$<CXX_COMPILER_ID:GNU>:-Wno-dangling-else>)
  target_link_libraries(${target} PRIVATE tf_testmain ${ARG_DEPS})
  tf_pch_level(level ${target} tf_rtl ${ARG_DEPS})
  list(LENGTH compiled units)
  tf_precompile(${target} "${level}" ${units} TEST)
  tf_unity(${target} ${compiled})
  # LEAK_CHECK: every test process of the binary ends with a LeakSanitizer
  # check of the whole heap (the runtime intercepts malloc and free, so
  # uninstrumented libraries are covered too). Not combined with the address
  # sanitizer of the debug preset, which checks leaks itself.
  if(ARG_LEAK_CHECK AND NOT CMAKE_CXX_FLAGS MATCHES "sanitize")
    target_link_options(${target} PRIVATE -fsanitize=leak)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  if(CMAKE_CXX_FLAGS MATCHES "sanitize=[^ ]*address")
    # Sanitizer builds run several times slower.
    math(EXPR ARG_TIMEOUT "${ARG_TIMEOUT} * 3")
    # Their run-time options are built in: the test registration cannot hand
    # several variables to each test.
    set(options ${PROJECT_SOURCE_DIR}/tests/sanitizers/SanitizerOptions.cpp)
    # Binaries that drive the browser engine, directly or through the program
    # they start, also get the engine's options.
    set(engine OFF)
    foreach(dep tf_testengine tf_webview2 tf_browser tf_app)
      if(dep IN_LIST ARG_DEPS)
        set(engine ON)
      endif()
    endforeach()
    if(engine OR "desktop" IN_LIST ARG_LABELS)
      list(APPEND options ${PROJECT_SOURCE_DIR}/tests/sanitizers/EngineSanitizerOptions.cpp)
    endif()
    target_sources(${target} PRIVATE ${options})
    set_source_files_properties(${options} TARGET_DIRECTORY ${target} PROPERTIES COMPILE_DEFINITIONS
      "TF_LSAN_SUPPRESSIONS=\"${PROJECT_SOURCE_DIR}/tests/sanitizers/lsan.supp\"")
  endif()
  set(props TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  if(ARG_LABELS)
    list(APPEND props LABELS "${ARG_LABELS}")
  endif()
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST PROPERTIES ${props})
endfunction()
