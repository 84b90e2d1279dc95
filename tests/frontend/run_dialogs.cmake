# R, W and Ctrl-W in --batch: the dialogs read the typed keys. A range saved
# with W and with Ctrl-W loads back byte for byte at its own address and at
# another; Escape cancels each dialog without writing a file or memory; the
# name rules of W and Ctrl-W hold. A second run names a saved file on the
# command line: the next open dialog offers it.
include(${CMAKE_CURRENT_LIST_DIR}/batch_run.cmake)
string(ASCII 23 ctrl_w)
string(ASCII 27 escape)
set(library ${WORK}/dialogs)
file(REMOVE_RECURSE ${library})
file(MAKE_DIRECTORY ${library})

set(bytes "00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF 10 20 30 40")
set(row0 "00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF")
set(row1 "10 20 30 40")
set(script "1000:${bytes}\n")
string(APPEND script "1000.1013W\nw.obj\n")
string(APPEND script "1000.1013${ctrl_w}\nc\n")
string(APPEND script "1000.1013W\n${escape}")
string(APPEND script "1000.1013${ctrl_w}\n${escape}")
string(APPEND script "1000.1003W\nn.BIN\n1000.1003W\nt.txt\n1000.1003${ctrl_w}\nk.obj\n")
string(APPEND script "1000:0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n")
string(APPEND script "R\nw\n3000R\nw\n")
string(APPEND script "8000:0\n")
string(APPEND script "R\nc\n4000R\nc\n")
string(APPEND script "5000R\n${escape}")
string(APPEND script "1000.1013\n3000.3013\n4000.4013\n5000.5003\n")
set(input ${WORK}/dialogs_script.txt)
file(WRITE ${input} "${script}")
qv64_run_batch(${input} --library ${library})
qv64_expect_in("${out}" "standard output"
  "Write 00001000.00001013: w.obj"
  "Write 00001000.00001013: c.bin"
  "Cancel\n"
  "Write 00001000.00001003: n.bin"
  "Write 00001000.00001003: t.txt.bin"
  "Write 00001000.00001003: k.obj.bin"
  "Read 00001000.00001013: w.obj"
  "Read 00003000.00003013: w.obj"
  "Read 00001000.00001013: c.bin"
  "Read 00004000.00004013: c.bin"
  "Cancel.\n"
  "0000001000: ${row0}" "0000001010: ${row1} "
  "0000003000: ${row0}" "0000003010: ${row1} "
  "0000004000: ${row0}" "0000004010: ${row1} "
  "0000005000: FF FF FF FF")
# The Escapes wrote nothing, and every save left only its own file.
qv64_expect_folder(${library} c.bin k.obj.bin n.bin t.txt.bin w.obj)

# A file named on the command line, in a folder that is not the prefix.
set(other ${WORK}/dialogs_other)
file(REMOVE_RECURSE ${other})
file(MAKE_DIRECTORY ${other})
file(WRITE ${input} "6000R\n\n6000.6013\n")
qv64_run_batch(${input} --library ${other} ${library}/w.obj)
qv64_expect_in("${out}" "standard output" "Read 00006000.00006013: w.obj" "0000006000: ${row0}")

# Names typed in UTF-8: ü is one key, € (no Latin-1 code) is refused. Saving
# under the name again asks first: n goes back to the name (Escape then
# cancels, the file stays), j replaces it.
set(names ${WORK}/dialogs_names)
file(REMOVE_RECURSE ${names})
file(MAKE_DIRECTORY ${names})
file(WRITE ${input} "1000:41 42 43\n1000.1002W\nprüf€.obj\n1000:44\n1000.1000W\nprüf.obj\nn${escape}")
qv64_run_batch(${input} --library ${names})
qv64_expect_in("${out}" "standard output" "Write 00001000.00001002: prüf.obj\n" "1000.1000W\n\nCancel\n")
qv64_expect_folder(${names} prüf.obj)
file(READ ${names}/prüf.obj kept)
qv64_expect_in("${kept}" "the kept file" "00001000: 41 42 43 ")
file(WRITE ${input} "1000:44\n1000.1000W\nprüf.obj\nj\n")
qv64_run_batch(${input} --library ${names})
qv64_expect_in("${out}" "standard output" "Write 00001000.00001000: prüf.obj\n")
qv64_expect_folder(${names} prüf.obj)
file(READ ${names}/prüf.obj replaced)
qv64_expect_in("${replaced}" "the replaced file" "00001000: 44 ")

# Scripts that end while a key is awaited end too: a character code begun
# with Ctrl-^ in the name field, and a Ctrl-S pause after a long dump.
set(ending ${WORK}/dialogs_ending)
file(REMOVE_RECURSE ${ending})
file(MAKE_DIRECTORY ${ending})
string(ASCII 30 ctrl_caret)
string(ASCII 19 ctrl_s)
file(WRITE ${input} "1000.1003W\nab${ctrl_caret}6")
qv64_run_batch(${input} --library ${ending})
qv64_expect_in("${out}" "standard output" "1000.1003W\n\nCancel\n")
qv64_expect_folder(${ending})
file(WRITE ${input} "0.FFF\n${ctrl_s}")
qv64_run_batch(${input} --library ${ending})
qv64_expect_in("${out}" "standard output" "0000000000: ")
