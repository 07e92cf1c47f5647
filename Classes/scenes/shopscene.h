// CShopScene: the catalogue. Every package the server offers (CRemotePackageData) has a place
// on a board that the player drags up and down, five to a row, each with its own download,
// update or delete action (CShopNode). The player's experience points show at the top, and
// two strips of the background are drawn again over the board so tiles slide out of sight
// under the header and above the bottom edge. Showing the catalogue marks its version as
// seen, so the package board drops its "New" tag.
//
// A catalogue may offer thousands of packages, so only the rows on screen and one beyond
// either edge have tiles and decoded pictures: rows are made as the board brings them near
// and dropped once it has taken them well away (unless a tile of theirs is downloading),
// which bounds the scene's memory and start whatever the catalogue's length. An entry has a
// place when its picture file exists.
//
// The board also scrolls with the mouse wheel and the arrow, Page, Home and End keys, which
// stop where the last row stands whole above the footer (a drag may take it further, and
// springs back to its own reach).
//
// After the last package, the board's last place holds the "Your photos" tile (CPhotosNode),
// where the player makes a package of their own photographs; the wheel, the keys and a drag
// reach it however short the catalogue.
//
// Owned by the engine while it runs; it owns the textures of the catalogue pictures.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "content/packageinfo.h"
#include "engine/Label.h"
#include "engine/Math.h"
#include "scenes/dragboard.h"
#include "ui/basescene.h"

class CImagePackages;
class CPhotosNode;
class CShopNode;

class CShopScene : public CBaseScene {
public:
    static constexpr const char* kBackground = "bg2.jpg";
    static constexpr int kHeaderHeight = 116;
    static constexpr int kTopY = 800 - kHeaderHeight;
    static constexpr int kRowHeight = 330;
    static constexpr int kPerRow = 5;
    // An entry of this name is never offered.
    static constexpr const char* kHiddenEntry = "Cats";
    // The pictures of one row share textures of this size, at most this many of them; a
    // catalogue picture larger than a texture is refused by its header.
    static constexpr int kRowTextureWidth = 1024;
    static constexpr int kRowTextureHeight = 512;
    static constexpr size_t kRowTextures = 3;
    // The background's band at the bottom that the board slides beneath.
    static constexpr int kFooterHeight = 58;
    static constexpr float kLineStep = kRowHeight / 3.0f;
    static constexpr float kPageStep = 800.0f - kHeaderHeight - kFooterHeight;

    explicit CShopScene(CSceneCallBack* callback);

    // Click, then the package board.
    void OnClose() override;
    bool OnTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void OnTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void OnTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void OnTouchCancelled(engine::Touch* touch, engine::Event* event) override;
    // The arrows move the board a third of a row, Page Up / Page Down the view between the
    // header and the footer, Home and End to either end; the back key closes.
    bool onKeyDown(engine::KeyCode code) override;
    // The wheel: a third of a row a notch.
    void OnWheel(float lines);
    float GetListEnd() const { return ListEnd(); }

    // Builds the board in catalogue order, repairing the installed list on the way.
    void Init();
    // Gives the entry the next place, unless it has no picture.
    void AddPackageNode(const PackageInfo& info);
    // Snaps the board back between its rest position and its lowest reach.
    void ValidateBoard();
    // A scene point in the board's coordinates.
    engine::Vec2 ToRealPos(engine::Vec2 point) const;

    // Where tile k sits on the board.
    static engine::Vec2 TilePosition(int k);

    engine::Node* GetBoard() const { return drag_.GetBoard(); }
    // The tiles made, in board order (those of the rows near the screen).
    const std::vector<CShopNode*>& GetTiles() const { return tiles_; }
    // The places of packages on the board.
    int GetTileCount() const { return tileCount_; }
    // The "Your photos" tile, in the place after the packages; null without the tile frame.
    CPhotosNode* GetPhotosTile() const { return photos_; }
    // The bytes of decoded catalogue pictures the scene holds.
    size_t GetPictureBytes() const;
    engine::Label* GetXpLabel() const { return xpLabel_; }

protected:
    ~CShopScene() override;

private:
    struct Row {
        std::unique_ptr<CImagePackages> pictures;
        std::vector<CShopNode*> tiles;  // children of the board
    };

    void MarkCatalogueSeen();
    // Where the board stands when the last row has just come whole above the footer: the
    // end of the list for the wheel and the keys.
    float ListEnd() const;
    void ListenToWheel();
    void ScrollBy(float dy);
    // Makes the rows the board now brings near the screen and drops those it took far away.
    void ShowRowsInView();
    void MakeRow(int row);
    void DropRow(int row);
    static bool IsDownloading(const Row& row);
    void ListTiles();
    void AddPhotosTile();
    // The places on the board, the photos tile's included.
    int PlaceCount() const;

    CDragBoard drag_{kRowHeight};
    engine::Label* xpLabel_ = nullptr;  // a child of the scene
    std::vector<PackageInfo> entries_;  // one per place
    std::map<int, Row> rows_;
    std::vector<CShopNode*> tiles_;
    int tileCount_ = 0;
    CPhotosNode* photos_ = nullptr;  // a child of the board
};
