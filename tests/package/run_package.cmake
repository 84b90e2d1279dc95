# Packs the build tree with CPack, unpacks the .deb with dpkg -x into a
# temporary root, checks that it holds what an installation needs, and runs
# qv64 --batch from there on the hello sample it ships (its comment lines
# piped too), with no resource folder named: it must find share/qv64 beside
# its bin/ folder.
find_program(DPKG_DEB dpkg-deb)
find_program(DPKG dpkg)
if(NOT DPKG_DEB OR NOT DPKG)
  message("package_deb skipped: dpkg-deb is missing")
  return()
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/root ${WORK}/data ${WORK}/state)
execute_process(COMMAND cpack -G DEB --config ${BUILD}/CPackConfig.cmake -B ${WORK}/cpack
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cpack ended with ${status}\n${out}\n${err}")
endif()
file(GLOB deb ${WORK}/cpack/qv64_*.deb)
list(LENGTH deb found)
if(NOT found EQUAL 1)
  message(FATAL_ERROR "cpack made '${deb}', not one qv64 package\n${out}")
endif()
execute_process(COMMAND ${DPKG} -x ${deb} ${WORK}/root RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "dpkg -x ended with ${status}")
endif()

set(usr ${WORK}/root/usr)
foreach(wanted bin/qv64 share/qv64/ZolROM68.obj "share/qv64/MenloRegular 16x32.font"
               share/qv64/ZolBasicLibrary/hello.obj share/applications/qv64.desktop
               share/icons/hicolor/scalable/apps/qv64.svg share/man/man1/qv64.1.gz share/doc/qv64/copyright)
  if(NOT EXISTS "${usr}/${wanted}")
    message(FATAL_ERROR "the package has no ${wanted}")
  endif()
endforeach()

file(READ ${usr}/share/qv64/ZolBasicLibrary/hello.mon script)
string(APPEND script "\n1000G\n")
file(WRITE ${WORK}/hello.txt "${script}")
set(ENV{XDG_DATA_HOME} ${WORK}/data)
set(ENV{XDG_STATE_HOME} ${WORK}/state)
unset(ENV{QV64_RESOURCES})
execute_process(COMMAND ${usr}/bin/qv64 --batch
                INPUT_FILE ${WORK}/hello.txt
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status
                TIMEOUT 60)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the unpacked qv64 ended with ${status}\n${err}")
endif()
# The guest's standard output while the code runs, then the monitor
# window's line after the run statistics.
if(NOT out MATCHES ":1000G\nHello, world!\n[^\n]* MIPS, [^\n]*\nHello, world!\n")
  message(FATAL_ERROR "the unpacked qv64 did not run hello:\n${out}\n${err}")
endif()
