#include "ui/toolitem.h"

#include <utility>

namespace {
constexpr const char* kFont = "font.ttf";
constexpr float kCountFontSize = 36.0f;
constexpr engine::Vec2 kCountPosition{85, 40};
constexpr engine::Vec2 kBadgePosition{60, 20};
}  // namespace

CToolItem* CToolItem::Create(const std::string& name, Callback callback, int count) {
    CToolItem* item = engine::CreateAutoreleased<CToolItem>(name, std::move(callback), count);
    return item->GetSprite() != nullptr ? item : nullptr;  // the pool frees a failed item
}

CToolItem::CToolItem(const std::string& name, Callback callback, int count)
    : CMenuItemFrame(name, std::move(callback), 3) {
    countLabel_ = engine::Label::CreateWithTTF("", kFont, kCountFontSize);
    if (countLabel_) {
        countLabel_->SetTextColor({0, 0, 0, 255});
        countLabel_->SetAnchorPoint({0.0f, 0.5f});
        AddNode(countLabel_.Get(), kCountPosition);
    }
    addBadge_ = engine::Sprite::CreateWithSpriteFrameName("add.png");
    AddNode(addBadge_.Get(), kBadgePosition);
    SetCount(count);
}

void CToolItem::SetCount(int count) {
    count_ = count;
    if (countLabel_) {
        countLabel_->SetString(Help::ToStr<int>(count));
    }
    if (addBadge_) {
        addBadge_->SetVisible(count <= 0);
    }
}
