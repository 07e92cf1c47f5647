include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

# The game itself, played as a player plays it, with the taps read off the screen:
#   look  a first run up to the play scene of Sunny_Garden's level 1; its screenshot gives the
#         five differences drawn (the clock is fixed, so every run draws the same five)
#   a     win the level, see CLEAR with the time and the points, back to the levels with the
#         time under level 1 and level 2 open; the save holds the points, the progress the time
#   d     leave level 2 with the back key: nothing recorded
#   c     each tool once: every count goes down by one in the save
#   b     lose by time with misses: TIME'S UP, nothing recorded
#   e     the game killed right after a win: the save and the progress load in the next run
# One screenshot per state, in each run's folder.
e2e_fresh_dir(work)

# From the start scene to a level of Sunny_Garden; the first run of a save dismisses the free
# reward over the main menu.
set(to_board "wait 1s\ntap 410 480\nwait 10\nwait 2s\n")
set(reward_ok "tap 640 280\nwait 1s\n")
set(board_to_garden "tap 1036 573\nwait 1s\ntap 408 585\nwait 1s\n")
set(first_to_level1 "${to_board}${reward_ok}${board_to_garden}tap 140 620\nwait 1s\n")
set(again_to_levels "${to_board}wait 1s\n${board_to_garden}")
# "OK" of the end-of-game dialogs, beside their "Next" or "Retry".
set(ok "tap 497 280\nwait 1s\n")

function(play name storage script)
  e2e_play_script("${work}" ${name} "${storage}" "${script}")
endfunction()

function(expect_shots name)
  foreach(shot IN LISTS ARGN)
    if(NOT EXISTS "${work}/${name}/${shot}.png")
      e2e_fail("run ${name} has no screenshot ${shot}.png")
    endif()
  endforeach()
endfunction()

# The lines of the host log written since the log had `from` bytes.
function(log_since storage from out)
  file(READ "${storage}/host-commands.log" log)
  string(SUBSTRING "${log}" ${from} -1 log)
  set(${out} "${log}" PARENT_SCOPE)
endfunction()

function(log_size storage out)
  set(size 0)
  if(EXISTS "${storage}/host-commands.log")
    file(SIZE "${storage}/host-commands.log" size)
  endif()
  set(${out} ${size} PARENT_SCOPE)
endfunction()


# A little-endian 32-bit number of a file at a byte offset.
function(read_le32 file offset out)
  file(READ "${file}" hex OFFSET ${offset} LIMIT 4 HEX)
  string(SUBSTRING "${hex}" 0 2 b0)
  string(SUBSTRING "${hex}" 2 2 b1)
  string(SUBSTRING "${hex}" 4 2 b2)
  string(SUBSTRING "${hex}" 6 2 b3)
  math(EXPR value "0x${b3}${b2}${b1}${b0}")
  set(${out} ${value} PARENT_SCOPE)
endfunction()

# The best time of a level in the package's progress file, deciphered with the player's key.
function(best_time storage level out)
  file(READ "${storage}/user-id" user)
  string(STRIP "${user}" user)
  set(plain "${work}/progress.bin")
  file(REMOVE "${plain}")
  execute_process(COMMAND "${CONTENT_TOOL}" unseal
                          "${storage}/${APP_ID}/Sunny_Garden/save.dat" "${plain}" --user-id "${user}"
                  RESULT_VARIABLE code ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    e2e_fail("the progress file does not load: ${err}")
  endif()
  math(EXPR offset "8 + 4 * (${level} - 1)")
  read_le32("${plain}" ${offset} value)
  set(${out} ${value} PARENT_SCOPE)
endfunction()

# --- look: where the five differences are ---
play(look "${work}/look-storage" "${first_to_level1}screenshot look\n")
execute_process(COMMAND "${SPOTS}" "${RESOURCES}/" Sunny_Garden 1 "${work}/look/look.png" 20
                RESULT_VARIABLE code OUTPUT_VARIABLE plan ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  e2e_fail("the differences could not be read off the screen: ${err}")
endif()
string(REGEX MATCHALL "tap [0-9.]+ [0-9.]+" taps "${plan}")
string(REGEX MATCHALL "miss [0-9.]+ [0-9.]+" misses "${plan}")
list(LENGTH misses miss_count)
if(NOT miss_count EQUAL 20)
  e2e_fail("only ${miss_count} places to miss:\n${plan}")
endif()
set(win_taps "")
foreach(tap IN LISTS taps)
  string(APPEND win_taps "${tap}\nwait 0.5s\n")
endforeach()
set(miss_taps "")
foreach(miss IN LISTS misses)
  string(REPLACE "miss" "tap" tap "${miss}")
  string(APPEND miss_taps "${tap}\nwait 2\n")
endforeach()

# --- a: win level 1 ---
set(save_dir "${work}/storage")
play(a "${save_dir}" "${first_to_level1}screenshot a1-play\n${win_taps}wait 1.5s\nscreenshot a2-victory\n${ok}screenshot a3-levels\n")
expect_shots(a a1-play a2-victory a3-levels)
log_since("${save_dir}" 0 log)
string(REGEX MATCH "Play,Win,time=00:0([1-9])\\|xp=([0-9]+)\\|totalxp=([0-9]+)\\|package=Sunny_Garden\\|level=1\n"
       win "${log}")
if(NOT win)
  e2e_fail("no win of level 1 within ten seconds was reported; the log:\n${log}")
endif()
set(seconds ${CMAKE_MATCH_1})
set(xp ${CMAKE_MATCH_2})
math(EXPR expected_xp "100 + 120 - ${seconds}")
if(NOT xp EQUAL expected_xp OR NOT CMAKE_MATCH_3 EQUAL xp)
  e2e_fail("a win in ${seconds} s earned ${xp} XP (total ${CMAKE_MATCH_3}), not ${expected_xp}")
endif()
e2e_expect_in_order("${log}" "@analytics_page@ play" "@cmd@ submit_score\\\\x01\\\\x02[^,\n]+,${xp}"
                "@analytics_event@ Play,Win," "@analytics_page@ level")
set(save "${save_dir}/${APP_ID}/save.dat")
read_le32("${save}" 28 saved_xp)
if(NOT saved_xp EQUAL xp)
  e2e_fail("the save holds ${saved_xp} XP, not ${xp}")
endif()
best_time("${save_dir}" 1 best)
best_time("${save_dir}" 2 best2)
if(NOT best EQUAL seconds OR NOT best2 EQUAL 0)
  e2e_fail("the progress holds ${best} s for level 1 and ${best2} s for level 2")
endif()

# --- d: into level 2 and out with the back key ---
file(SHA256 "${save}" save_before)
file(SHA256 "${save_dir}/${APP_ID}/Sunny_Garden/save.dat" progress_before)
log_size("${save_dir}" from)
play(d "${save_dir}" "${again_to_levels}screenshot d1-levels\ntap 260 620\nwait 1s\nscreenshot d2-level2\nkey back\nwait 1s\nscreenshot d3-levels\n")
expect_shots(d d1-levels d2-level2 d3-levels)
log_since("${save_dir}" ${from} log)
e2e_expect_in_order("${log}" "@analytics_page@ level" "@analytics_page@ play" "@analytics_page@ level")
if(log MATCHES "Play,Win|submit_score")
  e2e_fail("leaving a game recorded something; the log:\n${log}")
endif()
file(SHA256 "${save}" save_after)
file(SHA256 "${save_dir}/${APP_ID}/Sunny_Garden/save.dat" progress_after)
if(NOT save_after STREQUAL save_before OR NOT progress_after STREQUAL progress_before)
  e2e_fail("leaving a game changed the save or the progress")
endif()

# --- c: each tool once on level 1, pass level last ---
log_size("${save_dir}" from)
play(c "${save_dir}" "${again_to_levels}tap 140 620\nwait 1s\nscreenshot c1-play\ntap 650 750\nwait 0.5s\ntap 810 750\nwait 0.5s\ntap 970 750\nwait 1s\nscreenshot c2-three-tools\ntap 1130 750\nwait 1s\nscreenshot c3-victory\n${ok}screenshot c4-levels\n")
expect_shots(c c1-play c2-three-tools c3-victory c4-levels)
log_since("${save_dir}" ${from} log)
string(REGEX MATCH "Record,info,XP=[0-9]+\\|magnifier=([0-9]+)\\|extratime=([0-9]+)\\|freezetime=([0-9]+)\\|passlevel=([0-9]+)"
       record "${log}")
if(NOT record)
  e2e_fail("the run did not report the stock it started with; the log:\n${log}")
endif()
set(before_magnifier ${CMAKE_MATCH_1})
set(before_extra ${CMAKE_MATCH_2})
set(before_freeze ${CMAKE_MATCH_3})
set(before_pass ${CMAKE_MATCH_4})
# CGameData: magnifier, freeze time, extra time, pass level, after the 8-byte header.
foreach(tool magnifier:8 freeze:12 extra:16 pass:20)
  string(REPLACE ":" ";" parts "${tool}")
  list(GET parts 0 tool_name)
  list(GET parts 1 offset)
  read_le32("${save}" ${offset} after)
  math(EXPR expected "${before_${tool_name}} - 1")
  if(NOT after EQUAL expected)
    e2e_fail("${tool_name}: ${after} in the save after one use, not ${expected}")
  endif()
endforeach()
e2e_expect_in_order("${log}" "@analytics_page@ play" "@analytics_event@ Play,Win,time=00:0[0-9]\\|"
                "@analytics_page@ level")

# --- b: lose level 1 by time, with misses ---
set(lose_dir "${work}/lose-storage")
play(b "${lose_dir}" "${first_to_level1}screenshot b1-play\n${miss_taps}screenshot b2-misses\nwait 21s\nscreenshot b3-times-up\n${ok}screenshot b4-levels\n")
expect_shots(b b1-play b2-misses b3-times-up b4-levels)
log_since("${lose_dir}" 0 log)
e2e_expect_in_order("${log}" "@analytics_page@ play" "@analytics_page@ level")
if(log MATCHES "Play,Win|submit_score")
  e2e_fail("a lost game recorded a win; the log:\n${log}")
endif()
if(EXISTS "${lose_dir}/${APP_ID}/Sunny_Garden/save.dat")
  e2e_fail("a lost game wrote a progress file")
endif()
read_le32("${lose_dir}/${APP_ID}/save.dat" 28 lost_xp)
if(NOT lost_xp EQUAL 0)
  e2e_fail("a lost game left ${lost_xp} XP")
endif()

# --- e: killed right after the victory ---
# Started by a shell that kills it once the victory's screenshot is there; like every run
# here it asks no catalogue server (see e2e_run).
set(kill_dir "${work}/kill-storage")
file(WRITE "${work}/e.script" "${first_to_level1}${win_taps}wait 1.5s\nscreenshot e1-victory\nwait 3000s\nquit\n")
execute_process(
  COMMAND sh -c "\"$0\" --headless --storage \"$1\" --screenshots \"$2\" --script \"$3\" --server http://127.0.0.1:1/duoscope/ --web-root http://127.0.0.1:1/ & pid=$!; i=0; while [ ! -f \"$2/e1-victory.png\" ] && [ $i -lt 1200 ]; do sleep 0.1; i=$((i+1)); done; sleep 0.2; kill -9 $pid; wait $pid; echo killed $?"
          "${DUOSCOPE}" "${kill_dir}" "${work}/e" "${work}/e.script"
  OUTPUT_VARIABLE killed TIMEOUT 200)
if(NOT killed MATCHES "killed 137")
  e2e_fail("the run was not killed after the victory: ${killed}")
endif()
log_since("${kill_dir}" 0 log)
string(REGEX MATCH "Play,Win,time=00:0([1-9])\\|xp=([0-9]+)\\|" win "${log}")
if(NOT win)
  e2e_fail("the killed run reported no win; the log:\n${log}")
endif()
set(seconds ${CMAKE_MATCH_1})
set(xp ${CMAKE_MATCH_2})
log_size("${kill_dir}" from)
play(e "${kill_dir}" "${again_to_levels}screenshot e2-levels\n")
expect_shots(e e1-victory e2-levels)
log_since("${kill_dir}" ${from} log)
# The next run starts from the save the victory wrote, and shows the time it recorded.
e2e_expect_in_order("${log}" "@analytics_event@ Record,info,XP=${xp}\\|" "@analytics_page@ level")
best_time("${kill_dir}" 1 best)
if(NOT best EQUAL seconds)
  e2e_fail("after the kill the progress holds ${best} s, not ${seconds}")
endif()

# --- the pictures ---
# Leaving a game shows the levels as they were, and the run after the kill shows the same
# levels as the run that won without one.
e2e_same_picture("${work}/d/d3-levels.png" "${work}/d/d1-levels.png"
                 "leaving a game changed the level selection")
e2e_same_picture("${work}/e/e2-levels.png" "${work}/a/a3-levels.png"
                 "after the kill the levels do not show the win")
set(compared a/a2-victory a/a3-levels b/b3-times-up c/c2-three-tools)
set(names "")
file(MAKE_DIRECTORY "${work}/shots")
foreach(shot IN LISTS compared)
  cmake_path(GET shot FILENAME name)
  file(COPY_FILE "${work}/${shot}.png" "${work}/shots/${name}.png" ONLY_IF_DIFFERENT)
  list(APPEND names ${name})
endforeach()
e2e_check_references("${work}/shots" ${names})
file(REMOVE_RECURSE "${work}")
