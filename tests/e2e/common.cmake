# Shared helpers of the end-to-end test scripts.
cmake_policy(VERSION 3.25)

# How far a screenshot may stray from its reference picture: each channel by the renderer's
# rounding, and a few hundred of the 1024000 pixels further (antialiased edges). A black,
# blank or misplaced frame differs in many thousands.
set(E2E_TOLERANCE 8)
set(E2E_OUTLIERS 500)

# A fresh, empty folder for this test; its path goes into the variable named by out.
function(e2e_fresh_dir out)
  string(RANDOM LENGTH 8 _suffix)
  set(_dir "${WORK_ROOT}/${TEST_NAME}-${_suffix}")
  file(REMOVE_RECURSE "${_dir}")
  file(MAKE_DIRECTORY "${_dir}")
  set(${out} "${_dir}" PARENT_SCOPE)
endfunction()

# Runs duoscope with the arguments; sets <prefix>_CODE, <prefix>_OUT and <prefix>_ERR. A
# headless run is pointed at a port where no catalogue server answers, so that a server on
# the build's port (`make play` runs one) cannot change what the game downloads and shows.
function(e2e_run prefix)
  set(_args ${ARGN})
  if("--headless" IN_LIST _args)
    list(APPEND _args --server http://127.0.0.1:1/duoscope/ --web-root http://127.0.0.1:1/)
  endif()
  execute_process(COMMAND "${DUOSCOPE}" ${_args}
                  RESULT_VARIABLE _code OUTPUT_VARIABLE _out ERROR_VARIABLE _err
                  TIMEOUT 240)
  set(${prefix}_CODE "${_code}" PARENT_SCOPE)
  set(${prefix}_OUT "${_out}" PARENT_SCOPE)
  set(${prefix}_ERR "${_err}" PARENT_SCOPE)
endfunction()

# Runs a headless script (its text; a quit is added) with the storage folder given and its
# screenshots in <work>/<name>; fails the test when the run fails. Further arguments go to the
# game (--size WxH).
function(e2e_play_script work name storage script)
  file(WRITE "${work}/${name}.script" "${script}quit\n")
  e2e_run(run --headless --storage "${storage}" --screenshots "${work}/${name}"
          --script "${work}/${name}.script" ${ARGN})
  if(NOT run_CODE EQUAL 0)
    e2e_fail("run ${name} failed (${run_CODE}):\n${run_ERR}")
  endif()
endfunction()

# As e2e_run, but the run must end within the given number of seconds; a run that does not
# reports "Process terminated due to timeout" as its code.
function(e2e_run_within prefix seconds)
  execute_process(COMMAND "${DUOSCOPE}" ${ARGN}
                  RESULT_VARIABLE _code OUTPUT_VARIABLE _out ERROR_VARIABLE _err
                  TIMEOUT ${seconds})
  set(${prefix}_CODE "${_code}" PARENT_SCOPE)
  set(${prefix}_OUT "${_out}" PARENT_SCOPE)
  set(${prefix}_ERR "${_err}" PARENT_SCOPE)
endfunction()

function(e2e_fail message)
  message(FATAL_ERROR "${TEST_NAME}: ${message}")
endfunction()

# Fails unless each pattern after log matches a line of log, in this order.
function(e2e_expect_in_order log)
  set(rest "${log}")
  foreach(line IN LISTS ARGN)
    string(REGEX MATCH "${line}[^\n]*\n" found "${rest}")
    if(NOT found)
      e2e_fail("the host was not told \"${line}\" (in this order); the log:\n${log}")
    endif()
    string(FIND "${rest}" "${found}" at)
    string(LENGTH "${found}" length)
    math(EXPR at "${at} + ${length}")
    string(SUBSTRING "${rest}" ${at} -1 rest)
  endforeach()
endfunction()

# Compares the named screenshots (NAME.png in the folder shots) with the reference pictures
# in reference/<TEST_NAME>/ and fails naming every one that differs, with a diff picture of
# each in <shots>-diff/. With DUO_REFRESH_REFERENCES in the environment (make
# refresh-references) the screenshots become the references instead, and references that
# are no longer named go.
function(e2e_check_references shots)
  set(names ${ARGN})
  set(refs "${REFERENCES}/${TEST_NAME}")
  if(DEFINED ENV{DUO_REFRESH_REFERENCES})
    file(GLOB old "${refs}/*.png")
    if(old)
      file(REMOVE ${old})
    endif()
    file(MAKE_DIRECTORY "${refs}")
    foreach(name IN LISTS names)
      file(COPY_FILE "${shots}/${name}.png" "${refs}/${name}.png")
    endforeach()
    return()
  endif()

  set(problems "")
  file(GLOB kept RELATIVE "${refs}" "${refs}/*.png")
  foreach(file IN LISTS kept)
    string(REGEX REPLACE "\\.png$" "" name "${file}")
    if(NOT name IN_LIST names)
      string(APPEND problems "\n  the reference ${file} belongs to no screenshot")
    endif()
  endforeach()
  file(MAKE_DIRECTORY "${shots}-diff")
  foreach(name IN LISTS names)
    if(NOT EXISTS "${refs}/${name}.png")
      string(APPEND problems "\n  ${name}.png has no reference picture")
      continue()
    endif()
    execute_process(COMMAND "${IMGDIFF}" --tolerance ${E2E_TOLERANCE} --outliers ${E2E_OUTLIERS}
                            "${shots}/${name}.png" "${refs}/${name}.png" "${shots}-diff/${name}.png"
                    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT code EQUAL 0)
      string(STRIP "${out}${err}" text)
      string(REPLACE "\n" "\n    " text "${text}")
      string(APPEND problems "\n  ${text}")
    endif()
  endforeach()
  if(problems)
    e2e_fail("the screenshots are not the reference pictures:${problems}\n"
             "After an intended change of the pictures: make refresh-references "
             "(tests/e2e/README.md).")
  endif()
endfunction()

# Fails unless two screenshots are the same picture, pixel for pixel; the diff picture goes
# beside the first one's folder, as above.
function(e2e_same_picture first second why)
  cmake_path(GET first PARENT_PATH folder)
  cmake_path(GET first FILENAME name)
  file(MAKE_DIRECTORY "${folder}-diff")
  execute_process(COMMAND "${IMGDIFF}" --tolerance 0 --outliers 0 "${first}" "${second}"
                          "${folder}-diff/${name}"
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    e2e_fail("${why}:\n${out}${err}")
  endif()
endfunction()

# Draws the "photographs" that give levels into folder (made if missing), with a text file
# beside them that is no picture: drawn scenes saved as JPEG stand in for a player's
# photographs. TOOL is duo-content.
function(e2e_draw_photos folder)
  file(MAKE_DIRECTORY "${folder}")
  foreach(photo "aquarium;3;a-reef" "street;4;b-street")
    list(GET photo 0 theme)
    list(GET photo 1 seed)
    list(GET photo 2 file)
    execute_process(COMMAND "${TOOL}" scene --theme ${theme} --seed ${seed}
                            --out "${folder}/${file}.jpg" RESULT_VARIABLE code)
    if(NOT code EQUAL 0)
      e2e_fail("cannot draw the photograph ${file}")
    endif()
  endforeach()
  file(WRITE "${folder}/notes.txt" "not a picture\n")
endfunction()
