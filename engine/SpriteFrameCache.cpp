#include "engine/SpriteFrameCache.h"

#include <pugixml.hpp>

#include <charconv>
#include <cstring>
#include <optional>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/TextureCache.h"

namespace engine {

namespace {

// The numbers of a text such as "{{1,2},{3,4}}": exactly `count` of them, or nothing.
std::optional<std::vector<float>> ParseNumbers(const char* text, size_t count) {
    std::vector<float> numbers;
    const char* p = text;
    const char* end = text + std::strlen(text);
    while (p < end) {
        if (*p == '{' || *p == '}' || *p == ',' || *p == ' ') {
            ++p;
            continue;
        }
        float value = 0;
        auto [next, error] = std::from_chars(p, end, value);
        if (error != std::errc() || next == p) {
            return std::nullopt;
        }
        numbers.push_back(value);
        p = next;
    }
    if (numbers.size() != count) {
        return std::nullopt;
    }
    return numbers;
}

// The value element that follows <key>name</key> in a plist dict.
pugi::xml_node DictValue(pugi::xml_node dict, const char* name) {
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key")) {
        if (std::strcmp(key.child_value(), name) == 0) {
            return key.next_sibling();
        }
    }
    return {};
}

std::string Directory(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

struct FrameData {
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size sourceSize;
};

std::optional<FrameData> ParseFrame(pugi::xml_node dict, const Texture& texture) {
    const auto rect = ParseNumbers(DictValue(dict, "frame").child_value(), 4);
    const auto offset = ParseNumbers(DictValue(dict, "offset").child_value(), 2);
    const auto source = ParseNumbers(DictValue(dict, "sourceSize").child_value(), 2);
    if (!rect || !offset || !source) {
        return std::nullopt;
    }
    FrameData data;
    data.rect = Rect((*rect)[0], (*rect)[1], (*rect)[2], (*rect)[3]);
    data.rotated = std::strcmp(DictValue(dict, "rotated").name(), "true") == 0;
    data.offset = Vec2((*offset)[0], (*offset)[1]);
    data.sourceSize = Size((*source)[0], (*source)[1]);
    // The stored region is the upright size turned when the frame is rotated.
    const float storedW = data.rotated ? data.rect.size.height : data.rect.size.width;
    const float storedH = data.rotated ? data.rect.size.width : data.rect.size.height;
    const bool inside = data.rect.origin.x >= 0 && data.rect.origin.y >= 0 && storedW > 0 &&
                        storedH > 0 && data.rect.origin.x + storedW <= texture.GetPixelsWide() &&
                        data.rect.origin.y + storedH <= texture.GetPixelsHigh();
    if (!inside || data.sourceSize.width <= 0 || data.sourceSize.height <= 0) {
        return std::nullopt;
    }
    return data;
}

}  // namespace

SpriteFrameCache& SpriteFrameCache::Instance() {
    static SpriteFrameCache cache;
    return cache;
}

bool SpriteFrameCache::AddSpriteFramesWithFile(const std::string& plist) {
    return LoadSheet(plist, "", nullptr);
}

bool SpriteFrameCache::AddSpriteFramesWithFile(const std::string& plist,
                                               const std::string& textureFile) {
    return !textureFile.empty() && LoadSheet(plist, textureFile, nullptr);
}

bool SpriteFrameCache::AddSpriteFramesWithFile(const std::string& plist, Texture* texture) {
    return texture != nullptr && LoadSheet(plist, "", texture);
}

bool SpriteFrameCache::IsSpriteFramesWithFileLoaded(const std::string& plist) const {
    const std::string path = FileUtils::Instance().FullPathForFilename(plist);
    if (path.empty()) {
        return false;
    }
    for (const auto& [name, entry] : frames_) {
        if (entry.sheet == path) {
            return true;
        }
    }
    return false;
}

bool SpriteFrameCache::LoadSheet(const std::string& plist, const std::string& textureFile,
                                 Texture* texture) {
    const std::string path = FileUtils::Instance().FullPathForFilename(plist);
    if (path.empty()) {
        return false;
    }
    if (IsSpriteFramesWithFileLoaded(plist)) {
        return true;
    }
    const std::vector<uint8_t> bytes = FileUtils::Instance().GetDataFromFile(path);
    pugi::xml_document doc;
    if (bytes.empty() || !doc.load_buffer(bytes.data(), bytes.size())) {
        DUO_LOGW("engine", "sprite sheet %s: not a property list", plist.c_str());
        return false;
    }
    const pugi::xml_node root = doc.child("plist").child("dict");
    const pugi::xml_node frames = DictValue(root, "frames");
    const pugi::xml_node metadata = DictValue(root, "metadata");
    const int format = DictValue(metadata, "format").text().as_int(2);
    if (std::strcmp(frames.name(), "dict") != 0 || (format != 1 && format != 2)) {
        DUO_LOGW("engine", "sprite sheet %s: unsupported layout", plist.c_str());
        return false;
    }
    RefPtr<Texture> sheetTexture(texture);
    if (!sheetTexture) {
        const std::string file =
            !textureFile.empty()
                ? textureFile
                : Directory(plist) + DictValue(metadata, "textureFileName").child_value();
        sheetTexture = TextureCache::Instance().AddImage(file);
    }
    if (!sheetTexture) {
        DUO_LOGW("engine", "sprite sheet %s: no texture", plist.c_str());
        return false;
    }
    for (pugi::xml_node key = frames.child("key"); key; key = key.next_sibling("key")) {
        const std::string name = key.child_value();
        const auto data = ParseFrame(key.next_sibling("dict"), *sheetTexture);
        if (name.empty() || !data) {
            DUO_LOGW("engine", "sprite sheet %s: frame '%s' skipped", plist.c_str(), name.c_str());
            continue;
        }
        frames_[name] = Entry{
            RefPtr<SpriteFrame>(SpriteFrame::Create(sheetTexture.Get(), data->rect, data->rotated,
                                                    data->offset, data->sourceSize)),
            path};
    }
    return true;
}

void SpriteFrameCache::AddSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame != nullptr) {
        frames_[name] = Entry{RefPtr<SpriteFrame>(frame), ""};
    }
}

SpriteFrame* SpriteFrameCache::GetSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.frame.Get();
}

void SpriteFrameCache::RemoveSpriteFrameByName(const std::string& name) {
    frames_.erase(name);
}

size_t SpriteFrameCache::RemoveUnusedSpriteFrames() {
    return std::erase_if(
        frames_, [](const auto& item) { return item.second.frame->GetReferenceCount() == 1; });
}

void SpriteFrameCache::RemoveSpriteFramesFromFile(const std::string& plist) {
    const std::string path = FileUtils::Instance().FullPathForFilename(plist);
    if (path.empty()) {
        return;
    }
    std::erase_if(frames_, [&](const auto& item) { return item.second.sheet == path; });
}

void SpriteFrameCache::RemoveSpriteFrames() {
    frames_.clear();
}

}  // namespace engine
