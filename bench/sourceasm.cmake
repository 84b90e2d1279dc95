qv64_add_bench(bench_sourceasm SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_sourceasm.cpp LIBS qv64_sourceasm)
