/*
 * Turns the text of a download call into the full set of paths the download uses, or refuses it
 * with a reason. PlanDownload cuts the text at its first comma, has the address normalised, then
 * checks that the destination lies under gameDir and is one or two plain components ending in
 * ".zip". Nothing is created on disk.
 */
#include "downloadplan.h"

#include <sys/stat.h>

#include <array>
#include <string_view>

#include "content/packageinfo.h"
#include "curlhandles.h"

namespace host {

namespace {

// The game's own folders in its storage folder, never a package's.
constexpr std::array<std::string_view, 2> kGameFolders = {"Info", "More"};

bool IsGameFolder(std::string_view name) {
    for (std::string_view folder : kGameFolders) {
        if (name == folder) {
            return true;
        }
    }
    return false;
}

// lstat does not follow links, so a symbolic link to a folder is not accepted.
bool IsRealFolder(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Splits "a/b" into its components; false for an empty or "."/".." component.
bool SplitPlain(std::string_view path, std::string_view& first, std::string_view& second,
                int& count) {
    count = 0;
    size_t start = 0;
    // The "<=" gives an empty path or a trailing "/" a last, empty component, which is refused:
    // "a/" yields "a", then "" at start 2.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        const std::string_view part = path.substr(start, end - start);
        // The count rises only for an acceptable component, so a third one fails here before it
        // can overwrite second.
        if (part.empty() || part == "." || part == ".." || ++count > 2) {
            return false;
        }
        (count == 1 ? first : second) = part;
        start = end + 1;
    }
    return true;
}

bool StripZip(std::string_view file, std::string_view& stem) {
    constexpr std::string_view kZip = ".zip";
    // A bare ".zip" would leave an empty stem and is refused; the match is case-sensitive.
    if (file.size() <= kZip.size() || !file.ends_with(kZip)) {
        return false;
    }
    stem = file.substr(0, file.size() - kZip.size());
    return true;
}

}  // namespace

bool PlanDownload(const std::string& text, const std::string& gameDir, DownloadPlan& plan,
                  std::string& error) {
    // The address never holds a ",": the game checks its addresses, and list records cannot
    // carry one. The destination may.
    const size_t comma = text.find(',');
    if (comma == std::string::npos) {
        error = "no destination after the address";
        return false;
    }
    plan = DownloadPlan();
    plan.address = text.substr(0, comma);
    plan.fetch = NormaliseHttpUrl(plan.address);
    if (plan.fetch.empty()) {
        error = "not an absolute http or https address";
        return false;
    }
    const std::string destination = text.substr(comma + 1);
    // The final "/" keeps siblings out: "/data/game2/A.zip" does not begin with "/data/game/". An
    // empty gameDir would make this "/" and match every absolute path, hence the test below.
    const std::string root = gameDir + "/";
    if (gameDir.empty() || destination.compare(0, root.size(), root) != 0) {
        error = "the destination is outside the game's storage folder";
        return false;
    }
    std::string_view first;
    std::string_view second;
    int count = 0;
    std::string_view stem;
    if (!SplitPlain(std::string_view(destination).substr(root.size()), first, second, count)) {
        error = "the destination is not a plain path in the game's storage folder";
        return false;
    }
    if (count == 1 && StripZip(first, stem) && PackageInfo::IsSafeName(std::string(stem)) &&
        !IsGameFolder(stem)) {
        // With "/g" as gameDir, "/g/Duo.zip" gives the folder "/g/Duo" and the prefix "Duo/".
        plan.folder = root + std::string(stem);
        plan.prefix = std::string(stem) + "/";
    } else if (count == 2 && StripZip(second, stem) && PackageInfo::IsSafeName(std::string(stem)) &&
               PackageInfo::IsSafeName(std::string(first)) &&
               IsRealFolder(root + std::string(first))) {
        plan.folder = root + std::string(first);
    } else {
        error = "the destination is neither a package archive nor an archive in a game folder";
        return false;
    }
    plan.archive = destination;
    plan.part = destination + kPartSuffix;
    plan.staging = plan.folder + kStagingSuffix;
    return true;
}

}  // namespace host
