// Crash-safe whole-file writing, used by every writer of the game's files. The bytes go to
// a temporary file in the target's folder, which is flushed to disk and then renamed over
// the target, and the folder itself is synced, so a reader finds either the old file or the
// new one, never a torn mix - even when the process dies or the disk fills up midway.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fund {

// Replaces the file at path with size bytes from data. True once the new file is in place.
// On any failure (no folder, no space, no permission) the temporary is removed, the old
// file at path stays exactly as it was, and the result is false.
bool WriteFileAtomically(const std::string& path, const void* data, size_t size);

}  // namespace fund
