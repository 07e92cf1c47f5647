// Puts a fully unpacked staging folder in the place of the folder the game reads, so that
// the game finds either the old installation or the new one, never a mix. Runs on the frame
// thread between frames, so the game cannot write into the folder meanwhile.
//
// Unpacking behaves as unpacking over the old folder would: files of the old folder that the
// archive does not bring (a package's progress file) are carried over into the new one,
// hard-linked where the file system allows and copied otherwise.
#pragma once

#include <string>

namespace host {

// Replaces folder with staging (or moves staging there when folder does not exist yet),
// leaving out the old file leaveOut (the archive itself, when it lies in folder). The old
// folder is removed afterwards. On failure returns false with a reason; folder is then as
// it was and staging may still exist, for the caller to remove.
bool SwapIntoPlace(const std::string& staging, const std::string& folder,
                   const std::string& leaveOut, std::string& error);

// Removes a file or a whole folder (never following links); quiet when it is absent.
void RemoveTree(const std::string& path);

// Tidies what an interrupted run left in the game's storage folder and its subfolders:
// bodies and staging folders are removed, and a replaced folder whose replacement never
// arrived is put back.
void CleanLeftovers(const std::string& gameDir);

}  // namespace host
