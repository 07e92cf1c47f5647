/*
 * Renames the new folder into place, exchanging it with the old one or, failing that, going by way
 * of a spare name in three renames.
 */
#include "pack/folderswap.h"

#include <fcntl.h>

#include <cstdio>
#include <filesystem>

namespace tool {

bool ReplaceFolder(const std::string& from, const std::string& to) {
    std::error_code ec;
    if (!std::filesystem::exists(to, ec)) {
        return ::rename(from.c_str(), to.c_str()) == 0;
    }
    // RENAME_EXCHANGE needs both paths to exist, hence the check above.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_EXCHANGE) == 0) {
        return true;
    }
    const std::string aside = from + ".old";
    if (::rename(to.c_str(), aside.c_str()) != 0) {
        return false;
    }
    if (::rename(from.c_str(), to.c_str()) != 0) {
        ::rename(aside.c_str(), to.c_str());
        return false;
    }
    return ::rename(aside.c_str(), from.c_str()) == 0;
}

}  // namespace tool
