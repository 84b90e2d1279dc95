qv64_add_bench(guest_loop SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/guest_loop.cpp ${CMAKE_CURRENT_SOURCE_DIR}/guest_harness.cpp
               LIBS qv64_cpu qv64_assembler qv64_debugger)
# The other guest programs, one program each on the same harness. Their results
# are checked by a short run of each (a test of the programs, not of speed).
foreach(program sieve calls mandelbrot blocks strings)
  qv64_add_bench(guest_${program}
                 SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/guest_${program}.cpp ${CMAKE_CURRENT_SOURCE_DIR}/guest_harness.cpp
                 LIBS qv64_cpu qv64_assembler)
  add_test(NAME bench_guest_${program} COMMAND guest_${program} 2)
endforeach()
add_test(NAME bench_guest_loop COMMAND guest_loop 3)
add_test(NAME bench_guest_loop_breakpoints COMMAND guest_loop 3 1 20 1)
