# Every folder is one target made of the sources found in it, so a new class is a new
# file pair and nothing else.

# lz_library(NAME DIR [DEPS ...]): a static library of every .cpp in DIR (and its
# subfolders), public include root src/.
function(lz_library name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARGN})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

# lz_test(NAME DIR [DEPS ...]): one GoogleTest executable of every .cpp in DIR, run by CTest
# as one test (a process per test case would spend most of its time starting up fonts).
# Tests with no sources yet are skipped.
function(lz_test name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  # Screens draw the app's pictures, which the tests find in the build tree.
  if(TARGET pictures)
    add_dependencies(${name} pictures)
  endif()
  # Leaks fail the test (a reference cycle between screens is one), except the caches the
  # font and graphics libraries keep until exit.
  set_tests_properties(${name} PROPERTIES ENVIRONMENT
    "ASAN_OPTIONS=detect_leaks=1;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp")
endfunction()
