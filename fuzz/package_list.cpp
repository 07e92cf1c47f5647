// The package-list parser on any text (the first byte picks the load's flags): the entries
// it accepts have safe names and a level count from 1 to 128, no list is taken beyond its
// cap, and the text the game would save of them reads back as the same entries.
#include <cstdint>
#include <vector>

#include "content/packagedata.h"
#include "engine/FileUtils.h"
#include "storage/ini.h"

namespace {

struct Fields {
    int32_t version, id, count;
    std::string name, location, url;
    bool operator==(const Fields&) const = default;
};

std::vector<Fields> Downloaded(CPackageData& list) {
    std::vector<Fields> fields;
    for (PackageInfo* info = list.First(); info != nullptr; info = list.Next()) {
        if (!info->IsInner() && !info->IsBuiltIn()) {
            fields.push_back(
                {info->version, info->id, info->count, info->name, info->location, info->url});
        }
    }
    return fields;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > CIni::kMaxTextBytes) {
        return 0;
    }
    engine::FileUtils::Instance().SetPopupNotify(false);
    const uint8_t flags = data[0];
    const bool builtInOnly = (flags & 1) != 0;
    const bool readVersion = (flags & 2) != 0;
    const bool append = (flags & 4) != 0;
    CIni ini;
    ini.Load(data + 1, static_cast<int>(size - 1));
    CPackageData list;
    const int accepted = list.LoadFromIni(
        ini, {.builtInOnly = builtInOnly, .readVersion = readVersion, .append = append});
    if (accepted != list.Size() || accepted > CPackageData::kMaxEntries) {
        __builtin_trap();
    }
    for (PackageInfo* info = list.First(); info != nullptr; info = list.Next()) {
        if (!PackageInfo::IsSafeName(info->name) || info->count < 1 ||
            info->count > PackageInfo::kMaxLevels || (builtInOnly && !info->IsBuiltIn())) {
            __builtin_trap();
        }
    }
    const std::string saved = list.ToText();
    CIni again;
    again.Load(saved.data(), static_cast<int>(saved.size()));
    CPackageData reread;
    reread.LoadFromIni(again, {});
    if (Downloaded(reread) != Downloaded(list)) {
        __builtin_trap();
    }
    return 0;
}
