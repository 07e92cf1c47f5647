include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

# Main menu, package board, level selection and back, from a fresh storage folder; the
# screenshots are the reference pictures.
e2e_fresh_dir(work)
set(storage "${work}/storage")
e2e_run(run --headless --storage "${storage}" --screenshots "${work}/shots"
        --script "${SCRIPTS}/boards.script")
if(NOT run_CODE EQUAL 0)
  e2e_fail("the run failed (${run_CODE}):\n${run_ERR}")
endif()

set(shots 01-main-menu 02-board 03-board-after-drag 04-levels 05-board-again
          06-main-menu-again)
foreach(shot IN LISTS shots)
  set(file "${work}/shots/${shot}.png")
  if(NOT EXISTS "${file}")
    e2e_fail("no screenshot ${shot}.png")
  endif()
  file(READ "${file}" magic LIMIT 8 HEX)
  if(NOT magic STREQUAL "89504e470d0a1a0a")
    e2e_fail("${shot}.png is not a PNG file")
  endif()
endforeach()
e2e_check_references("${work}/shots" ${shots})

# The scene changes, in order, with the package picked; the locked level started nothing.
file(READ "${storage}/host-commands.log" log)
set(expected
  "@analytics_page@ main"
  "@analytics_page@ package"
  "@download@ [^\n]*list\\.php\\?app=${APP_ID}&[^\n]*&version=[0-9]+,"
  "@analytics_page@ level"
  "@analytics_event@ package,Sunny_Garden,1"
  "@analytics_page@ package"
  "@analytics_page@ main")
e2e_expect_in_order("${log}" ${expected})
if(log MATCHES "@analytics_page@ play")
  e2e_fail("a locked level was started; the log:\n${log}")
endif()
# The catalogue is asked for once, at the board's first appearance in the run.
string(REGEX MATCHALL "@download@[^\n]*list\\.php" requests "${log}")
list(LENGTH requests count)
if(NOT count EQUAL 1)
  e2e_fail("the catalogue was asked for ${count} times")
endif()
file(REMOVE_RECURSE "${work}")
