/*
 * Create builds the framed button and gives it up when it has no sprite. SetRecord and
 * SetThumbnail can then be called again and again as the same button is reused for other levels:
 * the record label is made once and afterwards rewritten or hidden, while a new thumbnail replaces
 * the old one.
 */
#include "game/levelnode.h"

#include <cstdio>
#include <utility>

CLevelNode* CLevelNode::Create(const std::string& image, const std::string& caption,
                               Callback callback) {
    CLevelNode* node = engine::CreateAutoreleased<CLevelNode>(image, caption, std::move(callback));
    return node->GetSprite() != nullptr ? node : nullptr;  // the pool frees a failed node
}

CLevelNode::CLevelNode(const std::string& image, const std::string& caption, Callback callback)
    : CMenuItemFrame(image, caption, std::move(callback), 3) {}

void CLevelNode::SetRecord(int seconds) {
    if (recordLabel_ == nullptr) {
        // Made even for a time of 0, then hidden below. If creation fails, the next call tries
        // again.
        recordLabel_ = engine::Label::CreateWithTTF(RecordText(seconds), kFont, kRecordSize,
                                                    engine::Size(), engine::TextHAlignment::Center);
        if (recordLabel_ == nullptr) {
            return;
        }
        recordLabel_->SetTextColor(engine::Color4B{0, 0, 0, 255});
        AddNode(recordLabel_, kRecordAt);
    } else {
        recordLabel_->SetString(RecordText(seconds));
    }
    recordLabel_->SetVisible(seconds > 0);
}

void CLevelNode::SetThumbnail(engine::Sprite* thumbnail) {
    if (thumbnail_ == thumbnail) {
        return;
    }
    if (thumbnail_ != nullptr) {
        thumbnail_->RemoveFromParent();
        thumbnail_ = nullptr;
    }
    if (thumbnail == nullptr) {
        return;
    }
    const engine::Size size = GetRect().size;
    const engine::Size pixels = thumbnail->GetTextureRect().size;
    if (pixels.width > 0.0f && pixels.height > 0.0f) {
        // Each side is scaled on its own, so a 160 x 100 picture gets 0.5 and 0.8 and fills the 80
        // x 80 face. The check above keeps an empty picture from dividing by zero.
        thumbnail->SetScaleX(kThumbnailSide / pixels.width);
        thumbnail->SetScaleY(kThumbnailSide / pixels.height);
    }
    // Over the button's image, under its number (the number is raised above it).
    AddChild(thumbnail, kThumbnailZ);
    thumbnail->SetPosition(size.width / 2.0f, size.height / 2.0f + kThumbnailRaise);
    if (engine::Node* caption = GetNode()) {
        ReorderChild(caption, kCaptionZ);
    }
    thumbnail_ = thumbnail;
}

std::string CLevelNode::RecordText(int seconds) {
    const int shown = seconds > 0 ? seconds : 0;
    char text[32];
    // Minutes are not wrapped into hours: 6000 seconds give "100:00".
    std::snprintf(text, sizeof text, "%02d:%02d", shown / 60, shown % 60);
    return text;
}
