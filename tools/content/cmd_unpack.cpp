// unpack: writes every entry of a file-package archive into a folder.
#include <cstdio>
#include <filesystem>

#include "command.h"
#include "content/filepackage.h"
#include "engine/FileUtils.h"
#include "sealkey.h"
#include "storage/atomicfile.h"

namespace {

constexpr const char* kUsage = "unpack PKG DIR";

// Archive names come from outside: only names the writer could have written (which ended
// with a zero byte inside their field and hold no control byte) and that are plain, so that
// they stay inside DIR.
bool IsPlainName(const std::string& name) {
    return CFilePackageWriter::IsValidName(name) && name != "." && name != ".." &&
           name.find('/') == std::string::npos && name.find('\\') == std::string::npos;
}

int Unpack(const std::vector<std::string>& args) {
    if (tool::WantsHelp(args)) {
        std::printf(
            "usage: duo-content %s\n\nExtracts every entry of the sealed file-package archive "
            "PKG into DIR (created\nwhen missing). A damaged archive, or one with an entry "
            "name that is not a\nplain file name of 1 to 31 bytes without control bytes, "
            "extracts nothing.\n",
            kUsage);
        return 0;
    }
    if (args.size() != 2) {
        return tool::Fail(std::string("usage: duo-content ") + kUsage);
    }
    engine::FileUtils::Instance().SetPopupNotify(false);
    std::error_code error;
    const std::string archive = std::filesystem::absolute(args[0], error).string();
    CFilePackage package;
    if (error || !std::filesystem::is_regular_file(archive) || !package.Load(archive)) {
        return tool::Fail("unpack: " + args[0] + " is not a readable file package");
    }
    for (const auto& entry : package.Files()) {
        if (!IsPlainName(entry.first)) {
            return tool::Fail("unpack: " + args[0] + " holds an unsafe entry name");
        }
    }
    std::filesystem::create_directories(args[1], error);
    if (!std::filesystem::is_directory(args[1])) {
        return tool::Fail("unpack: cannot create " + args[1]);
    }
    for (const auto& [name, data] : package.Files()) {
        const std::string path = (std::filesystem::path(args[1]) / name).string();
        if (!fund::WriteFileAtomically(path, data.data(), data.size())) {
            return tool::Fail("unpack: cannot write " + path);
        }
    }
    return 0;
}

}  // namespace

DUO_CONTENT_COMMAND("unpack", kUsage, "extract a file-package archive into a folder", Unpack);
