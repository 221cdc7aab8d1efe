# The reader of NEWS, which the Debian changelog and the metainfo's releases are made from:
#   cmake -DWORK=DIR -P news_test.cmake
# Each case writes a small NEWS, reads it in a child cmake (a bad file stops the configuration, as
# it would stop the build) and checks what comes out, or the message that names the mistake.
if(DEFINED CASE_NEWS)
  # The child: read CASE_NEWS and write what it made.
  set(BRINDLEMOOR_MAINTAINER "The Maintainers <m@example.org>")
  include(${CMAKE_CURRENT_LIST_DIR}/../../packaging/news.cmake)
  brindlemoor_read_news(${CASE_NEWS} ${CASE_VERSION} changelog releases date)
  file(WRITE ${CASE_NEWS}.changelog "${changelog}")
  file(WRITE ${CASE_NEWS}.releases "${releases}")
  file(WRITE ${CASE_NEWS}.date "${date}")
  return()
endif()

if(NOT DEFINED WORK)
  message(FATAL_ERROR "usage: cmake -DWORK=DIR -P news_test.cmake")
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(failures 0)

# run_case(NAME VERSION TEXT): writes TEXT as NEWS and reads it; sets status and output.
function(run_case name version text)
  file(WRITE ${WORK}/${name} "${text}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DCASE_NEWS=${WORK}/${name} -DCASE_VERSION=${version}
                          -P ${CMAKE_CURRENT_LIST_FILE}
                  RESULT_VARIABLE status ERROR_VARIABLE output)
  string(REGEX REPLACE "[ \n]+" " " output "${output}")
  set(status ${status} PARENT_SCOPE)
  set(output "${output}" PARENT_SCOPE)
endfunction()

macro(fail_case what)
  message(SEND_ERROR "${case}: ${what}")
  math(EXPR failures "${failures} + 1")
endmacro()

# Two versions, a change over two lines, a semicolon and the characters XML must escape.
set(case two_versions)
run_case(${case} 1.1.0 "The history.\n\nBrindlemoor 1.1.0 (2026-12-19)\n  * Faster; and <safer> & sound,\n    over two lines.\n  * Second change.\n\nBrindlemoor 1.0.0 (2026-12-18)\n  * First.\n")
if(NOT (status EQUAL 0))
  fail_case("the reader failed: ${output}")
endif()
file(READ ${WORK}/${case}.changelog changelog)
file(READ ${WORK}/${case}.releases releases)
file(READ ${WORK}/${case}.date date)
set(expected_changelog "brindlemoor (1.1.0) unstable; urgency=medium

  * Faster; and <safer> & sound,
    over two lines.
  * Second change.

 -- The Maintainers <m@example.org>  Sat, 19 Dec 2026 12:00:00 +0000

brindlemoor (1.0.0) unstable; urgency=medium

  * First.

 -- The Maintainers <m@example.org>  Fri, 18 Dec 2026 12:00:00 +0000
")
if(NOT (changelog STREQUAL expected_changelog))
  fail_case("the changelog is\n${changelog}")
endif()
string(FIND "${releases}" "<release version=\"1.1.0\" date=\"2026-12-19\">" newest)
string(FIND "${releases}" "<release version=\"1.0.0\" date=\"2026-12-18\">" oldest)
if(NOT (newest GREATER_EQUAL 0 AND oldest GREATER newest))
  fail_case("the releases are not both there, newest first:\n${releases}")
endif()
string(FIND "${releases}" "<li>Faster; and &lt;safer&gt; &amp; sound, over two lines.</li>" item)
if(NOT (item GREATER_EQUAL 0))
  fail_case("the first change is not one escaped line:\n${releases}")
endif()
if(NOT (date STREQUAL 2026-12-19))
  fail_case("the release date is '${date}'")
endif()

# What is refused, each with a message that says what to put right.
set(bad_cases
  "newer_version|2.0.0|Brindlemoor 1.0.0 (2026-12-18)\n  * First.\n|the newest entry is 1.0.0, but CMakeLists.txt says 2.0.0"
  "bad_indent|1.0.0|Brindlemoor 1.0.0 (2026-12-18)\n  * First.\n * Badly indented.\n|bad_indent:3: expected"
  "no_change|1.0.0|Brindlemoor 1.0.0 (2026-12-18)\n\nBrindlemoor 0.9.0 (2026-12-17)\n  * Old.\n|version 1.0.0 lists no change"
  "no_version|1.0.0|Only an introduction.\n|no version in it"
  "bad_date|1.0.0|Brindlemoor 1.0.0 (2026-13-45)\n  * First.\n|2026-13-45 is not a date")
foreach(row IN LISTS bad_cases)
  string(REPLACE "|" ";" fields "${row}")
  list(GET fields 0 case)
  list(GET fields 1 version)
  list(GET fields 2 text)
  list(GET fields 3 message)
  string(REPLACE "\\n" "\n" text "${text}")
  run_case(${case} ${version} "${text}")
  if(NOT (NOT status EQUAL 0))
    fail_case("accepted")
  endif()
  string(FIND "${output}" "${message}" found)
  if(NOT (found GREATER_EQUAL 0))
    fail_case("the message does not say '${message}': ${output}")
  endif()
  if(NOT (NOT EXISTS ${WORK}/${case}.changelog))
    fail_case("a changelog was written")
  endif()
endforeach()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} NEWS reader checks failed")
endif()
message("the NEWS reader: every case as expected")
