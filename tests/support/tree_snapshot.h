// Everything below a folder as one comparable value: every path (relative, links not
// followed) with its kind and, for files, their size and a hash of the bytes. Two snapshots
// differ when a path was added, removed, renamed or relinked, or a file's bytes changed
// (barring a hash collision); a file rewritten with the same bytes, or only touched, does
// not show.
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>

namespace duo_test {

using TreeSnapshot = std::map<std::string, std::string>;

inline TreeSnapshot SnapshotTree(const std::string& root) {
    namespace fs = std::filesystem;
    TreeSnapshot tree;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const std::string path = fs::relative(it->path(), root).string();
        const fs::file_status status = it->symlink_status(ec);
        if (fs::is_symlink(status)) {
            tree[path] = "link to " + fs::read_symlink(it->path(), ec).string();
        } else if (fs::is_directory(status)) {
            tree[path] = "folder";
        } else {
            std::ifstream in(it->path(), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), {});
            tree[path] = "file " + std::to_string(bytes.size()) + " bytes, digest " +
                         std::to_string(std::hash<std::string>{}(bytes));
        }
    }
    return tree;
}

}  // namespace duo_test
