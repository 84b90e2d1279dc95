# Window pictures at every depth against a plain copy, and full-screen printing.
qv64_add_bench(bench_terminal SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_terminal.cpp
               LIBS qv64_terminal qv64_host_headless)
target_compile_definitions(bench_terminal PRIVATE QV64_BUILD_RESOURCES="${CMAKE_BINARY_DIR}/resources/")
if(TARGET qv64_resources)
  add_dependencies(bench_terminal qv64_resources)
endif()
