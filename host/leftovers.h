// What runs that were killed or crashed leave in the storage folder, tidied at start-up
// before the game looks. Everything a live run holds is spared: a download keeps its body
// (and the archive it becomes) locked until it is unpacked, and a crash-safe write its
// temporary until it is renamed, so a second game on the same folder loses nothing.
#pragma once

#include <string>

namespace host {

// In the game's folder and each of its subfolders: download bodies ("%part") no download
// holds, but for those a later download may continue (younger than a week, with their
// stamp, and a package's still offered by the stored catalogue at a version not
// installed), with their stamps ("%resume"), and staging folders ("%staging"), are removed; a folder an interrupted swap set
// aside ("%old") is put back, or removed when its replacement is in place. Downloaded
// archives no download holds (a package's "Name.zip" at the top of the game's folder, the
// catalogue's and the more-games list's in the game's own folders) are removed. In the
// storage folder and the game's folder, the temporaries of crash-safe writes (the
// leaderboard's, the lists') whose writer is gone are removed.
void CleanLeftovers(const std::string& storageDir, const std::string& gameDir);

}  // namespace host
