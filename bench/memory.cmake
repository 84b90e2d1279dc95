qv64_add_bench(bench_memory SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_memory.cpp LIBS qv64_memory)
