include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

# The settings scene, as a player uses it:
#   volume    with the music playing, its slider to a quarter, then to nothing, and the effects
#             slider to full and to a quarter: what SDL's disk audio driver records (what
#             would be heard) is quieter after each, by about as much
#   how to    the settings' "How to play" opens the game's own page, whose close leads to the
#             main menu
#   relaxed   relaxed play switched on: level 1 of Sunny_Garden played past the two minutes
#             with no time-up, then won; no best time and no score, the level cleared all the
#             same and the next one open
#   window    under a virtual display, the fullscreen switch makes the window cover the screen
#             and switches back; the next start is in fullscreen
e2e_fresh_dir(work)

set(to_menu "wait 1s\ntap 410 480\nwait 10\nwait 2s\ntap 640 280\nwait 1s\n")
set(menu_to_level1 "tap 1036 573\nwait 1s\ntap 408 585\nwait 1s\ntap 140 620\nwait 1s\n")
# The settings' controls: the sliders run 440 units from x 480 (music at y 590, effects at
# 500); the switches stand at x 590 (fullscreen at y 410, relaxed play at 320).
set(ok "tap 497 280\nwait 1s\n")

function(play name script)
  e2e_play_script("${work}" ${name} "${work}/${name}-storage" "${script}")
endfunction()

# The median of the list's numbers (integers): the windows around the moment a slider moves
# fall into either half of the recording, depending on how busy the machine was, and a mean
# takes them in where a median does not.
function(median out)
  set(values ${ARGN})
  list(LENGTH values count)
  if(count EQUAL 0)
    set(${out} 0 PARENT_SCOPE)
    return()
  endif()
  list(SORT values COMPARE NATURAL)
  math(EXPR middle "${count} / 2")
  list(GET values ${middle} m)
  set(${out} ${m} PARENT_SCOPE)
endfunction()

# --- volume ---
set(ENV{SDL_AUDIODRIVER} disk)
set(ENV{SDL_DISKAUDIOFILE} "${work}/heard.raw")
play(volume "${to_menu}key s\nwait 1s\nscreenshot settings\nwait-real 1.5\ntap 590 590\nwait-real 1.5\ntap 470 590\nwait-real 0.75\ntap 920 500\nwait-real 0.75\ntap 590 500\nwait-real 0.75\nscreenshot settings-changed\n")
set(ENV{SDL_AUDIODRIVER} dummy)
execute_process(COMMAND "${LOUDNESS}" "${work}/heard.raw" RESULT_VARIABLE code
                OUTPUT_VARIABLE windows ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  e2e_fail("nothing was heard: ${err}")
endif()
string(REPLACE "\n" ";" windows "${windows}")
# The music until it stops, then the two clicks of the effects slider: each click is the
# loudest peak of a run of windows with sound in them.
set(music "")
set(clicks "")
set(stopped FALSE)
set(in_click FALSE)
foreach(line IN LISTS windows)
  if(NOT line MATCHES "^[0-9]+ ([0-9]+) ([0-9]+)$")
    continue()
  endif()
  if(NOT stopped AND CMAKE_MATCH_1 EQUAL 0)
    set(stopped TRUE)
  elseif(NOT stopped)
    list(APPEND music ${CMAKE_MATCH_1})
  elseif(CMAKE_MATCH_2 EQUAL 0)
    set(in_click FALSE)
  elseif(NOT in_click)
    set(in_click TRUE)
    list(APPEND clicks ${CMAKE_MATCH_2})
  else()
    list(POP_BACK clicks peak)
    if(CMAKE_MATCH_2 GREATER peak)
      set(peak ${CMAKE_MATCH_2})
    endif()
    list(APPEND clicks ${peak})
  endif()
endforeach()
list(LENGTH music count)
if(count LESS 9 OR NOT stopped)
  e2e_fail("the music did not play on and then stop:\n${windows}")
endif()
math(EXPR third "${count} / 3")
math(EXPR last_from "${count} - ${third}")
list(SUBLIST music 0 ${third} loud)
list(SUBLIST music ${last_from} ${third} quiet)
median(loud_rms ${loud})
median(quiet_rms ${quiet})
math(EXPR twice_quiet "${quiet_rms} * 2")
if(NOT twice_quiet LESS loud_rms)
  e2e_fail("the music at a quarter is not quieter: ${loud_rms} before, ${quiet_rms} after")
endif()
list(LENGTH clicks click_count)
if(NOT click_count EQUAL 2)
  e2e_fail("not two clicks after the music stopped: ${clicks}\n${windows}")
endif()
list(GET clicks 0 full_click)
list(GET clicks 1 quarter_click)
math(EXPR twice_quarter "${quarter_click} * 2")
if(full_click LESS 100 OR NOT twice_quarter LESS full_click)
  e2e_fail("the click at a quarter (peak ${quarter_click}) is not quieter than at full (${full_click})")
endif()
file(READ "${work}/volume-storage/${APP_ID}/settings.txt" saved)
if(NOT saved MATCHES "music_volume=25\n" OR NOT saved MATCHES "effects_volume=25\n")
  e2e_fail("settings.txt does not hold the new volumes:\n${saved}")
endif()
file(READ "${work}/volume-storage/files/options.dat" options HEX)
if(NOT options STREQUAL "0001")
  e2e_fail("options.dat holds ${options}, not music off and sound on")
endif()

# --- relaxed play ---
set(relaxed_on "key s\nwait 1s\ntap 590 320\nwait 10\ntap 1195 715\nwait 1s\n")
set(how_to "key s\nwait 1s\ntap 430 180\nwait 1s\ntap 1195 715\nwait 1s\n")
play(relaxed-look "${to_menu}${how_to}${relaxed_on}${menu_to_level1}screenshot look\n")
file(READ "${work}/relaxed-look-storage/host-commands.log" log)
e2e_expect_in_order("${log}" "@analytics_page@ settings" "@analytics_page@ howtoplay"
                    "@analytics_page@ main" "@analytics_page@ settings" "@analytics_page@ play")
execute_process(COMMAND "${SPOTS}" "${RESOURCES}/" Sunny_Garden 1 "${work}/relaxed-look/look.png"
                RESULT_VARIABLE code OUTPUT_VARIABLE plan ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  e2e_fail("the differences could not be read off the screen: ${err}")
endif()
string(REGEX MATCHALL "tap [0-9.]+ [0-9.]+" taps "${plan}")
string(REPLACE ";" "\nwait 0.5s\n" win_taps "${taps}")
play(relaxed "${to_menu}${relaxed_on}${menu_to_level1}wait 130s\nscreenshot relaxed-play\n${win_taps}\nwait 1.5s\nscreenshot relaxed-victory\n${ok}screenshot relaxed-levels\n")
file(READ "${work}/relaxed-storage/host-commands.log" log)
e2e_expect_in_order("${log}" "@analytics_page@ play"
                    "@analytics_event@ Play,Win,time=02:1[0-9]\\|xp=100\\|" "@analytics_page@ level")
if(log MATCHES "submit_score")
  e2e_fail("a relaxed win sent a score; the log:\n${log}")
endif()
set(progress "${work}/relaxed-storage/${APP_ID}/Sunny_Garden")
file(READ "${progress}/relaxed.txt" cleared)
if(NOT cleared MATCHES "\n1\n")
  e2e_fail("relaxed.txt does not list level 1:\n${cleared}")
endif()
if(EXISTS "${progress}/save.dat")
  file(READ "${work}/relaxed-storage/user-id" user)
  string(STRIP "${user}" user)
  execute_process(COMMAND "${CONTENT_TOOL}" unseal "${progress}/save.dat" "${work}/progress.bin"
                          --user-id "${user}" RESULT_VARIABLE code)
  file(READ "${work}/progress.bin" best OFFSET 8 LIMIT 4 HEX)
  if(NOT best STREQUAL "00000000")
    e2e_fail("a relaxed win stored a best time (${best})")
  endif()
endif()

# --- fullscreen under a virtual display ---
find_program(XVFB_RUN xvfb-run)
if(XVFB_RUN)
  set(ENV{SDL_VIDEODRIVER} x11)  # the virtual display's, not the tests' dummy one
  # Under the address sanitizer: the display's D-Bus and OpenGL libraries leave blocks of
  # their own at exit; the game's leaks are looked for in the headless runs.
  if(DEFINED ENV{ASAN_OPTIONS})
    set(ENV{ASAN_OPTIONS} "$ENV{ASAN_OPTIONS}:detect_leaks=0")
  endif()
  set(window_storage "${work}/window-storage")
  file(WRITE "${work}/window.script" "${to_menu}key s\nwait 1s\ntap 590 410\nwait 1s\ntap 590 410\nwait 1s\ntap 590 410\nwait 1s\nquit\n")
  execute_process(COMMAND "${XVFB_RUN}" -a -s "-screen 0 1920x1080x24" "${DUOSCOPE}"
                          --storage "${window_storage}" --script "${work}/window.script"
                          --server http://127.0.0.1:1/duoscope/ --web-root http://127.0.0.1:1/
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
  if(NOT code EQUAL 0)
    e2e_fail("the windowed run failed (${code}):\n${err}")
  endif()
  e2e_expect_in_order("${err}" "the game's frame is 1280x800" "fullscreen on"
                      "the game's frame is 1920x1080" "fullscreen off"
                      "the game's frame is 1280x800" "fullscreen on"
                      "the game's frame is 1920x1080")
  file(WRITE "${work}/again.script" "wait 1s\nquit\n")
  execute_process(COMMAND "${XVFB_RUN}" -a -s "-screen 0 1920x1080x24" "${DUOSCOPE}"
                          --storage "${window_storage}" --script "${work}/again.script"
                          --server http://127.0.0.1:1/duoscope/ --web-root http://127.0.0.1:1/
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
  e2e_expect_in_order("${err}" "the game's frame is 1920x1080")
  if(err MATCHES "frame is 1280x800")
    e2e_fail("the next start was not in fullscreen:\n${err}")
  endif()
  set(ENV{SDL_VIDEODRIVER} dummy)
else()
  message(STATUS "no xvfb-run: the fullscreen switch is not tried under a virtual display")
endif()

file(MAKE_DIRECTORY "${work}/shots")
set(names "")
foreach(shot volume/settings volume/settings-changed relaxed/relaxed-play
             relaxed/relaxed-victory relaxed/relaxed-levels)
  cmake_path(GET shot FILENAME name)
  file(COPY_FILE "${work}/${shot}.png" "${work}/shots/${name}.png")
  list(APPEND names ${name})
endforeach()
e2e_check_references("${work}/shots" ${names})
file(REMOVE_RECURSE "${work}")
