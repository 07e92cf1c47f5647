// CFrameMgr: the game's access point to its sprite frames. Its first use loads the main
// sprite sheet into the engine's sprite-frame cache; it looks single frames up by base name
// and builds animation lists by the naming rule base-1, base-2, ... (each + ".png"), caching
// every list for the rest of the process. Scenes call Instance() before they make buttons
// from frame names, so that the sheet is there.
//
// Missing frames are not errors: GetFrame gives null, GetFrames a shorter or empty list.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/SpriteFrame.h"

class CFrameMgr {
public:
    // An animation's frames in order; the list retains them, so cached frames stay alive in
    // the engine's cache.
    using FRAMES = std::vector<engine::RefPtr<engine::SpriteFrame>>;

    // The main sheet, read as content files.
    static constexpr const char* kSheet = "main1.plist.cpt";
    static constexpr const char* kSheetTexture = "main1.png.cpt";

    static CFrameMgr& Instance();

    CFrameMgr(const CFrameMgr&) = delete;
    CFrameMgr& operator=(const CFrameMgr&) = delete;

    // The frame name + ".png", or null.
    engine::SpriteFrame* GetFrame(const std::string& name) const { return FindFrame(name); }
    // The frames name-1, name-2, ... up to the first missing number; when there is none, the
    // frame name itself if it exists. Built on the first request and never rebuilt, so a
    // name without frames keeps its empty list. Never null; valid for the process's life.
    const FRAMES* GetFrames(const std::string& name);
    // The same naming rule applied to the frames in the engine's cache now, with neither the
    // main sheet loaded for it nor the list kept: for frames of a scene's own sheet, which go
    // with the scene.
    static FRAMES FindFrames(const std::string& name);
    // Lets the engine's cache drop every frame that nothing else uses.
    void ClearUnused();

private:
    CFrameMgr();
    static engine::SpriteFrame* FindFrame(const std::string& name);
    ~CFrameMgr();

    std::map<std::string, FRAMES> Frames_;
};
