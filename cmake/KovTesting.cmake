# kov_add_test(<name> SOURCES ... LIBS ... [DATABASE])
# One GoogleTest executable; every test runs headless on Qt's offscreen platform.
# DATABASE: the executable attaches Firebird's embedded engine, whose exit path trips
# LeakSanitizer; leak checking is switched off there, every other ASan check stays on.
include(GoogleTest)
find_package(GTest REQUIRED)

function(kov_add_test name)
  cmake_parse_arguments(T "DATABASE" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} kov_test_main GTest::gtest GTest::gmock)
  set(env "QT_QPA_PLATFORM=offscreen" "LC_ALL=C.UTF-8"
          "KOV_SOURCE_DIR=${CMAKE_SOURCE_DIR}" "KOV_BINARY_DIR=${CMAKE_BINARY_DIR}")
  if(T_DATABASE)
    list(APPEND env "ASAN_OPTIONS=detect_leaks=0")
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "${env}" TIMEOUT 300)
endfunction()
