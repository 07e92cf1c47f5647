#include "scenes/shopscene.h"

#include <algorithm>
#include <cmath>

#include "app/audio.h"
#include "app/enviroment.h"
#include "content/framemgr.h"
#include "content/imagepackage.h"
#include "content/packagedata.h"
#include "content/packagelibrary.h"
#include "content/remotepackagedata.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/FileUtils.h"
#include "engine/SpriteFrameCache.h"
#include "scenes/photosnode.h"
#include "scenes/shopnode.h"
#include "storage/storagedata.h"

namespace {

const engine::Vec2 kClosePosition(1195.0f, 715.0f);
const engine::Vec2 kXpPosition(640.0f, 715.0f);
constexpr int kXpZOrder = 3;
constexpr float kXpSize = 32.0f;
constexpr float kBoardWidth = 1.8f * 640.0f;  // 1152
constexpr float kBoardLeft = 0.1f * 640.0f;   // 64

// Where the middle of the first row sits on the board.
constexpr float kFirstRowY = static_cast<float>(CShopScene::kTopY - CShopScene::kRowHeight / 2);

// A little of the frame's edge and shadow, clear of the footer at the end of the list.
constexpr float kLastRowMargin = 6.0f;
// Above the board, below the XP line and the menu with the close button.
constexpr int kBandZOrder = 1;

// Whether the entry has a picture to show, found without decoding it: a frame of the loaded
// sheets for an inner entry, a file for any other.
bool HasPicture(const PackageInfo& entry) {
    if (entry.IsInner()) {
        return engine::SpriteFrameCache::Instance().GetSpriteFrameByName(entry.GetInfoImage()) !=
               nullptr;
    }
    return engine::FileUtils::Instance().IsFileExist(entry.GetInfoImage());
}

}  // namespace

CShopScene::CShopScene(CSceneCallBack* callback)
    : CBaseScene(callback, kBackground, {.hasClose = true, .touchEnabled = true}) {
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
    CoverBands(*this, GetBackground(), static_cast<float>(kHeaderHeight),
               static_cast<float>(kFooterHeight), kBandZOrder);
    ListenToWheel();
    MarkCatalogueSeen();
}

// Defined here because the header only declares CImagePackages, and the unique_ptr needs the
// complete type to delete it.
CShopScene::~CShopScene() = default;

void CShopScene::Init() {
    drag_.Create(*this);
    tileCount_ = 0;
    CRemotePackageData& catalogue = CRemotePackageData::Instance();
    // A download that finished while no tile listened (the game was closed meanwhile) is
    // complete on disk but not yet listed.
    CPackageLibrary::Instance().Repair(catalogue, kHiddenEntry);
    for (PackageInfo* entry = catalogue.First(); entry != nullptr; entry = catalogue.Next()) {
        if (entry->name != kHiddenEntry) {
            AddPackageNode(*entry);
        }
    }
    AddPhotosTile();
    ShowRowsInView();
}

// One tile showing a frame of the loaded sheets, so it stays whatever the board's position.
void CShopScene::AddPhotosTile() {
    photos_ = CPhotosNode::CreateInstance();
    if (photos_ != nullptr) {
        GetBoard()->AddChild(photos_);
        photos_->SetPosition(TilePosition(tileCount_));
    }
}

int CShopScene::PlaceCount() const {
    return tileCount_ + (photos_ != nullptr ? 1 : 0);
}

void CShopScene::AddPackageNode(const PackageInfo& info) {
    if (!HasPicture(info)) {
        return;
    }
    entries_.push_back(info);
    ++tileCount_;
}

void CShopScene::ShowRowsInView() {
    const int rows = (tileCount_ + kPerRow - 1) / kPerRow;
    float y = GetBoard()->GetPositionY();
    if (!std::isfinite(y)) {
        y = 0.0f;
    }
    // Rows whose middle lies within a row's height of the screen (clamped as floats, so that
    // no board position can overflow an int).
    const float height = static_cast<float>(kRowHeight);
    const float lastRow = static_cast<float>(rows - 1);
    const int first = static_cast<int>(
        std::clamp(std::ceil((y + kFirstRowY - 800.0f - height) / height), 0.0f, lastRow + 1.0f));
    const int last = static_cast<int>(
        std::clamp(std::floor((y + kFirstRowY + height) / height), -1.0f, lastRow));
    bool changed = false;
    for (auto it = rows_.begin(); it != rows_.end();) {
        const int row = (it++)->first;
        if ((row < first - 1 || row > last + 1) && !IsDownloading(rows_[row])) {
            DropRow(row);
            changed = true;
        }
    }
    for (int row = first; row <= last; ++row) {
        if (rows_.count(row) == 0) {
            MakeRow(row);
            changed = true;
        }
    }
    if (changed) {
        ListTiles();
    }
}

// The row's pictures are packed before any of its tiles asks for a sprite, so they share
// as few textures as possible.
void CShopScene::MakeRow(int row) {
    Row& made = rows_[row];
    made.pictures =
        std::make_unique<CImagePackages>(kRowTextureWidth, kRowTextureHeight, false, kRowTextures);
    const int begin = row * kPerRow;
    const int end = std::min(tileCount_, begin + kPerRow);
    for (int k = begin; k < end; ++k) {
        if (!entries_[static_cast<size_t>(k)].IsInner()) {
            made.pictures->Add(entries_[static_cast<size_t>(k)].GetInfoImage());
        }
    }
    for (int k = begin; k < end; ++k) {
        CShopNode* tile = CShopNode::CreateInstance();
        if (tile == nullptr) {
            continue;
        }
        // A picture that exists but does not decode leaves its tile without it, in its place.
        tile->SetInfo(made.pictures.get(), entries_[static_cast<size_t>(k)]);
        GetBoard()->AddChild(tile);
        tile->SetPosition(TilePosition(k));
        made.tiles.push_back(tile);
    }
}

// A tile whose download runs stays to hear how it ends (and to alert when it fails).
bool CShopScene::IsDownloading(const Row& row) {
    return std::any_of(row.tiles.begin(), row.tiles.end(), [](const CShopNode* tile) {
        return tile->GetState() == CShopNode::DOWNLOADING;
    });
}

void CShopScene::DropRow(int row) {
    const auto it = rows_.find(row);
    for (CShopNode* tile : it->second.tiles) {
        tile->RemoveFromParentAndCleanup(true);
    }
    rows_.erase(it);  // the pictures' textures go once no sprite shows them
}

void CShopScene::ListTiles() {
    tiles_.clear();
    for (const auto& [row, made] : rows_) {
        tiles_.insert(tiles_.end(), made.tiles.begin(), made.tiles.end());
    }
}

size_t CShopScene::GetPictureBytes() const {
    size_t bytes = 0;
    for (const auto& [row, made] : rows_) {
        for (size_t i = 0; i < made.pictures->GetPackageCount(); ++i) {
            bytes += made.pictures->GetPackage(i).GetSize();
        }
    }
    return bytes;
}

// Centres tile k in its column and row, filling rows from the left and downwards. Tile 0 sits at
// (179.2, 519); tile 7 is in column 2 of row 1, so x is 179.2 + 2 * 230.4 = 640 and y is 519 - 330
// = 189.
engine::Vec2 CShopScene::TilePosition(int k) {
    const float x = kBoardLeft + kBoardWidth / 10.0f +
                    static_cast<float>(k % kPerRow) * kBoardWidth / static_cast<float>(kPerRow);
    const float y = static_cast<float>((kTopY - kRowHeight / 2) - (k / kPerRow) * kRowHeight);
    return {x, y};
}

float CShopScene::ListEnd() const {
    if (PlaceCount() == 0) {
        return 0.0f;
    }
    const engine::SpriteFrame* frame =
        engine::SpriteFrameCache::Instance().GetSpriteFrameByName(CShopNode::kFrame);
    const float half =
        frame != nullptr ? frame->GetRect().size.height * CEnviroment::Instance().GetScaleY() / 2.0f
                         : kRowHeight / 2.0f;
    const float lastRowY = TilePosition(PlaceCount() - 1).y;
    return std::max(0.0f, kFooterHeight + kLastRowMargin + half - lastRowY);
}

void CShopScene::ListenToWheel() {
    auto* listener = engine::EventListenerMouse::Create();
    listener->onMouseScroll = [this](engine::EventMouse* event) { OnWheel(event->GetScroll()); };
    engine::Director::Instance().GetEventDispatcher().AddEventListenerWithSceneGraphPriority(
        listener, this);
}

// A turn away from the player goes back up the list, as in any desktop list.
void CShopScene::OnWheel(float lines) {
    ScrollBy(-lines * kLineStep);
}

bool CShopScene::onKeyDown(engine::KeyCode code) {
    using engine::KeyCode;
    switch (code) {
        case KeyCode::UpArrow:
            ScrollBy(-kLineStep);
            return true;
        case KeyCode::DownArrow:
            ScrollBy(kLineStep);
            return true;
        case KeyCode::PageUp:
            ScrollBy(-kPageStep);
            return true;
        case KeyCode::PageDown:
            ScrollBy(kPageStep);
            return true;
        case KeyCode::Home:
            ScrollBy(-GetBoard()->GetPositionY());
            return true;
        case KeyCode::End:
            ScrollBy(ListEnd() - GetBoard()->GetPositionY());
            return true;
        default:
            return CBaseScene::onKeyDown(code);
    }
}

void CShopScene::ScrollBy(float dy) {
    drag_.ScrollBy(dy, ListEnd());
    ShowRowsInView();
}

void CShopScene::MarkCatalogueSeen() {
    int32_t& seen = CGStorageData::Instance().statistics.seenCatalogueVersion;
    const int version = CRemotePackageData::Instance().GetVersion();
    // The stored version only rises, so an older catalogue does not make a newer one count as
    // unseen. The change is made in memory and not written to disk here.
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
    ShowRowsInView();
}

// The tiles' buttons take their own taps; the scene only drags. A drag reaches as far as
// the packages' count gives, and at least the end of the list.
void CShopScene::OnTouchEnded(engine::Touch* touch, engine::Event* /*event*/) {
    drag_.End(touch, tileCount_, ListEnd());
    ShowRowsInView();
}

void CShopScene::OnTouchCancelled(engine::Touch* touch, engine::Event* /*event*/) {
    drag_.End(touch, tileCount_, ListEnd());
    ShowRowsInView();
}

void CShopScene::ValidateBoard() {
    drag_.Validate(tileCount_, ListEnd());
    ShowRowsInView();
}

engine::Vec2 CShopScene::ToRealPos(engine::Vec2 point) const {
    return drag_.ToRealPos(point);
}
