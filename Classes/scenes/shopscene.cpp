#include "scenes/shopscene.h"

#include <algorithm>

#include "app/audio.h"
#include "content/framemgr.h"
#include "content/imagepackage.h"
#include "content/packagedata.h"
#include "content/remotepackagedata.h"
#include "engine/Director.h"
#include "engine/EventListener.h"
#include "engine/Touch.h"
#include "scenes/shopnode.h"
#include "storage/storagedata.h"

namespace {

constexpr int kTextureSize = 1024;
const engine::Vec2 kClosePosition(1195.0f, 715.0f);
const engine::Vec2 kXpPosition(640.0f, 715.0f);
constexpr int kXpZOrder = 3;
constexpr float kXpSize = 32.0f;
constexpr float kBoardWidth = 1.8f * 640.0f;  // 1152
constexpr float kBoardLeft = 0.1f * 640.0f;   // 64
// The background's bottom band that covers tiles scrolled below the screen's edge.
constexpr float kFooterTop = 741.0f;
constexpr float kFooterHeight = 58.0f;

// A touch on a strip goes nowhere: the tiles' buttons scrolled under it must not be pressed.
void Shield(engine::Sprite* strip) {
    auto* listener = engine::EventListenerTouchOneByOne::Create();
    listener->SetSwallowTouches(true);
    listener->onTouchBegan = [strip](engine::Touch* touch, engine::Event* /*event*/) {
        return strip->GetBoundingBox().ContainsPoint(touch->GetLocation());
    };
    engine::Director::Instance().GetEventDispatcher().AddEventListenerWithSceneGraphPriority(
        listener, strip);
}

}  // namespace

CShopScene::CShopScene(CSceneCallBack* callback)
    : CBaseScene(callback, kBackground, true, true, false),
      packages_(std::make_unique<CImagePackages>(kTextureSize, kTextureSize, false)) {
    CFrameMgr::Instance();
    if (CMenuItemFrame* close = GetCloseItem()) {
        close->SetPosition(kClosePosition);
    }
    xpLabel_ = engine::Label::CreateWithTTF(
        "XP: " + std::to_string(CGStorageData::Instance().gameData.GetXp()), "font.ttf", kXpSize,
        engine::Size(), engine::TextHAlignment::Center);
    if (xpLabel_ != nullptr) {
        xpLabel_->SetTextColor(engine::Color4B{0, 0, 0, 255});
        AddChild(xpLabel_, kXpZOrder);
        xpLabel_->SetPosition(kXpPosition);
    }
    Init();
    AddStrips();
    MarkCatalogueSeen();
}

CShopScene::~CShopScene() = default;

void CShopScene::Init() {
    board_ = engine::Node::Create();
    AddChild(board_);
    board_->SetPosition(0.0f, 0.0f);
    tileCount_ = 0;

    CRemotePackageData& catalogue = CRemotePackageData::Instance();
    for (PackageInfo* entry = catalogue.First(); entry != nullptr; entry = catalogue.Next()) {
        packages_->Add(entry->GetInfoImage());
    }
    CLocalPackageData& installed = CLocalPackageData::Instance();
    bool listed = false;
    for (PackageInfo* entry = catalogue.First(); entry != nullptr; entry = catalogue.Next()) {
        if (entry->name == kHiddenEntry) {
            continue;
        }
        // A download that finished while no tile listened (the game was closed meanwhile)
        // is complete on disk but not yet listed.
        if (installed.GetResult(*entry) == 1 && entry->Check() == 2) {
            installed.Add(*entry);
            listed = true;
        }
        AddPackageNode(*entry, packages_.get());
    }
    if (listed) {
        installed.Save();
    }
}

void CShopScene::AddPackageNode(const PackageInfo& info, CImagePackages* packages) {
    CShopNode* tile = CShopNode::CreateInstance();
    if (tile == nullptr || !tile->SetInfo(packages, info)) {
        return;
    }
    board_->AddChild(tile);
    tile->SetPosition(TilePosition(tileCount_));
    tiles_.push_back(tile);
    ++tileCount_;
}

engine::Vec2 CShopScene::TilePosition(int k) {
    const float x = kBoardLeft + kBoardWidth / 10.0f +
                    static_cast<float>(k % kPerRow) * kBoardWidth / static_cast<float>(kPerRow);
    const float y = static_cast<float>((kTopY - kRowHeight / 2) - (k / kPerRow) * kRowHeight);
    return {x, y};
}

void CShopScene::AddStrips() {
    engine::Sprite* background = GetBackground();
    if (background == nullptr || background->GetTexture() == nullptr) {
        return;
    }
    engine::Texture* texture = background->GetTexture();
    const float width = 1280.0f;
    engine::Sprite* header = engine::Sprite::CreateWithTexture(
        texture, engine::Rect(0.0f, 0.0f, width, static_cast<float>(kHeaderHeight)));
    engine::Sprite* footer = engine::Sprite::CreateWithTexture(
        texture, engine::Rect(0.0f, kFooterTop, width, kFooterHeight));
    // The header band is the top 116 units exactly (800 - 58 = 742), so no tile shows above it.
    const engine::Vec2 at[] = {{640.0f, 800.0f - kHeaderHeight / 2.0f}, {640.0f, 29.0f}};
    engine::Sprite* strips[] = {header, footer};
    for (int i = 0; i < 2; ++i) {
        if (strips[i] != nullptr) {
            AddChild(strips[i]);
            strips[i]->SetPosition(at[i]);
            Shield(strips[i]);
        }
    }
}

void CShopScene::MarkCatalogueSeen() {
    int32_t& seen = CGStorageData::Instance().statistics.seenCatalogueVersion;
    const int version = CRemotePackageData::Instance().GetVersion();
    if (seen < version) {
        seen = version;
    }
}

void CShopScene::OnClose() {
    CAudio::Instance().ButtonClick();
    ShowScene(kBoardCode, 0);
}

bool CShopScene::OnTouchBegan(engine::Touch* touch, engine::Event* /*event*/) {
    if (!record_.Beg(0, touch)) {
        return false;
    }
    boardStart_ = board_->GetPosition();
    return true;
}

void CShopScene::OnTouchMoved(engine::Touch* touch, engine::Event* /*event*/) {
    record_.Record(touch);
    if (record_.GetTag() == 0) {
        board_->SetPosition(boardStart_.x,
                            boardStart_.y + record_.GetCurrent().y - record_.GetStart().y);
    }
}

void CShopScene::OnTouchEnded(engine::Touch* touch, engine::Event* /*event*/) {
    record_.End(touch);
    EndDrag();
}

void CShopScene::OnTouchCancelled(engine::Touch* touch, engine::Event* /*event*/) {
    record_.End(touch);
    EndDrag();
}

void CShopScene::EndDrag() {
    if (record_.GetTag() == 0) {
        ValidateBoard();
    }
}

void CShopScene::ValidateBoard() {
    float y = board_->GetPosition().y;
    if (!(y >= 0.0f)) {  // also catches a position that is not a number
        y = 0.0f;
    }
    const int limit = std::max(0, tileCount_ / 2 - 2);
    const float lowest = static_cast<float>(limit * kRowHeight);
    if (y > lowest) {
        y = lowest;
    }
    board_->SetPosition(board_->GetPosition().x, y);
}

engine::Vec2 CShopScene::ToRealPos(engine::Vec2 point) const {
    return point - board_->GetPosition();
}
