// CLevelNode: one numbered button of the level selection, built from the "level" frames
// (normal, pressed, disabled) with the level number as its caption, and, under it, the
// level's best time as minutes:seconds once the level has one. Owned by the scene's menu.
#pragma once

#include <string>

#include "engine/Label.h"
#include "ui/menuitemframe.h"

class CLevelNode : public CMenuItemFrame {
public:
    static constexpr const char* kFont = "font.ttf";
    static constexpr float kRecordSize = 28.0f;
    // The best time's centre in the button's own space: below its bottom edge.
    static constexpr engine::Vec2 kRecordAt{56.0f, -13.0f};

    // Autoreleased; null when the frames are missing.
    static CLevelNode* Create(const std::string& image, const std::string& caption,
                              Callback callback);

    CLevelNode(const std::string& image, const std::string& caption, Callback callback);

    // Shows a best time of seconds under the button; 0 (no time) hides it. A negative time
    // can only come from a damaged progress file and shows nothing either.
    void SetRecord(int seconds);
    // Null until the first SetRecord (or when the font is missing).
    engine::Label* GetRecordLabel() const { return recordLabel_; }

    // "%02d:%02d" of minutes and seconds: 75 gives "01:15".
    static std::string RecordText(int seconds);

protected:
    ~CLevelNode() override = default;

private:
    engine::Label* recordLabel_ = nullptr;  // a child of the button
};
