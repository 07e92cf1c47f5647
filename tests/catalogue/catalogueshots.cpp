#include "catalogueshots.h"

#include <cstdlib>

#include "scenes/shopscene.h"

namespace duo_test {

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 800;

// A tile draws its action in a band below its picture, in design units from its centre.
constexpr float kHalfWidth = 100.0f;
constexpr float kBandTop = -80.0f;
constexpr float kBandBottom = -146.0f;
// The progress bar's middle row, the buttons' middle, and the lower part of the band, which
// the wide button fills and the thinner bar leaves empty.
constexpr float kBarRow = -97.0f;
constexpr float kButtonRow = -119.0f;
constexpr float kButtonFoot = -119.0f;
constexpr float kButtonFootEnd = -139.0f;
// Fewer pixels than this of a colour are an edge or a letter, not a button.
constexpr int kEnough = 200;

using Rgb = CatalogueShot::Rgb;

// The colours of the tile's art: the green of the wide button and of the bar's filled part,
// the dark blue of the bar's empty part, the red of the delete button.
bool IsGreen(Rgb c) {
    return c.g > c.r + 60 && c.g > c.b + 30;
}
bool IsNavy(Rgb c) {
    return c.r < 70 && c.g < 85 && c.b > c.r + 30 && c.b < 130;
}
bool IsRed(Rgb c) {
    return c.r > 180 && c.g < 140 && c.b < 140;
}

}  // namespace

engine::Vec2 ActionPoint(int k) {
    return CShopScene::TilePosition(k) + engine::Vec2(0.0f, kButtonRow);
}

const char* NameOf(TileAction action) {
    switch (action) {
        case TileAction::Button:
            return "a button";
        case TileAction::Delete:
            return "the delete button";
        case TileAction::Bar:
            return "the progress bar";
        case TileAction::Nothing:
            break;
    }
    return "nothing";
}

bool CatalogueShot::Load(const std::string& path) {
    path_ = path;
    image_ = engine::Image();
    if (!image_.InitWithImageFile(path) || image_.GetWidth() != kWidth ||
        image_.GetHeight() != kHeight) {
        image_ = engine::Image();
        return false;
    }
    return true;
}

Rgb CatalogueShot::At(float x, float y) const {
    if (image_.IsEmpty()) {
        return {};
    }
    const int column = static_cast<int>(x);
    const int row = kHeight - 1 - static_cast<int>(y);
    if (column < 0 || column >= kWidth || row < 0 || row >= kHeight) {
        return {};
    }
    const int bytes = image_.HasAlpha() ? 4 : 3;
    const uint8_t* p = image_.GetData() + (static_cast<size_t>(row) * kWidth + column) * bytes;
    return {p[0], p[1], p[2]};
}

int CatalogueShot::Count(int k, float fromY, float toY, bool (*test)(Rgb)) const {
    const engine::Vec2 centre = CShopScene::TilePosition(k);
    int count = 0;
    for (float y = centre.y + toY; y <= centre.y + fromY; y += 1.0f) {
        for (float x = centre.x - kHalfWidth; x <= centre.x + kHalfWidth; x += 1.0f) {
            count += test(At(x, y)) ? 1 : 0;
        }
    }
    return count;
}

TileAction CatalogueShot::ActionOf(int k) const {
    if (Count(k, kBandTop, kBandBottom, IsRed) >= kEnough) {
        return TileAction::Delete;
    }
    if (Count(k, kButtonFoot, kButtonFootEnd, IsGreen) >= kEnough) {
        return TileAction::Button;
    }
    // Three rows through the bar's middle, nearly all bar.
    const float above = kBarRow + 1.0f;
    const float below = kBarRow - 1.0f;
    const int bar = Count(k, above, below, IsNavy) + Count(k, above, below, IsGreen);
    return bar >= 3 * 150 ? TileAction::Bar : TileAction::Nothing;
}

double CatalogueShot::BarFill(int k) const {
    const engine::Vec2 centre = CShopScene::TilePosition(k);
    int filled = 0;
    int empty = 0;
    for (float x = centre.x - kHalfWidth; x <= centre.x + kHalfWidth; x += 1.0f) {
        const Rgb c = At(x, centre.y + kBarRow);
        filled += IsGreen(c) ? 1 : 0;
        empty += IsNavy(c) ? 1 : 0;
    }
    return filled + empty > 0 ? static_cast<double>(filled) / (filled + empty) : 0.0;
}

bool CatalogueShot::SameAction(const CatalogueShot& other, int k) const {
    const engine::Vec2 centre = CShopScene::TilePosition(k);
    int differing = 0;
    for (float y = centre.y + kBandBottom; y <= centre.y + kBandTop; y += 1.0f) {
        for (float x = centre.x - kHalfWidth; x <= centre.x + kHalfWidth; x += 1.0f) {
            const Rgb a = At(x, y);
            const Rgb b = other.At(x, y);
            const bool near =
                std::abs(a.r - b.r) <= 8 && std::abs(a.g - b.g) <= 8 && std::abs(a.b - b.b) <= 8;
            differing += near ? 0 : 1;
        }
    }
    return !image_.IsEmpty() && !other.image_.IsEmpty() && differing <= 20;
}

}  // namespace duo_test
