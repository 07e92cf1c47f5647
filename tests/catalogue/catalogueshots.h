// Reading the catalogue scene off the game's screenshots, as a player reads it: what each
// tile offers below its picture (a wide button, the round delete button, the progress bar
// or nothing), how far a progress bar is filled, and whether a tile's action looks exactly
// as in another screenshot. Pictures and titles are never looked at, so new level pictures
// change nothing here.
#pragma once

#include <string>

#include "engine/Image.h"
#include "engine/Math.h"

namespace duo_test {

enum class TileAction {
    Button,  // the wide green button: "Download" or "Update"
    Delete,  // the round red delete button
    Bar,     // the progress bar
    Nothing  // no action (a package that ships with the game)
};

const char* NameOf(TileAction action);

// Where a player taps tile k's button (the board not dragged), in design units.
engine::Vec2 ActionPoint(int k);

class CatalogueShot {
public:
    struct Rgb {
        int r = 0;
        int g = 0;
        int b = 0;
    };

    // False (and an empty shot) when the file is not a 1280 x 800 picture.
    bool Load(const std::string& path);
    const std::string& Path() const { return path_; }

    // What tile k (0 = top left, five to a row, the board not dragged) offers.
    TileAction ActionOf(int k) const;
    // The filled part of tile k's progress bar, 0 to 1.
    double BarFill(int k) const;
    // Whether tile k's action looks here exactly as in the other shot (up to the renderer's
    // rounding): the same state, the same button.
    bool SameAction(const CatalogueShot& other, int k) const;

private:
    Rgb At(float x, float y) const;  // design point
    int Count(int k, float fromY, float toY, bool (*test)(Rgb)) const;

    engine::Image image_;
    std::string path_;
};

}  // namespace duo_test
