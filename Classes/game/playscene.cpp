#include "game/playscene.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "app/audio.h"
#include "app/enviroment.h"
#include "content/framemgr.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Animation.h"
#include "engine/Director.h"
#include "engine/TextureCache.h"
#include "engine/Touch.h"
#include "game/defeatdialog.h"
#include "game/pausedialog.h"
#include "game/puzzledata.h"
#include "game/tooltable.h"
#include "game/victorydialog.h"
#include "storage/settings.h"
#include "storage/storagedata.h"
#include "ui/bindmember.h"

namespace {

using Bound = fund::BindMember0<CPlayScene>;

constexpr engine::Vec2 kClosePosition{1230, 750};
constexpr float kHudY = 750.0f;
constexpr float kStarX = 90.0f;
constexpr float kStarStep = 60.0f;
constexpr engine::Vec2 kClockPosition{440, kHudY};
constexpr engine::Vec2 kPauseBadgePosition{462, 730};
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
constexpr float kHalf = kPictureSize / 2.0f;
// Between the pictures: the sign that says what to look for.
constexpr engine::Vec2 kDifferPosition{643.5f, 404};
// In the gap under the top bar: what kind of game this is.
constexpr engine::Vec2 kModePosition{643, 684};
constexpr float kModeFontSize = 22.0f;
constexpr const char* kRelaxedText = "Relaxed play: no countdown, take your time";
constexpr int kFramesZ = 1;  // above the frames' art
// The tools by their place in the bar: magnifier, extra time, freeze time, pass level.
constexpr int kExtraTimeTool = 1;
constexpr int kFreezeTool = 2;
constexpr const char* kVictoryKey = "victory";
constexpr const char* kNewRecordKey = "newrecord";
constexpr float kStampSeconds = 0.5f;

// The pulses of the clock and the stars: up to a scale and back to 1.
engine::Sequence* Pulse(float seconds, float scale) {
    // Each half takes the given seconds, so Pulse(0.25f, 1.3f) lasts half a second in all.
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
    // front() needs a non-empty list, so the caller tests for that first. Nothing here removes the
    // sprite.
    engine::Sprite* mark = engine::Sprite::CreateWithSpriteFrame(frames.front());
    if (mark != nullptr) {
        mark->RunAction(
            engine::Animate::Create(engine::Animation::Create(frames, kMarkFrameSeconds)));
    }
    return mark;
}

// A node at the position carrying the shape correction, so that what it holds can pulse
// (scale to and fro) without losing the correction.
engine::Node* CorrectedHolder(engine::Node& parent, engine::Vec2 position) {
    engine::Node* holder = engine::Node::Create();
    parent.AddChild(holder);
    holder->SetPosition(position);
    CEnviroment::Instance().CorrectAspect(*holder);
    return holder;
}

// "m:ss": the time taken, as relaxed play shows it.
void FormatTaken(int seconds, char (&text)[16]) {
    char* end = std::to_chars(text, text + 8, seconds / 60).ptr;
    *end++ = ':';
    *end++ = static_cast<char>('0' + seconds % 60 / 10);
    *end++ = static_cast<char>('0' + seconds % 10);
    *end = '\0';
}

}  // namespace

CPlayScene::CPlayScene(CSceneCallBack* callback)
    : CBaseScene(callback, kBackground,
                 {.hasClose = true, .touchEnabled = true, .aspectFix = true}),
      level_(CGData::Instance().GetLevel()),
      package_(CGData::Instance().GetPackage()),
      relaxed_(CGSettings::Instance().GetRelaxed()) {
    CFrameMgr::Instance();  // the marks, stars, clock and tools come from the main sheet
    if (CMenuItemFrame* close = GetCloseItem()) {
        close->SetPosition(kClosePosition);
    }
    // A level the package does not hold (a level file shorter than its pictures, or a stale
    // level number) has no differences to draw: nothing is set up.
    if (!HasLevel()) {
        return;
    }
    AddFrames();
    leftPicture_ = AddSprite(package_.GetFileName(level_), {kHalf, kHalf}, frames_[0]);
    if (!LoadAltered()) {
        return;
    }
    AddRightPicture();
    if (rightPicture_ != nullptr) {
        PasteDifferences();
    }
    AddHud();
    AddTools();
    AddModeLabel();
    ListenToThePlayer();
    marks_.reserve(4 * kDrawn);  // found and missed, on both pictures
    CAudio::Instance().PreloadPlayEffects();
    setUp_ = true;
    running_ = true;
    CTimerMgr::Instance().addTimer(this, kTimerId, kTickSeconds);
}

CPlayScene::~CPlayScene() {
    CTimerMgr::Instance().delTimer(this);
    CGData::Instance().Leave(this);
    // Each level's picture serves one game; the cache would otherwise keep every picture
    // played for the rest of the run. The sprites still hold it until they go.
    if (leftPicture_ != nullptr) {
        engine::TextureCache::Instance().RemoveTexture(leftPicture_->GetTexture());
    }
    if (altered_) {
        engine::TextureCache::Instance().RemoveTexture(altered_.Get());
    }
}

bool CPlayScene::HasLevel() const {
    return level_ >= 1 && level_ <= static_cast<int>(package_.levels.size());
}

// Each picture's frame: the frame's art under it and a clipping node of the picture's size
// over it, both corrected for the screen's shape about the picture's middle.
void CPlayScene::AddFrames() {
    const engine::Rect areas[2] = {kLeftRect, kRightRect};
    for (size_t k = 0; k < frames_.size(); ++k) {
        AddSprite("picframe.png", Centre(areas[k]));
        engine::ClippingNode* frame = engine::ClippingNode::Create(
            {static_cast<float>(kPictureSize), static_cast<float>(kPictureSize)});
        frame->SetAnchorPoint({0.5f, 0.5f});
        frames_[k] = frame;
        AddChild(frame, kFramesZ);
        frame->SetPosition(Centre(areas[k]));
        CEnviroment::Instance().CorrectAspect(*frame);
    }
    AddSprite("differ", kDifferPosition);
}

bool CPlayScene::LoadAltered() {
    altered_ = engine::TextureCache::Instance().AddImage(package_.GetFileName2(level_) + ".cpt");
    return altered_ != nullptr;
}

void CPlayScene::AddRightPicture() {
    if (altered_) {
        rightPicture_ = AddSprite(package_.GetFileName(level_), {kHalf, kHalf}, frames_[1]);
    }
}

void CPlayScene::PasteDifferences() {
    package_.levels[static_cast<size_t>(level_ - 1)].Rand(differences_);
    engine::Texture* texture = altered_.Get();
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
    AddStars();
    AddClock();
    timeLabel_ = engine::Label::CreateWithTTF("", kFont, kTimeFontSize);
    if (timeLabel_ != nullptr) {
        // A new number every second: put together from digits rendered once.
        timeLabel_->ComposeFromGlyphs("0123456789:");
        timeLabel_->SetTextColor({0, 0, 0, 255});
        timeLabel_->SetAnchorPoint({0.0f, 0.5f});
        timeLabel_->SetPosition(kTimePosition);
        AddChild(timeLabel_);
        CEnviroment::Instance().CorrectAspect(*timeLabel_);
        ShowTimeLeft();
    }
}

void CPlayScene::AddStars() {
    for (int k = 0; k < kDrawn; ++k) {
        engine::Node* holder =
            CorrectedHolder(*this, engine::Vec2(kStarX + kStarStep * static_cast<float>(k), kHudY));
        stars_[static_cast<size_t>(k)] = AddSprite("star1", {}, holder);
    }
}

void CPlayScene::AddClock() {
    engine::Node* holder = CorrectedHolder(*this, kClockPosition);
    clock_ = AddAnimation("clock", {}, holder, kClockFrameSeconds);
    // The clock is the pause control; the badge says so.
    AddSprite("pausebadge", kPauseBadgePosition);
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
            // Without a countdown there is no time to buy or stop.
            item->SetEnabled(!relaxed_ || (k != kExtraTimeTool && k != kFreezeTool));
        }
        tools_[static_cast<size_t>(k)] = item;
    }
}

void CPlayScene::AddModeLabel() {
    if (!relaxed_) {
        return;
    }
    modeLabel_ = engine::Label::CreateWithTTF(kRelaxedText, kFont, kModeFontSize);
    if (modeLabel_ != nullptr) {
        modeLabel_->SetTextColor({255, 255, 255, 255});
        modeLabel_->SetPosition(kModePosition);
        AddChild(modeLabel_);
        CEnviroment::Instance().CorrectAspect(*modeLabel_);
    }
}

// The wheel and the pointer (for + and -), the window's focus and the background.
void CPlayScene::ListenToThePlayer() {
    mouseListener_ = engine::EventListenerMouse::Create();
    mouseListener_->onMouseMove = [this](engine::EventMouse* event) {
        engine::Vec2 inFrame;
        pointerKnown_ = event->IsInside() && FrameAt(event->GetLocation(), inFrame) >= 0;
        pointer_ = event->GetLocation();
    };
    mouseListener_->onMouseScroll = [this](engine::EventMouse* event) {
        engine::Vec2 inFrame;
        if (FrameAt(event->GetLocation(), inFrame) >= 0) {
            ZoomAt(event->GetLocation(), std::pow(CZoomView::kStep, event->GetScroll()));
        }
    };
    engine::EventDispatcher& dispatcher = engine::Director::Instance().GetEventDispatcher();
    dispatcher.AddEventListenerWithSceneGraphPriority(mouseListener_.Get(), this);
    focusListener_ = engine::EventListenerCustom::Create(engine::kEventFocusLost,
                                                         [this](engine::EventCustom*) { Pause(); });
    dispatcher.AddEventListenerWithSceneGraphPriority(focusListener_.Get(), this);
    CGData::Instance().Join(this);
}

void CPlayScene::OnClose() {
    Leave(SceneCode::Levels);
}

void CPlayScene::Leave(SceneCode code) {
    ShowScene(code, 0);
}

bool CPlayScene::OnTouchBegan(engine::Touch* touch, engine::Event* /*event*/) {
    if (!setUp_) {
        return false;
    }
    if (touchId_ >= 0 && secondId_ < 0 && running_ && !paused_) {
        // A second finger: the pair zooms and pans; neither is a tap any more.
        secondId_ = touch->GetId();
        fingers_[0] = touch_.GetCurrent();
        fingers_[1] = touch->GetLocation();
        panning_ = true;
        return true;
    }
    if (touchId_ >= 0 || !touch_.Beg(0, touch)) {
        return false;
    }
    touchId_ = touch->GetId();
    panning_ = false;
    return true;
}

void CPlayScene::OnTouchMoved(engine::Touch* touch, engine::Event* /*event*/) {
    if (secondId_ >= 0) {
        if (touch->GetId() == touchId_) {
            touch_.Record(touch);  // so that a pan after the pinch goes on from here
        }
        FollowFingers(touch->GetId(), touch->GetLocation());
        return;
    }
    if (touch->GetId() != touchId_ || !touch_.Record(touch)) {
        return;
    }
    // Taps stay taps: only a move this far, while zoomed, pans; from then on the pictures
    // follow the finger from where it went down.
    if (running_ && zoom_.IsZoomed() && touch_.MaxDistance() >= kDragDistance) {
        const engine::Vec2 from = panning_ ? touch_.GetPrevious() : touch_.GetStart();
        panning_ = true;
        PanBy(touch_.GetCurrent() - from);
    }
}

void CPlayScene::OnTouchEnded(engine::Touch* touch, engine::Event* /*event*/) {
    if (touch->GetId() == secondId_) {
        secondId_ = -1;
        return;
    }
    if (touch->GetId() != touchId_) {
        return;
    }
    const engine::Vec2 p = touch_.GetStart();
    touch_.End(touch);
    touchId_ = -1;
    if (secondId_ >= 0) {
        // The first finger lifted before the second: what the second does until it lifts
        // too is neither a tap nor a pan.
        touchId_ = secondId_;
        secondId_ = -1;
        return;
    }
    if (!panning_) {
        Tap(p);
    }
}

void CPlayScene::OnTouchCancelled(engine::Touch* touch, engine::Event* /*event*/) {
    if (touch->GetId() == secondId_) {
        secondId_ = -1;
    } else if (touch->GetId() == touchId_) {
        touch_.End(touch);
        touchId_ = -1;
    }
}

void CPlayScene::FollowFingers(int id, engine::Vec2 at) {
    const int which = id == secondId_ ? 1 : id == touchId_ ? 0 : -1;
    if (which < 0 || !running_ || paused_) {
        return;
    }
    const engine::Vec2 before[2] = {fingers_[0], fingers_[1]};
    fingers_[which] = at;
    const float apart = TouchHelper::Distance(before[0], before[1]);
    const float now = TouchHelper::Distance(fingers_[0], fingers_[1]);
    const engine::Vec2 middle = (fingers_[0] + fingers_[1]) * 0.5f;
    const engine::Vec2 was = (before[0] + before[1]) * 0.5f;
    if (apart > 1.0f && now > 1.0f) {
        ZoomAt(was, now / apart);
    }
    PanBy(middle - was);
}

void CPlayScene::Tap(engine::Vec2 p) {
    if (!running_ || paused_) {
        return;
    }
    if (kClockPanel.ContainsPoint(p)) {
        Pause();
        return;
    }
    engine::Vec2 inFrame;
    if (FrameAt(p, inFrame) < 0) {
        return;  // between or around the pictures: not a guess
    }
    const int hit = HitAt(zoom_.ToPicture(inFrame));
    if (hit >= 0) {
        CAudio::Instance().ButtonClick();
        MarkFound(hit);
    } else {
        Miss(p);
    }
}

int CPlayScene::FrameAt(engine::Vec2 screen, engine::Vec2& framePoint) const {
    const engine::Rect areas[2] = {kLeftRect, kRightRect};
    for (size_t k = 0; k < frames_.size(); ++k) {
        const engine::ClippingNode* frame = frames_[k];
        const float sx = frame != nullptr ? frame->GetScaleX() : 1.0f;
        const float sy = frame != nullptr ? frame->GetScaleY() : 1.0f;
        const engine::Vec2 centre = Centre(areas[k]);
        // From the frame's corner, as a tap at 16:10 always was: p - (100, 154) there.
        const engine::Vec2 corner(centre.x - kHalf * sx, centre.y - kHalf * sy);
        const engine::Vec2 f((screen.x - corner.x) / sx, (screen.y - corner.y) / sy);
        if (f.x >= 0 && f.x <= kPictureSize && f.y >= 0 && f.y <= kPictureSize) {
            framePoint = f;
            return static_cast<int>(k);
        }
    }
    return -1;
}

engine::Rect CPlayScene::GetPictureRect(int k) const {
    const engine::Rect area = k == 0 ? kLeftRect : kRightRect;
    const engine::ClippingNode* frame = frames_[static_cast<size_t>(k)];
    const float sx = frame != nullptr ? frame->GetScaleX() : 1.0f;
    const float sy = frame != nullptr ? frame->GetScaleY() : 1.0f;
    return {area.GetMidX() - kHalf * sx, area.GetMidY() - kHalf * sy, kPictureSize * sx,
            kPictureSize * sy};
}

// Found differences are skipped, so a second tap on one counts as a miss unless a hidden one lies
// under the same point.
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
    CAudio::Instance().Find();
    ++foundCount_;
    if (foundCount_ == kDrawn && running_) {
        // The last find stays in view a moment before the dialog covers it.
        EndGame();
        ScheduleOnce([this](float) { ShowVictory(); }, kLastFindSeconds, kVictoryKey);
    }
}

void CPlayScene::Miss(engine::Vec2 p) {
    CAudio::Instance().fail();
    ShowWrong(p);
    if (relaxed_) {
        return;  // no clock, no penalty
    }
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
    if (!running_ || paused_) {
        return;
    }
    if (relaxed_) {
        ++elapsed_;
        ShowTimeLeft();
        return;
    }
    if (frozen_ || timeLeft_ <= 0) {
        return;
    }
    ++elapsed_;
    --timeLeft_;
    ShowTimeLeft();
    if (timeLeft_ == 0) {
        Defeat();
    } else if (timeLeft_ <= kWarningSeconds) {
        CAudio::Instance().Tick();
        Warning();
    }
}

void CPlayScene::ShowTimeLeft() {
    if (timeLabel_ == nullptr) {
        return;
    }
    // Short enough for the string's own buffer: a steady countdown allocates nothing here.
    char digits[16];
    if (relaxed_) {
        FormatTaken(elapsed_, digits);
        timeLabel_->SetString(digits);
        return;
    }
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
        // Stopping a pulse halfway leaves the clock at whatever scale it had reached.
        clock_->SetScale(1.0f);
    }
}

void CPlayScene::ShowRight(engine::Vec2 c) {
    const std::vector<engine::SpriteFrame*> frames = FramesOf("right");
    if (frames.empty()) {
        return;
    }
    for (engine::Sprite* picture : {leftPicture_, rightPicture_}) {
        if (picture != nullptr) {
            AddMark(picture, MarkSprite(frames), c);
        }
    }
}

void CPlayScene::AddMark(engine::Sprite* picture, engine::Sprite* mark, engine::Vec2 c) {
    if (mark == nullptr) {
        return;
    }
    mark->SetPosition(c);
    // As large on screen at any zoom: a mark drawn scaled would also be costly to draw (a
    // blended picture scaled smoothly goes through a temporary copy in SDL's software
    // renderer, every frame).
    mark->SetScale(1.0f / zoom_.GetZoom());
    picture->AddChild(mark);
    marks_.push_back(mark);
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
    AddChild(mark, kFramesZ);
    CEnviroment::Instance().CorrectAspect(*mark);
    mark->RunAction(engine::Sequence::Create(
        {engine::Animate::Create(engine::Animation::Create(frames, kMarkFrameSeconds)),
         engine::RemoveSelf::Create()}));
}

// Time ran out on these: each hidden difference circled in the missed colour, on both
// pictures, with the whole picture in view.
void CPlayScene::ShowMissed() {
    ResetZoom();
    const std::vector<engine::SpriteFrame*> frames = FramesOf("missed");
    for (int i = 0; i < kDrawn && !frames.empty(); ++i) {
        const DifPos& d = differences_[i];
        if (found_[static_cast<size_t>(i)] || d.w <= 0 || d.h <= 0) {
            continue;
        }
        const engine::Vec2 c(static_cast<float>(d.x + d.w / 2),
                             static_cast<float>(kPictureSize - d.y - d.h + d.h / 2));
        for (engine::Sprite* picture : {leftPicture_, rightPicture_}) {
            if (picture != nullptr) {
                AddMark(picture, MarkSprite(frames), c);
                missedMarks_ += picture == leftPicture_ ? 1 : 0;
            }
        }
    }
}

void CPlayScene::UseTool(int tool) {
    CToolItem* item = tools_[static_cast<size_t>(tool)];
    if (item == nullptr || !item->IsEnabled() || !item->IsVisible()) {
        return;
    }
    item->Activate();
}

void CPlayScene::OnMagnifier(engine::Ref* /*sender*/) {
    CAudio::Instance().ButtonClick();
    CGStorageData& save = CGStorageData::Instance();
    if (!running_ || paused_) {
        return;
    }
    if (save.gameData.GetMagnifier() <= 0) {
        ShowEmpty(0);
        return;
    }
    ShowCount(0, save.gameData.UseMagnifier());
    CAudio::Instance().Tool(0);
    const int hidden = FirstHidden();
    if (hidden >= 0) {
        MarkFound(hidden);
    }
    save.Save();
}

void CPlayScene::OnExtraTime(engine::Ref* /*sender*/) {
    CAudio::Instance().ButtonClick();
    CGStorageData& save = CGStorageData::Instance();
    if (!running_ || paused_ || relaxed_) {
        return;
    }
    if (save.gameData.GetExtraTime() <= 0) {
        ShowEmpty(1);
        return;
    }
    ShowCount(1, save.gameData.UseExtraTime());
    CAudio::Instance().Tool(1);
    AddTime(kExtraSeconds);
    save.Save();
}

void CPlayScene::OnFreezeTime(engine::Ref* /*sender*/) {
    CAudio::Instance().ButtonClick();
    CGStorageData& save = CGStorageData::Instance();
    if (!running_ || paused_ || relaxed_ || frozen_) {
        return;  // frozen already: the count is not touched
    }
    if (save.gameData.GetFreezeTime() < 1) {
        ShowEmpty(2);
        return;
    }
    ShowCount(2, save.gameData.UseFreezeTime());
    CAudio::Instance().Tool(2);
    frozen_ = true;
    StopClock();
    save.Save();
}

void CPlayScene::OnPassLevel(engine::Ref* /*sender*/) {
    CAudio::Instance().ButtonClick();
    CGStorageData& save = CGStorageData::Instance();
    if (!running_ || paused_) {
        return;
    }
    if (save.gameData.GetPassLevel() <= 0) {
        ShowEmpty(3);
        return;
    }
    ShowCount(3, save.gameData.UsePassLevel());
    CAudio::Instance().Tool(3);
    save.Save();
    Win();
}

void CPlayScene::EndGame() {
    running_ = false;
    StopClock();
    if (elapsed_ == 0) {
        elapsed_ = 1;  // a win within the first second took one
    }
}

void CPlayScene::Win() {
    if (!running_) {
        return;
    }
    EndGame();
    ShowVictory();
}

void CPlayScene::ShowVictory() {
    CAudio::Instance().Victory();
    VictoryOptions options;
    options.relaxed = relaxed_;
    options.offerNext = NextLevelOpens();
    auto* dialog = CVictoryDialog<Bound>::CreateInstance(
        this, Bound(*this, &CPlayScene::OnWinDialogEnd), level_, elapsed_, options);
    if (dialog->GetRecord().newRecord) {
        // As the stamp lands.
        ScheduleOnce([](float) { CAudio::Instance().NewRecord(); }, kStampSeconds, kNewRecordKey);
    }
}

// The level just won is cleared once the dialog has recorded it, so the next one opens when
// every level before this one is cleared already.
bool CPlayScene::NextLevelOpens() const {
    const int next = level_ + 1;
    if (next > package_.count || next > static_cast<int>(package_.levels.size())) {
        return false;
    }
    const CPuzzleData* progress =
        CGPuzzlesDataMgr::Instance().GetPuzzleData(package_.GetRecordFile());
    return progress != nullptr && next <= CPuzzleData::kLevels &&
           progress->GetCompleteLevel() >= level_ - 1;
}

void CPlayScene::Defeat() {
    if (!running_) {
        return;
    }
    running_ = false;
    StopClock();
    ShowMissed();
    CAudio::Instance().TimeUp();
    CDefeatDialog<Bound>::CreateInstance(this, Bound(*this, &CPlayScene::OnDefeatDialogEnd), true);
}

void CPlayScene::OnWinDialogEnd(void* /*box*/, int code) {
    if (code == CVictoryDialog<Bound>::kNext) {
        CGData::Instance().SetLevelSilence(level_ + 1);
        Leave(SceneCode::Next);
        return;
    }
    // The current package's record, which the victory has just brought up to date.
    const CPuzzleData* progress =
        CGPuzzlesDataMgr::Instance().GetPuzzleData(package_.GetRecordFile());
    const bool lastOfAll = progress != nullptr && progress->GetCompleteLevel() == package_.count &&
                           level_ == package_.count;
    Leave(lastOfAll ? SceneCode::Catalogue : SceneCode::Levels);
}

void CPlayScene::OnDefeatDialogEnd(void* /*box*/, int code) {
    Leave(code == CDefeatDialog<Bound>::kRetry ? SceneCode::Retry : SceneCode::Levels);
}

void CPlayScene::ShowPictures(bool shown) {
    for (engine::ClippingNode* frame : frames_) {
        if (frame != nullptr) {
            frame->SetVisible(shown);
        }
    }
}

void CPlayScene::Pause() {
    if (!running_ || paused_ || IsEnded()) {
        return;
    }
    paused_ = true;
    ShowPictures(false);
    if (clock_ != nullptr) {
        clock_->Pause();
    }
    pauseBox_ =
        CPauseDialog<Bound>::CreateInstance(this, Bound(*this, &CPlayScene::OnPauseDialogEnd));
}

void CPlayScene::Resume() {
    if (!paused_) {
        return;
    }
    paused_ = false;
    ShowPictures(true);
    if (clock_ != nullptr) {
        clock_->Resume();
    }
}

void CPlayScene::OnPauseDialogEnd(void* /*box*/, int code) {
    pauseBox_ = nullptr;
    if (code == CPauseDialog<Bound>::kRestart) {
        Leave(SceneCode::Retry);
    } else if (code == CPauseDialog<Bound>::kLeave) {
        Leave(SceneCode::Levels);
    } else {
        Resume();
    }
}

void CPlayScene::OnEnterBackGroundChanged(bool background) {
    if (background) {
        Pause();
    }
}

bool CPlayScene::onKeyDown(engine::KeyCode code) {
    using engine::KeyCode;
    const int key = static_cast<int>(code);
    if (code == KeyCode::P) {
        if (paused_ && pauseBox_ != nullptr) {
            // As the box's Resume would.
            static_cast<CPauseDialog<Bound>*>(pauseBox_)->OnButton1(nullptr);
        } else {
            Pause();
        }
        return true;
    }
    if (!running_ || paused_) {
        return CBaseScene::onKeyDown(code);
    }
    if (key >= static_cast<int>(KeyCode::Digit1) &&
        key < static_cast<int>(KeyCode::Digit1) + kToolCount) {
        UseTool(key - static_cast<int>(KeyCode::Digit1));
        return true;
    }
    const engine::Vec2 at = pointerKnown_ ? pointer_ : Centre(kLeftRect);
    if (code == KeyCode::Plus || code == KeyCode::Equals || code == KeyCode::KeypadPlus) {
        ZoomAt(at, CZoomView::kStep);
        return true;
    }
    if (code == KeyCode::Minus || code == KeyCode::KeypadMinus) {
        ZoomAt(at, 1.0f / CZoomView::kStep);
        return true;
    }
    if (code == KeyCode::Digit0) {
        ResetZoom();
        return true;
    }
    return CBaseScene::onKeyDown(code);
}

void CPlayScene::ZoomAt(engine::Vec2 screen, float factor) {
    if (!setUp_ || !running_ || paused_) {
        return;
    }
    engine::Vec2 inFrame(kHalf, kHalf);
    FrameAt(screen, inFrame);
    zoom_.ZoomAt(inFrame, factor);
    ApplyZoom();
}

void CPlayScene::ResetZoom() {
    zoom_.Reset();
    ApplyZoom();
}

void CPlayScene::PanBy(engine::Vec2 screenDelta) {
    const engine::ClippingNode* frame = frames_[0];
    const float sx = frame != nullptr ? frame->GetScaleX() : 1.0f;
    const float sy = frame != nullptr ? frame->GetScaleY() : 1.0f;
    zoom_.PanBy({screenDelta.x / sx, screenDelta.y / sy});
    ApplyZoom();
}

// Each picture, anchored at its middle, is scaled by the zoom and moved so that the view's
// centre lies in the middle of its frame.
void CPlayScene::ApplyZoom() {
    const float z = zoom_.GetZoom();
    const engine::Vec2 at = zoom_.ToFrame({kHalf, kHalf});
    for (engine::Sprite* picture : {leftPicture_, rightPicture_}) {
        if (picture != nullptr) {
            picture->SetScale(z);
            picture->SetPosition(at);
        }
    }
    for (engine::Sprite* mark : marks_) {
        mark->SetScale(1.0f / z);
    }
}
