include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

# Photographs made into a package by duo-content photo-pack and installed into a fresh
# storage folder; the game started on that folder lists it on the package board and opens
# its levels. Drawn scenes saved as JPEG stand in for the player's photographs.
e2e_fresh_dir(work)
set(photos "${work}/photos")
set(storage "${work}/storage")
e2e_draw_photos("${photos}")
execute_process(COMMAND "${TOOL}" photo-pack "${photos}" --name My_Photos --storage "${storage}"
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0 OR NOT out MATCHES "installed My_Photos with 2 levels")
  e2e_fail("photo-pack failed (${code}):\n${out}${err}")
endif()

e2e_run(run --headless --storage "${storage}" --screenshots "${work}/shots"
        --script "${SCRIPTS}/photopack.script")
if(NOT run_CODE EQUAL 0)
  e2e_fail("the run failed (${run_CODE}):\n${run_ERR}")
endif()
file(READ "${storage}/host-commands.log" log)
string(FIND "${log}" "@analytics_event@ package,My_Photos,1" at)
if(at EQUAL -1)
  e2e_fail("the board did not open My_Photos; the log:\n${log}")
endif()
foreach(shot board levels)
  if(NOT EXISTS "${work}/shots/${shot}.png")
    e2e_fail("no screenshot ${shot}.png")
  endif()
endforeach()
