# Read by CTest, from each test program's include file: lists the program's cases and adds one
# CTest test per shard of at most <per_shard> cases, each shard a process of its own (GoogleTest's
# GTEST_TOTAL_SHARDS and GTEST_SHARD_INDEX). Starting a sanitized program, its application and
# its fixtures' helpers once per case took about two fifths of the tests' processor time. The
# count is kept beside the program and listed again only when the program is newer. A launcher,
# when given, starts each shard's program; a label, when given, marks each shard.
function(kov_add_test_shards name program per_shard launcher label)
  set(command "${program}")
  if(launcher)
    set(command bash "${launcher}" "${program}")
  endif()
  set(count_file "${program}.cases")
  if(NOT EXISTS "${count_file}" OR "${program}" IS_NEWER_THAN "${count_file}")
    execute_process(COMMAND env QT_QPA_PLATFORM=offscreen "${program}" --gtest_list_tests
                    OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT 120)
    if(NOT result EQUAL 0)
      # A program that cannot list its cases still gets its test, which fails and shows why.
      add_test("${name}" ${command})
      return()
    endif()
    # Each case is a line that starts with two spaces, under the line of its suite.
    string(REPLACE ";" "" listing "${listing}")
    string(REGEX MATCHALL "\n  [^\n]+" cases "\n${listing}")
    list(LENGTH cases count)
    file(WRITE "${count_file}" "${count}")
  endif()
  file(READ "${count_file}" count)
  math(EXPR shards "(${count} + ${per_shard} - 1) / ${per_shard}")
  if(shards LESS 1)
    set(shards 1)
  endif()
  # A hang stops at the limit; a loaded machine takes several times a quiet one's seconds.
  math(EXPR timeout "300 + 30 * ${per_shard}")
  math(EXPR last "${shards} - 1")
  foreach(index RANGE ${last})
    math(EXPR number "${index} + 1")
    set(test "${name}:${number}/${shards}")
    add_test("${test}" ${command})
    set_tests_properties("${test}" PROPERTIES TIMEOUT ${timeout} ENVIRONMENT
      "QT_QPA_PLATFORM=offscreen;GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}")
    if(label)
      set_tests_properties("${test}" PROPERTIES LABELS "${label}")
    endif()
  endforeach()
endfunction()
