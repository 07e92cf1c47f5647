include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

e2e_run(help --help)
if(NOT help_CODE EQUAL 0)
  e2e_fail("--help exited with ${help_CODE}: ${help_ERR}")
endif()
foreach(option --version --storage --resources --size --fullscreen --headless --script --screenshots
               --server --web-root)
  string(FIND "${help_OUT}" "${option}" _at)
  if(_at EQUAL -1)
    e2e_fail("--help does not describe ${option}:\n${help_OUT}")
  endif()
endforeach()

# Every key the game answers to.
foreach(key Escape Backspace F11 Alt+Enter F9 "F1  " "S  " "1 2 3 4" "+ -" "0 shows" "P  " "Left, Right")
  string(FIND "${help_OUT}" "${key}" _at)
  if(_at EQUAL -1)
    e2e_fail("--help does not list the key ${key}:\n${help_OUT}")
  endif()
endforeach()

e2e_run(bogus --no-such-option)
if(bogus_CODE EQUAL 0 OR NOT bogus_ERR MATCHES "unknown option '--no-such-option'")
  e2e_fail("an unknown option was not refused clearly (${bogus_CODE}): ${bogus_ERR}")
endif()
