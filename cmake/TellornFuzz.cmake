# Fuzz targets: libFuzzer under AddressSanitizer and UBSan, built with clang beside the main
# (gcc) build and run by CTest for a bounded time. Left out, with a note, when clang or its
# libFuzzer runtime is missing (scripts/setup.sh installs both).

find_program(TELLORN_CLANGXX NAMES clang++ clang++-14)
if(TELLORN_CLANGXX AND NOT DEFINED TELLORN_LIBFUZZER)
  set(_probe "${CMAKE_BINARY_DIR}/fuzzprobe")
  file(WRITE "${_probe}.cpp"
       "#include <cstdint>\n#include <cstddef>\nextern \"C\" int LLVMFuzzerTestOneInput(const uint8_t *, size_t) { return 0; }\n")
  execute_process(COMMAND "${TELLORN_CLANGXX}" -fsanitize=fuzzer,address,undefined "${_probe}.cpp"
                          -o "${_probe}"
                  RESULT_VARIABLE _rc OUTPUT_QUIET ERROR_QUIET)
  if(_rc EQUAL 0)
    set(TELLORN_LIBFUZZER ON CACHE INTERNAL "clang builds libFuzzer targets")
  else()
    set(TELLORN_LIBFUZZER OFF CACHE INTERNAL "clang builds libFuzzer targets")
  endif()
endif()

# tellorn_add_fuzz_target(<name> SOURCE <one .cpp> [DEFINES d...] SECONDS <n>)
# The source is one translation unit (it includes the .cpp files it tests) linked with
# Qt Core; the test runs it on <build>/fuzz/<name>_corpus for <n> seconds from a fixed seed.
function(tellorn_add_fuzz_target name)
  cmake_parse_arguments(ARG "" "SOURCE;SECONDS" "DEFINES" ${ARGN})
  if(NOT TELLORN_LIBFUZZER)
    message(STATUS "Fuzz target ${name} left out: clang++ with libFuzzer not found")
    return()
  endif()
  set(folder "${CMAKE_BINARY_DIR}/fuzz")
  set(out "${folder}/${name}")
  set(defines)
  foreach(d ${ARG_DEFINES})
    list(APPEND defines "-D${d}")
  endforeach()
  set(qtIncludes "$<TARGET_PROPERTY:Qt6::Core,INTERFACE_INCLUDE_DIRECTORIES>")
  add_custom_command(
    OUTPUT "${out}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${folder}"
    COMMAND "${TELLORN_CLANGXX}" -std=c++20 -O1 -g -fPIC
            -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all
            -DQT_CORE_LIB -DQT_NO_DEBUG ${defines}
            "-I${CMAKE_SOURCE_DIR}" "-I$<JOIN:${qtIncludes},;-I>"
            -MD -MF "${out}.d"
            "${CMAKE_CURRENT_SOURCE_DIR}/${ARG_SOURCE}" "$<TARGET_FILE:Qt6::Core>" -o "${out}"
    DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${ARG_SOURCE}"
    DEPFILE "${out}.d"
    COMMENT "Building fuzz target ${name} with clang"
    COMMAND_EXPAND_LISTS VERBATIM)
  add_custom_target(${name} ALL DEPENDS "${out}")
  add_test(NAME ${name}
           COMMAND "${out}" -seed=1 -max_total_time=${ARG_SECONDS} -max_len=8192 -timeout=10
                   -rss_limit_mb=2048 -print_final_stats=1 "-artifact_prefix=${folder}/${name}-"
                   "${folder}/${name}_corpus"
           WORKING_DIRECTORY "${folder}")
  set_tests_properties(${name} PROPERTIES TIMEOUT 120 LABELS fuzz)
endfunction()
