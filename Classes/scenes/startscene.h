// CStartScene: the first scene of a run. Besides this game's own panel with its "Play Now"
// button (SceneCode::Splash), it advertises other applications: a featured one that
// changes every 10 seconds, and a strip of icons, four to a page, that pages by itself every
// 10 seconds until the player swipes it. Tapping an advertised application asks the host to
// open it in the store. The list comes from the archive "startitems.pkg": the copy the host
// downloaded into the storage folder's "More/" when it has at least one usable icon, else
// the copy among the resources. Once per run the scene asks for a newer list, used at the
// next start.
//
// Owned by the engine while it runs; it owns its icon pictures and removes its timer and
// its sprite sheet's frames when it goes.
//
// Everything in the archive is outside input: an entry whose store identifier is not a plain
// identifier (letters, digits, ".", "_", "-") is left out like one without an identifier, and
// a damaged or empty archive leaves an empty strip.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/timermgr.h"
#include "content/filepackage.h"
#include "engine/Image.h"
#include "engine/Math.h"
#include "game/touchrecord.h"
#include "scenes/featureditem.h"
#include "ui/basescene.h"

class CIconWithLabel;
class CImagePackages;
class CPageLabel;

// One advertised application of the archive's list.
struct FeatredItemInfo {
    std::string icon;  // the icon's entry name in the archive
    std::string name;
    std::string info;   // a short description
    std::string appid;  // the application's store identifier

    bool Check() const { return !icon.empty() && !name.empty() && !info.empty() && !appid.empty(); }
};

// An archive of the list read, with the pictures its "Games" name and decoded (empty when
// the list is unusable), ready to be shown.
struct CStartLists {
    CFilePackage archive;
    bool loaded = false;
    std::vector<std::string> pictures;
    std::vector<engine::Image> icons;
};

class CStartScene : public CBaseScene, public TimeCallback {
public:
    static constexpr const char* kBackground = "start_background.jpg";
    static constexpr const char* kSheet = "start_game.plist.cpt";
    static constexpr const char* kSheetTexture = "start_game.png.cpt";
    static constexpr const char* kArchive = "startitems.pkg";
    // A list of more games than this is damaged and the built-in one is used instead; real
    // lists hold a few dozen. The icons of one list fill at most kMaxIconTextures textures
    // of 512 x 512 (a megabyte each); icons past them cannot be made and are left out.
    static constexpr size_t kMaxGames = 128;
    static constexpr size_t kMaxIconTextures = 8;
    static constexpr int kIconsPerPage = 4;
    static constexpr float kIconSpacing = 155.0f;
    static constexpr float kPageWidth = 620.0f;
    // The strip's window in the background's coordinates: icons outside it are covered.
    static constexpr engine::Rect kWindow{624.0f, 40.0f, 620.0f, 230.0f};
    // A page of icons is centred in the window (to the whole unit, as a drag moves the strip
    // in whole units), so the outer captions keep room from its edges as from their
    // neighbours (see CIconWithLabel::kCaptionMaxWidth).
    static constexpr float kStripX = 702.0f;
    static constexpr float kStripY = 180.0f;
    // A touch that moved this far from its start is a swipe, not a tap.
    static constexpr float kSwipeDistance = 20.0f;
    static constexpr float kPageSeconds = 10.0f;

    explicit CStartScene(CSceneCallBack* callback);

    // The picture files the scene shows from its first frame (its background and sheet).
    static std::vector<std::string> GetPictures();
    // Reads the list the scene will show first and decodes its icons on a worker thread, for
    // the scene to take when it is made; asked for before the window comes up.
    static void Prepare();

    // The back key only clicks here: there is nowhere to go back to.
    void OnClose() override;
    bool OnTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void OnTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void OnTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void OnTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    virtual void OnStart(engine::Ref* sender);
    virtual void OnFeatured(engine::Ref* sender);
    // Every 10 s: the next page (until the first swipe) and the next featured application.
    void onTime(int id) override;

    // Builds the strip, the page dots and the featured item from the archive in dir ("" for
    // the resources), replacing what an earlier call built; stores the list's version where
    // version points (when it is not null). Returns the number of icons on the strip.
    int Init(const std::string& dir, int* version);
    // Asks the host for a newer list, once per run of the application.
    void Download(int version);
    // Whether this run's request is still to be sent (by the next start scene built).
    static bool IsRequestPending();
    // Shows page (or, outside the pages, the current page again).
    void ShowPage(int page);
    void NextPage();

    std::string GetFileName(const std::string& dir, const std::string& name) const;
    bool IsMe(const std::string& appid) const;
    // The point in the coordinates of a node centred on rect's origin with rect's size.
    static engine::Vec2 Convert(engine::Vec2 point, const engine::Rect& rect);

    int GetPageCount() const { return pageCount_; }
    int GetCurPage() const { return curPage_; }
    bool IsPagingStopped() const { return pagingStopped_; }
    engine::Node* GetStrip() const { return strip_; }
    const std::vector<CIconWithLabel*>& GetIcons() const { return icons_; }
    CPageLabel* GetPageLabel() const { return pageLabel_; }
    CFeaturedItem* GetFeaturedItem() const { return featuredItem_; }
    const std::vector<FeatredItemInfo>& GetFeaturedList() const { return featured_; }
    int GetFeaturedIndex() const { return featuredIndex_; }

    // The request's address for a list version.
    static std::string MoreGamesUrl(int version);
    // Letters, digits, ".", "_" and "-", 1 to 255 of them: what a store identifier may hold,
    // so the command to the host cannot carry anything else.
    static bool IsStoreId(const std::string& appid);

protected:
    ~CStartScene() override;

private:
    static bool& RequestPending();
    // Reads an archive of the list; with its icons decoded (on the calling thread) or not.
    static CStartLists ReadLists(const std::string& path, bool decodeIcons);
    // The lists Prepare made when they are of this file, else the file read now.
    static CStartLists TakeLists(const std::string& path);
    static std::string MoreDir();
    static std::string FirstListPath();
    void BuildWindow();
    void ClearLists();
    // Whether a record's identifier may be advertised at all.
    bool IsAdvertised(const std::string& appid) const;
    void ShowFeatured(int index);
    void OnSwipeEnded();
    void OnTap();

    std::unique_ptr<CImagePackages> iconsPack_;
    engine::Node* strip_ = nullptr;       // child of the background
    std::vector<CIconWithLabel*> icons_;  // children of the strip
    engine::Rect backgroundRect_;         // the background's centre and size
    TouchRecord touch_;
    int32_t dragStartX_ = 0;
    CPageLabel* pageLabel_ = nullptr;  // child of the scene
    int pageCount_ = 0;
    int curPage_ = 0;
    std::vector<FeatredItemInfo> featured_;
    std::vector<CFeaturedItem::Shown> shown_;  // what the card shows of each of featured_
    int32_t featuredIndex_ = 0;
    CFeaturedItem* featuredItem_ = nullptr;  // held by the scene's menu
    bool pagingStopped_ = false;
};
