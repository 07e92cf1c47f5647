// The frames of every loaded sprite sheet, by frame name ("btn11.png"). The cache retains
// its frames; frames are added by sheet (an XML property list, read through FileUtils and
// its read hook) or one by one.
//
// Sheet format: see SpriteSheet.h. A frame whose numbers do not parse, or whose rectangle
// leaves the texture, is skipped; a sheet that is not a readable property list adds nothing.
#pragma once

#include <map>
#include <string>

#include "engine/Ref.h"
#include "engine/SpriteFrame.h"

namespace engine {

class SpriteFrameCache {
public:
    static SpriteFrameCache& Instance();

    SpriteFrameCache(const SpriteFrameCache&) = delete;
    SpriteFrameCache& operator=(const SpriteFrameCache&) = delete;

    // Adds the sheet's frames, with the texture named by its metadata (looked up beside the
    // sheet), the given picture file, or the given texture. A sheet already loaded is not
    // read again. False when the sheet or its texture cannot be read.
    bool AddSpriteFramesWithFile(const std::string& plist);
    bool AddSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    bool AddSpriteFramesWithFile(const std::string& plist, Texture* texture);
    bool IsSpriteFramesWithFileLoaded(const std::string& plist) const;

    // Adds or replaces one frame under a name.
    void AddSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Null when there is no such frame.
    SpriteFrame* GetSpriteFrameByName(const std::string& name) const;
    size_t GetSpriteFrameCount() const { return frames_.size(); }

    void RemoveSpriteFrameByName(const std::string& name);
    // Drops every frame that nothing but the cache retains; returns how many went.
    size_t RemoveUnusedSpriteFrames();
    // Drops the frames that this sheet added (and that no later sheet replaced).
    void RemoveSpriteFramesFromFile(const std::string& plist);
    void RemoveSpriteFrames();

private:
    struct Entry {
        RefPtr<SpriteFrame> frame;
        std::string sheet;  // full path of the sheet that added it, empty for AddSpriteFrame
    };

    SpriteFrameCache() = default;
    bool LoadSheet(const std::string& plist, const std::string& textureFile, Texture* texture);

    std::map<std::string, Entry> frames_;
};

}  // namespace engine
