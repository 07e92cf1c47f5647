/*
 * Assembles a panel out of two parts that fail separately: an icon and a name read from an
 * archive, then a button in a menu of its own. The archive is open only while the icon and name
 * are made, whereas the icon's picture object stays with the node. A part that cannot be made is
 * left out and the building goes on.
 */
#include "scenes/startitem.h"

#include <utility>

#include "app/enviroment.h"
#include "content/filepackage.h"
#include "content/image.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "storage/unescapetext.h"
#include "storage/ini.h"
#include "ui/menuitemframe.h"

namespace {

constexpr const char* kFont = "font.ttf";
constexpr float kTextSize = 40.0f;
const engine::Vec2 kIconAt(136.0f, 145.0f);
const engine::Vec2 kNameAt(390.0f, 175.0f);
constexpr engine::Color4B kNameColour{31, 42, 68, 255};
const engine::Vec2 kPlayAt(390.0f, 70.0f);

}  // namespace

CStartItem* CStartItem::Create(engine::MenuItem::Callback callback) {
    return engine::CreateAutoreleased<CStartItem>(std::move(callback));
}

CStartItem::CStartItem(engine::MenuItem::Callback callback) {
    AddIconAndName();
    engine::Menu* menu = engine::Menu::Create();
    AddChild(menu);
    // The callback is moved into the button, so it cannot be used after this line. Without the
    // frame the node keeps its icon, its name and an empty menu.
    CMenuItemFrame* play = CMenuItemFrame::Create(kPlayFrame, std::move(callback));
    if (play == nullptr) {
        return;
    }
    play->SetNode(engine::Label::CreateWithTTF("Play Now", kFont, kTextSize, engine::Size(),
                                               engine::TextHAlignment::Center));
    menu->AddChild(play);
    play->SetPosition(kPlayAt);
    CEnviroment::Instance().CorrectAspect(*play);
}

CStartItem::~CStartItem() = default;

void CStartItem::AddIconAndName() {
    CFilePackage archive;
    if (!archive.Load(kArchive)) {
        return;
    }
    icon_ = std::make_unique<CImage>();
    // A picture that fails to load does not stop the name below from being read.
    if (icon_->Load(&archive, "icon.png", false)) {
        AddCorrected(icon_->CreateSprite(), kIconAt);
    }
    CIni names(&archive, "name.txt");
    CSection* info = names.GetSection("info");
    // Only the first record counts; a missing section and an empty one both end in null here.
    CRecord* record = info != nullptr ? info->First() : nullptr;
    if (record == nullptr) {
        return;
    }
    engine::Label* name =
        engine::Label::CreateWithTTF(UnescapeText(record->ToString("name")), kFont, kTextSize,
                                     engine::Size(), engine::TextHAlignment::Center);
    if (name != nullptr) {
        // The panel is pale: the name is written in the art's dark ink to stay readable.
        name->SetTextColor(kNameColour);
    }
    AddCorrected(name, kNameAt);
}

// Null is accepted, so callers can pass the result of a creation call straight in.
void CStartItem::AddCorrected(engine::Node* node, engine::Vec2 point) {
    if (node == nullptr) {
        return;
    }
    AddChild(node);
    node->SetPosition(point);
    CEnviroment::Instance().CorrectAspect(*node);
}
