qv64_add_bench(guest_loop SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/guest_loop.cpp LIBS qv64_cpu qv64_debugger)
