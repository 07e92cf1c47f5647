// CQueryDialog: the yes/no question of the catalogue, asked before a package is deleted. A
// message box with the question and two buttons; the tile that asked hears which one was
// pressed (1 for the first, okText, 2 for the second, cancelText). The back key answers
// with the second.
//
// CQuestionDialog is the same box for any owner (FUNC as for CMessageBox): the settings ask
// before progress is reset with it.
//
// Owned by the scene it is shown over, like every message box.
#pragma once

#include <string>
#include <utility>

#include "engine/Label.h"
#include "ui/bindmember.h"
#include "ui/messagebox.h"

class CShopNode;

template <typename FUNC>
class CQuestionDialog : public CMessageBox<FUNC> {
public:
    using Answer = FUNC;

    static CQuestionDialog* CreateInstance(engine::Node* parent, Answer callback,
                                           const std::string& text, const std::string& okText,
                                           const std::string& cancelText) {
        return engine::CreateAutoreleased<CQuestionDialog>(parent, std::move(callback), text,
                                                           okText, cancelText);
    }

    CQuestionDialog(engine::Node* parent, Answer callback, const std::string& text,
                    const std::string& okText, const std::string& cancelText)
        : CMessageBox<FUNC>(kMessageBoxArt, parent, std::move(callback), "btn3", "btn3", nullptr,
                            true) {
        this->SetMenuItemText(0, okText);
        this->SetMenuItemText(1, cancelText);
        const engine::Size size = this->GetRect().size;
        textLabel_ =
            AddLabel(text, engine::Vec2(size.width / 2.0f, size.height * 2.0f / 3.0f), kTextSize);
    }

    // A black label of centred text in "font.ttf" at 1.5 times size, at point from the
    // background's bottom-left corner; null when the font is missing.
    engine::Label* AddLabel(const std::string& text, engine::Vec2 point, int size) {
        engine::Label* label =
            engine::Label::CreateWithTTF(text, "font.ttf", static_cast<float>(size) * 1.5f,
                                         engine::Size(), engine::TextHAlignment::Center);
        if (label == nullptr) {
            return nullptr;
        }
        label->SetTextColor(engine::Color4B{0, 0, 0, 255});
        this->AddChild(label, point, 0);
        return label;
    }

    engine::Label* GetTextLabel() const { return textLabel_; }

protected:
    ~CQuestionDialog() override = default;

private:
    static constexpr int kTextSize = 20;

    engine::Label* textLabel_ = nullptr;  // a child of the box
};

using CQueryDialog = CQuestionDialog<fund::BindMember0<CShopNode>>;
