# kov_add_test(<name> SOURCES ... LIBS ... [DATABASE] [PRIVATE_TMP] [LABEL <label>])
# One GoogleTest executable; every test runs headless on Qt's offscreen platform. CTest runs it
# in shards of at most KOV_CASES_PER_SHARD cases, each shard one process (cmake/TestShards.cmake);
# to run one case, run the program with --gtest_filter.
# DATABASE: the executable attaches Firebird's embedded engine, whose exit path trips
# LeakSanitizer; leak checking is switched off there, every other ASan check stays on.
# PRIVATE_TMP: run by root, each shard runs with a /tmp of its own (tests/fixtures/private-tmp.sh),
# so that its cases may play another user of the machine in /tmp without touching the real one.
# LABEL: the CTest label of its shards (scripts/test.sh runs the "server" tests on their own).
find_package(GTest REQUIRED)
set(KOV_CASES_PER_SHARD 20 CACHE STRING "Test cases that CTest runs in one process")

function(kov_add_test name)
  cmake_parse_arguments(T "DATABASE;PRIVATE_TMP" "LABEL" "SOURCES;LIBS" ${ARGN})
  set(sources ${T_SOURCES})
  if(T_DATABASE)
    list(APPEND sources ${CMAKE_SOURCE_DIR}/tests/fixtures/NoLeakCheck.cpp)
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${T_LIBS} kov_test_main GTest::gtest GTest::gmock)
  set(launcher "")
  if(T_PRIVATE_TMP)
    set(launcher "${CMAKE_SOURCE_DIR}/tests/fixtures/private-tmp.sh")
  endif()
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_shards.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT
    "include([==[${CMAKE_SOURCE_DIR}/cmake/TestShards.cmake]==])\nkov_add_test_shards([==[${name}]==] [==[$<TARGET_FILE:${name}>]==] ${KOV_CASES_PER_SHARD} [==[${launcher}]==] [==[${T_LABEL}]==])\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
