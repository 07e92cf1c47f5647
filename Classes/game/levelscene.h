// CLevelScene: the levels of the current package as numbered buttons, 32 to a page in two
// blocks of 16 (each read left to right, then top to bottom), with the best time under each
// completed level. Levels unlock in order: the first level not yet completed and every level
// before it can be played, later ones are shown disabled. A level opens the play scene
// (SceneCode::Play); the close button and the back key lead back to the package board
// (SceneCode::Board).
//
// Entering the scene asks a player with more than 1000 XP and an hour of play to rate the
// game, once in the life of a save; "Rate" opens this game's page in the store.
//
// Every playable level shows a thumbnail of its picture on its button (CLevelThumbnails);
// locked ones show only their number.
//
// Only levels the package's level file describes can be played: a package whose count runs
// past its loaded levels shows the missing ones disabled.
//
// Owned by the engine while it runs; the callback (the scene manager) is not owned.
#pragma once

#include "engine/Label.h"

#include <array>
#include <cstdint>

#include "content/packageinfo.h"
#include "engine/Math.h"
#include "game/levelnode.h"
#include "ui/basescene.h"

class CLevelScene : public CBaseScene {
public:
    static constexpr const char* kBackground = "bg3.jpg";
    static constexpr int kPerPage = 32;
    static constexpr int kPerBlock = 16;
    static constexpr int kColumns = 4;
    static constexpr engine::Vec2 kCloseAt{1195, 715};
    static constexpr engine::Vec2 kPreAt{120, 710};
    static constexpr engine::Vec2 kNextAt{1055, 710};
    // The rate prompt wants more XP than this.
    static constexpr int kPromptXp = 1000;

    explicit CLevelScene(CSceneCallBack* callback);

    // The play scene's background: a level is what the player goes to from here.
    static std::vector<std::string> PicturesToKeep();
    std::vector<std::string> GetPicturesToKeep() const override { return PicturesToKeep(); }

    void OnClose() override;
    virtual void OnLevel(engine::Ref* sender);
    virtual void OnPre(engine::Ref* sender);
    virtual void OnNext(engine::Ref* sender);
    // The rate dialog closed with the button pressed: "Rate" asks the host to open this
    // game's page in the store.
    void OnReviewDialogClose(void* box, int code);

    // Makes the buttons of one page (levels 1 to min(count, 32)) and the paging buttons.
    void CreateLevels(int count);
    // Shows page p (from 0); a page outside the package changes nothing.
    void ShowPage(int page);

    // The play time in seconds before the n-th rate prompt.
    static int GetPromptTime(int n);
    // Whether a save with this XP, play time and number of earlier prompts is to be asked.
    static bool IsPromptDue(int xp, int playTime, int prompts);
    // Whether this run may still prompt (it does so at most once).
    static bool IsPromptAllowedThisRun();
    // Where button k (0..31) of a page stands.
    static engine::Vec2 LevelPosition(int k);

    int GetPage() const { return page_; }
    int GetPageCount() const;
    const PackageInfo& GetPackage() const { return package_; }
    // Null where no button was made.
    CLevelNode* GetLevelNode(int k) const;
    // The package's title in the header; null when it could not be made.
    engine::Label* GetHeader() const { return header_; }
    CMenuItemFrame* GetPreButton() const { return preButton_; }
    CMenuItemFrame* GetNextButton() const { return nextButton_; }

protected:
    ~CLevelScene() override = default;

private:
    void AddHeader();
    static bool& PromptAllowed();
    void PromptForReview();
    // The pictures of the playable levels first + 1 .. end on their buttons; the others none.
    void ShowThumbnails(int first, int end, int unlocked);
    // Whether the level (from 1) can be started: unlocked and described by the level file.
    bool IsPlayable(int level, int unlocked) const;

    PackageInfo package_;
    std::array<CLevelNode*, kPerPage> levelNodes_{};  // held by the scene's menu
    engine::Label* header_ = nullptr;                 // held by the scene
    CMenuItemFrame* preButton_ = nullptr;
    CMenuItemFrame* nextButton_ = nullptr;
    int32_t page_ = 0;
};
