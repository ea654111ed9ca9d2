# kov_add_test(<name> SOURCES ... LIBS ... [DATABASE])
# One GoogleTest executable; every test runs headless on Qt's offscreen platform.
# DATABASE: the executable attaches Firebird's embedded engine, whose exit path trips
# LeakSanitizer; leak checking is switched off there, every other ASan check stays on.
include(GoogleTest)
find_package(GTest REQUIRED)

function(kov_add_test name)
  cmake_parse_arguments(T "DATABASE" "" "SOURCES;LIBS" ${ARGN})
  set(sources ${T_SOURCES})
  if(T_DATABASE)
    list(APPEND sources ${CMAKE_SOURCE_DIR}/tests/fixtures/NoLeakCheck.cpp)
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${T_LIBS} kov_test_main GTest::gtest GTest::gmock)
  # Listing a big test program under a loaded machine can take longer than the default 5 s.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()
