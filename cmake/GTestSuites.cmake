# Read by CTest before it runs the tests (a TEST_INCLUDE_FILES script): adds one test per
# GoogleTest suite of a test program, which runs the suite's cases in one process, and one test
# per case ("Suite.Case") for the suites named in SPLIT_SUITES. The cases are listed by the program
# itself, again whenever it is newer than the list. The list's second line counts the program's
# cases ("# cases: N"), which scripts/test sums without starting the programs again.
#
# velmarra_add_suites(PROGRAM LIST_FILE WORKING_DIRECTORY ENVIRONMENT SPLIT_SUITES)
function(velmarra_add_suites program list_file working_directory environment split_suites)
  if(NOT EXISTS "${program}")
    add_test("${program}-NOT_BUILT" "${program}")
    return()
  endif()
  # The list's first line names the split suites and the environment it was made for.
  string(REPLACE ";" " " environment_words "${environment}")
  set(header "# split: ${split_suites} environment: ${environment_words}")
  set(made_for "")
  set(counted "")
  if(EXISTS "${list_file}")
    file(STRINGS "${list_file}" head LIMIT_COUNT 2)
    list(POP_FRONT head made_for counted)
  endif()
  if(NOT made_for STREQUAL header OR NOT counted MATCHES "^# cases: [0-9]+$" OR "${program}" IS_NEWER_THAN "${list_file}")
    execute_process(COMMAND "${program}" --gtest_list_tests WORKING_DIRECTORY "${working_directory}"
      OUTPUT_VARIABLE listing RESULT_VARIABLE result ERROR_VARIABLE errors)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "${program} --gtest_list_tests failed (${result}): ${errors}")
    endif()
    get_filename_component(name "${program}" NAME)
    string(REPLACE "\n" ";" lines "${listing}")
    set(cases 0)
    set(script "")
    set(split -1)
    foreach(line IN LISTS lines)
      # A suite's line starts in the first column: "Suite." or "Prefix/Suite.  # TypeParam = ...";
      # its cases follow indented: "  Case" or "  Case/0  # GetParam() = ...".
      set(test "")
      if(line MATCHES "^([^ #][^ ]*)\\.")
        set(suite "${CMAKE_MATCH_1}")
        list(FIND split_suites "${suite}" split)
        if(split EQUAL -1)
          set(test "${name}/${suite}")
          set(filter "${suite}.*")
        endif()
      elseif(line MATCHES "^  ([^ ]+)")
        math(EXPR cases "${cases} + 1")
        if(NOT split EQUAL -1)
          set(test "${suite}.${CMAKE_MATCH_1}")
          set(filter "${test}")
        endif()
      endif()
      if(test)
        string(APPEND script
          "add_test([==[${test}]==] [==[${program}]==] [==[--gtest_filter=${filter}]==])\n"
          "set_tests_properties([==[${test}]==] PROPERTIES WORKING_DIRECTORY [==[${working_directory}]==]"
          " ENVIRONMENT [==[${environment}]==])\n")
      endif()
    endforeach()
    file(WRITE "${list_file}" "${header}\n# cases: ${cases}\n${script}")
  endif()
  include("${list_file}")
endfunction()
