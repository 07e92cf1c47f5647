/*
 * Turns a folder of photographs into an installed level package. Worker threads claim files by
 * index and each fills the result slot of the file they claimed, so the slow image work runs in
 * parallel without locking the results. After the threads are joined, one thread numbers the good
 * levels in file order and writes them to a staging folder. That folder is swapped into the
 * package's place, and the catalogue picture and the installed list follow, so the list names the
 * package after its files are there.
 */
#include "pack/photopack.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

#include "content/packagedata.h"
#include "content/packageinfo.h"
#include "content/packagelibrary.h"
#include "duo_config.h"
#include "io/pixmap.h"
#include "io/resample.h"
#include "io/sealed.h"
#include "level/levelmaker.h"
#include "level/photolevel.h"
#include "pack/collage.h"
#include "storage/folderswap.h"

namespace tool {

namespace {

namespace fs = std::filesystem;

// The extension is lower-cased first, so "IMG.JPG" passes. The lambda takes an unsigned char
// because tolower is undefined for negative values.
bool IsPictureName(const fs::path& path) {
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".jpg" || ext == ".jpeg" || ext == ".png";
}

// One file's result. `why` has a meaning when `ok` is false and ends up in the report.
struct Made {
    bool ok = false;
    level::Level level;
    std::string why;
};

// The 32-bit FNV-1a hash, with the multiplication wrapping on overflow. Unlike std::hash it gives
// the same value on any platform, so a file name keeps its seed.
unsigned SeedOf(const std::string& fileName) {
    unsigned h = 2166136261u;
    for (unsigned char c : fileName) {
        h = (h ^ c) * 16777619u;
    }
    return h;
}

}  // namespace

std::string DefaultStorageFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/') {
        return std::string(xdg) + "/duoscope";
    }
    const char* home = std::getenv("HOME");
    return home != nullptr && home[0] != '\0' ? std::string(home) + "/.local/share/duoscope" : "";
}

std::string GameFolder(const std::string& storage) {
    return storage + "/" + duo_config::kAppId;
}

bool IsInstallableName(const std::string& name, std::string& why) {
    return CPackageLibrary::IsInstallableName(name, why);
}

bool MakePhotoPack(const std::string& folder, const std::string& name,
                   const std::string& gameFolder, int jobs, PhotoPackReport& report,
                   std::string& error, const PhotoPackProgress& onProgress,
                   const std::function<bool()>& stopped) {
    // From here on `storage` means the game's own folder, not the outer folder that GameFolder
    // starts from.
    const std::string& storage = gameFolder;
    report = PhotoPackReport{};
    if (!IsInstallableName(name, error)) {
        return false;
    }
    std::error_code ec;
    std::vector<fs::path> files;
    // A failure to open or advance the listing ends the loop and is reported below. An error about
    // a single entry just passes that entry over, because increment resets `ec`.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec) && IsPictureName(it->path())) {
            files.push_back(it->path());
        }
    }
    if (ec) {
        error = "cannot read the folder " + folder;
        return false;
    }
    // Directory order is unspecified, and the position decides both the hardness and the level
    // number. Names compare as text, so "10.jpg" comes before "2.jpg".
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        error = "no JPEG or PNG photographs in " + folder;
        return false;
    }

    // The levels, on worker threads; a photograph's level depends on it alone.
    std::vector<Made> made(files.size());
    std::atomic<size_t> next{0};
    size_t done = 0;
    std::mutex progress;
    // The count is raised under the same lock as the call, so the callback hears 1, 2, 3 in order
    // even when workers finish together.
    const auto tell = [&] {
        if (onProgress) {
            const std::lock_guard<std::mutex> lock(progress);
            onProgress(++done, files.size());
        }
    };
    // Workers call this concurrently and without the lock, so `stopped` must allow that. It must
    // also keep answering true: a worker that quits leaves slots with no result and no reason.
    const auto stopping = [&] { return stopped && stopped(); };
    auto work = [&] {
        // The atomic increment gives each index to one worker. Indexes past the end simply end the
        // loop.
        for (size_t i = next++; i < files.size() && !stopping(); i = next++) {
            Made& m = made[i];
            Pixmap photo;
            if (!LoadPicture(files[i].string(), 3, photo)) {
                m.why = "not a JPEG or PNG picture that can be read";
                tell();
                continue;
            }
            const Pixmap square = FitCrop(photo, level::kPictureSize, level::kPictureSize);
            if (square.Empty()) {
                m.why = "too small or too large to use";
                tell();
                continue;
            }
            std::string why;
            // Hardness follows the place among all the files, including ones skipped later. With
            // three files and the second skipped, the third is made with Hardness(3, 3) but
            // installed as level 2.
            m.ok =
                level::MakePhotoLevel(square, SeedOf(files[i].filename().string()),
                                      level::Hardness(int(i) + 1, int(files.size())), m.level, why);
            if (!m.ok) {
                m.why = "fewer than 15 good differences (" + why + ")";
            }
            tell();
        }
    };
    std::vector<std::thread> threads;
    // At least one thread and no more than there are files: jobs 0 gives 1, and jobs 8 with 3
    // files gives 3.
    for (int t = 0; t < std::clamp(jobs, 1, int(files.size())); ++t) {
        threads.emplace_back(work);
    }
    for (auto& t : threads) {
        t.join();
    }

    if (stopping()) {
        error = "stopped";
        return false;
    }

    // The package, written beside its final place.
    const fs::path root(storage);
    fs::create_directories(root / "Info", ec);
    // Staging sits in the same root as the package, so the swap needs no copying between file
    // systems. The process id keeps two running processes apart, and anything left under the same
    // name is cleared first.
    const fs::path staging = root / ("." + name + ".new-" + std::to_string(::getpid()));
    fs::remove_all(staging, ec);
    fs::create_directories(staging, ec);
    if (ec) {
        error = "cannot write into the storage folder " + storage;
        return false;
    }
    std::string levelFile;
    std::vector<Pixmap> bases;
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string file = files[i].filename().string();
        if (!made[i].ok) {
            report.skipped.push_back(file + ": " + made[i].why);
            continue;
        }
        if (report.levels >= PackageInfo::kMaxLevels) {
            report.skipped.push_back(file + ": the package already holds " +
                                     std::to_string(PackageInfo::kMaxLevels) + " levels");
            continue;
        }
        const level::Level& l = made[i].level;
        // The number rises for accepted levels alone, so skipped files leave no gaps.
        const int number = ++report.levels;
        const std::string stem = (staging / std::to_string(number)).string();
        if (!WriteContent(stem + ".jpg.cpt", EncodeJpeg(l.base, 92)) ||
            !WriteContent(stem + "-1.jpg.cpt", EncodeJpeg(l.altered, 92))) {
            fs::remove_all(staging, ec);
            error = "cannot write the pictures of level " + std::to_string(number);
            return false;
        }
        levelFile += level::LevelSection(number, l.rects);
        if (bases.size() < 4) {
            bases.push_back(l.base);
        }
    }
    if (report.levels == 0) {
        fs::remove_all(staging, ec);
        error = "none of the photographs gives a level";
        return false;
    }
    // The last moment a stop is honoured; from the swap onwards the installation runs to its end.
    if (stopping()) {
        fs::remove_all(staging, ec);
        error = "stopped";
        return false;
    }
    // The order matters: the swap comes last and || stops at the first failure, so an incomplete
    // package is never moved into place.
    if (!WriteContentText((staging / "level.txt.cpt").string(), levelFile) ||
        !WriteContent((staging / "thumb.jpg.cpt").string(),
                      EncodeJpeg(FitCrop(bases.front(), 150, 150), 90)) ||
        !fund::SwapIntoPlace(staging.string(), (root / name).string(), {}, error)) {
        fs::remove_all(staging, ec);
        error = "cannot install the package into " + storage;
        return false;
    }
    fs::remove_all(staging, ec);  // the old package, if one was replaced
    if (!WriteContent((root / "Info" / (name + ".jpg.cpt")).string(),
                      EncodeJpeg(CataloguePicture(bases), 90))) {
        error = "cannot write the catalogue picture";
        return false;
    }

    // The installed list the game reads at start, with this package in it.
    const std::string list = (root / CLocalPackageData::kSavedList).string();
    CPackageData installed;
    installed.LoadFromFile(list, {.readVersion = true});
    PackageInfo info;
    info.name = name;
    info.location.clear();
    info.count = report.levels;
    // A new package gets one more than the highest id in the list, and at least 1000: ids 3 and
    // 1004 give 1005. A name already listed keeps its id and has its version raised by one, for
    // example from 2 to 3.
    int id = 1000;
    for (PackageInfo* p = installed.First(); p != nullptr; p = installed.Next()) {
        id = std::max(id, p->id + 1);
        if (p->name == name) {
            info.version = p->version + 1;
            info.id = p->id;
        }
    }
    // An id of zero here means that no listed package had this name.
    if (info.id == 0) {
        info.id = id;
        info.version = 1;
    }
    installed.Add(info);
    if (!installed.SaveToFile(list)) {
        error = "cannot write the installed list " + list + ".cpt";
        return false;
    }
    return true;
}

}  // namespace tool
