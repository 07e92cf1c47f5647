// pack: builds a sealed file-package archive ("startitems.pkg", "me.pkg") from files.
#include <cstdio>
#include <filesystem>

#include "command.h"
#include "content/filepackage.h"
#include "io/pixmap.h"
#include "sealkey.h"

namespace {

constexpr const char* kUsage = "pack OUT FILE...";

int Pack(const std::vector<std::string>& args) {
    if (tool::WantsHelp(args)) {
        std::printf(
            "usage: duo-content %s\n\nPacks the FILEs into the file-package archive OUT, sealed "
            "with the content key.\nEach entry is named after its file's base name, which must "
            "be shorter than\n32 bytes and unique.\n",
            kUsage);
        return 0;
    }
    if (args.size() < 2) {
        return tool::Fail(std::string("usage: duo-content ") + kUsage);
    }
    CFilePackageWriter writer;
    // Starts at 1 because args[0] is the archive to write.
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string name = std::filesystem::path(args[i]).filename().string();
        // The limit is exclusive: a name of 31 bytes passes and one of 32 is refused. It counts
        // bytes, so accented letters in UTF-8 use more than one each.
        if (name.size() >= CFilePackage::kNameBytes) {
            return tool::Fail("pack: entry name '" + name + "' is 32 bytes or longer");
        }
        std::vector<uint8_t> data;
        if (!tool::ReadFileBytes(args[i], data) || std::filesystem::is_directory(args[i])) {
            return tool::Fail("pack: cannot read " + args[i]);
        }
        // Entries lose their folder, so "a/x.txt" and "b/x.txt" would both be "x.txt", and the
        // second is refused as repeated.
        if (!writer.Add(name, data)) {
            return tool::Fail("pack: cannot add '" + name + "' (empty, repeated or too large)");
        }
    }
    // The output path is first used here, after every file has been read and added, so a bad input
    // ends the command with an existing archive untouched.
    if (!writer.Save(args[0])) {
        return tool::Fail("pack: cannot write " + args[0]);
    }
    return 0;
}

}  // namespace

DUO_CONTENT_COMMAND("pack", kUsage, "build a sealed file-package archive", Pack);
