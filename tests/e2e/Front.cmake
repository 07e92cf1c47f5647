include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

# The front of the game from a fresh storage folder: start scene, splash, main menu, reward,
# a lost graphics context.
e2e_fresh_dir(work)
set(storage "${work}/storage")
e2e_run(run --headless --storage "${storage}" --screenshots "${work}/shots"
        --script "${SCRIPTS}/front.script")
if(NOT run_CODE EQUAL 0)
  e2e_fail("the run failed (${run_CODE}):\n${run_ERR}")
endif()

# Every state has its picture, the reference's, up to the back key on the main menu: that
# asks the host to exit, which ends the run, so the script's last picture is never taken.
set(compared 01-start 02-start-second-page 03-start-last-page 04-splash 05-main-menu-reward
             06-main-menu 06-main-menu-hover 07-switches-off 07-how-to-play)
foreach(shot IN LISTS compared ITEMS 08-after-context-loss)
  set(file "${work}/shots/${shot}.png")
  if(NOT EXISTS "${file}")
    e2e_fail("no screenshot ${shot}.png")
  endif()
  file(READ "${file}" magic LIMIT 8 HEX)
  if(NOT magic STREQUAL "89504e470d0a1a0a")
    e2e_fail("${shot}.png is not a PNG file")
  endif()
endforeach()
# Everything the renderer lost with the context came back exactly as it was.
e2e_same_picture("${work}/shots/08-after-context-loss.png" "${work}/shots/07-switches-off.png"
                 "the frame after the lost context is not the frame before it")
e2e_check_references("${work}/shots" ${compared})
if(EXISTS "${work}/shots/09-after-back.png")
  e2e_fail("the run went on after the game asked to exit")
endif()

# What the game told the host, in order: the pages, the once-per-run requests, the exit.
file(READ "${storage}/host-commands.log" log)
set(expected
  "@analytics_page@ start"
  "@download@ [^\n]*more/start\\.php\\?app=${APP_ID}&[^\n]*&version=[0-9]+,"
  "@analytics_page@ company"
  "@analytics_page@ main"
  "@analytics_event@ Record,info,XP=0\\|magnifier=[0-9]+\\|"
  "@cmd@ exit\\\\x01\\\\x02faq")
e2e_expect_in_order("${log}" ${expected})
string(REGEX MATCHALL "@download@[^\n]*more/start" requests "${log}")
list(LENGTH requests count)
if(NOT count EQUAL 1)
  e2e_fail("the more-games list was asked for ${count} times")
endif()

# Both switches went off and were saved at once.
file(READ "${storage}/files/options.dat" options HEX)
if(NOT options STREQUAL "0000")
  e2e_fail("options.dat holds ${options}, not music and sound off")
endif()

# The reward was saved with the (fixed) clock of the run: 1700000000 and a few seconds.
set(save "${storage}/${APP_ID}/save.dat")
file(SIZE "${save}" size)
if(NOT size EQUAL 2088)
  e2e_fail("save.dat has ${size} bytes")
endif()
file(READ "${save}" rewardTime OFFSET 24 LIMIT 4 HEX)
if(NOT rewardTime MATCHES "^..f15365$")
  e2e_fail("the reward time in save.dat is ${rewardTime}")
endif()
file(REMOVE_RECURSE "${work}")
