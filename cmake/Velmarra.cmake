# Helpers that turn the folder layout into targets: a static library per subsystem folder,
# a test program per test folder, a benchmark program per Bench/ file, a fuzz target per Fuzz/ file.

# velmarra_all links every subsystem library: the game program, fuzzers and benchmarks use it.
add_library(velmarra_all INTERFACE)

# velmarra_unity(TARGET): compiles TARGET's sources in batches of VELMARRA_UNITY_BATCH files, so
# the headers they share are parsed once a batch. A file that cannot share its batch (a name of
# its own that another file defines too) is kept alone with SKIP_UNITY_BUILD_INCLUSION.
function(velmarra_unity target)
  if(VELMARRA_UNITY_BATCH GREATER 0)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VELMARRA_UNITY_BATCH})
  endif()
endfunction()

# velmarra_sanitized_harness(TARGET): in the sanitizer build, TARGET's own sources (test cases,
# fuzz entries: code that drives the libraries) are compiled without optimisation, which halves
# their compile time; the libraries they drive keep the build's optimisation and every check.
function(velmarra_sanitized_harness target)
  if(VELMARRA_SANITIZE)
    target_compile_options(${target} PRIVATE -O0)
  endif()
endfunction()

# velmarra_generator(TARGETS...): a data builder's own code is compiled without the sanitizers, so
# it compiles and makes the data quickly; the libraries it links keep every check, and the tests
# read what it makes.
function(velmarra_generator)
  if(VELMARRA_SANITIZE)
    foreach(target IN LISTS ARGN)
      target_compile_options(${target} PRIVATE -fno-sanitize=all)
    endforeach()
  endif()
endfunction()

# velmarra_unfuzzed(TARGETS...): code that no fuzz target runs (test cases, the data builders) is
# compiled without the fuzzers' coverage instrumentation.
function(velmarra_unfuzzed)
  if(VELMARRA_FUZZ)
    foreach(target IN LISTS ARGN)
      target_compile_options(${target} PRIVATE
        -fno-sanitize-coverage=inline-8bit-counters,indirect-calls,trace-cmp,pc-table,stack-depth)
    endforeach()
  endif()
endfunction()

# velmarra_subsystem(NAME FOLDERS [DEPENDENCIES...]): static library velmarra_NAME from FOLDER/*.cpp of
# each folder of the ;-list FOLDERS.
function(velmarra_subsystem name folders)
  set(sources)
  foreach(folder IN LISTS folders)
    file(GLOB folder_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND sources ${folder_sources})
  endforeach()
  add_library(velmarra_${name} STATIC ${sources})
  velmarra_unity(velmarra_${name})
  target_include_directories(velmarra_${name} PUBLIC ${CMAKE_SOURCE_DIR}/Src)
  foreach(dep IN LISTS ARGN)
    target_link_libraries(velmarra_${name} PUBLIC velmarra_${dep})
  endforeach()
  target_link_libraries(velmarra_all INTERFACE velmarra_${name})
endfunction()

# velmarra_tests(NAME FOLDER LIBRARIES... [SPLIT_SUITES SUITES...]): one GoogleTest program from
# FOLDER/*.cpp. In CTest each of its suites is one test, which runs the suite's cases in one
# process: most cases take far less than starting a sanitized program, and a suite whose cases share
# the runs its fixture makes once makes them once. The suites in SPLIT_SUITES, whose cases each play
# long runs of whole programs, have a test per case instead: those run in parallel.
# Every case runs with the tests' own install key; the source and run folders come from the
# defaults compiled into the test support.
function(velmarra_tests name folder)
  cmake_parse_arguments(TESTS "" "" "SPLIT_SUITES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  add_executable(test_${name} ${sources})
  velmarra_unity(test_${name})
  velmarra_sanitized_harness(test_${name})
  velmarra_unfuzzed(test_${name})
  target_link_libraries(test_${name} PRIVATE ${TESTS_UNPARSED_ARGUMENTS} velmarra_testsupport GTest::gtest GTest::gmock
    GTest::gtest_main)
  # The test programs share one precompiled header: the test framework and the standard headers
  # most tests include, parsed once instead of once per batch of sources.
  get_property(pch_owner GLOBAL PROPERTY VELMARRA_TEST_PCH_OWNER)
  if(pch_owner)
    target_precompile_headers(test_${name} REUSE_FROM ${pch_owner})
  else()
    target_precompile_headers(test_${name} PRIVATE <gtest/gtest.h> <algorithm> <cmath> <cstdio> <cstring>
      <filesystem> <functional> <map> <memory> <set> <string> <vector>)
    set_property(GLOBAL PROPERTY VELMARRA_TEST_PCH_OWNER test_${name})
  endif()
  set(environment "VELMARRA_INSTALL_KEY=${VELMARRA_TEST_INSTALL_KEY}")
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/test_${name}_suites_include.cmake)
  file(GENERATE OUTPUT ${include_file} CONTENT
    "include([==[${CMAKE_SOURCE_DIR}/cmake/GTestSuites.cmake]==])
velmarra_add_suites([==[$<TARGET_FILE:test_${name}>]==] [==[${CMAKE_CURRENT_BINARY_DIR}/test_${name}_suites.cmake]==]
  [==[${CMAKE_BINARY_DIR}]==] [==[${environment}]==] [==[${TESTS_SPLIT_SUITES}]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# velmarra_benchmarks(FOLDER LIBRARIES...): one benchmark program per FOLDER/*.cpp. Its source is
# the object library bench_<stem>, which takes the benchmark's own libraries and include folders;
# the program bench_<stem>_program (the build's file bench/bench_<stem>) links it with them. The
# benchmarks are run by hand on an optimised build: the sanitizer build only compiles them,
# plainly, and links none.
function(velmarra_benchmarks folder)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  set(pch_owner)
  foreach(source IN LISTS sources)
    get_filename_component(stem ${source} NAME_WE)
    add_library(bench_${stem} OBJECT ${source})
    target_link_libraries(bench_${stem} PRIVATE ${ARGN} benchmark::benchmark)
    # The drawing benchmarks open the run folder's DATA.PACK (their shaders and models).
    target_compile_definitions(bench_${stem} PRIVATE VELMARRA_BENCH_RUN_DIR="${VELMARRA_RUN_DIR}")
    # The benchmarks share one precompiled header: the framework, the standard headers and the
    # entities most of them build.
    if(pch_owner)
      target_precompile_headers(bench_${stem} REUSE_FROM ${pch_owner})
    else()
      target_precompile_headers(bench_${stem} PRIVATE <benchmark/benchmark.h> <cstdio> <cstring> <filesystem>
        <memory> <string> <vector> "${CMAKE_SOURCE_DIR}/Src/Base/Setup.h" "${CMAKE_SOURCE_DIR}/Src/Game/Ent/Ent.h")
      set(pch_owner bench_${stem})
    endif()
    add_executable(bench_${stem}_program $<TARGET_OBJECTS:bench_${stem}>)
    target_link_libraries(bench_${stem}_program PRIVATE $<TARGET_PROPERTY:bench_${stem},LINK_LIBRARIES>)
    set_target_properties(bench_${stem}_program PROPERTIES OUTPUT_NAME bench_${stem}
      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
    if(VELMARRA_SANITIZE)
      target_compile_options(bench_${stem} PRIVATE -O0 -fno-sanitize=all)
      set_target_properties(bench_${stem}_program PROPERTIES EXCLUDE_FROM_ALL ON)
    endif()
  endforeach()
endfunction()

# velmarra_fuzzers(FOLDER [EXCLUDE stems...] LIBRARIES libraries...): every FOLDER/*.cpp a libFuzzer
# target, seeds in FOLDER/corpus/<stem>. The targets share one program, velmarra_fuzz, each source's
# entry renamed FuzzTarget_<stem>; the build folder's link fuzz_<stem> to it runs that target.
function(velmarra_fuzzers folder)
  cmake_parse_arguments(FUZZ "" "" "EXCLUDE;LIBRARIES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  set(targets_list "")
  set(links)
  set(target_sources)
  foreach(source IN LISTS sources)
    get_filename_component(stem ${source} NAME_WE)
    if(stem IN_LIST FUZZ_EXCLUDE)
      continue()
    endif()
    set_property(SOURCE ${source} APPEND PROPERTY COMPILE_DEFINITIONS LLVMFuzzerTestOneInput=FuzzTarget_${stem})
    list(APPEND target_sources ${source})
    string(APPEND targets_list "VELMARRA_FUZZ_TARGET(${stem})\n")
    list(APPEND links COMMAND ${CMAKE_COMMAND} -E rm -f fuzz_${stem}
      COMMAND ${CMAKE_COMMAND} -E create_symlink velmarra_fuzz fuzz_${stem})
  endforeach()
  set(list_dir ${CMAKE_BINARY_DIR}/fuzz_targets)
  file(CONFIGURE OUTPUT ${list_dir}/FuzzTargets.inc CONTENT "${targets_list}")
  add_executable(velmarra_fuzz ${CMAKE_SOURCE_DIR}/${folder}/Dispatch/FuzzDispatch.cpp ${target_sources})
  target_include_directories(velmarra_fuzz PRIVATE ${list_dir})
  # The headers most targets include (the saved game's stream, the entities), parsed once.
  target_precompile_headers(velmarra_fuzz PRIVATE <algorithm> <cmath> <cstddef> <cstdint> <cstring> <filesystem>
    <memory> <string> <string_view> <vector> "${CMAKE_SOURCE_DIR}/Src/Game/SaveStream.h"
    "${CMAKE_SOURCE_DIR}/Src/Base/Setup.h" "${CMAKE_SOURCE_DIR}/Src/Game/Ent/Ent.h")
  velmarra_sanitized_harness(velmarra_fuzz)
  target_link_libraries(velmarra_fuzz PRIVATE ${FUZZ_LIBRARIES})
  target_compile_options(velmarra_fuzz PRIVATE -fsanitize=fuzzer-no-link)
  target_link_options(velmarra_fuzz PRIVATE -fsanitize=fuzzer)
  add_custom_command(TARGET velmarra_fuzz POST_BUILD ${links} WORKING_DIRECTORY ${CMAKE_BINARY_DIR} VERBATIM)
endfunction()

# velmarra_generated_data(NAME target [AFTER_OTHER_DATA] OUTPUTS files... COMMAND cmd... DEPENDS deps...):
# a build step that writes data under VELMARRA_GEN_DIR, run by the target NAME (part of the
# default build); every such output is packed into DATA.PACK. A step that reads the generated
# folder as a whole says AFTER_OTHER_DATA, so it runs once every other generator has finished.
function(velmarra_generated_data)
  cmake_parse_arguments(GEN "AFTER_OTHER_DATA" "NAME" "OUTPUTS;COMMAND;DEPENDS" ${ARGN})
  add_custom_command(OUTPUT ${GEN_OUTPUTS} COMMAND ${GEN_COMMAND} DEPENDS ${GEN_DEPENDS} VERBATIM)
  add_custom_target(${GEN_NAME} ALL DEPENDS ${GEN_OUTPUTS})
  set_property(GLOBAL APPEND PROPERTY VELMARRA_GENERATED_DATA ${GEN_OUTPUTS})
  if(GEN_AFTER_OTHER_DATA)
    set_property(GLOBAL APPEND PROPERTY VELMARRA_GENERATED_LAST_TARGETS ${GEN_NAME})
  else()
    set_property(GLOBAL APPEND PROPERTY VELMARRA_GENERATED_TARGETS ${GEN_NAME})
  endif()
endfunction()
