// CLevelNode: one numbered button of the level selection, built from the "level" frames
// (normal, pressed, disabled) with the level number as its caption, and, under it, the
// level's best time as minutes:seconds once the level has one. Owned by the scene's menu.
#pragma once

#include <string>

#include "engine/Label.h"
#include "engine/Sprite.h"
#include "ui/menuitemframe.h"

class CLevelNode : public CMenuItemFrame {
public:
    static constexpr const char* kFont = "font.ttf";
    static constexpr float kRecordSize = 28.0f;
    // The best time's centre in the button's own space: below its bottom edge.
    static constexpr engine::Vec2 kRecordAt{56.0f, -13.0f};
    // A thumbnail covers the face of the button (above its darker lower rim) and is
    // dimmed to this share of its brightness under the white number.
    static constexpr float kThumbnailSide = 80.0f;
    static constexpr float kThumbnailRaise = 4.0f;

    // Autoreleased; null when the frames are missing.
    static CLevelNode* Create(const std::string& image, const std::string& caption,
                              Callback callback);

    CLevelNode(const std::string& image, const std::string& caption, Callback callback);

    // Shows a best time of seconds under the button; 0 (no time) hides it. A negative time
    // can only come from a damaged progress file and shows nothing either.
    void SetRecord(int seconds);
    // Shows a picture on the button's face, under its number and darkened so the number
    // stays readable; null takes the picture away.
    void SetThumbnail(engine::Sprite* thumbnail);
    engine::Sprite* GetThumbnail() const { return thumbnail_; }
    // Null until the first SetRecord (or when the font is missing).
    engine::Label* GetRecordLabel() const { return recordLabel_; }

    // "%02d:%02d" of minutes and seconds: 75 gives "01:15".
    static std::string RecordText(int seconds);

protected:
    ~CLevelNode() override = default;

private:
    static constexpr int kThumbnailZ = 1;
    static constexpr int kCaptionZ = 2;

    engine::Label* recordLabel_ = nullptr;  // a child of the button
    engine::Sprite* thumbnail_ = nullptr;   // a child of the button
};
