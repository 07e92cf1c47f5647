#include "scenes/packagescene.h"

#include <cmath>
#include <cstdlib>

#include "app/audio.h"
#include "app/command.h"
#include "app/enviroment.h"
#include "content/framemgr.h"
#include "content/gdata.h"
#include "content/image.h"
#include "content/imagepackage.h"
#include "content/remotepackagedata.h"
#include "engine/Log.h"
#include "game/puzzledata.h"
#include "storage/storagedata.h"

namespace {

// Above the board, below the menu with the close button.
constexpr int kBandZOrder = 1;

}  // namespace

CPackageScene::CPackageScene(CSceneCallBack* callback)
    : CPackageScene(callback, CLocalPackageData::Instance()) {}

CPackageScene::CPackageScene(CSceneCallBack* callback, CPackageData& installed)
    : CBaseScene(callback, kBackground, {.hasClose = true, .touchEnabled = true}),
      packages_(std::make_unique<CImagePackages>(kThumbTexture, kThumbTexture, false)) {
    if (CMenuItemFrame* close = GetCloseItem()) {
        close->SetPosition(kCloseAt);
        // The scene corrects nothing for the screen's shape, yet the button must stay round.
        CEnviroment::Instance().CorrectAspect(*close);
    }
    Init(installed);
    CoverBands(*this, GetBackground(), kTopBand, kBottomBand, kBandZOrder);
}

// The thumbnails' textures go with the collection, after the tiles that show them.
CPackageScene::~CPackageScene() = default;

engine::Vec2 CPackageScene::TilePosition(int k) {
    return engine::Vec2(static_cast<float>(firstX + (k % perRow) * columnWidth),
                        static_cast<float>((topY - rowHeight / 2) - (k / perRow) * rowHeight));
}

float CPackageScene::DragLimit(int tileCount) {
    return CDragBoard::Limit(tileCount, rowHeight);
}

void CPackageScene::Init(CPackageData& installed) {
    CFrameMgr::Instance();  // the tiles are made from the main sheet's frames
    engine::Node* board = drag_.Create(*this);

    PackageInfo catalogue;
    catalogue.name = kCatalogueEntry;
    CPackageNode* entry = CPackageNode::CreateInstance();
    board->AddChild(entry);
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
        PackThumbnail(*info);
    }
    tileCount_ = 0;
    for (const PackageInfo* info = installed.First(); info != nullptr; info = installed.Next()) {
        CPackageNode* tile = CPackageNode::CreateInstance();
        if (!tile->SetInfo(packages_.get(), *info)) {
            continue;  // a package without a thumbnail takes no place on the board
        }
        board->AddChild(tile);
        tile->SetPosition(TilePosition(tileCount_ + 1));
        tiles_.push_back(tile);
        ++tileCount_;
    }
}

void CPackageScene::PackThumbnail(const PackageInfo& info) {
    // An inner entry's thumbnail is a frame of the sheet, not a file to pack.
    if (info.IsInner() || packages_->Add(info.GetThumb())) {
        return;
    }
    CImage level;
    std::unique_ptr<CImage> small;
    if (level.Load(info.GetFileName(1) + ".cpt", false)) {
        small = level.Scale(static_cast<int>(CPackageNode::kThumbSize),
                            static_cast<int>(CPackageNode::kThumbSize));
    }
    if (!small || packages_->Add({info.GetThumb()}, {*small}) == 0) {
        DUO_LOGW("content",
                 "%s has no picture for the board: neither its thumbnail nor its first "
                 "level's shows",
                 info.name.c_str());
        return;
    }
    DUO_LOGW("content", "the thumbnail of %s is missing or damaged: its first level stands in",
             info.name.c_str());
}

void CPackageScene::ValidateBoard() {
    drag_.Validate(tileCount_);
}

engine::Vec2 CPackageScene::ToRealPos(engine::Vec2 point) const {
    return drag_.ToRealPos(point);
}

void CPackageScene::OnClose() {
    ShowScene(SceneCode::MainMenu, 0);
}

bool CPackageScene::OnTouchBegan(engine::Touch* touch, engine::Event* /*event*/) {
    return drag_.Begin(touch);
}

void CPackageScene::OnTouchMoved(engine::Touch* touch, engine::Event* /*event*/) {
    drag_.Move(touch);
}

void CPackageScene::OnTouchEnded(engine::Touch* touch, engine::Event* /*event*/) {
    if (!drag_.End(touch, tileCount_)) {
        return;
    }
    const TouchRecord& record = drag_.GetRecord();
    const engine::Vec2 moved = record.GetCurrent() - record.GetStart();
    if (std::abs(static_cast<int>(moved.x)) >= kTapLimit ||
        std::abs(static_cast<int>(moved.y)) >= kTapLimit) {
        return;  // a drag
    }
    if (CPackageNode* tile = TileAt(ToRealPos(record.GetStart()))) {
        OnTap(tile);
    }
}

void CPackageScene::OnTouchCancelled(engine::Touch* touch, engine::Event* /*event*/) {
    drag_.End(touch, tileCount_);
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
            ShowScene(SceneCode::Catalogue, 0);
        }
        return;
    }
    CGData::Instance().SetPackage(info);
    CGData::Instance().SetLevel(
        CGPuzzlesDataMgr::Instance().GetPuzzleData(info.GetRecordFile())->GetLastLevel());
    ShowScene(SceneCode::Levels, 0);
    // The scene and its tiles stay alive until the next frame, after this handler.
    Analytics::Event("package", info.name, static_cast<int>(info.version));
}
