include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

# Whatever --script names, the shell ends quickly with exit code 2 and one short, clear
# line on stderr: never an abort, a hang, or a flood of the file's bytes.
e2e_fresh_dir(work)

file(MAKE_DIRECTORY "${work}/folder.script")
string(REPEAT "wait 1\n" 800000 _many)
file(WRITE "${work}/oversized.script" "${_many}")
string(REPEAT "x" 100000 _long)
file(WRITE "${work}/long-line.script" "wait 1\ntap ${_long} 2\n")
string(ASCII 1 27 127 _controls)
file(WRITE "${work}/controls.script" "wait 1\ntapp${_controls}-2J 1 2\n")

# Each case: the script, then what the message must say.
set(cases
  "${work}/folder.script" "is a folder"
  "/dev/zero" "is not a regular file"
  "${work}/oversized.script" "is larger than"
  "${work}/long-line.script" ":2: the line is longer than"
  "${work}/controls.script" ":2: unknown step 'tapp\\\\x01\\\\x1b\\\\x7f-2J'")
execute_process(COMMAND mkfifo "${work}/fifo.script" RESULT_VARIABLE _fifo)
if(_fifo EQUAL 0)
  list(APPEND cases "${work}/fifo.script" "is not a regular file")
endif()

list(LENGTH cases _count)
math(EXPR _last "${_count} - 1")
foreach(i RANGE 0 ${_last} 2)
  math(EXPR j "${i} + 1")
  list(GET cases ${i} script)
  list(GET cases ${j} expected)
  get_filename_component(name "${script}" NAME)
  e2e_run_within(run 30 --headless --storage "${work}/storage" --script "${script}")
  if(NOT run_CODE STREQUAL "2")
    e2e_fail("${name}: exit code '${run_CODE}' instead of 2:\n${run_ERR}")
  endif()
  string(LENGTH "${run_ERR}" _length)
  string(REGEX MATCHALL "\n" _newlines "${run_ERR}")
  list(LENGTH _newlines _lines)
  if(NOT _lines EQUAL 1 OR _length GREATER 400)
    e2e_fail("${name}: not one short line on stderr (${_lines} lines, ${_length} bytes)")
  endif()
  if(run_ERR MATCHES "[${_controls}]")
    e2e_fail("${name}: the message repeats raw control bytes:\n${run_ERR}")
  endif()
  if(NOT run_ERR MATCHES "^duoscope: .*${expected}")
    e2e_fail("${name}: the message does not say '${expected}':\n${run_ERR}")
  endif()
endforeach()
file(REMOVE_RECURSE "${work}")
