# The README's picture is what `make screenshot` makes now: scripts/screenshot.script run
# headless gives docs/screenshot.png (within the references' tolerance). Refreshed with the
# reference pictures (make refresh-references), as it is one of them.
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

e2e_fresh_dir(work)
e2e_run(run --headless --storage "${work}/storage" --screenshots "${work}/shots"
        --script "${SOURCE_DIR}/scripts/screenshot.script")
if(NOT run_CODE EQUAL 0 OR NOT EXISTS "${work}/shots/readme.png")
  e2e_fail("the screenshot script failed (${run_CODE}):\n${run_ERR}")
endif()
set(picture "${SOURCE_DIR}/docs/screenshot.png")
if(DEFINED ENV{DUO_REFRESH_REFERENCES})
  file(COPY_FILE "${work}/shots/readme.png" "${picture}")
  file(REMOVE_RECURSE "${work}")
  return()
endif()
execute_process(COMMAND "${IMGDIFF}" --tolerance ${E2E_TOLERANCE} --outliers ${E2E_OUTLIERS}
                        "${work}/shots/readme.png" "${picture}" "${work}/readme-diff.png"
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  e2e_fail("docs/screenshot.png is not what make screenshot makes now:\n${out}${err}\n"
           "Run make screenshot (or make refresh-references) and look at it.")
endif()
file(REMOVE_RECURSE "${work}")
