// Opening a file named from outside (the command line, the storage folder) without
// surprises: only a regular file is read or appended to - never a folder, a device or a
// FIFO, which is not even opened, so a FIFO without a writer (or reader) cannot hang the
// game - and never more than a cap is read, so a wrong name cannot flood or exhaust it.
// Every file the game and the host read or append to from their storage folder goes
// through here (the engine's own file reading keeps the same rules).
#pragma once

#include <cstddef>
#include <string>

namespace fund {

enum class FileRead { Ok, Missing, Folder, NotRegular, TooLarge, Unreadable };

// A few words for a log line: "a folder", "not a regular file", ...
const char* Describe(FileRead result);

// The whole file in bytes when it is a regular file of at most maxBytes; otherwise bytes is
// empty and the result says why.
FileRead ReadRegularFile(const std::string& path, size_t maxBytes, std::string& bytes);

// A descriptor open for appending to path (made, mode 0644, when absent; emptied first with
// truncate), blocking as usual once open; -1 with the reason when the path holds anything
// but a regular file, or cannot be opened. The caller closes it.
int OpenRegularFileForAppending(const std::string& path, bool truncate, FileRead& result);

}  // namespace fund
