/*
 * Derives a package's paths, picture names and addresses from its record, and fills that record
 * from a list. GetDirName chooses between resource folder and storage directory, and the level
 * pictures, the level file and the completeness check build on it. LoadFromRecord takes the fields
 * first, then tests the name, and only then may open the level file. Check later holds the
 * resulting count against the pictures that exist.
 */
#include "content/packageinfo.h"

#include <algorithm>
#include <string_view>

#include "app/enviroment.h"
#include "app/serverconfig.h"
#include "engine/FileUtils.h"
#include "storage/ini.h"

namespace {

std::string StorageDir() {
    return CEnviroment::Instance().GetSelfStorageDir();
}

bool FileExists(const std::string& name) {
    return engine::FileUtils::Instance().IsFileExist(name);
}

}  // namespace

std::string PackageInfo::GetDirName() const {
    // location defaults to "memory", so a record that never had it set counts as built-in. The
    // name is appended without a separator, so the storage directory has to end in one.
    return IsBuiltIn() ? name : StorageDir() + name;
}

std::string PackageInfo::GetSaveDirName() const {
    return StorageDir() + name;
}

std::string PackageInfo::GetFileName(int i) const {
    return GetDirName() + "/" + std::to_string(i) + ".jpg";
}

std::string PackageInfo::GetFileName2(int i) const {
    return GetDirName() + "/" + std::to_string(i) + "-1.jpg";
}

std::string PackageInfo::GetThumb() const {
    // The leading "@" is dropped: "@cat" gives "cat.png".
    if (IsInner()) {
        return name.substr(1) + ".png";
    }
    return GetDirName() + "/thumb.jpg.cpt";
}

std::string PackageInfo::GetInfoImage() const {
    if (IsInner()) {
        return name.substr(1) + ".png";
    }
    const std::string resource = "Info/" + name + ".jpg.cpt";
    if (IsBuiltIn()) {
        return resource;
    }
    const std::string downloaded = StorageDir() + resource;
    return FileExists(downloaded) ? downloaded : resource;
}

std::string PackageInfo::GetTitle() const {
    if (IsInner()) {
        return name.substr(1);
    }
    std::string title = name;
    std::replace(title.begin(), title.end(), '_', ' ');
    return title;
}

std::string PackageInfo::GetRecordFile() const {
    return GetSaveDirName() + "/" + kRecordFile;
}

std::string PackageInfo::GetUrl() const {
    if (!url.empty()) {
        return url;
    }
    const CServerConfig& server = CServerConfig::Instance();
    return server.GetServerBase() + "file.php?name=" + CServerConfig::EncodeQueryValue(name) + "&" +
           server.GetCommonQuery();
}

std::string PackageInfo::ToText() const {
    return "\tid=" + std::to_string(id) + ",name=" + name + ",count=" + std::to_string(count) +
           ",version=" + std::to_string(version) + ",location=" + location + ",url=" + url;
}

bool PackageInfo::IsSafeName(const std::string& text) {
    if (text.empty() || text.size() > kMaxNameBytes || text == "." || text == "..") {
        return false;
    }
    static constexpr std::string_view kForbidden = "/\\?&#%=";
    return std::none_of(text.begin(), text.end(), [](char c) {
        // Where char is signed, the bytes of a non-ASCII UTF-8 character are negative and would
        // pass for control bytes without this cast.
        const auto b = static_cast<unsigned char>(c);
        return b < 0x20 || b == 0x7F || kForbidden.find(c) != std::string_view::npos;
    });
}

bool PackageInfo::LoadFromRecord(const CRecord& record, bool recount) {
    version = record.ToInt("version");
    id = record.ToInt("id");
    name = record.ToString("name");
    location = record.ToString("location");
    url = record.ToString("url");
    count = record.ToInt("count");
    levels.clear();
    // Checked before the level file is looked for: an unsafe name must not reach a path.
    if (!IsSafeName(name)) {
        return false;
    }
    // An announced 200 is cut to 128 without opening the level file. A negative count passes
    // through min unchanged and is refused by the final test.
    if (count == 0 || recount) {
        CalcCount();
    } else {
        count = std::min(count, kMaxLevels);
    }
    return count >= 1;
}

int PackageInfo::CalcCount() {
    count = LoadLevelData();
    return count;
}

int PackageInfo::LoadLevelData() {
    CIni ini(GetDirName() + "/level.txt");
    levels = ReadLevels(ini);
    return static_cast<int>(levels.size());
}

std::vector<DifPoses> PackageInfo::ReadLevels(CIni& ini) {
    std::vector<DifPoses> read;
    // Stopping at the first gap keeps levels[i - 1] equal to level i: with level1, level2 and
    // level4 present, two levels are read.
    for (int i = 1; i <= kMaxLevels; ++i) {
        CSection* section = ini.GetSection("level" + std::to_string(i));
        DifPoses poses;
        if (section == nullptr || !poses.Load(*section)) {
            break;
        }
        read.push_back(poses);
    }
    return read;
}

// Both pictures: a level without its altered picture opens with an empty frame and cannot be
// played.
PackageInfo::Pictures PackageInfo::Check() const {
    // Counts complete levels from 1 up to the first gap: of 5 levels with level 4 lacking a
    // picture, present ends at 3 and the answer is Some, even if level 5 is whole. A count of 0
    // looks at no file and gives None. Only existence is tested, not whether a picture decodes.
    int present = 0;
    while (present < count && FileExists(GetFileName(present + 1) + ".cpt") &&
           FileExists(GetFileName2(present + 1) + ".cpt")) {
        ++present;
    }
    if (present == 0) {
        return Pictures::None;
    }
    return present == count ? Pictures::All : Pictures::Some;
}
