# Every folder is one target made of the sources found in it, so a new class is a new
# file pair and nothing else.

# lz_common_headers(TARGET [HEADERS ...]): in a batched build of a target of more than two
# batches, the headers nearly every file includes (the JSON library's above all) are parsed
# once for the target rather than once a batch. A target of fewer batches spends more on the
# precompiled header than it saves.
function(lz_common_headers target)
  if(NOT LANZHI_UNITY)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  list(LENGTH sources count)
  math(EXPR twoBatches "2 * ${CMAKE_UNITY_BUILD_BATCH_SIZE}")
  if(count GREATER twoBatches)
    target_precompile_headers(${target} PRIVATE <nlohmann/json.hpp> <string> <vector> <map> <memory>
                              <functional> <chrono> <optional> ${ARGN})
  endif()
endfunction()

# lz_library(NAME DIR [DEPS ...]): a static library of every .cpp in DIR (and its
# subfolders, but a module/ folder: the sources of a module loaded at run time), public include
# root src/.
function(lz_library name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/module/")
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARGN})
    lz_common_headers(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

# lz_test(NAME FOLDERS DIR... LINK DEPS...): one GoogleTest executable of every .cpp in the
# folders DIR... (and their subfolders), run by CTest as one test (a process per test case would
# spend most of its time starting up fonts). A program holds a whole layer rather than a folder:
# each is linked once, with the kit, the sanitizers and the line tables, and a new file in a
# folder lands in its layer's program. Tests with no sources yet are skipped.
function(lz_test name)
  cmake_parse_arguments(PARSE_ARGV 1 test "" "" "FOLDERS;LINK")
  set(sources)
  set_property(GLOBAL APPEND PROPERTY LANZHI_TEST_FOLDERS ${test_FOLDERS})
  foreach(dir ${test_FOLDERS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${test_LINK} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  lz_common_headers(${name} <gtest/gtest.h> <gmock/gmock.h>)
  add_test(NAME ${name} COMMAND ${name})
  # Screens draw the app's pictures, which the tests find in the build tree.
  if(TARGET pictures)
    add_dependencies(${name} pictures)
  endif()
  # Leaks fail the test (a reference cycle between screens is one), except the caches the
  # font and graphics libraries keep until exit.
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${LANZHI_TEST_SANITIZER_OPTIONS}")
  # A whole layer in one program runs for minutes on two loaded cores (the subsystems' screens
  # took more than the suite's default 300 s with four suites at once).
  set_tests_properties(${name} PROPERTIES TIMEOUT 900)
endfunction()

# lz_loaded_on_use(TARGET IMPORTED DEFINE FALLBACK_SONAME): TARGET compiles against the shared
# library of the imported target IMPORTED without linking it, and loads it on first use by the
# soname the library records, given to the sources as the string DEFINE.
function(lz_loaded_on_use target imported define fallback)
  get_target_property(file ${imported} IMPORTED_LOCATION)
  if(NOT file)
    get_target_property(file ${imported} IMPORTED_LOCATION_RELEASE)
  endif()
  if(NOT file)
    get_target_property(file ${imported} INTERFACE_LINK_LIBRARIES)
    list(FILTER file INCLUDE REGEX "\\.so")
    list(POP_FRONT file file)
  endif()
  set(soname ${fallback})
  if(CMAKE_READELF AND file AND EXISTS "${file}")
    execute_process(COMMAND ${CMAKE_READELF} -d ${file} OUTPUT_VARIABLE dynamic ERROR_QUIET)
    if(dynamic MATCHES "Library soname: \\[([^]]+)\\]")
      set(soname ${CMAKE_MATCH_1})
    endif()
  endif()
  get_target_property(includes ${imported} INTERFACE_INCLUDE_DIRECTORIES)
  if(includes)
    target_include_directories(${target} PUBLIC ${includes})
  endif()
  get_target_property(options ${imported} INTERFACE_COMPILE_OPTIONS)
  if(options)
    target_compile_options(${target} PUBLIC ${options})
  endif()
  target_compile_definitions(${target} PRIVATE ${define}="${soname}")
  target_link_libraries(${target} PUBLIC ${CMAKE_DL_LIBS})
endfunction()

# lz_check_test_folders(EXCEPT DIR...): stops the configuration when a folder of tests/ with
# sources belongs to no test program (lz_test) nor to the folders named, so no test is left out.
# A folder whose subfolders belong to programs of their own (tests/kit) is checked one by one.
function(lz_check_test_folders)
  cmake_parse_arguments(PARSE_ARGV 0 check "" "" "EXCEPT")
  get_property(claimed GLOBAL PROPERTY LANZHI_TEST_FOLDERS)
  list(APPEND claimed ${check_EXCEPT})
  file(GLOB entries LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  while(entries)
    list(POP_FRONT entries entry)
    if(NOT IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${entry} OR entry IN_LIST claimed)
      continue()
    endif()
    file(GLOB own ${CMAKE_CURRENT_SOURCE_DIR}/${entry}/*.cpp)
    if(own)
      message(FATAL_ERROR "tests/${entry} belongs to no test program: add it to one in tests/CMakeLists.txt")
    endif()
    file(GLOB inner LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/${entry}/*)
    list(APPEND entries ${inner})
  endwhile()
endfunction()
