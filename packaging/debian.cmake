# cmake [-DCHECK=ON] -P packaging/debian.cmake: keeps the Debian source package's files in step
# with the project's own single sources. debian/changelog is made whole from NEWS; in
# debian/control and debian/copyright the maintainer, the home page and the developers' name are
# set from packaging/identity.cmake. Without CHECK the files are written (make debian); with it
# nothing is written and a file that differs stops with a message naming it (the news_reader's
# neighbour test, debian_files).
get_filename_component(source_dir ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
include(${source_dir}/packaging/identity.cmake)
include(${source_dir}/packaging/news.cmake)

file(STRINGS ${source_dir}/CMakeLists.txt project_line REGEX "^project\\(Brindlemoor VERSION ")
string(REGEX REPLACE "^project\\(Brindlemoor VERSION ([0-9.]+) .*" "\\1" version "${project_line}")
brindlemoor_read_news(${source_dir}/NEWS ${version} changelog releases date)

# The text of FILE with each "FIELD: ..." line of FIELDS (FIELD VALUE pairs) set to its value.
function(set_fields file out)
  file(READ ${source_dir}/${file} text)
  set(pairs ${ARGN})
  while(pairs)
    list(POP_FRONT pairs field value)
    string(REGEX MATCH "(^|\n)${field}: [^\n]*" found "${text}")
    if(found STREQUAL "")
      message(FATAL_ERROR "${file} has no \"${field}:\" line")
    endif()
    string(REGEX REPLACE "(^|\n)${field}: [^\n]*" "\\1${field}: ${value}" text "${text}")
  endwhile()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set_fields(debian/control control Maintainer "${BRINDLEMOOR_MAINTAINER}" Homepage "${BRINDLEMOOR_HOMEPAGE}")
set_fields(debian/copyright copyright Upstream-Contact "${BRINDLEMOOR_MAINTAINER}"
           Source "${BRINDLEMOOR_HOMEPAGE}")
# The project's own files are the developers'; the year stays as written.
string(REGEX REPLACE "(\nFiles: \\*\nCopyright: [0-9, -]+) [^\n]*" "\\1 ${BRINDLEMOOR_DEVELOPERS}"
       copyright "${copyright}")

set(stale "")
# Compares (or writes) debian/NAME with the text in the variable NAME; the text is passed by the
# variable's name, since a changelog's semicolons would split a CMake list.
macro(keep name)
  set(path ${source_dir}/debian/${name})
  set(current "")
  if(EXISTS ${path})
    file(READ ${path} current)
  endif()
  if(NOT current STREQUAL ${name})
    if(CHECK)
      list(APPEND stale debian/${name})
    else()
      file(WRITE ${path} "${${name}}")
      message(STATUS "Wrote debian/${name}")
    endif()
  endif()
endmacro()
keep(changelog)
keep(control)
keep(copyright)
if(stale)
  string(REPLACE ";" ", " stale "${stale}")
  message(FATAL_ERROR "${stale} not as NEWS and packaging/identity.cmake say: run make debian and commit the result")
endif()
