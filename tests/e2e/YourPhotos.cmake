include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

# A folder of photographs made into a package from inside the game: the catalogue's "Your
# photos" tile runs the photo tool installed beside the game on the folder that
# DUO_PHOTO_FOLDER names (in place of the desktop's folder chooser); the package is then on
# the package board and opens. Drawn scenes saved as JPEG stand in for the photographs.
e2e_fresh_dir(work)
set(photos "${work}/Holiday 2024")
set(storage "${work}/storage")
e2e_draw_photos("${photos}")

set(ENV{DUO_PHOTO_FOLDER} "${photos}")
e2e_run(run --headless --storage "${storage}" --screenshots "${work}/shots"
        --script "${SCRIPTS}/yourphotos.script")
unset(ENV{DUO_PHOTO_FOLDER})
if(NOT run_CODE EQUAL 0)
  e2e_fail("the run failed (${run_CODE}):\n${run_OUT}${run_ERR}")
endif()
file(READ "${storage}/host-commands.log" log)
e2e_expect_in_order("${log}" "@analytics_event@ photos,make,ok"
                    "@analytics_event@ package,Holiday_2024,1")
foreach(shot catalogue making made board levels)
  if(NOT EXISTS "${work}/shots/${shot}.png")
    e2e_fail("no screenshot ${shot}.png")
  endif()
endforeach()
# The package in its folder and in the list the game saved; nothing of the tool's work beside.
set(game "${storage}/${APP_ID}")
if(NOT EXISTS "${game}/Holiday_2024/level.txt.cpt" OR NOT EXISTS "${game}/package.cpt")
  e2e_fail("the package is not installed in ${game}")
endif()
file(GLOB leftovers "${game}/.*")
if(leftovers)
  e2e_fail("the photo tool left ${leftovers}")
endif()
