/*
 * Makes small, darkened level pictures and hands out sprites of them. Prepare selects the package,
 * leaves out levels it has tried before and passes the rest in batches to AddBatch, which reads,
 * decodes, shrinks and shades them into packages_. CreateSprite only looks there, so Prepare has
 * to run first. Selecting a package with another key throws the old pictures away.
 */
#include "game/levelthumbnails.h"

#include <algorithm>

#include "content/image.h"
#include "engine/CpuCount.h"

CLevelThumbnails& CLevelThumbnails::Instance() {
    static CLevelThumbnails thumbnails;
    return thumbnails;
}

std::string CLevelThumbnails::KeyOf(const PackageInfo& package) {
    return package.GetDirName() + '\n' + std::to_string(package.version) + '\n' +
           std::to_string(package.count);
}

void CLevelThumbnails::Clear() {
    decodes_ = 0;
    key_.clear();
    packages_.reset();
    tried_.clear();
}

void CLevelThumbnails::Select(const PackageInfo& package) {
    const std::string key = KeyOf(package);
    if (packages_ && key == key_) {
        return;
    }
    // Clear resets the decode count as well, so it is carried over here and keeps running across
    // packages until Clear is called directly.
    const size_t decodes = decodes_;
    Clear();
    decodes_ = decodes;
    key_ = key;
    packages_ = std::make_unique<CImagePackages>(kTextureSide, kTextureSide, false);
}

void CLevelThumbnails::Prepare(const PackageInfo& package, const std::vector<int>& levels) {
    Select(package);
    std::vector<std::string> names;
    for (int level : levels) {
        // insert reports false for a level already in the set, so each is attempted once per
        // selected package, even if its picture could not be loaded.
        if (level >= 1 && level <= package.count && tried_.insert(level).second) {
            names.push_back(package.GetFileName(level) + ".cpt");
        }
    }
    // A few at a time: all of a page's pictures decoded at once would hold a whole page of
    // 500 x 500 pictures in memory for the sake of 80 x 80 ones.
    const size_t batch = std::max<size_t>(1, engine::UsableCpuCount());
    // With 4 usable processors, 10 names go through as batches of 4, 4 and 2.
    for (size_t first = 0; first < names.size(); first += batch) {
        const size_t last = std::min(names.size(), first + batch);
        AddBatch(std::vector<std::string>(names.begin() + first, names.begin() + last));
    }
}

void CLevelThumbnails::AddBatch(const std::vector<std::string>& names) {
    std::vector<std::vector<uint8_t>> files;
    for (const std::string& name : names) {
        files.push_back(CImage::ReadPicture(name));
        if (!CImage::FitsWithin(files.back().data(), files.back().size(), CImage::kLargestSide)) {
            // Emptied rather than removed, so that files, inputs and decoded keep the same index
            // as names.
            files.back().clear();
        }
    }
    std::vector<engine::Image::Encoded> inputs;
    for (const std::vector<uint8_t>& bytes : files) {
        // The input refers to bytes held in files, which must stay unchanged until DecodeAll has
        // returned.
        inputs.push_back({bytes.data(), bytes.size()});
    }
    std::vector<engine::Image> decoded;
    engine::Image::DecodeAll(inputs, decoded);
    decodes_ += names.size();
    for (size_t i = 0; i < names.size() && i < decoded.size(); ++i) {
        const engine::Image& picture = decoded[i];
        CImage image;
        if (picture.IsEmpty() ||
            !image.Load(picture.GetData(), picture.GetBitsPerPixel() / 8, picture.GetWidth(),
                        picture.GetHeight())) {
            continue;
        }
        const std::unique_ptr<CImage> small = image.Scale(kSide, kSide);
        if (small) {
            Shade(*small);
            packages_->Add({names[i]}, {*small});
        }
    }
}

void CLevelThumbnails::Shade(engine::Image& image) {
    // Baked into the pixels rather than drawn with a colour modulation: SDL's software
    // renderer makes a temporary surface for every modulated, scaled copy, every frame.
    const size_t bytes = static_cast<size_t>(image.GetBitsPerPixel() / 8);
    uint8_t* pixel = image.GetData();
    for (size_t i = 0; i < image.GetDataLen(); ++i) {
        // Four-byte pixels keep their fourth byte, the alpha, so only the colours are shaded.
        if (bytes != 4 || i % 4 != 3) {
            pixel[i] = static_cast<uint8_t>(pixel[i] * kShade / 255);
        }
    }
}

engine::Sprite* CLevelThumbnails::CreateSprite(const PackageInfo& package, int level) {
    // Null unless the package last selected has this same directory name, version and count.
    if (!packages_ || KeyOf(package) != key_) {
        return nullptr;
    }
    return packages_->CreateSprite(package.GetFileName(level) + ".cpt");
}
