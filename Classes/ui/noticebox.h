// CNoticeBox: a message of the host shown in the game's own style instead of a system box
// (the leaderboard): a title over a centred text on the dialog background, with an "OK"
// button that closes it. A text too large for the box is shrunk into it.
//
// Owned by the node it is shown over, like every message box.
#pragma once

#include <string>

#include "engine/Label.h"
#include "ui/messagebox.h"

class CNoticeBox : public CDefMessageBox {
public:
    // Autoreleased and already shown over parent.
    static CNoticeBox* CreateInstance(engine::Node* parent, const std::string& title,
                                      const std::string& text);

    CNoticeBox(engine::Node* parent, const std::string& title, const std::string& text);

    // Null when the font is missing.
    engine::Label* GetTitleLabel() const { return title_; }
    engine::Label* GetTextLabel() const { return text_; }

protected:
    ~CNoticeBox() override = default;

private:
    engine::Label* AddText(const std::string& text, float size, float y, float height);

    engine::Label* title_ = nullptr;  // children of the box
    engine::Label* text_ = nullptr;
};
