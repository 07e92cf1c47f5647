#include "game/levelthumbnails.h"

#include "content/image.h"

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
    const size_t decodes = decodes_;
    Clear();
    decodes_ = decodes;
    key_ = key;
    packages_ = std::make_unique<CImagePackages>(kTextureSide, kTextureSide, false);
}

void CLevelThumbnails::Prepare(const PackageInfo& package, const std::vector<int>& levels) {
    Select(package);
    std::vector<std::string> names;
    std::vector<std::vector<uint8_t>> files;
    for (int level : levels) {
        if (level < 1 || level > package.count || !tried_.insert(level).second) {
            continue;
        }
        names.push_back(package.GetFileName(level) + ".cpt");
        files.push_back(CImage::ReadPicture(names.back()));
        if (!CImage::FitsWithin(files.back().data(), files.back().size(), CImage::kLargestSide)) {
            files.back().clear();
        }
    }
    if (names.empty()) {
        return;
    }
    std::vector<engine::Image::Encoded> inputs;
    for (const std::vector<uint8_t>& bytes : files) {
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
            packages_->Add({names[i]}, {*small});
        }
    }
}

engine::Sprite* CLevelThumbnails::CreateSprite(const PackageInfo& package, int level) {
    if (!packages_ || KeyOf(package) != key_) {
        return nullptr;
    }
    return packages_->CreateSprite(package.GetFileName(level) + ".cpt");
}
