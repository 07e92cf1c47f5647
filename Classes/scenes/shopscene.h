// CShopScene: the catalogue. Every package the server offers (CRemotePackageData) is a tile
// on a board that the player drags up and down, five to a row, each with its own download,
// update or delete action (CShopNode). The player's experience points show at the top, and
// two strips of the background are drawn again over the board so tiles slide out of sight
// under the header and above the bottom edge. Showing the catalogue marks its version as
// seen, so the package board drops its "New" tag.
//
// Owned by the engine while it runs; it owns the textures of the catalogue pictures.
#pragma once

#include <memory>
#include <vector>

#include "engine/Label.h"
#include "engine/Math.h"
#include "scenes/dragboard.h"
#include "ui/basescene.h"

class CImagePackages;
class CShopNode;
struct PackageInfo;

class CShopScene : public CBaseScene {
public:
    static constexpr const char* kBackground = "bg2.jpg";
    static constexpr int kHeaderHeight = 116;
    static constexpr int kTopY = 800 - kHeaderHeight;
    static constexpr int kRowHeight = 330;
    static constexpr int kPerRow = 5;
    // An entry of this name is never offered.
    static constexpr const char* kHiddenEntry = "Cats";

    explicit CShopScene(CSceneCallBack* callback);

    // Click, then the package board.
    void OnClose() override;
    bool OnTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void OnTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void OnTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void OnTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    // Builds the board of tiles in catalogue order.
    void Init();
    // A tile for the entry at the next place, unless it has no picture.
    void AddPackageNode(const PackageInfo& info, CImagePackages* packages);
    // Snaps the board back between its rest position and its lowest reach.
    void ValidateBoard();
    // A scene point in the board's coordinates.
    engine::Vec2 ToRealPos(engine::Vec2 point) const;

    // Where tile k sits on the board.
    static engine::Vec2 TilePosition(int k);

    engine::Node* GetBoard() const { return drag_.GetBoard(); }
    const std::vector<CShopNode*>& GetTiles() const { return tiles_; }
    engine::Label* GetXpLabel() const { return xpLabel_; }

protected:
    ~CShopScene() override;

private:
    void MarkCatalogueSeen();

    CDragBoard drag_{kRowHeight};
    engine::Label* xpLabel_ = nullptr;  // a child of the scene
    std::vector<CShopNode*> tiles_;     // children of the board
    int tileCount_ = 0;
    std::unique_ptr<CImagePackages> packages_;
};
