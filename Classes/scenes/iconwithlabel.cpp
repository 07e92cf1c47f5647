/*
 * Builds an icon with a caption under it, or an empty node when there is no pack or no sprite for
 * the icon. The sprite's size sets the node's size, the hit rectangle and the caption's place, so
 * the sprite has to come first.
 */
#include "scenes/iconwithlabel.h"

#include <utility>

#include "app/enviroment.h"
#include "content/imagepackage.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "storage/unescapetext.h"

CIconWithLabel* CIconWithLabel::Create(ImagePackageInterface* pack, const std::string& icon,
                                       const std::string& name, const std::string& data) {
    return engine::CreateAutoreleased<CIconWithLabel>(pack, icon, name, data);
}

CIconWithLabel::CIconWithLabel(ImagePackageInterface* pack, const std::string& icon,
                               const std::string& name, std::string data)
    : data_(std::move(data)) {
    engine::Sprite* sprite = pack != nullptr ? pack->CreateSprite(icon) : nullptr;
    if (sprite == nullptr) {
        return;
    }
    ok_ = true;
    const engine::Size size = sprite->GetContentSize();
    rect_ = engine::Rect(0.0f, 0.0f, size.width, size.height);
    SetContentSize(size);
    SetAnchorPoint(engine::Vec2(0.5f, 0.5f));
    sprite->SetPosition(size.width / 2.0f, size.height / 2.0f);
    AddChild(sprite);
    engine::Label* caption =
        engine::Label::CreateWithTTF(UnescapeText(name), "font.ttf", kCaptionSize, engine::Size(),
                                     engine::TextHAlignment::Center);
    if (caption != nullptr) {
        // Anchored at its top centre, the caption hangs from 5 units below the icon, and shrinking
        // it leaves that gap unchanged.
        caption->SetAnchorPoint(engine::Vec2(0.5f, 1.0f));
        caption->SetPosition(size.width / 2.0f, -kCaptionGap);
        const float width = caption->GetContentSize().width;
        if (width > kCaptionMaxWidth) {
            // A caption 298 wide is scaled by 149 / 298 = 0.5.
            caption->SetScale(kCaptionMaxWidth / width);
        }
        AddChild(caption);
    }
    // Correcting the node scales icon and caption together, so neither child is corrected by
    // itself.
    CEnviroment::Instance().CorrectAspect(*this);
}

bool CIconWithLabel::IsIn(engine::Vec2 point) const {
    // The ok_ test comes first because an item without an icon has no meaningful rectangle.
    return ok_ && rect_.ContainsPoint(point);
}
