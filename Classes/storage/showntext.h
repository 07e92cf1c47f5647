// Text from outside (a program's output, a file or folder name) as a label may show it: one
// line of valid UTF-8 without control bytes, and not too long.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace fund {

// Every control byte (a line break too) and every byte of no valid UTF-8 character becomes
// "?"; past limit bytes the text is cut at a character's start and "..." added.
std::string ShownText(std::string_view text, size_t limit);

}  // namespace fund
