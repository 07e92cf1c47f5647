/*
 * Builds buttons from a base name and keeps their caption and state images up to date. The
 * factories run a constructor, which calls Init to find the images; a null normal image is the one
 * sign of failure, and the factories of the plain button turn it into a null result. Init also
 * records the normal image's rectangle, which later sets the caption's size, the content node's
 * centre and the area GetRect reports. The switch reuses this with a single image and swaps that
 * sprite's frame.
 */
#include "ui/menuitemframe.h"

#include <algorithm>
#include <utility>

#include "content/framemgr.h"
#include "engine/Label.h"
#include "engine/SpriteFrameCache.h"
#include "ui/imagefile.h"

namespace {

constexpr const char* kFont = "font.ttf";
constexpr int kMaxStates = 3;

engine::Sprite* SpriteFromFrame(const std::string& frameName) {
    engine::SpriteFrame* frame =
        engine::SpriteFrameCache::Instance().GetSpriteFrameByName(frameName);
    return frame != nullptr ? engine::Sprite::CreateWithSpriteFrame(frame) : nullptr;
}

}  // namespace

CMenuItemFrame* CMenuItemFrame::Create(const std::string& name, Callback callback) {
    CMenuItemFrame* item = engine::CreateAutoreleased<CMenuItemFrame>(name, std::move(callback), 3);
    return item->GetSprite() != nullptr ? item : nullptr;  // the pool frees a failed item
}

CMenuItemFrame* CMenuItemFrame::Create(const std::string& name, const std::string& text,
                                       Callback callback) {
    CMenuItemFrame* item =
        engine::CreateAutoreleased<CMenuItemFrame>(name, text, std::move(callback), 3);
    return item->GetSprite() != nullptr ? item : nullptr;
}

CMenuItemFrame::CMenuItemFrame(const std::string& name, Callback callback, int count) {
    Init(name, std::move(callback), count);
}

CMenuItemFrame::CMenuItemFrame(const std::string& name, const std::string& text, Callback callback,
                               int count) {
    Init(name, std::move(callback), count);
    SetText(text);
}

bool CMenuItemFrame::Init(const std::string& name, Callback callback, int count) {
    // Cleared first because the picture branch sets only normal_; images from an earlier Init
    // would otherwise stay in the other two slots.
    normal_ = nullptr;
    pressed_ = nullptr;
    disabled_ = nullptr;
    if (fund::IsImageFile(name)) {
        // A picture file has a single image: it is the button in every state.
        normal_ = engine::Sprite::Create(name + ".cpt");
    } else {
        engine::RefPtr<engine::Sprite>* slots[kMaxStates] = {&normal_, &pressed_, &disabled_};
        // The cap keeps k inside slots. A missing pressed or disabled frame leaves its slot null,
        // and that null is passed on to the base class.
        for (int k = 0; k < std::min(count, kMaxStates); ++k) {
            engine::Sprite* image = SpriteFromFrame(name + std::to_string(k + 1) + ".png");
            // Only the normal image may fall back to the bare name.
            if (image == nullptr && k == 0) {
                image = SpriteFromFrame(name + ".png");
            }
            *slots[k] = image;
        }
    }
    if (!normal_) {
        return false;
    }
    itemRect_ = normal_->GetTextureRect();
    return InitWithNormalSprite(normal_.Get(), pressed_.Get(), disabled_.Get(),
                                std::move(callback));
}

void CMenuItemFrame::SetText(const std::string& text) {
    if (!contentNode_) {
        // The label starts empty and gets its string below, so first and later calls share one
        // path; an image 60 high gives font size 30.
        SetNode(engine::Label::CreateWithTTF("", kFont, itemRect_.size.height / 2.0f,
                                             engine::Size(), engine::TextHAlignment::Center));
    }
    if (auto* label = dynamic_cast<engine::Label*>(contentNode_.Get())) {
        label->SetString(text);
    }
}

void CMenuItemFrame::SetNode(engine::Node* node) {
    if (contentNode_) {
        RemoveChild(contentNode_.Get(), true);
    }
    // Until this assignment contentNode_ still holds the old node, so removing it from the
    // children above does not free it early.
    contentNode_ = node;
    if (node != nullptr) {
        AddChild(node);
        node->SetPosition(itemRect_.size.width / 2.0f, itemRect_.size.height / 2.0f);
    }
}

void CMenuItemFrame::AddNode(engine::Node* node, engine::Vec2 point) {
    if (node != nullptr) {
        AddChild(node);
        node->SetPosition(point);
    }
}

engine::Rect CMenuItemFrame::GetRect() const {
    const engine::Size size = itemRect_.size;
    // An 80 by 40 image at position (100, 50) gives the rectangle (60, 30, 80, 40).
    return {GetPositionX() - size.width / 2.0f, GetPositionY() - size.height / 2.0f, size.width,
            size.height};
}

CSwitchMenuItem* CSwitchMenuItem::itemFromFrameName(const std::string& name, Callback callback) {
    return engine::CreateAutoreleased<CSwitchMenuItem>(name, std::move(callback));
}

// With the name "snd", Init looks for snd11.png first and then falls back to snd1.png, the frame
// for state 0.
CSwitchMenuItem::CSwitchMenuItem(const std::string& name, Callback callback)
    : CMenuItemFrame(name + "1", std::move(callback), 1), baseName_(name) {}

void CSwitchMenuItem::Switch(int s, bool updateEnabled) {
    if (s == state_) {
        return;
    }
    // Stored before the frame lookup, so GetIndex reports the new state even when the image could
    // not change.
    state_ = s;
    engine::SpriteFrame* frame = CFrameMgr::Instance().GetFrame(baseName_ + std::to_string(s + 1));
    if (frame != nullptr && GetSprite() != nullptr) {
        GetSprite()->SetSpriteFrame(frame);
    }
    if (updateEnabled) {
        SetEnabled(s == 0);
    }
}
