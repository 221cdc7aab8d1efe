# cmake -DFOLDER=DIR -DZIP=FILE -P pack_zip.cmake: packs DIR (its last name the one folder in the
# zip) into FILE the same way every time: the files in sorted order, each with the time stamp of
# source-date-epoch.sh, and no extra fields (owners, access times) in the entries.
foreach(var FOLDER ZIP)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "pack_zip.cmake needs -D${var}=...")
  endif()
endforeach()
find_program(ZIP_PROGRAM zip)
if(NOT ZIP_PROGRAM)
  message(FATAL_ERROR "zip is not installed (Debian package zip; ./setup.sh windows installs it)")
endif()
execute_process(COMMAND ${CMAKE_CURRENT_LIST_DIR}/source-date-epoch.sh
                OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
get_filename_component(parent ${FOLDER} DIRECTORY)
get_filename_component(top ${FOLDER} NAME)
file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE ${parent} ${FOLDER}/*)
list(APPEND entries ${top})
list(SORT entries)
foreach(entry ${entries})
  execute_process(COMMAND touch -h -d @${epoch} ${parent}/${entry} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
string(REPLACE ";" "\n" listing "${entries}")
file(WRITE ${parent}/zip-entries "${listing}\n")
file(REMOVE ${ZIP})
execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ${ZIP_PROGRAM} -X -q -9 ${ZIP} -@
                WORKING_DIRECTORY ${parent} INPUT_FILE ${parent}/zip-entries
                RESULT_VARIABLE status)
file(REMOVE ${parent}/zip-entries)
if(NOT status EQUAL 0)
  file(REMOVE ${ZIP})
  message(FATAL_ERROR "zip could not pack ${FOLDER} into ${ZIP}")
endif()
