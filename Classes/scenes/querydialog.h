// CQueryDialog: the yes/no question of the catalogue, asked before a package is deleted. A
// message box with the question and two buttons; the tile that asked hears which one was
// pressed (1 for the first, okText, 2 for the second, cancelText).
//
// Owned by the scene it is shown over, like every message box.
#pragma once

#include <string>

#include "engine/Label.h"
#include "ui/bindmember.h"
#include "ui/messagebox.h"

class CShopNode;

class CQueryDialog : public CMessageBox<fund::BindMember0<CShopNode>> {
public:
    using Answer = fund::BindMember0<CShopNode>;

    static CQueryDialog* CreateInstance(engine::Node* parent, Answer callback,
                                        const std::string& text, const std::string& okText,
                                        const std::string& cancelText);

    CQueryDialog(engine::Node* parent, Answer callback, const std::string& text,
                 const std::string& okText, const std::string& cancelText);

    // A black label of centred text in "font.ttf" at 1.5 times size, at point from the
    // background's bottom-left corner; null when the font is missing.
    engine::Label* AddLabel(const std::string& text, engine::Vec2 point, int size);

    engine::Label* GetTextLabel() const { return textLabel_; }

protected:
    ~CQueryDialog() override = default;

private:
    engine::Label* textLabel_ = nullptr;  // a child of the box
};
