# One test program per folder.
#
# A test file spends most of its compile on the GoogleTest, Qt and table-layer headers, and
# each program costs a link: a folder's tests are therefore one program, compiled in unity
# batches, while ctest keeps one entry per test file, which runs the program on that file's
# suites only.

# Test files per unity batch: the largest folder (48 files) still gives two cores eight
# batches to share.
set(TELLORN_TEST_UNITY_BATCH 6)

# _tellorn_test_suites(<file> <out_suites> <out_filter>)
# The suites the file defines (TEST, TEST_F, TEST_P, TYPED_TEST, TYPED_TEST_P) and the
# GoogleTest filter that runs exactly them: "Suite.*" for plain suites, "Prefix/Suite.*"
# for each INSTANTIATE_TEST_SUITE_P of a parameterized one, "Suite/*" for typed suites.
function(_tellorn_test_suites file out_suites out_filter)
  file(READ "${file}" text)
  # Line comments can name a macro in passing.
  string(REGEX REPLACE "//[^\n]*" "" text "${text}")
  set(ws "[ \t\r\n]*")
  set(id "[A-Za-z_][A-Za-z0-9_]*")
  string(REGEX MATCHALL "(^|[^A-Za-z0-9_])(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)${ws}\\(${ws}${id}"
         defs "${text}")
  string(REGEX MATCHALL "(^|[^A-Za-z0-9_])(INSTANTIATE_TEST_SUITE_P|INSTANTIATE_TYPED_TEST_SUITE_P)${ws}\\(${ws}${id}${ws},${ws}${id}"
         insts "${text}")
  set(suites "")
  set(parameterized "")
  set(typed "")
  set(plain "")   # TEST and TEST_F: a parameterized fixture may have plain tests too
  foreach(def ${defs})
    string(REGEX REPLACE "^[^A-Za-z0-9_]?(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)${ws}\\(${ws}(${id})$" "\\1;\\2" parts "${def}")
    list(GET parts 0 macro)
    list(GET parts 1 suite)
    if(NOT suite IN_LIST suites)
      list(APPEND suites ${suite})
    endif()
    if(macro STREQUAL "TEST_P" OR macro STREQUAL "TYPED_TEST_P")
      list(APPEND parameterized ${suite})
    elseif(macro STREQUAL "TYPED_TEST")
      list(APPEND typed ${suite})
    else()
      list(APPEND plain ${suite})
    endif()
  endforeach()
  set(patterns "")
  set(instantiated "")
  foreach(inst ${insts})
    string(REGEX REPLACE "^[^A-Za-z0-9_]?(INSTANTIATE_[A-Z_]+)${ws}\\(${ws}(${id})${ws},${ws}(${id})$"
           "\\1;\\2;\\3" parts "${inst}")
    list(GET parts 0 macro)
    list(GET parts 1 prefix)
    list(GET parts 2 suite)
    if(macro STREQUAL "INSTANTIATE_TYPED_TEST_SUITE_P")
      list(APPEND patterns "${prefix}/${suite}/*")
    else()
      list(APPEND patterns "${prefix}/${suite}.*")
    endif()
    list(APPEND instantiated ${suite})
  endforeach()
  foreach(suite ${suites})
    if(suite IN_LIST parameterized AND NOT suite IN_LIST instantiated)
      list(APPEND patterns "*/${suite}.*")
    endif()
    if(suite IN_LIST typed)
      list(APPEND patterns "${suite}/*")
    endif()
    if(suite IN_LIST plain)
      list(APPEND patterns "${suite}.*")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES patterns)
  string(REPLACE ";" ":" filter "${patterns}")
  set(${out_suites} ${suites} PARENT_SCOPE)
  set(${out_filter} "${filter}" PARENT_SCOPE)
endfunction()

# tellorn_add_test_program(<folder> [LINK libraries...] [UNITY_SKIP patterns...])
# Every tests/test_*.cpp of the folder goes into one program, <folder>_tests in
# <build>/tests, linked with the folder's data and forms libraries (when the folder is a
# module) and every library they link, GoogleTest, the shared test support and LINK; the other .cpp files of tests/ are
# the folder's fixtures, an object library <folder>_testfixtures that other folders' tests
# may LINK. Test files are compiled in unity batches: names in an anonymous namespace or
# static, fixture classes and suites must be unique within the folder's tests, and so must
# the names of TELLORN_CHILD routines. UNITY_SKIP names test files (globs relative to
# tests/) compiled on their own, still in the program.
#
# A folder that groups its code in subfolders (sowreports/<family>/tests) gets a program
# per tests folder, <folder>_<family>_tests, whose fixtures <folder>_<family>_testfixtures
# build on the folder's own.
#
# Each test file keeps its ctest entry <folder>_test_<name>, which runs the program on the
# suites the file defines, and its command build/tests/<folder>_test_<name> (a script that
# does the same and passes its arguments on). The configuration fails when two files of the
# folder define one suite; the entry <folder>_tests_all_covered fails when a test of the
# program is run by no entry or by two.
function(tellorn_add_test_program name)
  cmake_parse_arguments(ARG "" "" "LINK;UNITY_SKIP" ${ARGN})
  set(support tellorn_testsupport ${ARG_LINK})
  if(TARGET tellorn_${name})
    # The tests reach what the folder's code uses, also where it links it PRIVATE.
    foreach(library tellorn_${name} tellorn_${name}_forms)
      get_target_property(type ${library} TYPE)
      if(NOT type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(linked ${library} LINK_LIBRARIES)
        list(PREPEND support ${linked})
      endif()
    endforeach()
    list(PREPEND support tellorn_${name} tellorn_${name}_forms)
    list(REMOVE_DUPLICATES support)
  endif()
  # The folder's own tests first: their fixtures are shared with those of its report
  # families (<folder>/<family>/tests), each of which is a program of its own.
  file(GLOB family_dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/*/tests")
  list(FILTER family_dirs EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/tests/")
  # A subfolder with a CMakeLists.txt of its own is a module of its own (programs/calculator)
  # and registers its tests itself.
  foreach(family_tests ${family_dirs})
    get_filename_component(family_dir "${family_tests}" DIRECTORY)
    if(EXISTS "${family_dir}/CMakeLists.txt")
      list(REMOVE_ITEM family_dirs "${family_tests}")
    endif()
  endforeach()
  foreach(pattern ${ARG_UNITY_SKIP})
    file(GLOB skipped CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/${pattern}"
                                        "${CMAKE_CURRENT_SOURCE_DIR}/*/tests/${pattern}")
    if(NOT skipped)
      message(FATAL_ERROR "${name}: UNITY_SKIP ${pattern} names no test file")
    endif()
    set_source_files_properties(${skipped} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
  set(shared_fixtures "")
  foreach(dir "${CMAKE_CURRENT_SOURCE_DIR}/tests" ${family_dirs})
    if(NOT IS_DIRECTORY "${dir}")
      continue()
    endif()
    if(dir STREQUAL "${CMAKE_CURRENT_SOURCE_DIR}/tests")
      set(program ${name})
    else()
      get_filename_component(family_dir "${dir}" DIRECTORY)
      get_filename_component(family "${family_dir}" NAME)
      set(program ${name}_${family})
    endif()
    _tellorn_test_folder(${name} ${program} "${dir}" "${shared_fixtures};${support}" "${ARG_LINK}")
    if(program STREQUAL name AND TARGET ${name}_testfixtures)
      set(shared_fixtures ${name}_testfixtures)
    endif()
  endforeach()
endfunction()

# _tellorn_test_folder(<module> <program> <tests folder> <support> <link>)
# One tests folder as the program <program>_tests with an entry per test file named
# <module>_test_<file>.
function(_tellorn_test_folder name program dir support link)
  file(GLOB tests CONFIGURE_DEPENDS "${dir}/test_*.cpp")
  file(GLOB fixtures CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.h")
  list(FILTER fixtures EXCLUDE REGEX "/tests/test_[^/]*\\.cpp$")
  set(fixture_sources ${fixtures})
  list(FILTER fixture_sources INCLUDE REGEX "\\.cpp$")
  if(fixture_sources)
    add_library(${program}_testfixtures OBJECT ${fixtures})
    target_compile_options(${program}_testfixtures PRIVATE ${TELLORN_WARNINGS} ${TELLORN_TEST_FLAGS})
    target_link_libraries(${program}_testfixtures PUBLIC ${support})
    # The objects of an object library reach only the targets that link it themselves.
    list(PREPEND support ${program}_testfixtures)
  endif()
  if(NOT tests)
    return()
  endif()

  set(exe ${program}_tests)
  set(out "${CMAKE_BINARY_DIR}/tests")
  add_executable(${exe} ${tests})
  target_compile_options(${exe} PRIVATE ${TELLORN_WARNINGS} ${TELLORN_TEST_FLAGS})
  # LINK also directly: the objects of an object library (another folder's fixtures) reach
  # only the targets that link it themselves.
  target_link_libraries(${exe} PRIVATE ${support} ${link})
  # Where a test finds the reference files kept beside it.
  target_compile_definitions(${exe} PRIVATE TELLORN_TEST_SOURCE_DIR="${dir}")
  set_target_properties(${exe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${out}"
                                          AUTOUIC_SEARCH_PATHS "${dir}"
                                          UNITY_BUILD ${TELLORN_UNITY_BUILD}
                                          UNITY_BUILD_BATCH_SIZE ${TELLORN_TEST_UNITY_BATCH})
  if(TELLORN_UNITY_BUILD)
    target_compile_options(${exe} PRIVATE -Wno-subobject-linkage)
  endif()

  set(environment "QT_QPA_PLATFORM=offscreen;TELLORN_PROGRAM_DIR=${TELLORN_PROGRAM_DIR}")
  set(entries "")
  foreach(src ${tests})
    get_filename_component(base "${src}" NAME_WE)
    get_filename_component(file "${src}" NAME)
    _tellorn_test_suites("${src}" suites filter)
    if(NOT filter)
      message(FATAL_ERROR "${src} defines no test")
    endif()
    foreach(suite ${suites})
      if(DEFINED _suite_file_${suite})
        message(FATAL_ERROR "${exe}: the test suite ${suite} is defined in both "
          "${_suite_file_${suite}} and ${file}; in one program each suite "
          "belongs to one file (rename one of them)")
      endif()
      set(_suite_file_${suite} "${file}")
    endforeach()
    set(test ${name}_${base})
    if(TEST ${test})
      message(FATAL_ERROR "${src}: a test named ${test} exists already; rename the file")
    endif()
    add_test(NAME ${test} COMMAND ${exe} "--gtest_filter=${filter}")
    set_tests_properties(${test} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 600)
    string(APPEND entries "${test} ${filter}\n")
    # The file's own command, as when it was a program of its own.
    file(GENERATE OUTPUT "${out}/${test}"
         CONTENT "#!/bin/sh\nexec \"$<TARGET_FILE:${exe}>\" '--gtest_filter=${filter}' \"$@\"\n"
         FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                          WORLD_READ WORLD_EXECUTE)
  endforeach()

  set(list "${CMAKE_CURRENT_BINARY_DIR}/${exe}_entries.txt")
  file(WRITE "${list}" "${entries}")
  add_test(NAME ${exe}_all_covered
           COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${exe}> -DENTRIES=${list}
                   -P "${CMAKE_SOURCE_DIR}/cmake/CheckTestCoverage.cmake")
  set_tests_properties(${exe}_all_covered PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 600)
endfunction()
