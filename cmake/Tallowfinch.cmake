# Shared build helpers: one static library per source folder (the grid's four
# folders make one), one test binary per library, all sources picked up from
# their folders.

include(${CMAKE_CURRENT_LIST_DIR}/TestSuites.cmake)

# Unity builds: with TALLOWFINCH_UNITY_BUILD, the .cpp files of each library
# and test binary are compiled TALLOWFINCH_UNITY_BATCH at a time as one unit,
# which parses the Qt and platform headers once per batch instead of once per
# file. Names a file keeps to itself must then be unique within its target: a
# check of every target's files before they compile names any clash,
# whichever batch its files fall in (scripts/check-unity;
# docs/ARCHITECTURE.md, "Unity builds"). A unit that cannot join a batch
# sets SKIP_UNITY_BUILD_INCLUSION on its source; a unit with compile
# definitions or options of its own is left out as well.
#
# The batches are made here rather than by CMake's UNITY_BUILD, whose batch
# files include each source by its absolute path: a batch file that names
# its sources relative to the source folder reads the same in every clone,
# so the compiler cache serves a clone in another folder too.
option(TALLOWFINCH_UNITY_BUILD "Compile the files of each target in batches" OFF)
set(TALLOWFINCH_UNITY_BATCH 8 CACHE STRING "Files compiled together in a unity build")
set(TALLOWFINCH_UNITY_SKIP "" CACHE STRING
    "Targets (a regular expression) compiled file by file even in a unity build")
if(TALLOWFINCH_UNITY_BUILD)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  # A batch takes up to 1.6 GB to compile (the drop-downs' largest): no more
  # compile jobs at once than the machine's memory holds at 2 GB each (a
  # Ninja pool; the job count asked for still applies below it).
  cmake_host_system_information(RESULT tfMemoryMB QUERY TOTAL_PHYSICAL_MEMORY)
  math(EXPR tfCompileJobs "${tfMemoryMB} / 2048")
  if(tfCompileJobs LESS 1)
    set(tfCompileJobs 1)
  endif()
  set_property(GLOBAL APPEND PROPERTY JOB_POOLS tf_compile=${tfCompileJobs})
  set(CMAKE_JOB_POOL_COMPILE tf_compile)
endif()

# tf_unity(<target>): with TALLOWFINCH_UNITY_BUILD, the target's .cpp files
# in batches (unity/<target>_<n>.cpp in its build folder, each including its
# files by their path in the source tree, in sorted order), and the check
# that its files share no file-local name, run before any of them compiles
# (and again whenever one of them changes).
function(tf_unity target)
  if(NOT TALLOWFINCH_UNITY_BUILD)
    return()
  endif()
  if(TALLOWFINCH_UNITY_SKIP AND target MATCHES "^(${TALLOWFINCH_UNITY_SKIP})$")
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(sourceDir ${target} SOURCE_DIR)
  set(kept)
  set(batched)
  foreach(source ${sources})
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${sourceDir})
    set(alone OFF)
    if(NOT path MATCHES "[.]cpp$")
      set(alone ON)
    else()
      foreach(property SKIP_UNITY_BUILD_INCLUSION COMPILE_DEFINITIONS COMPILE_OPTIONS
                       GENERATED)
        get_source_file_property(value ${path} TARGET_DIRECTORY ${target} ${property})
        if(value)
          set(alone ON)
        endif()
      endforeach()
      file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${path})
      if(relative MATCHES "^[.][.]/")
        set(alone ON)
      endif()
    endif()
    if(alone)
      list(APPEND kept ${source})
    else()
      list(APPEND batched ${path})
    endif()
  endforeach()
  list(SORT batched)
  list(LENGTH batched count)
  set(unitFiles)
  set(content "")
  set(position 0)
  foreach(path IN LISTS batched)
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${path})
    string(APPEND content "#include \"${relative}\"\n")
    math(EXPR position "${position} + 1")
    math(EXPR rest "${position} % ${TALLOWFINCH_UNITY_BATCH}")
    if(rest EQUAL 0 OR position EQUAL count)
      list(LENGTH unitFiles index)
      set(unit ${CMAKE_CURRENT_BINARY_DIR}/unity/${target}_${index}.cpp)
      file(CONFIGURE OUTPUT ${unit} CONTENT "${content}" @ONLY)
      list(APPEND unitFiles ${unit})
      set(content "")
    endif()
  endforeach()
  # The batched files are compiled through their batch only.
  set_property(TARGET ${target} PROPERTY SOURCES ${kept} ${unitFiles})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  # GCC takes an included .cpp for a header and warns about every class of
  # it that uses a type of the file's unnamed namespace (a test fixture, a
  # file's own helper class): harmless here, where each source is compiled
  # into one unit only.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)

  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}_unity_check.stamp)
  set(script ${PROJECT_SOURCE_DIR}/scripts/check-unity)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${Python3_EXECUTABLE} ${script} --stamp ${stamp} ${target} ${batched}
    DEPENDS ${batched} ${script}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    COMMENT "Checking that the files of ${target} share no file-local name"
    VERBATIM)
  add_custom_target(${target}_unity_check DEPENDS ${stamp})
  add_dependencies(${target} ${target}_unity_check)
endfunction()

set(TALLOWFINCH_WARNINGS -Wall -Wextra -Wno-unused-parameter)

# Run-time options of the sanitizer builds (the debug preset) for processes
# that are not test binaries (those build them in, see tf_test): LeakSanitizer
# and UndefinedBehaviorSanitizer read the suppressions of libraries we do not
# build (tests/sanitizers/lsan.supp and ubsan.supp, each entry with its
# reason), and every UndefinedBehaviorSanitizer report not suppressed there
# ends the process (tests/sanitizers/SanitizerOptions.cpp); for the browser
# engine, see tests/sanitizers/EngineSanitizerOptions.cpp.
set(TALLOWFINCH_SANITIZER_ENV
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/sanitizers/lsan.supp"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=${PROJECT_SOURCE_DIR}/tests/sanitizers/ubsan.supp")
set(TALLOWFINCH_ENGINE_SANITIZER_ENV "ASAN_OPTIONS=new_delete_type_mismatch=0")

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
  tf_unity(${target})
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
  # LEAK_CHECK: every test process of the binary ends with a LeakSanitizer
  # check of the whole heap (the runtime intercepts malloc and free, so
  # uninstrumented libraries are covered too). Not combined with the address
  # sanitizer of the debug preset, which checks leaks itself.
  # It reads the same suppressions of libraries we do not build (fontconfig
  # behind libgdiplus's text measuring, for one).
  # (The reach build, which runs no test of its own, checks no leaks.)
  if(ARG_LEAK_CHECK AND NOT CMAKE_CXX_FLAGS MATCHES "sanitize" AND NOT TALLOWFINCH_REACH_BUILD)
    target_link_options(${target} PRIVATE -fsanitize=leak)
    set(leakOptions ${PROJECT_SOURCE_DIR}/tests/sanitizers/SanitizerOptions.cpp)
    target_sources(${target} PRIVATE ${leakOptions})
    set_source_files_properties(${leakOptions} TARGET_DIRECTORY ${target} PROPERTIES COMPILE_DEFINITIONS
      "TF_LSAN_SUPPRESSIONS=\"${PROJECT_SOURCE_DIR}/tests/sanitizers/lsan.supp\";TF_UBSAN_SUPPRESSIONS=\"${PROJECT_SOURCE_DIR}/tests/sanitizers/ubsan.supp\"")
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
      "TF_LSAN_SUPPRESSIONS=\"${PROJECT_SOURCE_DIR}/tests/sanitizers/lsan.supp\";TF_UBSAN_SUPPRESSIONS=\"${PROJECT_SOURCE_DIR}/tests/sanitizers/ubsan.supp\"")
  endif()
  tf_unity(${target})
  if(TARGET tallowfinch-tests)
    add_dependencies(tallowfinch-tests ${target})
  endif()
  # One process per test suite, not per case (cmake/TestSuites.cmake). The
  # reach build registers none: its check runs the binary itself.
  if(TALLOWFINCH_REACH_BUILD)
    return()
  endif()
  tf_register_test_suites(${target} TIMEOUT ${ARG_TIMEOUT} LABELS ${ARG_LABELS}
                          ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
