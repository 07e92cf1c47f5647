// CDragBoard: the board of tiles that the package board and the catalogue let the player
// drag up and down. It follows one touch at a time; the board moves vertically with the
// finger, free while it is down, and snaps back on lift between its rest position and a
// reach that grows with the number of tiles: (tiles div 2 - 2) rows, at least none. The
// wheel and the keys move it up to an end its scene gives.
//
// CoverBands lays copies of the background's top and bottom bands over the board, so tiles
// slide out of sight beneath them; a touch on a band goes no further, so nothing scrolled
// under it can be pressed.
//
// Owned by value by its scene; the board node is the scene's child.
#pragma once

#include "engine/Math.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "game/touchrecord.h"

class CDragBoard {
public:
    explicit CDragBoard(int rowHeight) : rowHeight_(rowHeight) {}

    // Makes the board and adds it to the scene at (0, 0).
    engine::Node* Create(engine::Node& scene);
    engine::Node* GetBoard() const { return board_; }

    // A finger down on the screen: followed, and the caller claims it. Off it: false.
    bool Begin(const engine::Touch* touch);
    // Moves the board with the followed touch.
    void Move(const engine::Touch* touch);
    // The finger lifted or the touch was cancelled: true when it was the board's touch, after
    // the board has snapped back into its reach (that of tileCount, and at least leastReach).
    bool End(const engine::Touch* touch, int tileCount, float leastReach = 0.0f);

    void Validate(int tileCount, float leastReach = 0.0f);
    static float Limit(int tileCount, int rowHeight);
    // Moves the board by dy (up the screen for dy > 0), between its rest position and end,
    // unless a touch is dragging it. A board a drag left beyond end only goes back down.
    void ScrollBy(float dy, float end);
    // A scene point in the board's coordinates.
    engine::Vec2 ToRealPos(engine::Vec2 point) const { return point - board_->GetPosition(); }
    const TouchRecord& GetRecord() const { return record_; }

private:
    int rowHeight_;
    engine::Node* board_ = nullptr;
    TouchRecord record_;
    engine::Vec2 boardStart_;
};

// Heights in the background's pixels, from its top and bottom edges.
void CoverBands(engine::Node& scene, engine::Sprite* background, float topBand, float bottomBand,
                int z);
