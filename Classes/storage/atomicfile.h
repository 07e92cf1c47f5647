// Crash-safe whole-file writing, used by every writer of the game's files. The bytes go to
// a temporary file in the target's folder, which is flushed to disk and then renamed over
// the target, and the folder itself is synced, so a reader finds either the old file or the
// new one, never a torn mix - even when the process dies or the disk fills up midway.
//
// A process killed midway leaves its temporary behind (the target + ".tmp." + six letters
// or digits). So that they cannot pile up, a process's first crash-safe write into a folder
// first removes the temporaries of that pattern there that are older than the process's
// first crash-safe write and that no live writer holds: a writer keeps its temporary
// locked (flock) until it is renamed, so another process writing into the same folder at
// the same moment keeps its own. Nothing else in a folder is ever touched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace fund {

// Replaces the file at path with size bytes from data. True once the new file is in place.
// On any failure (no folder, no space, no permission) the temporary is removed, the old
// file at path stays exactly as it was, and the result is false.
bool WriteFileAtomically(const std::string& path, const void* data, size_t size);

// True for a file name of this writer's temporaries: a name, ".tmp.", six letters or digits.
bool IsTemporaryName(const std::string& fileName);

// Removes the regular files in folder (not below it) whose names are temporaries, that were
// last written before olderThan and that no writer holds locked; returns how many went.
int RemoveStaleTemporaries(const std::string& folder, std::filesystem::file_time_type olderThan);

// Removes the regular file at path (never through a link) unless a live writer holds it
// locked (flock); true when it went. The downloads hold their bodies the same way.
bool RemoveUnlessLocked(const std::string& path);

// The clean-up the first write into a folder does, once per process and folder; the game
// also calls it at start-up for the folders it reads its saves from.
void RemoveStaleTemporariesOnce(const std::string& folder);

// The steps of a write, for tests that stop a writer at a chosen point: the temporary was
// created, all bytes were written to it, flushed to disk, renamed over the target, closed.
enum class WriteStep { Created, Written, Synced, Renamed, Closed };
using WriteStepHook = void (*)(WriteStep step);
// Called after each step of every later write; null (the default) for none.
void SetWriteStepHook(WriteStepHook hook);

}  // namespace fund
