# One warning policy for every target of the project.
add_library(duo_warnings INTERFACE)
target_compile_options(duo_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
  -Wcast-align -Wdouble-promotion -Wformat=2 -Wimplicit-fallthrough)
if(DUO_WERROR)
  target_compile_options(duo_warnings INTERFACE -Werror)
endif()
