// CPackageScene: the board of installed puzzle packages, five tiles to a row, which the
// player drags up and down. The first tile is always the catalogue entry "@More Sets", with
// a looping arrow and a "New" tag while the catalogue has changed since the player last
// looked at it; a tap on it opens the catalogue (SceneCode::Catalogue). A tap on a package
// makes it current with its first level and opens its level selection (SceneCode::Levels).
// The close button and the back key lead to the main menu (SceneCode::MainMenu).
//
// The board is built once, when the scene is made; its first appearance in a run creates
// the remote catalogue, which asks the server for news. The thumbnails are packed into
// shared textures that live as long as the scene. Owned by the engine while it runs; the
// callback (the scene manager) is not owned.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "content/packagedata.h"
#include "engine/Math.h"
#include "engine/Node.h"
#include "scenes/dragboard.h"
#include "scenes/packagenode.h"
#include "ui/basescene.h"

class CImagePackages;

class CPackageScene : public CBaseScene {
public:
    static constexpr const char* kBackground = "bg2.jpg";
    static constexpr const char* kCatalogueEntry = "@More Sets";
    static constexpr engine::Vec2 kCloseAt{1195, 715};
    static constexpr engine::Vec2 kArrowAt{35, 50};
    // A touch that moved this far on either axis is a drag, not a tap.
    static constexpr int kTapLimit = 20;
    static constexpr int kThumbTexture = 1024;
    // The heights of the background's top and bottom bands, in its pixels: the board
    // slides beneath them, so a dragged tile never covers the title or the frame.
    static constexpr float kTopBand = 116.0f;
    static constexpr float kBottomBand = 58.0f;

    static constexpr int firstX = 176;       // the first column's centre
    static constexpr int columnWidth = 232;  // (640 - 60) * 2 / 5
    static constexpr int topY = 700;         // the top edge of the first row
    static constexpr int rowHeight = 230;
    static constexpr int perRow = 5;

    // The board of the game's installed list.
    explicit CPackageScene(CSceneCallBack* callback);
    // The board of the given list (tests show lists of their own).
    CPackageScene(CSceneCallBack* callback, CPackageData& installed);

    void OnClose() override;
    bool OnTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void OnTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void OnTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void OnTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    // Builds the board from the list: the catalogue entry, then a tile for every package
    // that has a picture. A package whose thumbnail is missing or damaged is shown with its
    // first level's picture instead, so every installed package has its tile, as the
    // catalogue shows it installed.
    void Init(CPackageData& installed);
    // Brings the board back between its rest position and its lowest drag limit.
    void ValidateBoard();
    // A scene point in the board's coordinates.
    engine::Vec2 ToRealPos(engine::Vec2 point) const;

    // Where tile k (0 for the catalogue entry) stands on the board.
    static engine::Vec2 TilePosition(int k);
    // How far up the board can be dragged with tileCount package tiles.
    static float DragLimit(int tileCount);

    engine::Node* GetBoard() const { return drag_.GetBoard(); }
    const std::vector<CPackageNode*>& GetTiles() const { return tiles_; }
    int GetTileCount() const { return tileCount_; }

protected:
    ~CPackageScene() override;

private:
    // The first tile under a point of the board, or null.
    CPackageNode* TileAt(engine::Vec2 point) const;
    // Packs the package's thumbnail, or its first level's picture in its place.
    void PackThumbnail(const PackageInfo& info);
    void OnTap(CPackageNode* tile);

    CDragBoard drag_{rowHeight};
    std::vector<CPackageNode*> tiles_;  // children of the board
    int tileCount_ = 0;
    std::unique_ptr<CImagePackages> packages_;
};
