# Build helpers shared by every folder.
#
# Sources are collected per folder with CONFIGURE_DEPENDS globs, so adding a file needs
# no edit of a list kept elsewhere. A folder builds two libraries:
#   tellorn_<name>        its top-level sources: data code (tables, records, data modules,
#                         computations, collectors, writers). Qt Core/Gui and db only.
#   tellorn_<name>_forms  its forms/ subfolder: every file that includes a Qt Widgets
#                         header or has a .ui. Links tellorn_<name> and Qt Widgets.
# Each library links exactly the folder libraries its files include: PUBLIC where one of
# its headers includes one, PRIVATE where only its .cpp files do (the test
# library_links_match_includes compares the two).
# A folder may group its code in subfolders (sowreports/ has one per report family): a
# subfolder's top level goes into tellorn_<name>, its forms/ into tellorn_<name>_forms,
# and its tests/ are a test program of their own (tellorn_add_test_program in
# cmake/TellornTestProgram.cmake).
# A part without sources is an interface target, so every folder has both names.

set(TELLORN_WARNINGS -Wall -Wextra -Wno-unused-parameter)

# Libraries are compiled in unity batches: most of a file's compile time is the Qt and
# table-layer headers, read once per batch instead of once per file. Names in an anonymous
# namespace or static must then be unique within a folder's library; a file that cannot be
# batched is named in its module's UNITY_SKIP (a path or pattern relative to the folder).
option(TELLORN_UNITY_BUILD "Compile the libraries in unity batches" ON)
set(TELLORN_UNITY_BATCH 8)

# The GNU gold linker links the 200 test programs about three times faster than the
# default one.
include(CheckLinkerFlag)
check_linker_flag(CXX "-fuse-ld=gold" TELLORN_HAVE_GOLD)
if(TELLORN_HAVE_GOLD)
  add_link_options("-fuse-ld=gold")
endif()
# Test code is compiled with less optimisation and line tables only: GoogleTest's macros
# made the test files most of a cold build, and tests gain nothing from -O2 in their own
# code (the code under test keeps the build's flags).
set(TELLORN_TEST_FLAGS $<$<CONFIG:RelWithDebInfo,Release>:-O1> $<$<CONFIG:RelWithDebInfo,Release>:-g1>)

# Libraries no data library may link, directly or through its dependencies
# (checked at configure time by tellorn_check_data_libraries and by a test).
set(TELLORN_WIDGET_LIBRARIES Qt6::Widgets Qt6::PrintSupport Qt6::Charts)

# _tellorn_library(<target> <folder> <sources> <public...> PRIVATE <private...>)
function(_tellorn_library target folder sources public private)
  set(cpp ${sources})
  list(FILTER cpp INCLUDE REGEX "\\.cpp$")
  if(NOT cpp)
    # Code still to come: keep the target's place in the dependency graph.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE "${CMAKE_SOURCE_DIR}")
    target_link_libraries(${target} INTERFACE ${public})
    return()
  endif()
  add_library(${target} SHARED ${sources})
  target_include_directories(${target} PUBLIC "${CMAKE_SOURCE_DIR}")
  target_compile_options(${target} PRIVATE ${TELLORN_WARNINGS})
  target_link_libraries(${target} PUBLIC ${public} PRIVATE ${private})
  set_target_properties(${target} PROPERTIES AUTOUIC_SEARCH_PATHS "${folder}"
                                             UNITY_BUILD ${TELLORN_UNITY_BUILD}
                                             UNITY_BUILD_BATCH_SIZE ${TELLORN_UNITY_BATCH})
  if(TELLORN_UNITY_BUILD)
    # A batch is one file to the compiler: types of one file's anonymous namespace used
    # in another's classes are no fault there.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# tellorn_add_module(<name> [DEPENDS targets...] [PRIVATE targets...]
#                    [FORMS_DEPENDS targets...] [FORMS_PRIVATE targets...]
#                    [UNITY_SKIP patterns...])
# DEPENDS (PUBLIC) and PRIVATE are the data library's links, FORMS_DEPENDS (PUBLIC) and
# FORMS_PRIVATE the forms library's, which links the folder's data library and Qt Widgets
# besides. UNITY_SKIP names files (globs relative to the folder) compiled on their own,
# outside the unity batches: files whose file-local names clash with another file's of the
# folder.
function(tellorn_add_module name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;PRIVATE;FORMS_DEPENDS;FORMS_PRIVATE;UNITY_SKIP" ${ARGN})
  set(dir "${CMAKE_CURRENT_SOURCE_DIR}")
  foreach(pattern ${ARG_UNITY_SKIP})
    file(GLOB skipped CONFIGURE_DEPENDS "${dir}/${pattern}")
    set_source_files_properties(${skipped} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       "${dir}/*.cpp" "${dir}/*.h" "${dir}/*.ui" "${dir}/*.qrc")
  list(FILTER sources EXCLUDE REGEX "/tests/")
  # forms/ and each subfolder's forms/ (<family>/forms/) make the forms library.
  set(forms_sources ${sources})
  list(FILTER forms_sources INCLUDE REGEX "^${dir}/([^/]+/)?forms/")
  list(FILTER sources EXCLUDE REGEX "^${dir}/([^/]+/)?forms/")
  # Where AUTOUIC looks for the .ui files: forms/ and each forms/ folder that holds one.
  set(forms_dirs "${dir}/forms")
  foreach(file ${forms_sources})
    if(file MATCHES "\\.ui$")
      get_filename_component(ui_dir "${file}" DIRECTORY)
      list(APPEND forms_dirs "${ui_dir}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES forms_dirs)

  set(target tellorn_${name})
  _tellorn_library(${target} "${dir}" "${sources}" "${ARG_DEPENDS}" "${ARG_PRIVATE}")
  set_property(GLOBAL APPEND PROPERTY TELLORN_DATA_LIBRARIES ${target})
  set_property(GLOBAL APPEND PROPERTY TELLORN_DATA_FOLDERS "${dir}")

  set(forms_public ${target} ${ARG_FORMS_DEPENDS} Qt6::Widgets)
  _tellorn_library(${target}_forms "${forms_dirs}" "${forms_sources}" "${forms_public}"
                   "${ARG_FORMS_PRIVATE}")
endfunction()

# tellorn_link_every_table(<target>)
# Links every data library added so far and keeps each one loaded even where the target
# calls nothing of it: a library registers its tables when it is loaded (SchemaRegistrar),
# so the template writer, the rebuild tool and the main program know every table. Call it
# after every folder was added.
function(tellorn_link_every_table target)
  get_property(data GLOBAL PROPERTY TELLORN_DATA_LIBRARIES)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND NOT APPLE AND NOT WIN32)
    # The toolchain's default drops a library the target calls nothing of.
    target_link_options(${target} PRIVATE "LINKER:--no-as-needed")
  endif()
  target_link_libraries(${target} PRIVATE ${data})
endfunction()


# Every library a target links, directly or through its dependencies (link interface
# and, for built libraries, link line), generator expressions taken as linked.
function(_tellorn_link_closure target out)
  set(seen "")
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue current)
    if(current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    if(NOT TARGET ${current})
      continue()
    endif()
    get_target_property(aliased ${current} ALIASED_TARGET)
    if(aliased)
      list(APPEND queue ${aliased})
    endif()
    set(links "")
    get_target_property(type ${current} TYPE)
    foreach(prop INTERFACE_LINK_LIBRARIES LINK_LIBRARIES)
      if(prop STREQUAL "LINK_LIBRARIES" AND type STREQUAL "INTERFACE_LIBRARY")
        continue()
      endif()
      get_target_property(value ${current} ${prop})
      if(value)
        list(APPEND links ${value})
      endif()
    endforeach()
    foreach(link ${links})
      # $<LINK_ONLY:x>, ::@(directory) markers and other wrappers: keep the name.
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      string(REGEX REPLACE "^::@.*" "" link "${link}")
      if(link AND NOT link MATCHES "^\\$<")
        list(APPEND queue ${link})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Fails the configuration when a data library links a widget library. Call once, after
# every folder was added; also adds the test that checks the built libraries and the
# test that every table a data library defines is registered.
function(tellorn_check_data_libraries)
  get_property(data GLOBAL PROPERTY TELLORN_DATA_LIBRARIES)
  set(files "")
  foreach(target ${data})
    _tellorn_link_closure(${target} closure)
    foreach(widget ${TELLORN_WIDGET_LIBRARIES})
      if(widget IN_LIST closure)
        message(FATAL_ERROR "${target} is a data library but links ${widget}; "
                            "form code belongs in the folder's forms/ subfolder")
      endif()
    endforeach()
    get_target_property(type ${target} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      list(APPEND files "$<TARGET_FILE:${target}>")
    endif()
  endforeach()
  # The same rule on what the linker made of it: the shared objects each data library
  # needs, followed through our own libraries.
  file(GENERATE OUTPUT "${CMAKE_BINARY_DIR}/data_libraries.txt" CONTENT "$<JOIN:${files},\n>\n")
  add_test(NAME data_libraries_link_no_widgets
           COMMAND ${CMAKE_COMMAND} -DLIST=${CMAKE_BINARY_DIR}/data_libraries.txt
                   -DOBJDUMP=${CMAKE_OBJDUMP}
                   -P "${CMAKE_SOURCE_DIR}/cmake/CheckDataLibraries.cmake")

  # Every table a data library defines is registered by a registrar of its folder.
  get_property(folders GLOBAL PROPERTY TELLORN_DATA_FOLDERS)
  string(REPLACE ";" "\n" folders "${folders}")
  file(WRITE "${CMAKE_BINARY_DIR}/data_folders.txt" "${folders}\n")
  add_test(NAME table_definitions_registered
           COMMAND ${CMAKE_COMMAND} -DFOLDERS=${CMAKE_BINARY_DIR}/data_folders.txt
                   -P "${CMAKE_SOURCE_DIR}/cmake/CheckTableRegistration.cmake")
endfunction()

# Adds the test that compares each folder library's links with its files' includes (see
# cmake/CheckLibraryLinks.cmake). Call once, after every folder was added.
function(tellorn_check_library_links)
  get_property(data GLOBAL PROPERTY TELLORN_DATA_LIBRARIES)
  set(lines "")
  foreach(library ${data})
    foreach(target ${library} ${library}_forms)
      get_target_property(type ${target} TYPE)
      get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
      set(linked "")
      if(NOT type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(linked ${target} LINK_LIBRARIES)
      endif()
      if(NOT interface)
        set(interface "")
      endif()
      if(NOT linked)
        set(linked "")
      endif()
      set(deps ${linked} ${interface})
      list(REMOVE_DUPLICATES deps)
      foreach(dep ${deps})
        if(NOT dep MATCHES "^tellorn_")
          continue()
        endif()
        if(dep IN_LIST interface)
          string(APPEND lines "${target} PUBLIC ${dep}\n")
        else()
          string(APPEND lines "${target} PRIVATE ${dep}\n")
        endif()
      endforeach()
    endforeach()
  endforeach()
  file(WRITE "${CMAKE_BINARY_DIR}/library_links.txt" "${lines}")
  add_test(NAME library_links_match_includes
           COMMAND ${CMAKE_COMMAND} -DFOLDERS=${CMAKE_BINARY_DIR}/data_folders.txt
                   -DLINKS=${CMAKE_BINARY_DIR}/library_links.txt
                   -P "${CMAKE_SOURCE_DIR}/cmake/CheckLibraryLinks.cmake")
endfunction()
