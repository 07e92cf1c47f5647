// What one "@download@" call asks of the host, checked and spelt out: the address to fetch,
// the archive it lands in, and the folder the archive is unpacked into. The game names a
// destination in its own storage folder, and the folder it will read follows from it:
//
//   <game>/Name.zip        a package: unpacked into <game>/Name, its entries under "Name/"
//   <game>/Sub/File.zip    into the existing folder <game>/Sub ("Info", "More"), no top folder
//
// Anything else (another folder, a path with "." or "..", not ".zip", a package named like
// the game's own folders or like a package built into the game) is refused, and so is any
// address but an absolute http(s) one. A package's progress file is the player's: the swap
// keeps the player's copy and never takes one from an archive.
// Work files sit beside their final places under names no package can have (a package name
// never holds "%"): the body downloads to "<archive>%part", the archive unpacks into
// "<folder>%staging", and a replaced folder may wait briefly as "<folder>%old". A body left
// unfinished keeps its version stamp (see versionstamp.h) in "<archive>%resume", and the
// catalogue's and the more-games list's folders the stamp of what they hold in
// "<archive>%version".
#pragma once

#include <string>
#include <vector>

namespace host {

inline constexpr const char* kPartSuffix = "%part";
inline constexpr const char* kStagingSuffix = "%staging";
inline constexpr const char* kResumeSuffix = "%resume";
inline constexpr const char* kVersionSuffix = "%version";

struct DownloadPlan {
    std::string address;  // exactly as the game sent it: the key of its reports
    std::string fetch;    // what the fetcher is asked for (it reads it with libcurl's parser)
    std::string archive;  // where the finished body is renamed to
    std::string part;     // where the body is written while it arrives
    std::string resume;   // the stamp of an unfinished body at part
    std::string version;  // the stamp of what folder holds; "" for a package
    std::string folder;   // the folder the game reads, replaced on success
    std::string staging;  // where the archive is unpacked first
    std::string prefix;   // the top folder of every entry, "" or "Name/"
    // Files at the top of folder that are the player's (a package's progress): never taken
    // from the archive, always kept.
    std::vector<std::string> playersFiles;
    // Which request of the run this is (the Downloader numbers them), so that reports of a
    // cancelled request are told from those of a later one for the same address.
    unsigned long request = 0;
    bool IsPackage() const { return !prefix.empty(); }
};

// Reads the text of a "@download@" call ("address,destination") against the game's
// storage folder (absolute, without a final "/"). False with a reason when it is refused.
bool PlanDownload(const std::string& text, const std::string& gameDir, DownloadPlan& plan,
                  std::string& error);

}  // namespace host
