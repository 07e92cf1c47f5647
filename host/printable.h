// Text from outside (script lines, file names, command-line arguments) as a message may
// show it, so a message never carries raw control bytes to the terminal nor floods it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace host {

// Printable ASCII as it is, a backslash as two backslashes, every other byte (control bytes, NUL,
// bytes from 0x7f up) as "\xNN"; only the first `limit` bytes, followed by "..." when
// there were more.
std::string Printable(std::string_view text, size_t limit);

}  // namespace host
