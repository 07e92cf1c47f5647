# Shared helpers of the end-to-end test scripts.

# A fresh, empty folder for this test; its path goes into the variable named by out.
function(e2e_fresh_dir out)
  string(RANDOM LENGTH 8 _suffix)
  set(_dir "${WORK_ROOT}/${TEST_NAME}-${_suffix}")
  file(REMOVE_RECURSE "${_dir}")
  file(MAKE_DIRECTORY "${_dir}")
  set(${out} "${_dir}" PARENT_SCOPE)
endfunction()

# Runs duoscope with the arguments; sets <prefix>_CODE, <prefix>_OUT and <prefix>_ERR.
function(e2e_run prefix)
  execute_process(COMMAND "${DUOSCOPE}" ${ARGN}
                  RESULT_VARIABLE _code OUTPUT_VARIABLE _out ERROR_VARIABLE _err
                  TIMEOUT 240)
  set(${prefix}_CODE "${_code}" PARENT_SCOPE)
  set(${prefix}_OUT "${_out}" PARENT_SCOPE)
  set(${prefix}_ERR "${_err}" PARENT_SCOPE)
endfunction()

function(e2e_fail message)
  message(FATAL_ERROR "${TEST_NAME}: ${message}")
endfunction()
