// A folder of the player's own photographs made into a package of levels and installed in
// the game's storage folder, as if it had been downloaded: the package's folder, its
// catalogue picture and its entry in the installed list, so the package board shows it
// the next time it is built.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tool {

struct PhotoPackReport {
    std::vector<std::string> skipped;  // one line per photograph left out, naming it and why
    int levels = 0;                    // levels installed
};

// The game's storage folder when it is started without --storage: $XDG_DATA_HOME/duoscope
// (an absolute XDG_DATA_HOME only) or ~/.local/share/duoscope; empty when neither is set.
std::string DefaultStorageFolder();
// Where the game keeps its packages and lists inside a storage folder: the folder named
// after the application's identifier.
std::string GameFolder(const std::string& storage);

// Whether a package of that name can be installed: a name the game accepts from a list,
// one its installed list can carry (no "," and no line break) and not one of the board's
// own entries (no leading "@"). False with the reason otherwise.
bool IsInstallableName(const std::string& name, std::string& why);

// Makes a level of every JPEG or PNG photograph directly in `folder`, in name order, each
// centre-cropped and resampled to 500 x 500 with the same checks as the built-in levels,
// on `jobs` threads. Photographs that give fewer than 15 fair differences and files that
// do not decode are skipped and named in the report. The levels are written into a new
// folder beside the package's and swapped into place in one step, then the catalogue
// picture and the installed list are written through temporary files, so an interrupted
// run leaves either the old package or the new one. A package holds at most 128 levels;
// photographs beyond those are reported. False (error set, nothing installed) for a bad
// name, an unreadable folder, no photograph that gives a level, or a failed write.
// `gameFolder` is the game's own folder (GameFolder of the storage folder).
// onProgress, when given, hears after each photograph how many of them are done and how
// many there are, one call at a time. Once stopped (when given) answers true, no further
// photograph is begun and nothing is installed (error "stopped"), unless the package was
// already being swapped into place, which then completes.
using PhotoPackProgress = std::function<void(size_t done, size_t total)>;
bool MakePhotoPack(const std::string& folder, const std::string& name,
                   const std::string& gameFolder, int jobs, PhotoPackReport& report,
                   std::string& error, const PhotoPackProgress& onProgress = {},
                   const std::function<bool()>& stopped = {});

}  // namespace tool
