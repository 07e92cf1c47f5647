/*
 * Builds the parts of a catalogue tile as children of one frame sprite. InitFrame has to succeed
 * first, because it stores the frame rectangle whose width the other methods halve to centre their
 * parts. The menu from AddMenu is then handed to AddCancel, which places its item relative to it.
 * The progress bar, its text and "Cancel" start hidden, and the returned pointers let the derived
 * tile show them when needed.
 */
#include "scenes/cataloguetile.h"

#include "app/enviroment.h"
#include "ui/progressbar.h"

namespace {

constexpr float kPictureWidth = 200.0f;
constexpr float kPictureY = 171.0f;
constexpr float kTitleY = 290.0f;
constexpr float kTitleSize = 24.0f;
constexpr float kBarY = 62.0f;
constexpr float kButtonY = 40.0f;
const engine::Color4B kNoteColour{90, 100, 120, 255};
// Side by side below the bar, in quiet colours, so neither reads as the tile's main button.
constexpr float kProgressTextX = -42.0f;  // from the tile's middle
constexpr float kProgressTextY = 32.0f;
constexpr float kProgressTextSize = 15.0f;
// The menu sits at kButtonY, so "Cancel" ends up at 40 - 8 = 32, level with kProgressTextY. A
// change to either height has to be matched here.
const engine::Vec2 kCancelPosition(58.0f, -8.0f);  // from the menu
constexpr float kCancelSize = 18.0f;
const engine::Color4B kProgressTextColour{60, 60, 60, 255};
const engine::Color4B kCancelColour{150, 40, 40, 255};
const engine::Color4B kCancelPressedColour{90, 20, 20, 255};

// Null when the label cannot be made, so callers test the result before adding or placing it.
engine::Label* TileLabel(const std::string& text, float size, engine::Color4B colour) {
    engine::Label* label = engine::Label::CreateWithTTF(text, "font.ttf", size, engine::Size(),
                                                        engine::TextHAlignment::Center);
    if (label != nullptr) {
        label->SetTextColor(colour);
    }
    return label;
}

}  // namespace

bool CCatalogueTile::InitFrame() {
    if (!InitWithSpriteFrameName(kFrame)) {
        return false;
    }
    // The rectangle is in the tile's own units. Children are placed in the same units, so the
    // aspect correction on the tile carries them along with the frame.
    frameRect_ = GetTextureRect();
    CEnviroment::Instance().CorrectAspect(*this);
    return true;
}

void CCatalogueTile::AddPicture(engine::Sprite* picture) {
    const float width = picture->GetTextureRect().size.width;
    // A picture 400 wide gets scale 0.5 in both directions, so its height follows. One of zero
    // width keeps its scale, which avoids a division by zero.
    if (width > 0.0f) {
        picture->SetScale(kPictureWidth / width);
    }
    AddChild(picture);
    picture->SetPosition(frameRect_.size.width / 2.0f + 1.0f, kPictureY);
}

void CCatalogueTile::AddTitle(const std::string& text) {
    if (engine::Label* title = TileLabel(text, kTitleSize, engine::Color4B{0, 0, 0, 255})) {
        AddChild(title);
        title->SetPosition(frameRect_.size.width / 2.0f, kTitleY);
    }
}

engine::Label* CCatalogueTile::AddNote(const std::string& text) {
    engine::Label* note = TileLabel(text, kTitleSize, kNoteColour);
    if (note != nullptr) {
        AddChild(note);
        note->SetPosition(frameRect_.size.width / 2.0f, kButtonY);
    }
    return note;
}

engine::Menu* CCatalogueTile::AddMenu() {
    engine::Menu* menu = engine::Menu::Create();
    AddChild(menu);
    menu->SetPosition(frameRect_.size.width / 2.0f, kButtonY);
    return menu;
}

CProgressBar* CCatalogueTile::AddProgressBar() {
    CProgressBar* bar = CProgressBar::CreateInstance("frameprogrossbar", 100);
    if (bar != nullptr) {
        AddChild(bar);
        bar->SetPosition(frameRect_.size.width / 2.0f, kBarY);
        bar->SetVisible(false);
    }
    return bar;
}

engine::Label* CCatalogueTile::AddProgressLabel() {
    engine::Label* label = TileLabel("", kProgressTextSize, kProgressTextColour);
    if (label != nullptr) {
        AddChild(label);
        label->SetPosition(frameRect_.size.width / 2.0f + kProgressTextX, kProgressTextY);
        label->SetVisible(false);
    }
    return label;
}

engine::MenuItem* CCatalogueTile::AddCancel(engine::Menu& menu,
                                            engine::MenuItem::Callback callback) {
    engine::Label* normal = TileLabel("Cancel", kCancelSize, kCancelColour);
    engine::Label* pressed = TileLabel("Cancel", kCancelSize, kCancelPressedColour);
    // The item needs both labels, so if either is null nothing joins the menu and the callback is
    // dropped.
    if (normal == nullptr || pressed == nullptr) {
        return nullptr;
    }
    auto* item = engine::MenuItemSprite::Create(normal, pressed, nullptr, std::move(callback));
    menu.AddChild(item);
    item->SetPosition(kCancelPosition);
    item->SetVisible(false);
    return item;
}
