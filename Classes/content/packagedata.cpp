/*
 * Reads, merges, searches and saves package lists. A read parses the file, filters its records
 * into a separate vector and then moves them into the list as one block, so a refused record never
 * enters it. Searches, replacement and removal go by exact name and act on the first match.
 * Pointers handed out by the searches and the cursor walk point into the vector, so adding,
 * removing or merging entries can invalidate them. The installed list fills itself in its
 * constructor, resource list first and saved list behind it.
 */
#include "content/packagedata.h"

#include <sys/stat.h>

#include <algorithm>
#include <iterator>

#include "app/enviroment.h"
#include "content/packagelibrary.h"
#include "duo_config.h"
#include "engine/Log.h"
#include "storage/atomicfile.h"
#include "storage/crypt.h"
#include "storage/ini.h"

namespace {

std::string StorageDir() {
    return CEnviroment::Instance().GetSelfStorageDir();
}

// The cipher is built once, at the first call. length starts at -1, so when Encrypt is skipped or
// leaves it negative the result is empty, which SaveToFile takes as a failure.
std::vector<uint8_t> SealWithContentKey(const std::string& text) {
    static const Crypt::bf cipher(duo_config::kContentKey, sizeof duo_config::kContentKey);
    const int n = static_cast<int>(text.size());
    std::vector<uint8_t> sealed(static_cast<size_t>(std::max(cipher.GetEncryptLength(n), 0)));
    int length = -1;
    if (!sealed.empty()) {
        cipher.Encrypt(text.data(), n, sealed.data(), length);
    }
    sealed.resize(static_cast<size_t>(std::max(length, 0)));
    return sealed;
}

}  // namespace

int CPackageData::LoadFromFile(const std::string& name, const Reading& how) {
    CIni ini(name);
    return LoadFromIni(ini, how);
}

int CPackageData::LoadFromIni(CIni& ini, const Reading& how) {
    CSection* packages = ini.GetSection("Package");
    // Tested before the version is read, so an oversized list leaves both entries and version
    // alone. 10000 records still pass, 10001 do not.
    if (packages != nullptr && packages->Records().size() > static_cast<size_t>(kMaxEntries)) {
        DUO_LOGW("content", "a package list of %zu records is damaged: more than %d",
                 packages->Records().size(), kMaxEntries);
        return 0;
    }
    if (how.readVersion) {
        CSection* info = ini.GetSection("Info");
        // Only the first record counts, and without one the old version stays. When several lists
        // are read with readVersion, the last one that has such a record decides.
        CRecord* first = info != nullptr ? info->First() : nullptr;
        if (first != nullptr) {
            version_ = first->ToInt("version");
        }
    }
    if (packages == nullptr) {
        return 0;
    }
    std::vector<PackageInfo> accepted;
    for (CRecord* record = packages->First(); record != nullptr; record = packages->Next()) {
        PackageInfo info;
        // LoadFromRecord must come first, because it fills the fields the other two tests look at.
        // refuse may log, so it runs last, for records that would otherwise be accepted.
        if (info.LoadFromRecord(*record, how.recount) && (!how.builtInOnly || info.IsBuiltIn()) &&
            !(how.refuse && how.refuse(info))) {
            accepted.push_back(std::move(info));
        }
    }
    // One insert of the whole block keeps the file's order at the front too: C, D put before A, B
    // gives C, D, A, B, where single inserts at the front would give D, C, A, B.
    const auto at = how.append ? items_.end() : items_.begin();
    items_.insert(at, std::make_move_iterator(accepted.begin()),
                  std::make_move_iterator(accepted.end()));
    return static_cast<int>(accepted.size());
}

std::string CPackageData::ToText() const {
    std::string text = "Package {\n";
    for (const PackageInfo& info : items_) {
        if (!info.IsInner() && !info.IsBuiltIn()) {
            text += info.ToText();
            text += '\n';
        }
    }
    text += "}\n";
    return text;
}

bool CPackageData::SaveToFile(const std::string& name) const {
    const std::vector<uint8_t> sealed = SealWithContentKey(ToText());
    const std::string path = name + ".cpt";
    if (sealed.empty() || !fund::WriteFileAtomically(path, sealed.data(), sealed.size())) {
        DUO_LOGW("content", "cannot write the package list %s", path.c_str());
        return false;
    }
    return true;
}

PackageInfo* CPackageData::Find(const std::string& name) {
    const auto it = std::find_if(items_.begin(), items_.end(),
                                 [&name](const PackageInfo& info) { return info.name == name; });
    return it == items_.end() ? nullptr : &*it;
}

const PackageInfo* CPackageData::Find(const std::string& name) const {
    return const_cast<CPackageData*>(this)->Find(name);
}

CPackageData::Listing CPackageData::GetResult(const PackageInfo& info) const {
    const PackageInfo* listed = Find(info.name);
    if (listed == nullptr) {
        return Listing::Absent;
    }
    // Versions are compared for equality only: against a listed 3, both 2 and 4 give OtherVersion.
    return listed->version == info.version ? Listing::SameVersion : Listing::OtherVersion;
}

void CPackageData::Add(const PackageInfo& info) {
    if (PackageInfo* listed = Find(info.name)) {
        *listed = info;
    } else {
        items_.push_back(info);
    }
}

void CPackageData::Del(const PackageInfo& info) {
    const auto it = std::find_if(items_.begin(), items_.end(), [&info](const PackageInfo& listed) {
        return listed.name == info.name;
    });
    if (it != items_.end()) {
        items_.erase(it);
    }
}

PackageInfo* CPackageData::First() {
    cursor_ = 0;
    return items_.empty() ? nullptr : &items_.front();
}

// The cursor is an index. Erasing the entry it stands on, or an earlier one, moves the rest down,
// and the next step then skips one entry.
PackageInfo* CPackageData::Next() {
    ++cursor_;
    return cursor_ < Size() ? &items_[static_cast<size_t>(cursor_)] : nullptr;
}

void CPackageData::Reset() {
    items_.clear();
    cursor_ = 0;
    version_ = 0;
}

CLocalPackageData& CLocalPackageData::Instance() {
    static CLocalPackageData instance;
    return instance;
}

CLocalPackageData::CLocalPackageData() {
    Load();
    for (PackageInfo* info = First(); info != nullptr; info = Next()) {
        if (info->IsBuiltIn()) {
            ::mkdir(info->GetSaveDirName().c_str(), 0777);
        }
    }
}

// Nothing is cleared first, so a repeated call needs Reset before it or the entries are listed
// twice. This runs while Instance() is still constructing its object, so nothing called from here
// may use Instance().
void CLocalPackageData::Load() {
    LoadFromFile(kResourceList, {.readVersion = true, .recount = true});
    // A record the game never saved (a built-in's place, from before built-in names were
    // kept, or an edited file) would take that package's folder.
    LoadFromFile(StorageDir() + kSavedList,
                 {.readVersion = true,
                  .recount = true,
                  .refuse = CPackageLibrary::NotDownloaded("the saved installed list")});
}

bool CLocalPackageData::Save() const {
    return SaveToFile(StorageDir() + kSavedList);
}
