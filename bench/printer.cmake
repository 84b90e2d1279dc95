# Resident memory while a guest's printing goes on: the printer's buffer and
# window keep their last 16 MiB, the printer file takes the rest.
qv64_add_bench(bench_printer SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_printer.cpp LIBS qv64_printer)
