/*
 * Wraps the engine's sprite-frame cache: constructing the singleton loads the main sheet, and
 * animation lists are assembled from the cached frames by counting up from 1. GetFrames() keeps
 * its lists in Frames_, while FindFrames() asks the engine's cache each time.
 */
#include "content/framemgr.h"

#include "engine/Assert.h"
#include "engine/SpriteFrameCache.h"

CFrameMgr& CFrameMgr::Instance() {
    static CFrameMgr instance;
    return instance;
}

CFrameMgr::CFrameMgr() {
    engine::SpriteFrameCache::Instance().AddSpriteFramesWithFile(kSheet, kSheetTexture);
}

CFrameMgr::~CFrameMgr() {
    ClearUnused();
}

engine::SpriteFrame* CFrameMgr::FindFrame(const std::string& name) {
    return engine::SpriteFrameCache::Instance().GetSpriteFrameByName(name + ".png");
}

CFrameMgr::FRAMES CFrameMgr::FindFrames(const std::string& name) {
    FRAMES frames;
    // With walk-1.png, walk-2.png and walk-4.png loaded, "walk" gives two frames, as the gap at 3
    // ends the loop.
    for (int i = 1;; ++i) {
        engine::SpriteFrame* frame = FindFrame(name + "-" + std::to_string(i));
        if (frame == nullptr) {
            break;
        }
        frames.emplace_back(frame);
    }
    if (frames.empty()) {
        if (engine::SpriteFrame* frame = FindFrame(name)) {
            frames.emplace_back(frame);
        }
    }
    return frames;
}

const CFrameMgr::FRAMES* CFrameMgr::GetFrames(const std::string& name) {
    if (const auto found = Frames_.find(name); found != Frames_.end()) {
        return &found->second;
    }
    // std::map does not move its elements, so list pointers handed out earlier survive this
    // insertion.
    const auto it = Frames_.emplace(name, FindFrames(name)).first;
    DUO_ASSERT(it != Frames_.end(), "it != Frames_.end()");
    return &it->second;
}

void CFrameMgr::ClearUnused() {
    engine::SpriteFrameCache::Instance().RemoveUnusedSpriteFrames();
}
