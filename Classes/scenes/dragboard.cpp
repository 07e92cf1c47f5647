/*
 * Scrolls a board of tiles by moving a single node up and down. Create must run first, since the
 * other moves use board_. A drag goes through Begin, Move and End, which share record_ and
 * boardStart_, and its limits are applied only on lift, by Validate. ScrollBy is the other way to
 * move the board and does nothing while a drag is followed. CoverBands stands apart and needs no
 * board.
 */
#include "scenes/dragboard.h"

#include <algorithm>
#include <cmath>

#include "engine/Director.h"
#include "engine/EventListener.h"
#include "engine/Touch.h"

engine::Node* CDragBoard::Create(engine::Node& scene) {
    board_ = engine::Node::Create();
    scene.AddChild(board_);
    board_->SetPosition(0.0f, 0.0f);
    return board_;
}

bool CDragBoard::Begin(const engine::Touch* touch) {
    if (!record_.Beg(0, touch)) {
        return false;
    }
    boardStart_ = board_->GetPosition();
    return true;
}

void CDragBoard::Move(const engine::Touch* touch) {
    if (!record_.Record(touch) || record_.GetTag() != 0) {
        return;
    }
    // The whole finger travel is added to the board's starting place, not step by step, so skipped
    // moves cause no drift: a board at 100 with the finger gone from 300 to 350 stands at 150.
    board_->SetPosition(boardStart_.x,
                        boardStart_.y + record_.GetCurrent().y - record_.GetStart().y);
}

bool CDragBoard::End(const engine::Touch* touch, int tileCount, float leastReach) {
    if (!record_.End(touch) || record_.GetTag() != 0) {
        return false;
    }
    Validate(tileCount, leastReach);
    return true;
}

void CDragBoard::Validate(int tileCount, float leastReach) {
    float y = board_->GetPositionY();
    if (!(y >= 0.0f)) {  // below the rest position, or not a number
        y = 0.0f;
    }
    const float limit = std::max(Limit(tileCount, rowHeight_), leastReach);
    if (y > limit) {
        y = limit;
    }
    board_->SetPosition(board_->GetPositionX(), y);
}

void CDragBoard::ScrollBy(float dy, float end) {
    if (record_.IsInRecord()) {
        return;
    }
    const float y = std::isfinite(board_->GetPositionY()) ? board_->GetPositionY() : 0.0f;
    float target = y + dy;
    if (dy > 0.0f) {
        // Using the larger of y and end keeps a board at 950 with end 900 where it is on an upward
        // step, instead of jerking it back to 900.
        target = std::min(target, std::max(y, end));
    }
    board_->SetPosition(board_->GetPositionX(), std::max(target, 0.0f));
}

float CDragBoard::Limit(int tileCount, int rowHeight) {
    // Integer division: up to five tiles give 0, six give one row, eight give two.
    const int rows = tileCount / 2 - 2;
    return static_cast<float>((rows > 0 ? rows : 0) * rowHeight);
}

namespace {

// Claims every touch that starts on the band, so it reaches nothing beneath.
void Shield(engine::Sprite* band) {
    auto* listener = engine::EventListenerTouchOneByOne::Create();
    listener->SetSwallowTouches(true);
    listener->onTouchBegan = [band](engine::Touch* touch, engine::Event* /*event*/) {
        return band->GetBoundingBox().ContainsPoint(touch->GetLocation());
    };
    // Priority follows drawing order, so the band is asked before the tiles drawn beneath it.
    engine::Director::Instance().GetEventDispatcher().AddEventListenerWithSceneGraphPriority(
        listener, band);
}

}  // namespace

void CoverBands(engine::Node& scene, engine::Sprite* background, float topBand, float bottomBand,
                int z) {
    engine::Texture* texture = background != nullptr ? background->GetTexture() : nullptr;
    if (texture == nullptr) {
        return;
    }
    const engine::Size size = background->GetContentSize();
    const engine::Vec2 bottomLeft =
        background->GetPosition() - engine::Vec2(size.width / 2.0f, size.height / 2.0f);
    // For a height of 800 with bands of 100 and 60, the top copy takes texture rows 0 to 100 and
    // sits at y = 700; the bottom one takes rows 740 to 800 and sits at 0.
    const struct {
        engine::Rect rect;  // texture pixels, from the top
        float y;            // where its bottom edge goes, from the background's bottom
    } bands[] = {
        {{0.0f, 0.0f, size.width, topBand}, size.height - topBand},
        {{0.0f, size.height - bottomBand, size.width, bottomBand}, 0.0f},
    };
    for (const auto& band : bands) {
        engine::Sprite* cover = engine::Sprite::CreateWithTexture(texture, band.rect);
        if (cover == nullptr) {
            continue;
        }
        cover->SetAnchorPoint(engine::Vec2(0.0f, 0.0f));
        cover->SetPosition(bottomLeft.x, bottomLeft.y + band.y);
        scene.AddChild(cover, z);
        Shield(cover);
    }
}
