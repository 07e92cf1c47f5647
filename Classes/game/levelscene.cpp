/*
 * Runs the level selection for one package. The constructor adds the header, makes a single page
 * of buttons and then fills it, in that order, because ShowPage works on buttons that must already
 * exist. The same buttons serve every page: ShowPage rewrites their captions, times and enabled
 * state from the package and its saved progress, and ShowThumbnails gives them pictures. A tap
 * turns the button's slot and the current page into a level number, stores it in the shared game
 * data and asks for the play scene.
 */
#include "game/levelscene.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "app/audio.h"
#include "app/command.h"
#include "app/enviroment.h"
#include "content/framemgr.h"
#include "content/gdata.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "game/levelthumbnails.h"
#include "game/playscene.h"
#include "game/puzzledata.h"
#include "game/reviewdialog.h"
#include "storage/storagedata.h"

namespace {

constexpr float kLeftBlockX = 140.0f;
constexpr float kRightBlockX = 775.0f;
constexpr float kColumnWidth = 120.0f;
constexpr float kTopRowY = 620.0f;
constexpr float kRowHeight = 140.0f;
constexpr int kFirstPromptTime = 3600;
constexpr int kPromptPeriod = 21600;
// The header of the background picture, in design units from its top-left corner: the game's
// name sits in its middle, a plain stretch of it lies left of that.
constexpr float kDesignWidth = 1280.0f;
constexpr float kDesignHeight = 800.0f;
constexpr float kHeaderHeight = 98.0f;
constexpr float kStripX = 150.0f;
constexpr float kStripWidth = 40.0f;
constexpr float kCoverWidth = 640.0f;
constexpr float kHeaderY = 55.0f;
constexpr float kHeaderSize = 52.0f;

}  // namespace

std::vector<std::string> CLevelScene::PicturesToKeep() {
    return {std::string(CPlayScene::kBackground) + ".cpt"};
}

CLevelScene::CLevelScene(CSceneCallBack* callback)
    : CBaseScene(callback, kBackground, {.hasClose = true, .aspectFix = true}),
      package_(CGData::Instance().GetPackage()) {
    if (CMenuItemFrame* close = GetCloseItem()) {
        close->SetPosition(kCloseAt);
    }
    AddHeader();
    CreateLevels(package_.count);
    ShowPage(0);
    PromptForReview();
}

// The background's header names the game; the package's title takes its place, over a strip
// of the header's own gradient laid across the name.
void CLevelScene::AddHeader() {
    engine::Sprite* background = GetBackground();
    if (background == nullptr) {
        return;
    }
    const engine::Size pixels = background->GetTextureRect().size;
    // Factors from design units to the picture's own pixels: a 640 x 400 background gives 0.5 for
    // both, so a 40-unit strip is 20 pixels wide.
    const float sx = pixels.width / kDesignWidth;
    const float sy = pixels.height / kDesignHeight;
    // Tiles of the strip side by side rather than one stretched: SDL's software renderer
    // makes a temporary surface for a scaled copy in every frame.
    const engine::Rect stripRect(kStripX * sx, 0.0f, kStripWidth * sx, kHeaderHeight * sy);
    // 640 / 40 gives 16 tiles. Starting half their total width left of the middle centres the row,
    // and i + 0.5 below is the middle of each tile.
    const int tiles = static_cast<int>(kCoverWidth / kStripWidth);
    const float left = pixels.width / 2.0f - tiles * kStripWidth * sx / 2.0f;
    for (int i = 0; i < tiles; ++i) {
        engine::Sprite* strip =
            engine::Sprite::CreateWithTexture(background->GetTexture(), stripRect);
        if (strip == nullptr) {
            break;
        }
        strip->SetPosition(left + (i + 0.5f) * kStripWidth * sx,
                           pixels.height - kHeaderHeight * sy / 2.0f);
        background->AddChild(strip);
    }
    header_ = engine::Label::CreateWithTTF(package_.GetTitle(), "font.ttf", kHeaderSize,
                                           engine::Size(), engine::TextHAlignment::Center);
    if (header_ == nullptr) {
        return;
    }
    header_->SetTextColor(engine::Color4B{255, 255, 255, 255});
    const engine::Size win = engine::Director::Instance().GetWinSize();
    header_->SetPosition(win.width / 2.0f, win.height - kHeaderY);
    CEnviroment::Instance().CorrectAspect(*header_);
    // Measured after the aspect correction, which may have changed the scale. A title wider than
    // 600 is squeezed sideways only: one 800 wide gets 0.75 of its scale.
    const float width = header_->GetContentSize().width * header_->GetScaleX();
    if (width > kCoverWidth - 40.0f) {
        header_->SetScaleX(header_->GetScaleX() * (kCoverWidth - 40.0f) / width);
    }
    AddChild(header_, 1);
}

void CLevelScene::OnClose() {
    ShowScene(SceneCode::Board, 0);
}

void CLevelScene::OnLevel(engine::Ref* sender) {
    CAudio::Instance().ButtonClick();
    for (int k = 0; k < kPerPage; ++k) {
        if (levelNodes_[static_cast<size_t>(k)] != sender) {
            continue;
        }
        // Slot 4 on page 1 is level 32 * 1 + 4 + 1 = 37. The level is stored before the scene
        // change is asked for.
        CGData::Instance().SetLevelSilence(kPerPage * page_ + k + 1);
        ShowScene(SceneCode::Play, 0);
        return;
    }
}

void CLevelScene::OnPre(engine::Ref* /*sender*/) {
    ShowPage(page_ - 1);
}

void CLevelScene::OnNext(engine::Ref* /*sender*/) {
    ShowPage(page_ + 1);
}

void CLevelScene::OnReviewDialogClose(void* /*box*/, int code) {
    const std::string appId = CEnviroment::Instance().GetAppID();
    if (code == CReviewDialog::kRate && !appId.empty()) {
        SendCommand("openstore", appId);
    }
}

engine::Vec2 CLevelScene::LevelPosition(int k) {
    // For k = 21 this is slot 5 of the right block, in column 1 and row 1: x = 775 + 120 = 895, y
    // = 620 - 140 = 480.
    const int inBlock = k % kPerBlock;
    const float blockX = k < kPerBlock ? kLeftBlockX : kRightBlockX;
    return engine::Vec2(blockX + kColumnWidth * static_cast<float>(inBlock % kColumns),
                        kTopRowY - kRowHeight * static_cast<float>(inBlock / kColumns));
}

void CLevelScene::CreateLevels(int count) {
    CFrameMgr::Instance();  // the buttons are made from the main sheet's frames
    // A package of 40 levels still makes only 32 buttons, since later pages reuse them, and a
    // negative count makes none. Slots without a button stay null, so code that reads levelNodes_
    // must check.
    const int made = std::clamp(count, 0, kPerPage);
    for (int k = 0; k < made; ++k) {
        CLevelNode* node = CLevelNode::Create("level", std::to_string(k + 1),
                                              [this](engine::Ref* sender) { OnLevel(sender); });
        if (node != nullptr) {
            AddMenuItem(node, LevelPosition(k));
        }
        levelNodes_[static_cast<size_t>(k)] = node;
    }
    preButton_ = AddMenuItem(
        "pre", [this](engine::Ref* sender) { OnPre(sender); }, kPreAt);
    nextButton_ = AddMenuItem(
        "next", [this](engine::Ref* sender) { OnNext(sender); }, kNextAt);
    // Until a page is shown there is nowhere to page to; a package without levels never
    // shows one.
    for (CMenuItemFrame* button : {preButton_, nextButton_}) {
        if (button != nullptr) {
            button->SetVisible(false);
        }
    }
}

int CLevelScene::GetPageCount() const {
    // Rounds up: 32 levels give one page, 33 give (33 + 31) / 32 = 2. With no levels there are 0
    // pages and ShowPage turns down every request.
    return std::max(0, (package_.count + kPerPage - 1) / kPerPage);
}

CLevelNode* CLevelScene::GetLevelNode(int k) const {
    return k >= 0 && k < kPerPage ? levelNodes_[static_cast<size_t>(k)] : nullptr;
}

bool CLevelScene::IsPlayable(int level, int unlocked) const {
    // Level n needs at least n loaded entries, even when progress has unlocked it. Only upper
    // limits are tested, so callers must pass levels from 1 up.
    return level <= unlocked && level <= static_cast<int>(package_.levels.size());
}

void CLevelScene::ShowPage(int page) {
    const int pages = GetPageCount();
    if (page < 0 || page >= pages) {
        return;
    }
    page_ = page;
    if (preButton_ != nullptr) {
        preButton_->SetVisible(pages > 1 && page > 0);
    }
    if (nextButton_ != nullptr) {
        nextButton_->SetVisible(pages > 1 && page < pages - 1);
    }
    const int count = package_.count;
    const int first = kPerPage * page;
    // With 40 levels, page 1 has first = 32 and end = 40: buttons 0 to 7 show levels 33 to 40, and
    // buttons 8 to 31 are hidden.
    const int end = std::min(first + kPerPage, count);
    const int shown = std::min(kPerPage, count);
    const CPuzzleData* progress =
        CGPuzzlesDataMgr::Instance().GetPuzzleData(package_.GetRecordFile());
    // Without saved progress nothing counts as completed, which leaves level 1 unlocked.
    const int completed = progress != nullptr ? progress->GetCompleteLevel() : 0;
    const int unlocked = std::min(completed + 1, count);
    for (int k = 0; k < shown; ++k) {
        CLevelNode* node = levelNodes_[static_cast<size_t>(k)];
        if (node == nullptr) {
            continue;
        }
        const int level = first + k + 1;
        const bool onPage = level <= end;
        node->SetVisible(onPage);
        if (onPage) {
            node->SetText(std::to_string(level));
            const Result* result = progress != nullptr ? progress->GetResult(level) : nullptr;
            node->SetRecord(result != nullptr ? result->best : 0);
        }
        const bool playable = IsPlayable(level, unlocked);
        node->SetEnabled(playable);
        // Buttons hidden on a short last page come here too, which clears the time left from the
        // page shown before.
        if (!playable) {
            node->SetRecord(0);
        }
    }
    ShowThumbnails(first, end, unlocked);
}

void CLevelScene::ShowThumbnails(int first, int end, int unlocked) {
    std::vector<int> levels;
    for (int level = first + 1; level <= end; ++level) {
        if (IsPlayable(level, unlocked)) {
            levels.push_back(level);
        }
    }
    CLevelThumbnails& thumbnails = CLevelThumbnails::Instance();
    // Prepare must come before CreateSprite, as it selects the package and decodes the pictures.
    // Passing null to the remaining buttons below removes those left from another page.
    thumbnails.Prepare(package_, levels);
    for (int k = 0; k < kPerPage; ++k) {
        CLevelNode* node = levelNodes_[static_cast<size_t>(k)];
        if (node == nullptr) {
            continue;
        }
        const int level = first + k + 1;
        const bool shows = level <= end && IsPlayable(level, unlocked);
        node->SetThumbnail(shows ? thumbnails.CreateSprite(package_, level) : nullptr);
    }
}

int CLevelScene::GetPromptTime(int n) {
    if (n <= 0) {
        return kFirstPromptTime;
    }
    // Multiplied in 64 bits because 100000 * 21600 = 2160000000 does not fit an int; such a result
    // is capped at 2147483647. For n = 2 it is 43200.
    const int64_t time = static_cast<int64_t>(n) * kPromptPeriod;
    return static_cast<int>(std::min<int64_t>(time, std::numeric_limits<int32_t>::max()));
}

bool CLevelScene::IsPromptDue(int xp, int playTime, int prompts) {
    return xp > kPromptXp && playTime >= GetPromptTime(prompts) && prompts < 1;
}

bool& CLevelScene::PromptAllowed() {
    // Static, so the flag outlasts the scene. It is handed out by reference so that
    // PromptForReview can clear it.
    static bool allowed = true;
    return allowed;
}

bool CLevelScene::IsPromptAllowedThisRun() {
    return PromptAllowed();
}

void CLevelScene::PromptForReview() {
    CGStorageData& save = CGStorageData::Instance();
    if (!PromptAllowed() || !IsPromptDue(save.gameData.GetXp(), save.statistics.playTime,
                                         save.statistics.reviewPrompts)) {
        return;
    }
    // Cleared before the box is made. The count is raised and saved at once, whatever the player
    // then answers, so a later run that loads it does not ask again.
    PromptAllowed() = false;
    CReviewDialog::CreateInstance(
        this, fund::BindMember0<CLevelScene>(*this, &CLevelScene::OnReviewDialogClose));
    ++save.statistics.reviewPrompts;
    save.Save();
}
