// CPackageLibrary: the rules of the installed packages, in one place - how a catalogue entry
// stands against what is installed, what a finished download must hold to be installed,
// what deleting a package removes, and the repair of an installation that finished while
// nothing listened. The installed list (CLocalPackageData) holds the records; this class
// makes every change to it and to the package folders, and saves the list after each. The
// catalogue scene and its tiles ask it and forward the player's taps to it.
//
// A package built into the game is the game's: no download may fill its folder and nothing
// may delete it, and no downloaded entry may take its name, since its progress file lives in
// the folder of that name. Deleting touches the package's own folder and nothing else: a
// link in its place, or any other name, is left alone.
#pragma once

#include <functional>
#include <set>
#include <string>

#include "content/packagedata.h"
#include "content/packageinfo.h"

class CPackageLibrary {
public:
    // How a catalogue entry stands against the installed list.
    enum class Standing { Inner, BuiltIn, NotInstalled, OtherVersion, Installed };

    // The game's library, over CLocalPackageData::Instance().
    static CPackageLibrary& Instance();
    explicit CPackageLibrary(CLocalPackageData& installed) : installed_(installed) {}

    // How the entry stands. A complete installation the list lacks (a download that finished
    // while the game was closed) is listed on the way, and the list saved.
    Standing Settle(const PackageInfo& entry);
    // The same repair for every entry of a catalogue but the one named hidden, saving once;
    // returns how many were listed.
    int Repair(CPackageData& catalogue, const std::string& hidden);

    // Whether a download may fill the entry's folder: a downloaded package (neither inner nor
    // built in) with a downloadable name.
    static bool MayDownload(const PackageInfo& entry);
    // Where the entry's archive is downloaded to.
    static std::string ArchivePath(const PackageInfo& entry);

    // After the host reported the entry's download complete: the entry with the levels its
    // level file holds goes into the list (replacing another version), which is saved, when
    // every level has both its pictures. Otherwise false with the reason, the list unchanged.
    bool Install(const PackageInfo& entry, std::string& why);
    // Removes a downloaded package: its own folder, when that is a real folder, and its list
    // entry; the list is saved. False, with nothing removed, for an inner or built-in entry.
    bool Delete(const PackageInfo& entry);

    // The largest level picture a package may bring, a side: levels are shown at 500 x 500.
    static constexpr int kLargestLevelPicture = 1024;
    // Whether a folder (a package unpacked but not yet installed) holds a package the game
    // can play: its level file reads and holds at least one level, and both pictures of
    // every level are pictures of at most kLargestLevelPicture a side (told by their headers,
    // before anything is decoded) that decode. False with the reason otherwise. Reads the
    // files itself rather than through the engine's file layer, so any thread may ask.
    static bool IsPlayableFolder(const std::string& folder, std::string& why);

    // The names of the packages built into the game: this build's, and the built-in records
    // of the shipped list (read on each call).
    static std::set<std::string> BuiltInNames();
    static bool IsBuiltInName(const std::string& name);
    // Whether a folder of that name may hold a downloaded package: a safe name (see
    // PackageInfo::IsSafeName), neither one of the game's own folders nor a built-in
    // package's (from builtIn, as BuiltInNames gives them).
    static bool IsDownloadableName(const std::string& name, const std::set<std::string>& builtIn);
    static bool IsDownloadableName(const std::string& name);
    // Whether a package of the player's own photographs may take that name: a name the game
    // accepts from a list, one its installed list can carry (no ","), not one of the
    // board's own entries (no leading "@"), nor a built-in package's or a game folder's.
    // False with the reason otherwise.
    static bool IsInstallableName(const std::string& name, std::string& why);
    // The package name for a folder of photographs, from the folder's own name: blanks and
    // every byte such a name may not hold become "_", leading "@" and "." go, it is cut to
    // the longest name a list takes (never inside a UTF-8 character), and a name left empty
    // or taken by the game becomes "My_Photos" or gets "_Photos" added. Always installable.
    static std::string NameForFolder(const std::string& folderName);
    // A name for a package made of the photographs of a folder of that name which takes
    // nothing away: NameForFolder, with "_2", "_3" ... added while the name is installed,
    // offered by the catalogue, or already names something in the storage folder.
    std::string FreeNameForFolder(const std::string& folderName, const CPackageData& catalogue);
    // Once the photo-pack tool has installed a package of that name on disk: the record it
    // wrote into the saved list goes into the game's list (as Install does, the list saved),
    // so the list the game writes next keeps it. False with the reason otherwise.
    bool AddPhotoPack(const std::string& name, std::string& why);
    // The game's own folders in its storage folder, never a package's.
    static bool IsGameFolder(const std::string& name);
    // For a list of downloaded packages (the downloaded catalogue, the saved installed
    // list): true for a record that claims to be built in or has no downloadable name,
    // which is logged as left out of the list named. Reads the built-in names once.
    static std::function<bool(const PackageInfo&)> NotDownloaded(const std::string& list);

private:
    // The entry complete on disk and absent from the list: listed (not saved). True if so.
    bool ListIfComplete(const PackageInfo& entry);
    bool Save();

    CLocalPackageData& installed_;
};
