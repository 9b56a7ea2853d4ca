# Fails when a translatable text has no finished translation in the .ts file:
# lupdate runs over the sources into a copy of it, so a text added to the code
# but missing from the .ts shows up as unfinished too.
#   cmake -DLUPDATE=... "-DSOURCE_DIRS=app|serial" -DTS_FILE=... -DWORK_DIR=... -P check_translations.cmake
file(MAKE_DIRECTORY ${WORK_DIR})
get_filename_component(name ${TS_FILE} NAME)
set(copy ${WORK_DIR}/${name})
configure_file(${TS_FILE} ${copy} COPYONLY)
string(REPLACE "|" ";" source_dirs "${SOURCE_DIRS}")
execute_process(COMMAND ${LUPDATE} -no-obsolete -locations none ${source_dirs} -ts ${copy}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "lupdate failed:\n${output}")
endif()
file(STRINGS ${copy} lines)
set(line_number 0)
set(faults "")
set(source "")
foreach(line IN LISTS lines)
  math(EXPR line_number "${line_number} + 1")
  if(line MATCHES "<source>(.*)</source>")
    set(source "${CMAKE_MATCH_1}")
  endif()
  if(line MATCHES "type=\"(unfinished|vanished|obsolete)\"" OR line MATCHES "<translation></translation>"
     OR line MATCHES "<translation/>")
    string(APPEND faults "  ${source}\n")
  endif()
endforeach()
if(NOT faults STREQUAL "")
  message(FATAL_ERROR "Texts without a finished translation in ${name} "
                      "(run the update_translations target, then translate them):\n${faults}")
endif()
message(STATUS "every text of ${name} has its translation")
