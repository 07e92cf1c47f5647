/*
 * Turns the recipe's sectioned text into checked package records, and those records back into the
 * package lists the game reads. Both loaders fill a local result and move it to the caller only at
 * the end, so a failed load leaves the caller's object as it was. One bad record or line fails the
 * whole load instead of being skipped. PackageListText does no checks of its own and relies on the
 * names LoadRecipe let through.
 */
#include "io/recipe.h"

#include <filesystem>
#include <sstream>

#include "io/pixmap.h"
#include "storage/ini.h"

namespace tool {

namespace {

bool IsSafeName(const std::string& name) {
    // Names become folder names and travel unencoded in download addresses.
    if (name.empty() || name.size() > 40 || name[0] == '@' || name[0] == '.') {
        return false;
    }
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) {
            return false;
        }
    }
    return true;
}

}  // namespace

// The pointer points into packages, so adding a package can invalidate it.
const PackageRecipe* Recipe::Find(const std::string& name) const {
    for (const auto& p : packages) {
        if (p.name == name) {
            return &p;
        }
    }
    return nullptr;
}

bool LoadRecipe(const std::string& path, Recipe& out, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, bytes) || bytes.empty()) {
        error = "cannot read the recipe " + path;
        return false;
    }
    CIni ini;
    ini.Load(bytes.data(), int(bytes.size()));
    Recipe recipe;
    recipe.dir = std::filesystem::path(path).parent_path().string();
    // Without an Info record both catalogue versions keep their default of 1.
    if (CSection* info = ini.GetSection("Info"); info != nullptr && info->First() != nullptr) {
        recipe.version = info->First()->ToInt("version");
        recipe.published = info->First()->ToInt("published");
    }
    CSection* section = ini.GetSection("Package");
    if (section == nullptr) {
        error = "the recipe has no Package section";
        return false;
    }
    for (CRecord* r = section->First(); r != nullptr; r = section->Next()) {
        PackageRecipe p;
        p.id = r->ToInt("id");
        p.version = r->ToInt("version");
        p.count = r->ToInt("count");
        p.seed = unsigned(r->ToInt("seed"));
        p.name = r->ToString("name");
        p.location = r->ToString("location");
        p.theme = r->ToString("theme");
        p.photos = r->ToString("photos");
        p.title = r->ToString("title");
        p.info = r->ToString("info");
        // The two empty() results are equal when theme and photos are both given or both missing,
        // so exactly one must be set. Find sees only the records accepted so far, which makes the
        // second of two equal names the one that fails.
        if (!IsSafeName(p.name) || p.count < 1 || p.count > 128 ||
            p.theme.empty() == p.photos.empty() || recipe.Find(p.name) != nullptr) {
            error = "unusable recipe record for '" + p.name + "'";
            return false;
        }
        recipe.packages.push_back(p);
    }
    out = std::move(recipe);
    return true;
}

// The version comes from the caller, not from the recipe, so the same packages can be listed under
// either catalogue version.
std::string PackageListText(const Recipe& recipe, int version, ListOf which) {
    std::ostringstream text;
    text << "Info {\n\tversion=" << version << "\n}\nPackage {\n";
    for (const auto& p : recipe.packages) {
        if ((which == ListOf::BuiltIn && !p.IsBuiltIn()) ||
            (which == ListOf::Downloadable && p.IsBuiltIn())) {
            continue;
        }
        // Seed, theme, photos, title and info are left out, and url is written empty.
        text << "\tid=" << p.id << ",name=" << p.name << ",count=" << p.count
             << ",version=" << p.version << ",location=" << p.location << ",url=\n";
    }
    text << "}\n";
    return text.str();
}

bool LoadPhotoList(const std::string& path, std::vector<PhotoSource>& out) {
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, bytes)) {
        return false;
    }
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    std::vector<PhotoSource> photos;
    for (std::string line; std::getline(in, line);) {
        line = fund::Trim(line);
        if (line.empty() || line[0] == '#') {
            continue;
        }
        // Words split at blanks, so a file name cannot contain one. "a.jpg 10 20 300" gives x 10,
        // y 20, side 300; "a.jpg" alone keeps side 0, the centred square; "a.jpg 10 20" fails for
        // want of a side.
        std::istringstream words(line);
        PhotoSource p;
        words >> p.file;
        if (words >> p.x) {
            if (!(words >> p.y >> p.side) || p.x < 0 || p.y < 0 || p.side < 1) {
                return false;
            }
        }
        photos.push_back(p);
    }
    out = std::move(photos);
    return true;
}

}  // namespace tool
