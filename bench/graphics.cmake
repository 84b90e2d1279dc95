# Lines and ovals on a 1280 x 800 window, small and huge.
qv64_add_bench(bench_graphics SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_graphics.cpp LIBS qv64_terminal qv64_host_headless)
