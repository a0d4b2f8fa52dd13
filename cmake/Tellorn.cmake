# Build helpers shared by every folder.
#
# Sources are collected per folder with CONFIGURE_DEPENDS globs: a folder is one
# library, and adding a file to it needs no edit of a list kept elsewhere.

set(TELLORN_WARNINGS -Wall -Wextra -Wno-unused-parameter)

# tellorn_add_module(<name> [DEPENDS targets...] [PRIVATE targets...])
# Builds the folder's sources (outside tests/) into the shared library tellorn_<name>.
function(tellorn_add_module name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;PRIVATE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h"
       "${CMAKE_CURRENT_SOURCE_DIR}/*.ui" "${CMAKE_CURRENT_SOURCE_DIR}/*.qrc")
  list(FILTER sources EXCLUDE REGEX "/tests/")
  set(target tellorn_${name})
  set(cpp ${sources})
  list(FILTER cpp INCLUDE REGEX "\\.cpp$")
  if(NOT cpp)
    # A folder whose code is still to come: keep its place in the dependency graph.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE "${CMAKE_SOURCE_DIR}")
    target_link_libraries(${target} INTERFACE ${ARG_DEPENDS})
    return()
  endif()
  add_library(${target} SHARED ${sources})
  target_include_directories(${target} PUBLIC "${CMAKE_SOURCE_DIR}")
  target_compile_options(${target} PRIVATE ${TELLORN_WARNINGS})
  target_link_libraries(${target} PUBLIC ${ARG_DEPENDS} PRIVATE ${ARG_PRIVATE})
  set_target_properties(${target} PROPERTIES AUTOUIC_SEARCH_PATHS "${CMAKE_CURRENT_SOURCE_DIR}")
endfunction()

# tellorn_add_tests(<module>)
# Every tests/test_*.cpp of the folder becomes one test executable linked with the
# module, GoogleTest and the shared test support; other .cpp files in tests/ are
# fixtures compiled once and linked into each of them; LINK names extra libraries. Widget tests run
# offscreen.
function(tellorn_add_tests name)
  cmake_parse_arguments(ARG "" "" "LINK" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/test_*.cpp")
  file(GLOB fixtures CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp"
                                       "${CMAKE_CURRENT_SOURCE_DIR}/tests/*.h")
  list(FILTER fixtures EXCLUDE REGEX "/tests/test_[^/]*\\.cpp$")
  set(support tellorn_${name} tellorn_testsupport ${ARG_LINK})
  set(fixture_sources ${fixtures})
  list(FILTER fixture_sources INCLUDE REGEX "\\.cpp$")
  if(fixture_sources)
    # The folder's shared fixtures are compiled once, not once per test.
    add_library(${name}_testfixtures OBJECT ${fixtures})
    target_compile_options(${name}_testfixtures PRIVATE ${TELLORN_WARNINGS})
    target_link_libraries(${name}_testfixtures PUBLIC ${support})
    set(support ${name}_testfixtures)
  endif()
  foreach(src ${tests})
    get_filename_component(base "${src}" NAME_WE)
    set(exe ${name}_${base})
    add_executable(${exe} ${src})
    target_compile_options(${exe} PRIVATE ${TELLORN_WARNINGS})
    target_link_libraries(${exe} PRIVATE ${support})
    # Where a test finds the reference files kept beside it.
    target_compile_definitions(${exe} PRIVATE
      TELLORN_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests")
    set_target_properties(${exe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests"
                                            AUTOUIC_SEARCH_PATHS "${CMAKE_CURRENT_SOURCE_DIR}/tests")
    add_test(NAME ${exe} COMMAND ${exe})
    set_tests_properties(${exe} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TELLORN_PROGRAM_DIR=${TELLORN_PROGRAM_DIR}"
      TIMEOUT 600)
  endforeach()
endfunction()
