#include "game/playscene.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "app/audio.h"
#include "content/framemgr.h"
#include "content/gdata.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Animation.h"
#include "engine/TextureCache.h"
#include "game/defeatdialog.h"
#include "game/levelscene.h"
#include "game/puzzledata.h"
#include "game/tooltable.h"
#include "game/victorydialog.h"
#include "storage/storagedata.h"
#include "ui/bindmember.h"

namespace {

using Bound = fund::BindMember0<CPlayScene>;

constexpr engine::Vec2 kClosePosition{1230, 750};
constexpr float kHudY = 750.0f;
constexpr float kStarX = 90.0f;
constexpr float kStarStep = 60.0f;
constexpr engine::Vec2 kClockPosition{440, kHudY};
constexpr float kClockFrameSeconds = 0.2f;
constexpr engine::Vec2 kTimePosition{490, kHudY};
constexpr const char* kFont = "font.ttf";
constexpr float kTimeFontSize = 36.0f;
constexpr float kToolX = 650.0f;
constexpr float kToolStep = 160.0f;
constexpr float kMarkFrameSeconds = 0.2f;
constexpr int kTimerId = 1;
constexpr float kTickSeconds = 1.0f;
constexpr int kPictureSize = DifPos::kPictureSize;

// The pulses of the clock and the stars: up to a scale and back to 1.
engine::Sequence* Pulse(float seconds, float scale) {
    return engine::Sequence::Create(
        {engine::ScaleTo::Create(seconds, scale), engine::ScaleTo::Create(seconds, 1.0f)});
}

engine::Vec2 Centre(const engine::Rect& rect) {
    return {rect.GetMidX(), rect.GetMidY()};
}

// The frames of an animation, or none.
std::vector<engine::SpriteFrame*> FramesOf(const char* name) {
    std::vector<engine::SpriteFrame*> list;
    for (const auto& frame : *CFrameMgr::Instance().GetFrames(name)) {
        list.push_back(frame.Get());
    }
    return list;
}

// A sprite playing the frames once, 0.2 s each.
engine::Sprite* MarkSprite(const std::vector<engine::SpriteFrame*>& frames) {
    engine::Sprite* mark = engine::Sprite::CreateWithSpriteFrame(frames.front());
    if (mark != nullptr) {
        mark->RunAction(
            engine::Animate::Create(engine::Animation::Create(frames, kMarkFrameSeconds)));
    }
    return mark;
}

}  // namespace

CPlayScene::CPlayScene(CSceneCallBack* callback)
    : CBaseScene(callback, kBackground, {.hasClose = true, .touchEnabled = true}),
      level_(CGData::Instance().GetLevel()),
      package_(CGData::Instance().GetPackage()) {
    CFrameMgr::Instance();  // the marks, stars, clock and tools come from the main sheet
    if (CMenuItemFrame* close = GetCloseItem()) {
        close->SetPosition(kClosePosition);
    }
    // A level the package does not hold (a level file shorter than its pictures, or a stale
    // level number) has no differences to draw: nothing is set up.
    if (!HasLevel()) {
        return;
    }
    leftPicture_ = AddSprite(package_.GetFileName(level_), Centre(kLeftRect));
    if (!LoadAltered()) {
        return;
    }
    AddRightPicture();
    if (rightPicture_ != nullptr) {
        PasteDifferences();
    }
    AddHud();
    AddTools();
    setUp_ = true;
    running_ = true;
    CTimerMgr::Instance().addTimer(this, kTimerId, kTickSeconds);
}

std::vector<std::string> CPlayScene::GetPicturesToKeep() const {
    return {std::string(CLevelScene::kBackground) + ".cpt"};
}

CPlayScene::~CPlayScene() {
    CTimerMgr::Instance().delTimer(this);
    // Each level's picture serves one game; the cache would otherwise keep every picture
    // played for the rest of the run. The sprites still hold it until they go.
    if (leftPicture_ != nullptr) {
        engine::TextureCache::Instance().RemoveTexture(leftPicture_->GetTexture());
    }
}

bool CPlayScene::HasLevel() const {
    return level_ >= 1 && level_ <= static_cast<int>(package_.levels.size());
}

bool CPlayScene::LoadAltered() {
    auto altered = std::make_unique<CImage>();
    if (!altered->Load(package_.GetFileName2(level_) + ".cpt", false)) {
        return false;
    }
    altered_ = std::move(altered);
    return true;
}

void CPlayScene::AddRightPicture() {
    if (altered_->GetTexture() != nullptr) {
        rightPicture_ = AddSprite(package_.GetFileName(level_), Centre(kRightRect));
    }
}

void CPlayScene::PasteDifferences() {
    package_.levels[static_cast<size_t>(level_ - 1)].Rand(differences_);
    engine::Texture* texture = altered_->GetTexture();
    const engine::Rect whole(0, 0, static_cast<float>(texture->GetPixelsWide()),
                             static_cast<float>(texture->GetPixelsHigh()));
    for (int i = 0; i < kDrawn; ++i) {
        const DifPos& d = differences_[i];
        // Only the part of the region inside the altered picture can be cut out of it.
        const float left = std::max(static_cast<float>(d.x), whole.GetMinX());
        const float top = std::max(static_cast<float>(d.y), whole.GetMinY());
        const float right = std::min(static_cast<float>(d.x) + d.w, whole.GetMaxX());
        const float bottom = std::min(static_cast<float>(d.y) + d.h, whole.GetMaxY());
        if (right <= left || bottom <= top) {
            continue;  // nothing of it to paste
        }
        const engine::Rect cut(left, top, right - left, bottom - top);
        engine::Sprite* patch = engine::Sprite::CreateWithTexture(texture, cut);
        if (patch == nullptr) {
            continue;
        }
        patch->SetAnchorPoint({0.0f, 0.0f});
        // Exactly over the region it replaces, so the base picture goes on seamlessly
        // around it.
        patch->SetPosition(cut.GetMinX(), static_cast<float>(kPictureSize) - cut.GetMaxY());
        rightPicture_->AddChild(patch);
        patches_[static_cast<size_t>(i)] = patch;
    }
}

void CPlayScene::AddHud() {
    for (int k = 0; k < kDrawn; ++k) {
        stars_[static_cast<size_t>(k)] =
            AddSprite("star1", engine::Vec2(kStarX + kStarStep * static_cast<float>(k), kHudY));
    }
    clock_ = AddAnimation("clock", kClockPosition, nullptr, kClockFrameSeconds);
    timeLabel_ = engine::Label::CreateWithTTF("", kFont, kTimeFontSize);
    if (timeLabel_ != nullptr) {
        // A new number every second: put together from digits rendered once.
        timeLabel_->ComposeFromGlyphs("0123456789");
        timeLabel_->SetTextColor({0, 0, 0, 255});
        timeLabel_->SetAnchorPoint({0.0f, 0.5f});
        timeLabel_->SetPosition(kTimePosition);
        AddChild(timeLabel_);
        ShowTimeLeft();
    }
}

void CPlayScene::AddTools() {
    using Handler = void (CPlayScene::*)(engine::Ref*);
    struct PlayTool {
        int (CGameData::*count)() const;
        Handler handler;
    };
    // In the order of kTools: magnifier, extra time, freeze time, pass level.
    static constexpr PlayTool kPlayTools[kToolCount] = {
        {&CGameData::GetMagnifier, &CPlayScene::OnMagnifier},
        {&CGameData::GetExtraTime, &CPlayScene::OnExtraTime},
        {&CGameData::GetFreezeTime, &CPlayScene::OnFreezeTime},
        {&CGameData::GetPassLevel, &CPlayScene::OnPassLevel},
    };
    const CGameData& stock = CGStorageData::Instance().gameData;
    for (int k = 0; k < kToolCount; ++k) {
        const PlayTool& tool = kPlayTools[k];
        CToolItem* item = CToolItem::Create(
            kTools[static_cast<size_t>(k)].image,
            [this, handler = tool.handler](engine::Ref* sender) { (this->*handler)(sender); },
            (stock.*tool.count)());
        if (item != nullptr) {
            AddMenuItem(item, engine::Vec2(kToolX + kToolStep * static_cast<float>(k), kHudY));
        }
        tools_[static_cast<size_t>(k)] = item;
    }
}

void CPlayScene::OnClose() {
    Leave(SceneCode::Levels);
}

void CPlayScene::Leave(SceneCode code) {
    ShowScene(code, 0);
}

bool CPlayScene::OnTouchBegan(engine::Touch* touch, engine::Event* /*event*/) {
    return setUp_ && touch_.Beg(0, touch);
}

void CPlayScene::OnTouchEnded(engine::Touch* touch, engine::Event* /*event*/) {
    const engine::Vec2 p = touch_.GetStart();
    touch_.End(touch);
    if (!running_) {
        return;
    }
    engine::Vec2 local;
    if (kLeftRect.ContainsPoint(p)) {
        local = p - kLeftRect.origin;
    } else if (kRightRect.ContainsPoint(p)) {
        local = p - kRightRect.origin;
    } else {
        return;  // between or around the pictures: not a guess
    }
    const int hit = HitAt(local);
    if (hit >= 0) {
        CAudio::Instance().ButtonClick();
        MarkFound(hit);
    } else {
        Miss(p);
    }
}

int CPlayScene::HitAt(engine::Vec2 local) const {
    for (int i = 0; i < kDrawn; ++i) {
        if (!found_[static_cast<size_t>(i)] && differences_[i].IsIn(local)) {
            return i;
        }
    }
    return -1;
}

int CPlayScene::FirstHidden() const {
    const auto it = std::find(found_.begin(), found_.end(), false);
    return it == found_.end() ? -1 : static_cast<int>(it - found_.begin());
}

void CPlayScene::MarkFound(int i) {
    const DifPos& d = differences_[i];
    ShowRight(engine::Vec2(static_cast<float>(d.x + d.w / 2),
                           static_cast<float>(kPictureSize - d.y - d.h + d.h / 2)));
    found_[static_cast<size_t>(i)] = true;
    if (engine::Sprite* star = stars_[static_cast<size_t>(foundCount_)]) {
        if (engine::SpriteFrame* lit = CFrameMgr::Instance().GetFrame("star2")) {
            star->SetSpriteFrame(lit);
        }
        star->RunAction(Pulse(0.25f, 1.3f));
    }
    ++foundCount_;
    if (foundCount_ == kDrawn) {
        Win();
    }
}

void CPlayScene::Miss(engine::Vec2 p) {
    CAudio::Instance().fail();
    ShowWrong(p);
    timeLeft_ -= kMissPenalty;
    if (timeLeft_ <= kWarningSeconds) {
        Warning();
    }
    if (!warningShown_) {
        PulseClockOnce();
    }
    if (timeLeft_ <= 0) {
        timeLeft_ = 0;
        ShowTimeLeft();
        Defeat();
    } else {
        ShowTimeLeft();
    }
}

void CPlayScene::onTime(int /*id*/) {
    if (!running_ || frozen_ || timeLeft_ <= 0) {
        return;
    }
    ++elapsed_;
    --timeLeft_;
    ShowTimeLeft();
    if (timeLeft_ == 0) {
        Defeat();
    } else if (timeLeft_ <= kWarningSeconds) {
        Warning();
    }
}

void CPlayScene::ShowTimeLeft() {
    if (timeLabel_ == nullptr) {
        return;
    }
    // Short enough for the string's own buffer: a steady countdown allocates nothing here.
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, timeLeft_).ptr;
    timeLabel_->SetString(std::string(digits, end));
}

void CPlayScene::ShowCount(int tool, int count) {
    if (CToolItem* item = tools_[static_cast<size_t>(tool)]) {
        item->SetCount(count);
    }
}

void CPlayScene::ShowEmpty(int tool) {
    if (CToolItem* item = tools_[static_cast<size_t>(tool)]) {
        item->ShowEmpty();
    }
}

void CPlayScene::Warning() {
    if (warningShown_) {
        return;
    }
    warningShown_ = true;
    if (clock_ != nullptr) {
        clock_->RunAction(engine::RepeatForever::Create(Pulse(0.25f, 1.2f)));
    }
}

void CPlayScene::AddTime(int seconds) {
    timeLeft_ += seconds;
    ShowTimeLeft();
    PulseClockOnce();
}

void CPlayScene::PulseClockOnce() {
    if (clock_ != nullptr) {
        clock_->RunAction(Pulse(0.1f, 1.2f));
    }
}

void CPlayScene::StopClock() {
    if (clock_ != nullptr) {
        clock_->StopAllActions();
        clock_->SetScale(1.0f);
    }
}

void CPlayScene::ShowRight(engine::Vec2 c) {
    const std::vector<engine::SpriteFrame*> frames = FramesOf("right");
    if (frames.empty()) {
        return;
    }
    for (engine::Sprite* picture : {leftPicture_, rightPicture_}) {
        if (picture == nullptr) {
            continue;
        }
        if (engine::Sprite* mark = MarkSprite(frames)) {
            mark->SetPosition(c);
            picture->AddChild(mark);
        }
    }
}

void CPlayScene::ShowWrong(engine::Vec2 p) {
    const std::vector<engine::SpriteFrame*> frames = FramesOf("wrong");
    if (frames.empty()) {
        return;
    }
    engine::Sprite* mark = engine::Sprite::CreateWithSpriteFrame(frames.front());
    if (mark == nullptr) {
        return;
    }
    mark->SetPosition(p);
    AddChild(mark);
    mark->RunAction(engine::Sequence::Create(
        {engine::Animate::Create(engine::Animation::Create(frames, kMarkFrameSeconds)),
         engine::RemoveSelf::Create()}));
}

void CPlayScene::OnMagnifier(engine::Ref* /*sender*/) {
    CAudio::Instance().ButtonClick();
    CGStorageData& save = CGStorageData::Instance();
    if (!running_) {
        return;
    }
    if (save.gameData.GetMagnifier() <= 0) {
        ShowEmpty(0);
        return;
    }
    ShowCount(0, save.gameData.UseMagnifier());
    const int hidden = FirstHidden();
    if (hidden >= 0) {
        MarkFound(hidden);
    }
    save.Save();
}

void CPlayScene::OnExtraTime(engine::Ref* /*sender*/) {
    CAudio::Instance().ButtonClick();
    CGStorageData& save = CGStorageData::Instance();
    if (!running_) {
        return;
    }
    if (save.gameData.GetExtraTime() <= 0) {
        ShowEmpty(1);
        return;
    }
    ShowCount(1, save.gameData.UseExtraTime());
    AddTime(kExtraSeconds);
    save.Save();
}

void CPlayScene::OnFreezeTime(engine::Ref* /*sender*/) {
    CAudio::Instance().ButtonClick();
    CGStorageData& save = CGStorageData::Instance();
    if (!running_ || frozen_) {
        return;  // frozen already: the count is not touched
    }
    if (save.gameData.GetFreezeTime() < 1) {
        ShowEmpty(2);
        return;
    }
    ShowCount(2, save.gameData.UseFreezeTime());
    frozen_ = true;
    StopClock();
    save.Save();
}

void CPlayScene::OnPassLevel(engine::Ref* /*sender*/) {
    CAudio::Instance().ButtonClick();
    CGStorageData& save = CGStorageData::Instance();
    if (!running_) {
        return;
    }
    if (save.gameData.GetPassLevel() <= 0) {
        ShowEmpty(3);
        return;
    }
    ShowCount(3, save.gameData.UsePassLevel());
    save.Save();
    Win();
}

void CPlayScene::Win() {
    if (!running_) {
        return;
    }
    running_ = false;
    StopClock();
    if (elapsed_ == 0) {
        elapsed_ = 1;  // a win within the first second took one
    }
    CVictoryDialog<Bound>::CreateInstance(this, Bound(*this, &CPlayScene::OnWinDialogEnd), level_,
                                          elapsed_);
}

void CPlayScene::Defeat() {
    if (!running_) {
        return;
    }
    running_ = false;
    StopClock();
    CDefeatDialog<Bound>::CreateInstance(this, Bound(*this, &CPlayScene::OnDefeatDialogEnd));
}

void CPlayScene::OnWinDialogEnd(void* /*box*/, int /*code*/) {
    // The current package's record, which the victory has just brought up to date.
    const CPuzzleData* progress =
        CGPuzzlesDataMgr::Instance().GetPuzzleData(package_.GetRecordFile());
    const bool lastOfAll = progress != nullptr && progress->GetCompleteLevel() == package_.count &&
                           level_ == package_.count;
    Leave(lastOfAll ? SceneCode::Catalogue : SceneCode::Levels);
}

void CPlayScene::OnDefeatDialogEnd(void* /*box*/, int /*code*/) {
    Leave(SceneCode::Levels);
}
