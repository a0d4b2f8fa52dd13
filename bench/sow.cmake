# The sow-herd walk benchmark and its herd generator. Included from bench/CMakeLists.txt.

# Realistic breeding herds (bench/sowgen.h), on top of the shared data generator.
add_library(tellorn_sowgen STATIC "${CMAKE_CURRENT_LIST_DIR}/sowgen.cpp"
                                  "${CMAKE_CURRENT_LIST_DIR}/sowgen.h")
target_include_directories(tellorn_sowgen PUBLIC "${CMAKE_SOURCE_DIR}")
target_compile_options(tellorn_sowgen PRIVATE ${TELLORN_WARNINGS})
target_link_libraries(tellorn_sowgen PUBLIC tellorn_benchdata tellorn_farmdata
                                     PRIVATE SQLite::SQLite3)
set_target_properties(tellorn_sowgen PROPERTIES POSITION_INDEPENDENT_CODE ON)

# Walk + pack + SumSowImage over one farm of three breeding units.
add_executable(bench_sow "${CMAKE_CURRENT_LIST_DIR}/bench_sow.cpp")
target_compile_options(bench_sow PRIVATE ${TELLORN_WARNINGS})
target_link_libraries(bench_sow PRIVATE tellorn_sowgen tellorn_farmdata tellorn_core tellorn_db
                                        Qt6::Core)
set_target_properties(bench_sow PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bench")
