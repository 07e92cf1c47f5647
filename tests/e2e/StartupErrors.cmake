# Runs that cannot show the game are refused at once, with one line saying why and code 2:
# a resources folder that is not there or is not the game's, and no display without
# --headless (the game would otherwise run unseen and never end).
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

e2e_fresh_dir(work)
file(MAKE_DIRECTORY "${work}/empty")
file(WRITE "${work}/quit.script" "quit\n")
foreach(case "/nonexistent|no resources folder at /nonexistent"
             "${work}/empty|resources folder ${work}/empty lacks the game's files")
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 dir)
  list(GET case 1 expected)
  e2e_run_within(res 60 --headless --script "${work}/quit.script" --storage "${work}/storage"
                 --resources "${dir}")
  string(STRIP "${res_ERR}" line)
  if(NOT res_CODE EQUAL 2 OR NOT line MATCHES "^duoscope: [^\n]*${expected}" OR line MATCHES "\n")
    e2e_fail("--resources ${dir} was not refused with one line and code 2 (${res_CODE}):\n${res_ERR}")
  endif()
endforeach()

execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=SDL_VIDEODRIVER
          "${DUOSCOPE}" --storage "${work}/storage"
  RESULT_VARIABLE code ERROR_VARIABLE err OUTPUT_QUIET TIMEOUT 60)
string(STRIP "${err}" line)
if(NOT code EQUAL 2 OR NOT line MATCHES "^duoscope: no display[^\n]*--headless" OR line MATCHES "\n")
  e2e_fail("a run with no display was not refused with one line and code 2 (${code}):\n${err}")
endif()
file(REMOVE_RECURSE "${work}")
