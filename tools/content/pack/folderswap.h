// Replacing a whole folder of files at once, so a reader finds the old package or the new
// one and never a mix of both.
#pragma once

#include <string>

namespace tool {

// Moves the folder `from` to `to`. An existing `to` is swapped with it in one step where
// the file system can (Linux's renameat2), or else moved aside first and back on failure;
// either way the old folder ends up at `from`, for the caller to remove. False when
// nothing was moved.
bool ReplaceFolder(const std::string& from, const std::string& to);

}  // namespace tool
