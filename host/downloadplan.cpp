#include "downloadplan.h"

#include <cctype>
#include <string_view>

#include "content/packageinfo.h"
#include "content/packagelibrary.h"
#include "pathparts.h"
#include "storage/folderswap.h"

namespace host {

namespace {

bool StripZip(std::string_view file, std::string& stem) {
    constexpr std::string_view kZip = ".zip";
    if (file.size() <= kZip.size() || !file.ends_with(kZip)) {
        return false;
    }
    stem = std::string(file.substr(0, file.size() - kZip.size()));
    return true;
}

// Where the archive goes: the folder the game reads, and the top folder of its entries.
// A package's folder is never one of the game's own nor a built-in package's.
bool PlaceArchive(const std::vector<std::string_view>& parts, const std::string& root,
                  DownloadPlan& plan, std::string& error) {
    std::string stem;
    const std::string first(parts[0]);
    const bool gameFolder = CPackageLibrary::IsGameFolder(first);
    if (parts.size() == 1 && StripZip(first, stem) && CPackageLibrary::IsDownloadableName(stem)) {
        plan.folder = root + stem;
        plan.prefix = stem + "/";
    } else if (parts.size() == 2 && StripZip(parts[1], stem) && PackageInfo::IsSafeName(stem) &&
               (gameFolder || CPackageLibrary::IsDownloadableName(first)) &&
               fund::IsRealFolder(root + first)) {
        plan.folder = root + first;
    } else {
        error = "the destination is neither a package archive nor an archive in a game folder";
        return false;
    }
    if (!gameFolder) {
        plan.playersFiles.push_back(PackageInfo::kRecordFile);
    }
    return true;
}

// An absolute http:// or https:// address with a host, checked without libcurl, which only
// the fetcher loads: the fetcher reads it again with libcurl's own parser and refuses what
// that does not take.
bool IsHttpAddress(std::string_view text) {
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b <= 0x20 || b == 0x7F) {
            return false;
        }
    }
    const size_t colon = text.find("://");
    if (colon == std::string_view::npos) {
        return false;
    }
    std::string scheme(text.substr(0, colon));
    for (char& c : scheme) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    const std::string_view rest = text.substr(colon + 3);
    return (scheme == "http" || scheme == "https") && !rest.empty() &&
           rest.find_first_of("/?#") != 0;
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
    if (!IsHttpAddress(plan.address)) {
        error = "not an absolute http or https address";
        return false;
    }
    plan.fetch = plan.address;
    const std::string destination = text.substr(comma + 1);
    const std::string root = gameDir + "/";
    if (gameDir.empty() || destination.compare(0, root.size(), root) != 0) {
        error = "the destination is outside the game's storage folder";
        return false;
    }
    std::vector<std::string_view> parts;
    if (!SplitPlainPath(std::string_view(destination).substr(root.size()), parts, 2)) {
        error = "the destination is not a plain path in the game's storage folder";
        return false;
    }
    if (!PlaceArchive(parts, root, plan, error)) {
        return false;
    }
    plan.archive = destination;
    plan.part = destination + kPartSuffix;
    plan.resume = destination + kResumeSuffix;
    plan.staging = plan.folder + kStagingSuffix;
    if (!plan.IsPackage()) {
        plan.version = destination + kVersionSuffix;
    }
    return true;
}

}  // namespace host
