/*
 * Keeps a map from frame name to frame in which an entry also carries the full path of the sheet
 * it came from. The three file overloads check their arguments and meet in LoadSheet, which
 * resolves the path, parses the bytes, finds a texture and only then touches the map, so a failed
 * load leaves the cache as it was. The stored path later decides whether a sheet is loaded and
 * which frames go when it is removed.
 */
#include "engine/SpriteFrameCache.h"

#include <vector>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/SpriteSheet.h"
#include "engine/TextureCache.h"

namespace engine {

namespace {

// The slash stays in the result, so a file name can be appended directly: "ui/a.plist" gives
// "ui/", and "a.plist" gives an empty string.
std::string Directory(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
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
    // LoadSheet takes an empty name as a request for the metadata's texture, so an empty argument
    // is refused here instead of being passed on.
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
    // A sheet counts as loaded while at least one entry still carries its path; once its frames
    // are all removed or replaced, it is read again.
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
    SpriteSheet sheet;
    if (!ParseSpriteSheet(bytes.data(), bytes.size(), sheet)) {
        DUO_LOGW("engine", "sprite sheet %s: not a property list of frames", plist.c_str());
        return false;
    }
    RefPtr<Texture> sheetTexture(texture);
    if (!sheetTexture) {
        const std::string file =
            !textureFile.empty() ? textureFile : Directory(plist) + sheet.textureFileName;
        sheetTexture = TextureCache::Instance().AddImage(file);
    }
    if (!sheetTexture) {
        DUO_LOGW("engine", "sprite sheet %s: no texture", plist.c_str());
        return false;
    }
    for (const std::string& name : sheet.skipped) {
        DUO_LOGW("engine", "sprite sheet %s: frame '%s' skipped", plist.c_str(), name.c_str());
    }
    const auto texWidth = static_cast<float>(sheetTexture->GetPixelsWide());
    const auto texHeight = static_cast<float>(sheetTexture->GetPixelsHigh());
    for (const SheetFrame& frame : sheet.frames) {
        // The parser has no texture to measure against, so the upper bounds are tested here; a
        // frame outside them costs only itself, not the sheet.
        if (!frame.FitsTexture(texWidth, texHeight)) {
            DUO_LOGW("engine", "sprite sheet %s: frame '%s' skipped", plist.c_str(),
                     frame.name.c_str());
            continue;
        }
        // A name already present is overwritten together with its path, so removing the earlier
        // sheet leaves this frame in place.
        frames_[frame.name] = Entry{
            RefPtr<SpriteFrame>(SpriteFrame::Create(sheetTexture.Get(), frame.rect, frame.rotated,
                                                    frame.offset, frame.sourceSize)),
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
    // A count of 1 is the entry's own reference.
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
