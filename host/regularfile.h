// Reading a file named from outside (the command line, the storage folder) without
// surprises: only a regular file is read - never a folder, a device or a FIFO, which is not
// even opened, so a FIFO without a writer cannot hang the shell - and never more than a
// cap, so a wrong name cannot flood or exhaust it.
#pragma once

#include <cstddef>
#include <string>

namespace host {

enum class FileRead { Ok, Missing, Folder, NotRegular, TooLarge, Unreadable };

// The whole file in bytes when it is a regular file of at most maxBytes; otherwise bytes is
// empty and the result says why.
FileRead ReadRegularFile(const std::string& path, size_t maxBytes, std::string& bytes);

}  // namespace host
