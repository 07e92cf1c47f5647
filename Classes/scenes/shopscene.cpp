#include "scenes/shopscene.h"

#include "app/audio.h"
#include "app/enviroment.h"
#include "content/framemgr.h"
#include "content/imagepackage.h"
#include "content/packagedata.h"
#include "content/remotepackagedata.h"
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

// The bands of the background the board slides beneath, in its pixels.
constexpr float kFooterHeight = 58.0f;
// Above the board, below the XP line and the menu with the close button.
constexpr int kBandZOrder = 1;

}  // namespace

CShopScene::CShopScene(CSceneCallBack* callback)
    : CBaseScene(callback, kBackground, true, true, false),
      packages_(std::make_unique<CImagePackages>(kTextureSize, kTextureSize, false)) {
    CFrameMgr::Instance();
    if (CMenuItemFrame* close = GetCloseItem()) {
        close->SetPosition(kClosePosition);
        // The scene corrects nothing for the screen's shape, yet the button must stay round.
        CEnviroment::Instance().CorrectAspect(*close);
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
    CoverBands(*this, GetBackground(), static_cast<float>(kHeaderHeight), kFooterHeight,
               kBandZOrder);
    MarkCatalogueSeen();
}

CShopScene::~CShopScene() = default;

void CShopScene::Init() {
    drag_.Create(*this);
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
            installed.Add(WithLevels(*entry));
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
    GetBoard()->AddChild(tile);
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

void CShopScene::MarkCatalogueSeen() {
    int32_t& seen = CGStorageData::Instance().statistics.seenCatalogueVersion;
    const int version = CRemotePackageData::Instance().GetVersion();
    if (seen < version) {
        seen = version;
    }
}

void CShopScene::OnClose() {
    CAudio::Instance().ButtonClick();
    ShowScene(SceneCode::Board, 0);
}

bool CShopScene::OnTouchBegan(engine::Touch* touch, engine::Event* /*event*/) {
    return drag_.Begin(touch);
}

void CShopScene::OnTouchMoved(engine::Touch* touch, engine::Event* /*event*/) {
    drag_.Move(touch);
}

// The tiles' buttons take their own taps; the scene only drags.
void CShopScene::OnTouchEnded(engine::Touch* touch, engine::Event* /*event*/) {
    drag_.End(touch, tileCount_);
}

void CShopScene::OnTouchCancelled(engine::Touch* touch, engine::Event* /*event*/) {
    drag_.End(touch, tileCount_);
}

void CShopScene::ValidateBoard() {
    drag_.Validate(tileCount_);
}

engine::Vec2 CShopScene::ToRealPos(engine::Vec2 point) const {
    return drag_.ToRealPos(point);
}
