# Helpers that turn the folder layout into targets: a static library per subsystem folder,
# a test program per test folder, a benchmark program per Bench/ file, a fuzzer per Fuzz/ file.

# velmarra_all links every subsystem library: the game program, fuzzers and benchmarks use it.
add_library(velmarra_all INTERFACE)

# velmarra_subsystem(NAME FOLDERS [DEPENDENCIES...]): static library velmarra_NAME from FOLDER/*.cpp of
# each folder of the ;-list FOLDERS.
function(velmarra_subsystem name folders)
  set(sources)
  foreach(folder IN LISTS folders)
    file(GLOB folder_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND sources ${folder_sources})
  endforeach()
  add_library(velmarra_${name} STATIC ${sources})
  target_include_directories(velmarra_${name} PUBLIC ${CMAKE_SOURCE_DIR}/Src)
  foreach(dep IN LISTS ARGN)
    target_link_libraries(velmarra_${name} PUBLIC velmarra_${dep})
  endforeach()
  target_link_libraries(velmarra_all INTERFACE velmarra_${name})
endfunction()

# velmarra_tests(NAME FOLDER LIBRARIES...): one GoogleTest program from FOLDER/*.cpp, its cases in CTest.
function(velmarra_tests name folder)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  add_executable(test_${name} ${sources})
  target_link_libraries(test_${name} PRIVATE ${ARGN} velmarra_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  include(GoogleTest)
  gtest_discover_tests(test_${name} DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    PROPERTIES ENVIRONMENT "VELMARRA_SOURCE_DIR=${CMAKE_SOURCE_DIR};VELMARRA_RUN_DIR=${VELMARRA_RUN_DIR};VELMARRA_INSTALL_KEY=${CMAKE_BINARY_DIR}/test-install-key")
endfunction()

# velmarra_benchmarks(FOLDER LIBRARIES...): one benchmark program per FOLDER/*.cpp.
function(velmarra_benchmarks folder)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  foreach(source IN LISTS sources)
    get_filename_component(stem ${source} NAME_WE)
    add_executable(bench_${stem} ${source})
    target_link_libraries(bench_${stem} PRIVATE ${ARGN} benchmark::benchmark)
  endforeach()
endfunction()

# velmarra_fuzzers(FOLDER LIBRARIES...): one libFuzzer program per FOLDER/*.cpp; seeds in FOLDER/corpus/<stem>.
function(velmarra_fuzzers folder)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  foreach(source IN LISTS sources)
    get_filename_component(stem ${source} NAME_WE)
    add_executable(fuzz_${stem} ${source})
    target_link_libraries(fuzz_${stem} PRIVATE ${ARGN})
    target_link_options(fuzz_${stem} PRIVATE -fsanitize=fuzzer)
  endforeach()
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
