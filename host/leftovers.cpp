#include "leftovers.h"

#include <sys/stat.h>

#include <chrono>
#include <ctime>
#include <optional>

#include "content/packagelibrary.h"
#include "content/remotepackagedata.h"
#include "downloadplan.h"
#include "storage/atomicfile.h"
#include "storage/contentfile.h"
#include "storage/folderswap.h"
#include "versionstamp.h"

namespace host {

namespace {

bool IsArchiveName(const std::string& name) {
    return name.size() > 4 && name.ends_with(".zip");
}

std::string Stem(const std::string& name, const std::string& suffix) {
    return name.substr(0, name.size() - suffix.size());
}

// What the catalogue offers and what is installed, read only when a package's unfinished
// body asks.
class Offers {
public:
    explicit Offers(std::string gameDir) : gameDir_(std::move(gameDir)) {}

    // Whether a download of the package may still come: offered, at another version than
    // the installed one.
    bool StillWanted(const std::string& package) {
        if (!catalogue_) {
            // The lists are sealed; the sweep runs before the game installs their reader.
            fund::InstallContentFileReader();
            catalogue_.emplace();
            CRemotePackageData::LoadStored(*catalogue_, gameDir_ + "/");
            installed_.emplace();
            installed_->LoadFromFile(
                gameDir_ + "/" + CLocalPackageData::kSavedList,
                {.refuse = CPackageLibrary::NotDownloaded("the saved installed list")});
        }
        const PackageInfo* offered = catalogue_->Find(package);
        return offered != nullptr &&
               installed_->GetResult(*offered) != CPackageData::Listing::SameVersion;
    }

private:
    std::string gameDir_;
    std::optional<CPackageData> catalogue_;
    std::optional<CPackageData> installed_;
};

// An unfinished body waits for the next download of its address while it is younger than
// a week, its stamp reads, and (a package's) the catalogue still offers it at a version not
// installed. The catalogue's and the more-games list's addresses change with what they
// hold, and a body of another address is started over anyway.
bool MayContinue(const std::string& part, const std::string& package, Offers& offers) {
    constexpr std::time_t kWeek = 7 * 24 * 3600;
    struct stat info {};
    VersionStamp stamp;
    const std::string archive = Stem(part, kPartSuffix);
    if (::lstat(part.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        std::time(nullptr) - info.st_mtime > kWeek ||
        !ReadVersionStamp(archive + kResumeSuffix, stamp)) {
        return false;
    }
    return package.empty() || offers.StillWanted(package);
}

// The download work files in one folder; archives too where downloads put them. Packages
// are downloaded into the game's own folder only (top).
void Tidy(const std::string& folder, bool archives, bool top, Offers& offers) {
    for (const std::string& name : fund::ListNames(folder)) {
        const std::string path = folder + "/" + name;
        if (name.ends_with(kPartSuffix)) {
            const std::string archive = Stem(name, kPartSuffix);
            const std::string package = top ? Stem(archive, ".zip") : "";
            if (!MayContinue(path, package, offers) && fund::RemoveUnlessLocked(path)) {
                fund::RemoveTree(Stem(path, kPartSuffix) + kResumeSuffix);
            }
        } else if (name.ends_with(kResumeSuffix)) {
            struct stat info {};
            if (::lstat((Stem(path, kResumeSuffix) + kPartSuffix).c_str(), &info) != 0) {
                fund::RemoveTree(path);  // its body is gone
            }
        } else if (archives && IsArchiveName(name)) {
            fund::RemoveUnlessLocked(path);
        } else if (name.ends_with(kStagingSuffix)) {
            fund::RemoveTree(path);
        } else if (name.ends_with(fund::kSetAsideSuffix)) {
            fund::RestoreSetAside(path);
        }
    }
}

}  // namespace

void CleanLeftovers(const std::string& storageDir, const std::string& gameDir) {
    Offers offers(gameDir);
    Tidy(gameDir, true, true, offers);
    for (const std::string& name : fund::ListNames(gameDir)) {
        const std::string path = gameDir + "/" + name;
        if (fund::IsRealFolder(path)) {
            Tidy(path, CPackageLibrary::IsGameFolder(name), false, offers);
        }
    }
    fund::RemoveStaleTemporariesOnce(storageDir);
    fund::RemoveStaleTemporariesOnce(gameDir);
}

}  // namespace host
