// Puts a fully written staging folder in the place of a folder others read, so that a reader
// finds either the old folder or the new one, never a mix: the two are exchanged in one step
// where the kernel and the file system can (Linux's renameat2), or else the old folder is
// moved aside as "<folder>%old" and the new one moved in, the old one put back on failure.
//
// Replacing can behave as writing over the old folder would: files of the old folder the new
// one lacks (a package's progress, say) are carried over, hard-linked where the file system
// allows and copied otherwise. Links and other special files are never carried, and nothing
// is ever followed out of either folder.
#pragma once

#include <string>
#include <vector>

namespace fund {

// Where a replaced folder waits while its replacement moves in, beside it.
inline constexpr const char* kSetAsideSuffix = "%old";

struct FolderSwap {
    // Bring into the new folder what only the old one has.
    bool carryOver = false;
    // An old file never carried (the archive the new folder was unpacked from).
    std::string leaveOut = {};
    // Names at the top of the folder that belong to its user, not to whoever made the new
    // folder: the new folder's own copies are dropped and the old ones carried (with or
    // without carryOver), so a replacement can never overwrite them.
    std::vector<std::string> usersFiles = {};
};

// Replaces folder with staging (or moves staging there when folder does not exist yet); the
// old folder is removed afterwards. On failure returns false with a reason; folder is then
// as it was and staging may still exist, for the caller to remove.
bool SwapIntoPlace(const std::string& staging, const std::string& folder, const FolderSwap& how,
                   std::string& error);

// Removes a file or a whole folder (never following links); quiet when it is absent.
void RemoveTree(const std::string& path);

// Whether path is a folder itself, not a link to one.
bool IsRealFolder(const std::string& path);

// The names in a folder, without "." and ".."; empty when it cannot be listed.
std::vector<std::string> ListNames(const std::string& folder);

// Puts a folder set aside by an interrupted swap ("<folder>%old") back when its replacement
// never arrived, and removes it when the replacement is in place. Quiet for other names.
void RestoreSetAside(const std::string& setAside);

}  // namespace fund
