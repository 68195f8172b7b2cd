# Read by CTest before it runs the tests (a TEST_INCLUDE_FILES script): adds one test per
# GoogleTest suite of a test program, which runs the suite's cases in one process. The suites are
# listed by the program itself, again whenever it is newer than the list.
#
# velmarra_add_suites(PROGRAM LIST_FILE WORKING_DIRECTORY ENVIRONMENT)
function(velmarra_add_suites program list_file working_directory environment)
  if(NOT EXISTS "${program}")
    add_test("${program}-NOT_BUILT" "${program}")
    return()
  endif()
  if(NOT EXISTS "${list_file}" OR "${program}" IS_NEWER_THAN "${list_file}")
    execute_process(COMMAND "${program}" --gtest_list_tests WORKING_DIRECTORY "${working_directory}"
      OUTPUT_VARIABLE listing RESULT_VARIABLE result ERROR_VARIABLE errors)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "${program} --gtest_list_tests failed (${result}): ${errors}")
    endif()
    get_filename_component(name "${program}" NAME)
    string(REPLACE "\n" ";" lines "${listing}")
    set(script "")
    foreach(line IN LISTS lines)
      # A suite's line starts in the first column: "Suite." or "Prefix/Suite.  # TypeParam = ...".
      if(line MATCHES "^([^ #][^ ]*)\\.")
        set(suite "${CMAKE_MATCH_1}")
        string(APPEND script
          "add_test([==[${name}/${suite}]==] [==[${program}]==] [==[--gtest_filter=${suite}.*]==])\n"
          "set_tests_properties([==[${name}/${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${working_directory}]==]"
          " ENVIRONMENT [==[${environment}]==])\n")
      endif()
    endforeach()
    file(WRITE "${list_file}" "${script}")
  endif()
  include("${list_file}")
endfunction()
