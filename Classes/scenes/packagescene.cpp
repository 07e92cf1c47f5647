#include "scenes/packagescene.h"

#include <cmath>
#include <cstdlib>

#include "app/audio.h"
#include "app/command.h"
#include "app/enviroment.h"
#include "content/framemgr.h"
#include "content/gdata.h"
#include "content/imagepackage.h"
#include "content/remotepackagedata.h"
#include "game/puzzledata.h"
#include "storage/storagedata.h"

namespace {

// Above the board, below the menu with the close button.
constexpr int kBandZOrder = 1;

}  // namespace

CPackageScene::CPackageScene(CSceneCallBack* callback)
    : CPackageScene(callback, CLocalPackageData::Instance()) {}

CPackageScene::CPackageScene(CSceneCallBack* callback, CPackageData& installed)
    : CBaseScene(callback, kBackground, true, true, false),
      packages_(std::make_unique<CImagePackages>(kThumbTexture, kThumbTexture, false)) {
    if (CMenuItemFrame* close = GetCloseItem()) {
        close->SetPosition(kCloseAt);
        // The scene corrects nothing for the screen's shape, yet the button must stay round.
        CEnviroment::Instance().CorrectAspect(*close);
    }
    Init(installed);
    CoverBands();
}

// The thumbnails' textures go with the collection, after the tiles that show them.
CPackageScene::~CPackageScene() = default;

engine::Vec2 CPackageScene::TilePosition(int k) {
    return engine::Vec2(static_cast<float>(firstX + (k % perRow) * columnWidth),
                        static_cast<float>((topY - rowHeight / 2) - (k / perRow) * rowHeight));
}

float CPackageScene::DragLimit(int tileCount) {
    const int limit = tileCount / 2 - 2;
    return static_cast<float>((limit > 0 ? limit : 0) * rowHeight);
}

void CPackageScene::Init(CPackageData& installed) {
    CFrameMgr::Instance();  // the tiles are made from the main sheet's frames
    board_ = engine::Node::Create();
    AddChild(board_);
    board_->SetPosition(0, 0);

    PackageInfo catalogue;
    catalogue.name = kCatalogueEntry;
    CPackageNode* entry = CPackageNode::CreateInstance();
    board_->AddChild(entry);
    entry->SetInfo(nullptr, catalogue);
    entry->SetPosition(TilePosition(0));
    entry->AddAnimation("down", kArrowAt);
    const int seen = CGStorageData::Instance().statistics.seenCatalogueVersion;
    if (seen < CRemotePackageData::Instance().GetVersion()) {
        entry->AddTag("New");
    }
    tiles_.push_back(entry);

    // Every thumbnail is packed before any tile asks for a sprite, so the board draws from
    // as few textures as possible.
    for (const PackageInfo* info = installed.First(); info != nullptr; info = installed.Next()) {
        packages_->Add(info->GetThumb());
    }
    tileCount_ = 0;
    for (const PackageInfo* info = installed.First(); info != nullptr; info = installed.Next()) {
        CPackageNode* tile = CPackageNode::CreateInstance();
        if (!tile->SetInfo(packages_.get(), *info)) {
            continue;  // a package without a thumbnail takes no place on the board
        }
        board_->AddChild(tile);
        tile->SetPosition(TilePosition(tileCount_ + 1));
        tiles_.push_back(tile);
        ++tileCount_;
    }
}

void CPackageScene::CoverBands() {
    engine::Sprite* background = GetBackground();
    engine::Texture* texture = background != nullptr ? background->GetTexture() : nullptr;
    if (texture == nullptr) {
        return;
    }
    const engine::Size size = background->GetContentSize();
    const engine::Vec2 bottomLeft =
        background->GetPosition() - engine::Vec2(size.width / 2.0f, size.height / 2.0f);
    const struct {
        engine::Rect rect;  // texture pixels, from the top
        float y;            // where its bottom edge goes, from the background's bottom
    } bands[] = {
        {{0.0f, 0.0f, size.width, kTopBand}, size.height - kTopBand},
        {{0.0f, size.height - kBottomBand, size.width, kBottomBand}, 0.0f},
    };
    for (const auto& band : bands) {
        engine::Sprite* cover = engine::Sprite::CreateWithTexture(texture, band.rect);
        if (cover == nullptr) {
            continue;
        }
        cover->SetAnchorPoint(engine::Vec2(0.0f, 0.0f));
        cover->SetPosition(bottomLeft.x, bottomLeft.y + band.y);
        AddChild(cover, kBandZOrder);
    }
}

void CPackageScene::ValidateBoard() {
    float y = board_->GetPositionY();
    if (!(y >= 0.0f)) {  // below the rest position, or not a number
        y = 0.0f;
    }
    const float limit = DragLimit(tileCount_);
    if (y > limit) {
        y = limit;
    }
    board_->SetPosition(board_->GetPositionX(), y);
}

engine::Vec2 CPackageScene::ToRealPos(engine::Vec2 point) const {
    return point - board_->GetPosition();
}

void CPackageScene::OnClose() {
    ShowScene(kMainMenuCode, 0);
}

bool CPackageScene::OnTouchBegan(engine::Touch* touch, engine::Event* /*event*/) {
    if (!record_.Beg(0, touch)) {
        return false;
    }
    boardStart_ = board_->GetPosition();
    return true;
}

void CPackageScene::OnTouchMoved(engine::Touch* touch, engine::Event* /*event*/) {
    if (!record_.Record(touch) || record_.GetTag() != 0) {
        return;
    }
    // Vertical only, and free while the finger is down: the lift snaps it back.
    board_->SetPosition(boardStart_.x,
                        boardStart_.y + record_.GetCurrent().y - record_.GetStart().y);
}

void CPackageScene::OnTouchEnded(engine::Touch* touch, engine::Event* /*event*/) {
    if (!record_.End(touch) || record_.GetTag() != 0) {
        return;
    }
    ValidateBoard();
    const engine::Vec2 moved = record_.GetCurrent() - record_.GetStart();
    if (std::abs(static_cast<int>(moved.x)) >= kTapLimit ||
        std::abs(static_cast<int>(moved.y)) >= kTapLimit) {
        return;  // a drag
    }
    if (CPackageNode* tile = TileAt(ToRealPos(record_.GetStart()))) {
        OnTap(tile);
    }
}

void CPackageScene::OnTouchCancelled(engine::Touch* touch, engine::Event* /*event*/) {
    if (record_.End(touch) && record_.GetTag() == 0) {
        ValidateBoard();
    }
}

CPackageNode* CPackageScene::TileAt(engine::Vec2 point) const {
    for (CPackageNode* tile : tiles_) {
        if (tile->IsIn(point)) {
            return tile;
        }
    }
    return nullptr;
}

void CPackageScene::OnTap(CPackageNode* tile) {
    CAudio::Instance().ButtonClick();
    const PackageInfo& info = tile->GetInfo();
    if (info.IsInner()) {
        if (info.name == kCatalogueEntry) {
            ShowScene(kCatalogueCode, 0);
        }
        return;
    }
    CGData::Instance().SetPackage(info);
    CGData::Instance().SetLevel(
        CGPuzzlesDataMgr::Instance().GetPuzzleData(info.GetRecordFile())->GetLastLevel());
    ShowScene(kLevelsCode, 0);
    // The scene and its tiles stay alive until the next frame, after this handler.
    Analytics::Event("package", info.name, static_cast<int>(info.version));
}
