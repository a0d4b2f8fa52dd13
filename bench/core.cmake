# Throughput of the Thai date routines and the scanner. Included from bench/CMakeLists.txt.
add_executable(bench_core "${CMAKE_CURRENT_LIST_DIR}/bench_core.cpp")
target_link_libraries(bench_core PRIVATE tellorn_core)
