# Peak memory and time of loading big program files.
qv64_add_bench(program_load SOURCES ${CMAKE_CURRENT_LIST_DIR}/program_load.cpp LIBS qv64_monitor)
