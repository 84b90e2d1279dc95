# R and W in the terminal front end (on a pseudo terminal through "script"):
# the dialogs take the keys typed ahead. W saves t.obj, R loads it at 2000,
# W saves that copy as u.bin, which must hold the bytes typed. (Keys typed
# ahead meet the terminal before qv64 makes it raw, where Ctrl-W erases a
# word: Ctrl-W itself is left to the batch and desktop runs.)
include(${CMAKE_CURRENT_LIST_DIR}/batch_run.cmake)
set(library ${WORK}/terminal_dialogs)
file(REMOVE_RECURSE ${library})
file(MAKE_DIRECTORY ${library})
set(input ${WORK}/terminal_dialogs.txt)
file(WRITE ${input} "1000:41 42 43\r1000.1002W\rt.obj\r2000R\rt\r2000.2002W\ru.bin\rq\r")
qv64_run_terminal(${input} --library ${library})
qv64_expect_folder(${library} t.obj u.bin)
file(READ ${library}/u.bin saved)
string(FIND "${saved}" "Filename: u.bin\r" named)
string(FIND "${saved}" "\r\r00002000: 41 42 43 " data)
if(NOT named EQUAL 0 OR data LESS 0)
  message(FATAL_ERROR "u.bin holds '${saved}'")
endif()
