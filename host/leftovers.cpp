#include "leftovers.h"

#include <sys/stat.h>

#include "content/packagelibrary.h"
#include "downloadplan.h"
#include "storage/atomicfile.h"
#include "storage/folderswap.h"

namespace host {

namespace {

bool IsArchiveName(const std::string& name) {
    return name.size() > 4 && name.ends_with(".zip");
}

// The download work files in one folder; archives too where downloads put them.
void Tidy(const std::string& folder, bool archives) {
    for (const std::string& name : fund::ListNames(folder)) {
        const std::string path = folder + "/" + name;
        if (name.ends_with(kPartSuffix) || (archives && IsArchiveName(name))) {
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
    Tidy(gameDir, true);
    for (const std::string& name : fund::ListNames(gameDir)) {
        const std::string path = gameDir + "/" + name;
        if (fund::IsRealFolder(path)) {
            Tidy(path, CPackageLibrary::IsGameFolder(name));
        }
    }
    fund::RemoveStaleTemporariesOnce(storageDir);
    fund::RemoveStaleTemporariesOnce(gameDir);
}

}  // namespace host
