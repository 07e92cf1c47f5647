include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

# Odd things in the storage folder never hold the game up: a FIFO (with no one at its other
# end) or a folder where a file the game reads or appends to should be reads as absent,
# is logged, and start-up goes on.
e2e_fresh_dir(work)
# Through the start scene and the splash, whose music reads the options.
file(WRITE "${work}/start.script" "wait 1s\ntap 410 480\nwait 10\nwait 2s\nscreenshot menu\nquit\n")

# Starts the game headless on the storage folder (no catalogue server answers); it must end
# well and soon. Sets run_ERR.
function(start_on storage what)
  e2e_run_within(run 30 --headless --storage "${storage}" --script "${work}/start.script"
                 --screenshots "${storage}-shots" --server http://127.0.0.1:1/duoscope/
                 --web-root http://127.0.0.1:1/)
  if(NOT run_CODE STREQUAL "0")
    e2e_fail("${what}, the run ended with '${run_CODE}':\n${run_ERR}")
  endif()
  set(run_ERR "${run_ERR}" PARENT_SCOPE)
endfunction()

foreach(kind fifo folder)
  set(storage "${work}/storage-${kind}")
  file(MAKE_DIRECTORY "${storage}/files")
  foreach(name leaderboard.txt host-commands.log analytics.log files/options.dat)
    if(kind STREQUAL "fifo")
      execute_process(COMMAND mkfifo "${storage}/${name}" RESULT_VARIABLE made)
      if(NOT made EQUAL 0)
        e2e_fail("mkfifo ${storage}/${name} failed")
      endif()
    else()
      file(MAKE_DIRECTORY "${storage}/${name}")
    endif()
  endforeach()
  start_on("${storage}" "with a ${kind} in each file's place")
  set(expected "the leaderboard .*leaderboard.txt is"
               "the log .*host-commands.log is" "the log .*analytics.log is"
               "the options .*options.dat are")
  foreach(line IN LISTS expected)
    if(NOT run_ERR MATCHES "${line} (not a regular file|a folder)")
      e2e_fail("with a ${kind} in its place, nothing said '${line} ...':\n${run_ERR}")
    endif()
  endforeach()
endforeach()

# What runs killed while downloading, unpacking, swapping or writing the leaderboard left
# behind is gone after the next start, and what belongs to the game stays.
set(storage "${work}/storage-leftovers")
set(game "${storage}/${APP_ID}")
set(leftovers
  "${game}/Kitchen_Shelf.zip%part" "${game}/Kitchen_Shelf.zip"
  "${game}/Kitchen_Shelf%staging/1.jpg.cpt" "${game}/Info/info.zip" "${game}/More/more.zip%part"
  "${storage}/leaderboard.txt.tmp.Ab12Cd")
foreach(file IN LISTS leftovers)
  file(WRITE "${file}" "left by a killed run")
endforeach()
file(WRITE "${game}/Photo_Walk/save.dat" "progress")
start_on("${storage}" "after the kills")
foreach(file IN LISTS leftovers)
  if(EXISTS "${file}")
    e2e_fail("${file} is still there after the next start")
  endif()
endforeach()
if(NOT EXISTS "${game}/Photo_Walk/save.dat")
  e2e_fail("the start-up sweep removed a package's progress")
endif()

# A storage folder named empty is refused, not taken for the default one (through a shell:
# CMake drops empty arguments).
execute_process(COMMAND sh -c "\"$0\" --storage '' --version" "${DUOSCOPE}"
                RESULT_VARIABLE code ERROR_VARIABLE err TIMEOUT 30)
if(NOT code EQUAL 2 OR NOT err MATCHES "^duoscope: --storage wants a folder")
  e2e_fail("--storage '' was not refused with exit code 2 (${code}): ${err}")
endif()

file(REMOVE_RECURSE "${work}")
