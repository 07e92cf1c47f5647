include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

# The play scene at the window shapes a desktop has, and its new states:
#   look     where the five differences of Sunny_Garden's level 1 are (1280 x 800)
#   shapes   at 1280 x 800, 1920 x 1080 and 2560 x 1080: the frames' insides, shown by a pause,
#            are square on screen, and so is the mark of a find; 16:10 and 16:9 fill the
#            window, 2560 x 1080 (wider than 16:9) has bars
#   resize   from 1280 x 800 to 1920 x 1080 while playing: the game fills the new window and its
#            frames stay square
#   zoom     the level won by finding each difference zoomed in on it
#   retry    time runs out: the missed differences are circled; Retry starts the level again
e2e_fresh_dir(work)

set(to_level1 "wait 1s\ntap 410 480\nwait 10\nwait 2s\ntap 640 280\nwait 1s\ntap 1036 573\nwait 1s\ntap 408 585\nwait 1s\ntap 140 620\nwait 1s\n")

function(play name size script)
  e2e_play_script("${work}" ${name} "${work}/${name}-storage" "${script}" --size ${size})
endfunction()

function(measure what out)
  execute_process(COMMAND "${SHAPES}" ${what} ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE text
                  ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    e2e_fail("${what} ${ARGN}: ${err}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Fails unless both frames' insides are square within a pixel and side pixels high.
function(expect_square_frames shot side)
  measure(frames text "${shot}")
  foreach(k 0 1)
    string(REGEX MATCH "frame ${k} ([0-9]+) ([0-9]+)" _ "${text}")
    math(EXPR d "${CMAKE_MATCH_1} - ${CMAKE_MATCH_2}")
    math(EXPR off "${CMAKE_MATCH_2} - ${side}")
    if(d GREATER 1 OR d LESS -1 OR off GREATER 2 OR off LESS -2)
      e2e_fail("${shot}: frame ${k} is ${CMAKE_MATCH_1} x ${CMAKE_MATCH_2} pixels, not a "
               "square of ${side}")
    endif()
  endforeach()
endfunction()

function(expect_bars shot bars)
  measure(bars text "${shot}")
  if(NOT text MATCHES "^bars ${bars}\n")
    e2e_fail("${shot}: ${text}where bars ${bars} were due")
  endif()
endfunction()

# --- look ---
play(look 1280x800 "${to_level1}screenshot look\n")
execute_process(COMMAND "${SPOTS}" "${RESOURCES}/" Sunny_Garden 1 "${work}/look/look.png"
                RESULT_VARIABLE code OUTPUT_VARIABLE plan ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  e2e_fail("the differences could not be read off the screen: ${err}")
endif()
string(REGEX MATCHALL "tap [0-9.]+ [0-9.]+" taps "${plan}")
# A difference well inside the pictures, so that its mark is whole, tapped on the left one
# (a tap on the right picture, 587 units further right, finds the same).
set(inner "")
foreach(tap IN LISTS taps)
  string(REGEX MATCH "tap ([0-9]+)\\.([0-9]) ([0-9]+)\\.([0-9])" _ "${tap}")
  set(x10 "${CMAKE_MATCH_1}${CMAKE_MATCH_2}")
  set(y10 "${CMAKE_MATCH_3}${CMAKE_MATCH_4}")
  if(x10 GREATER 6435)
    math(EXPR x10 "${x10} - 5870")
  endif()
  if(NOT inner AND x10 GREATER_EQUAL 1700 AND x10 LESS_EQUAL 5300 AND y10 GREATER_EQUAL 2240
     AND y10 LESS_EQUAL 5840)
    set(inner ${x10} ${y10})
  endif()
endforeach()
if(NOT inner)
  e2e_fail("no difference well inside the left picture:\n${plan}")
endif()
list(GET inner 0 x10)
list(GET inner 1 y10)

# --- shapes ---
# size, shape factor in tenths (16:9 narrows the pictures to 0.9), frame side, bars
foreach(shape "1280x800;10;500;0 0 0 0" "1920x1080;9;675;0 0 0 0" "2560x1080;9;675;320 320 0 0")
  list(GET shape 0 size)
  list(GET shape 1 factor)
  list(GET shape 2 side)
  list(GET shape 3 bars)
  # The difference where it shows at this shape: the left picture narrows about its middle.
  math(EXPR tx10 "3500 + (${x10} - 3500) * ${factor} / 10")
  math(EXPR tx "${tx10} / 10")
  math(EXPR ty "${y10} / 10")
  play(shape-${size} ${size} "${to_level1}key p\nwait 1s\nscreenshot paused\nkey p\nwait 1s\nscreenshot before\ntap ${tx} ${ty}\nwait 1.5s\nscreenshot after\n")
  set(shots "${work}/shape-${size}")
  expect_square_frames("${shots}/paused.png" ${side})
  expect_bars("${shots}/before.png" "${bars}")
  measure(mark text "${shots}/before.png" "${shots}/after.png")
  string(REGEX MATCH "mark ([0-9]+) ([0-9]+)" _ "${text}")
  math(EXPR d "${CMAKE_MATCH_1} - ${CMAKE_MATCH_2}")
  if(d GREATER 2 OR d LESS -2 OR CMAKE_MATCH_1 LESS 60)
    e2e_fail("${size}: the mark of a find is ${CMAKE_MATCH_1} x ${CMAKE_MATCH_2} pixels, not round")
  endif()
endforeach()

# --- resize while playing ---
play(resize 1280x800 "${to_level1}screenshot before\nsize 1920x1080\nwait 2\nscreenshot resized\nkey p\nwait 1s\nscreenshot paused\n")
expect_bars("${work}/resize/resized.png" "0 0 0 0")
expect_square_frames("${work}/resize/paused.png" 675)

# --- won while zoomed in ---
set(zoomed_taps "")
foreach(tap IN LISTS taps)
  string(REPLACE "tap " "" at "${tap}")
  string(APPEND zoomed_taps "key 0\nwheel ${at} 4\nwait 2\ntap ${at}\nwait 0.5s\n")
endforeach()
play(zoom 1280x800 "${to_level1}${zoomed_taps}wait 1.5s\nscreenshot zoomed-victory\n")
file(READ "${work}/zoom-storage/host-commands.log" log)
e2e_expect_in_order("${log}" "@analytics_page@ play" "@analytics_event@ Play,Win,")

# --- time-up and Retry ---
play(retry 1280x800 "${to_level1}wait 121s\nscreenshot times-up\ntap 783 280\nwait 1s\nscreenshot retried\n")
file(READ "${work}/retry-storage/host-commands.log" log)
e2e_expect_in_order("${log}" "@analytics_page@ play" "@analytics_page@ play")
if(log MATCHES "Play,Win|submit_score")
  e2e_fail("a lost game recorded a win; the log:\n${log}")
endif()
if(EXISTS "${work}/retry-storage/${APP_ID}/Sunny_Garden/save.dat")
  e2e_fail("a lost game and its retry wrote a progress file")
endif()

# --- the pictures ---
file(MAKE_DIRECTORY "${work}/shots")
set(names "")
foreach(shot shape-1280x800/after shape-1920x1080/after shape-2560x1080/after
             shape-1920x1080/paused resize/resized zoom/zoomed-victory retry/times-up
             retry/retried)
  string(REPLACE "/" "-" name "${shot}")
  file(COPY_FILE "${work}/${shot}.png" "${work}/shots/${name}.png")
  list(APPEND names ${name})
endforeach()
e2e_check_references("${work}/shots" ${names})
file(REMOVE_RECURSE "${work}")
