/*
 * Decides which packages may join the installed list, and changes that list together with its
 * saved file. Names are tested against the shipped packages and the game's own folders before a
 * package is listed or its folder deleted. A downloaded package gets listed through Settle, Repair
 * or Install once its pictures are on disk, and the list is saved afterwards. A photo pack takes
 * the same road: a free name is derived from a folder name, and its entry is later read from the
 * list on disk and installed. IsPlayableFolder looks deeper than these and decodes the pictures.
 */
#include "content/packagelibrary.h"

#include <sys/stat.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "app/enviroment.h"
#include "content/image.h"
#include "duo_config.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "storage/contentfile.h"
#include "storage/dir.h"
#include "storage/folderswap.h"
#include "storage/ini.h"
#include "storage/regularfile.h"

namespace {

std::string StorageDir() {
    return CEnviroment::Instance().GetSelfStorageDir();
}

// Cuts text to at most bytes, never inside a UTF-8 character.
void CutWhole(std::string& text, size_t bytes) {
    if (text.size() <= bytes) {
        return;
    }
    // Steps back over continuation bytes (10xxxxxx) to the start of a character. "aé" is 61 C3 A9;
    // cut to 2 bytes, text[2] is A9, so cut moves to 1 and "a" remains.
    size_t cut = bytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    text.resize(cut);
}

}  // namespace

// Joins the compiled-in names, an array ended by null, with the records marked built-in in the
// shipped list; if that list cannot be read, the compiled-in names still hold. The list is parsed
// again at each call, so code testing many names should take the set once.
std::set<std::string> CPackageLibrary::BuiltInNames() {
    std::set<std::string> names;
    for (const char* const* name = duo_config::kBuiltInPackages; *name != nullptr; ++name) {
        names.insert(*name);
    }
    CIni shipped(CLocalPackageData::kResourceList);
    if (CSection* packages = shipped.GetSection("Package")) {
        for (const CRecord& record : packages->Records()) {
            if (record.ToString("location") == PackageInfo::kBuiltInLocation) {
                names.insert(record.ToString("name"));
            }
        }
    }
    return names;
}

namespace {

// A content file's bytes, deciphered; empty with the reason when it is no regular file of at
// most maxBytes, or does not decipher.
std::vector<uint8_t> ReadContentFile(const std::string& path, size_t maxBytes, std::string& why) {
    std::string raw;
    const fund::FileRead read = fund::ReadRegularFile(path, maxBytes, raw);
    if (read != fund::FileRead::Ok) {
        why = std::string(fund::Describe(read));
        return {};
    }
    std::vector<uint8_t> bytes(raw.begin(), raw.end());
    fund::DecipherContentFile(path, bytes);
    if (bytes.empty()) {
        why = "damaged";
    }
    return bytes;
}

// Why a level picture cannot be shown, or "" when it can.
std::string PictureProblem(const std::string& path) {
    constexpr size_t kLargestFile = size_t{16} << 20;
    std::string why;
    const std::vector<uint8_t> bytes = ReadContentFile(path, kLargestFile, why);
    if (bytes.empty()) {
        return why;
    }
    // Tested on the encoded bytes, so that a small file declaring a huge picture is turned away
    // before memory is spent on decoding it.
    if (!CImage::FitsWithin(bytes.data(), bytes.size(), CPackageLibrary::kLargestLevelPicture)) {
        return "no picture of at most " + std::to_string(CPackageLibrary::kLargestLevelPicture) +
               " pixels a side";
    }
    engine::Image image;
    return image.InitWithImageData(bytes.data(), bytes.size()) ? "" : "not a picture that decodes";
}

// A catalogue entry as the installed list keeps it: with the levels its level file holds
// (the catalogue's own count is only what the server announced).
PackageInfo WithLevels(const PackageInfo& entry) {
    // Works on a copy, so the catalogue's entry keeps its announced count.
    PackageInfo installed = entry;
    installed.CalcCount();
    return installed;
}

}  // namespace

// Takes a bare path, so the folder need not belong to a listed package or lie in the storage
// directory. It stops at the first problem, and why is written only when the answer is false.
bool CPackageLibrary::IsPlayableFolder(const std::string& folder, std::string& why) {
    std::string problem;
    const std::vector<uint8_t> text =
        ReadContentFile(folder + "/level.txt.cpt", CIni::kMaxTextBytes + 64, problem);
    if (text.empty()) {
        why = "its level file is " + (problem.empty() ? std::string("empty") : problem);
        return false;
    }
    CIni ini;
    ini.Load(text.data(), static_cast<int>(text.size()));
    const size_t levels = PackageInfo::ReadLevels(ini).size();
    if (levels == 0) {
        why = "its level file holds no level";
        return false;
    }
    // Two levels mean four files: 1.jpg.cpt, 1-1.jpg.cpt, 2.jpg.cpt and 2-1.jpg.cpt. Pictures
    // beyond the last level read are not looked at.
    for (size_t i = 1; i <= levels; ++i) {
        for (const std::string& name :
             {std::to_string(i) + ".jpg.cpt", std::to_string(i) + "-1.jpg.cpt"}) {
            problem = PictureProblem(folder + "/" + name);
            if (!problem.empty()) {
                why = "the picture " + name + " of level " + std::to_string(i) + " is " + problem;
                return false;
            }
        }
    }
    return true;
}

CPackageLibrary& CPackageLibrary::Instance() {
    // The installed list is constructed as the argument, so it is complete before the library
    // exists and is destroyed after it at exit.
    static CPackageLibrary library(CLocalPackageData::Instance());
    return library;
}

bool CPackageLibrary::IsBuiltInName(const std::string& name) {
    return BuiltInNames().count(name) != 0;
}

bool CPackageLibrary::IsGameFolder(const std::string& name) {
    // In the storage directory, "Info" is where GetInfoImage looks for downloaded catalogue
    // pictures; a package of that name would share the folder and lose those pictures with its own
    // when deleted.
    return name == "Info" || name == "More";
}

bool CPackageLibrary::IsDownloadableName(const std::string& name,
                                         const std::set<std::string>& builtIn) {
    return PackageInfo::IsSafeName(name) && !IsGameFolder(name) && builtIn.count(name) == 0;
}

bool CPackageLibrary::IsDownloadableName(const std::string& name) {
    return IsDownloadableName(name, BuiltInNames());
}

std::function<bool(const PackageInfo&)> CPackageLibrary::NotDownloaded(const std::string& list) {
    // The set and the list's name are captured by value, so the filter can outlive this call and
    // does not parse the shipped list again for each record.
    return [builtIn = BuiltInNames(), list](const PackageInfo& entry) {
        // Both disguises are caught: an entry with location "memory" under any name, and one from
        // elsewhere under a built-in name. Inner entries pass here, but MayDownload turns them
        // down.
        const bool refused =
            !entry.IsInner() && (entry.IsBuiltIn() || !IsDownloadableName(entry.name, builtIn));
        if (refused) {
            DUO_LOGW("content", "%s offers %s as the game's own or under its name: left out",
                     list.c_str(), entry.name.c_str());
        }
        return refused;
    };
}

bool CPackageLibrary::MayDownload(const PackageInfo& entry) {
    // The name test stands last because it parses the shipped list.
    return !entry.IsInner() && !entry.IsBuiltIn() && IsDownloadableName(entry.name);
}

std::string CPackageLibrary::ArchivePath(const PackageInfo& entry) {
    return StorageDir() + entry.name + ".zip";
}

// Check goes by the count the entry carries, while the listed copy takes its count from the level
// file. Saving is left to the caller, so that Repair can list many packages and write the file
// once.
bool CPackageLibrary::ListIfComplete(const PackageInfo& entry) {
    if (!MayDownload(entry) || installed_.GetResult(entry) != CPackageData::Listing::Absent ||
        entry.Check() != PackageInfo::Pictures::All) {
        return false;
    }
    installed_.Add(WithLevels(entry));
    return true;
}

// After a failure the change still holds in memory for this run, and the next successful save
// writes the whole list.
bool CPackageLibrary::Save() {
    if (!installed_.Save()) {
        DUO_LOGW("content", "%s", "the installed list could not be saved; it stays as it was");
        return false;
    }
    return true;
}

CPackageLibrary::Standing CPackageLibrary::Settle(const PackageInfo& entry) {
    // Asked before IsBuiltIn, because an inner entry whose location is "memory" satisfies both
    // tests.
    if (entry.IsInner()) {
        return Standing::Inner;
    }
    if (entry.IsBuiltIn()) {
        return Standing::BuiltIn;
    }
    switch (installed_.GetResult(entry)) {
        case CPackageData::Listing::SameVersion:
            return Standing::Installed;
        case CPackageData::Listing::OtherVersion:
            return Standing::OtherVersion;
        case CPackageData::Listing::Absent:
            break;
    }
    // Reached only when no entry has the name. A package whose files are complete but unlisted is
    // taken into the list here, so asking for its standing can change and save the list.
    if (!ListIfComplete(entry)) {
        return Standing::NotInstalled;
    }
    Save();
    return Standing::Installed;
}

// Moves the catalogue's own cursor, so it must not be called from inside another walk over the
// same catalogue.
int CPackageLibrary::Repair(CPackageData& catalogue, const std::string& hidden) {
    int listed = 0;
    for (PackageInfo* entry = catalogue.First(); entry != nullptr; entry = catalogue.Next()) {
        if (entry->name != hidden && ListIfComplete(*entry)) {
            ++listed;
        }
    }
    if (listed > 0) {
        Save();
    }
    return listed;
}

bool CPackageLibrary::Install(const PackageInfo& entry, std::string& why) {
    if (!MayDownload(entry)) {
        why = "it is no package a download may install";
        return false;
    }
    // The levels are read before Check, which compares pictures with the count: if the catalogue
    // announces 10 levels and the level file holds 8, the pictures of 8 are required. A count of 0
    // is handled apart so that why names the level file and not the pictures.
    const PackageInfo installed = WithLevels(entry);
    if (installed.count == 0) {
        why = "its level file holds no level";
        return false;
    }
    if (installed.Check() != PackageInfo::Pictures::All) {
        why = "a level lacks one of its pictures";
        return false;
    }
    // Replaces an entry of the same name in place, which is how another version of a listed
    // package takes over. The result is true once the package is listed in memory, whether or not
    // the save succeeds.
    installed_.Add(installed);
    Save();
    return true;
}

bool CPackageLibrary::Delete(const PackageInfo& entry) {
    // A built-in package also has a folder in the storage directory, with the player's progress in
    // it; this test keeps that folder from being deleted.
    if (!MayDownload(entry)) {
        DUO_LOGW("content", "%s is not deleted: it is no downloaded package", entry.name.c_str());
        return false;
    }
    const std::string folder = entry.GetSaveDirName();
    // The files go before the entry: an unlisted package whose pictures were still complete would
    // be listed again by Settle or Repair. If the folder is already gone, the entry is removed all
    // the same.
    if (fund::IsRealFolder(folder)) {
        fund::DeleteDirectory(folder);
    }
    installed_.Del(entry);
    Save();
    return true;
}

bool CPackageLibrary::IsInstallableName(const std::string& name, std::string& why) {
    if (!PackageInfo::IsSafeName(name)) {
        why =
            "a package name must not be empty, '.' or '..', nor hold '/', '\\', '?', '&', "
            "'#', '%', '=' or control characters";
        return false;
    }
    // ToText joins a record's pairs with "," and escapes nothing, so a comma would break the saved
    // line. This and the "@" test go beyond IsSafeName, which has already made sure that front()
    // has a character to return.
    if (name.find(',') != std::string::npos) {
        why = "a package name must not hold ','";
        return false;
    }
    if (name.front() == '@') {
        why = "a package name must not start with '@'";
        return false;
    }
    // The game keeps the player's progress on its own packages in folders of their names.
    if (IsBuiltInName(name)) {
        why = "'" + name + "' is the name of a package built into the game";
        return false;
    }
    if (IsGameFolder(name)) {
        why = "'" + name + "' is the name of one of the game's own folders";
        return false;
    }
    return true;
}

std::string CPackageLibrary::NameForFolder(const std::string& folderName) {
    static constexpr std::string_view kReplaced = "/\\?&#%=, \t";
    std::string name;
    for (const char c : folderName) {
        const auto b = static_cast<unsigned char>(c);
        const bool bad = b < 0x20 || b == 0x7F || kReplaced.find(c) != std::string_view::npos;
        name += bad ? '_' : c;
    }
    // Leading "@" would mark the package as inner. "@My Trip, 2" becomes "My_Trip__2", and ".."
    // becomes empty and ends as "My_Photos".
    const size_t start = name.find_first_not_of("@.");
    name = start == std::string::npos ? std::string() : name.substr(start);
    static constexpr std::string_view kSuffix = "_Photos";
    // 64 - 7 = 57 bytes, which leaves room for the suffix within the name limit.
    const size_t longest = PackageInfo::kMaxNameBytes - kSuffix.size();
    CutWhole(name, longest);
    std::string why;
    if (name.empty() || std::all_of(name.begin(), name.end(), [](char c) { return c == '_'; })) {
        return "My_Photos";
    }
    // After the cleaning above, only a built-in or game folder name can still fail: "Info" becomes
    // "Info_Photos".
    return IsInstallableName(name, why) ? name : name + std::string(kSuffix);
}

std::string CPackageLibrary::FreeNameForFolder(const std::string& folderName,
                                               const CPackageData& catalogue) {
    const std::string base = NameForFolder(folderName);
    const auto taken = [&](const std::string& name) {
        struct stat info {};
        // lstat does not follow links, so a stray file or a dangling link of that name also counts
        // as taken.
        return installed_.Find(name) != nullptr || catalogue.Find(name) != nullptr ||
               ::lstat((StorageDir() + name).c_str(), &info) == 0;
    };
    std::string name = base;
    for (int n = 2; taken(name); ++n) {
        std::string suffix = std::to_string(n);
        suffix.insert(suffix.begin(), '_');
        // Starts from base each round, so suffixes do not pile up: "Trip", "Trip_2", "Trip_3".
        // Cutting by the suffix's length keeps the whole within the limit; "_10" leaves 61 bytes
        // for the base.
        name = base;
        CutWhole(name, PackageInfo::kMaxNameBytes - suffix.size());
        name += suffix;
    }
    return name;
}

bool CPackageLibrary::AddPhotoPack(const std::string& name, std::string& why) {
    CPackageData written;
    // Reads the saved file into a list of its own, because the entry wanted is the one on disk,
    // which the list in memory may not have yet. Only the named entry is taken over, and Install
    // applies its usual tests to it.
    written.LoadFromFile(StorageDir() + CLocalPackageData::kSavedList,
                         {.recount = true, .refuse = NotDownloaded("the photo pack's list")});
    const PackageInfo* made = written.Find(name);
    if (made == nullptr) {
        why = "the installed list on disk does not hold " + name;
        return false;
    }
    return Install(*made, why);
}
