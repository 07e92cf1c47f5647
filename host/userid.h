// The user identifier the desktop shell hands to the game: made once from the system's
// random source and kept in the storage folder, so it stays the same across runs.
#pragma once

#include <string>

namespace host {

// The file inside the storage folder that keeps the identifier.
inline constexpr const char* kUserIdFileName = "user-id";

// Reads the identifier kept in storageDir, or makes a new one (32 lower-case hex digits
// from /dev/urandom) and keeps it there. A kept file that does not hold a well-formed
// identifier is replaced. The file is written to a temporary name and renamed, so a failed
// write never leaves a torn file. Returns false with a message when no identifier can be
// made or kept.
bool LoadOrCreateUserId(const std::string& storageDir, std::string& userId, std::string& error);

}  // namespace host
