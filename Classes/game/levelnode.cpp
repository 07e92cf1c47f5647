/*
 * Adds a best-time label to a framed menu button, creating it at the first record and afterwards
 * only changing its text and visibility.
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
        recordLabel_ = engine::Label::CreateWithTTF(RecordText(seconds), kFont, kRecordSize,
                                                    engine::Size(), engine::TextHAlignment::Center);
        // The pointer stays null after a failure, so the next SetRecord tries to create the label
        // again.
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

std::string CLevelNode::RecordText(int seconds) {
    // Negative input is formatted as "00:00". Minutes are not carried into hours: 3725 gives
    // "62:05".
    const int shown = seconds > 0 ? seconds : 0;
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", shown / 60, shown % 60);
    return text;
}
