/*
 * Builds the featured card and swaps the application it shows without making the card again. Raw
 * texts are converted on their way in, by the constructor or by Prepare, and Show then assigns the
 * ready strings and takes over the icon's picture. Whenever the description changes, FitInfo must
 * run again, because the label keeps its scale from one text to the next. The icon and either
 * label can be absent, so what touches them checks first.
 */
#include "scenes/featureditem.h"

#include <utility>

#include "app/enviroment.h"
#include "storage/unescapetext.h"
#include "storage/ini.h"

namespace {

constexpr const char* kFont = "font.ttf";
constexpr float kNameSize = 48.0f;
constexpr float kInfoSize = 28.0f;
constexpr engine::Color4B kNameColour{255, 255, 0, 255};
// The card's frame has the name along its top, the icon's plate at the left of the body and
// a column for the description right of the plate; the icon and the description are
// centred in the body, so a description of two lines or of three fills it alike.
const engine::Vec2 kIconAt(112.0f, 142.0f);
const engine::Vec2 kNameAt(293.0f, 300.0f);
const engine::Vec2 kInfoAt(385.0f, 148.0f);
// Centred on x 385, the column runs from 207.5 to 562.5 in the card's units.
constexpr float kInfoColumn = 355.0f;

}  // namespace

CFeaturedItem* CFeaturedItem::Create(Callback callback, engine::Sprite* sprite,
                                     const std::string& name, const std::string& info) {
    CFeaturedItem* item =
        engine::CreateAutoreleased<CFeaturedItem>(std::move(callback), sprite, name, info);
    return item->GetSprite() != nullptr ? item : nullptr;  // the pool frees a failed item
}

CFeaturedItem::CFeaturedItem(Callback callback, engine::Sprite* sprite, const std::string& name,
                             const std::string& info)
    : CMenuItemFrame(kFrame, std::move(callback), 3) {
    // Without a frame the icon and both labels stay null, and Create turns this state into a null
    // result.
    if (GetSprite() == nullptr) {
        return;
    }
    SetIcon(sprite);
    nameLabel_ = engine::Label::CreateWithTTF(NameStr(name), kFont, kNameSize, engine::Size(),
                                              engine::TextHAlignment::Center);
    if (nameLabel_) {
        nameLabel_->SetTextColor(kNameColour);
        AddCorrected(nameLabel_.Get(), kNameAt);
    }
    infoLabel_ = engine::Label::CreateWithTTF(UnescapeText(info), kFont, kInfoSize, engine::Size(),
                                              engine::TextHAlignment::Center);
    if (infoLabel_) {
        // The centre anchor keeps the text on kInfoAt when FitInfo shrinks it.
        infoLabel_->SetAnchorPoint(engine::Vec2(0.5f, 0.5f));
        AddNode(infoLabel_.Get(), kInfoAt);
        FitInfo();
    }
}

// A description wider than its column (a downloaded list's) is shrunk into it rather than
// run onto the plate.
void CFeaturedItem::FitInfo() {
    // The caller has to make sure that infoLabel_ exists. A text 710 wide gets the scale 355 / 710
    // = 0.5; one of 300 gets 1, which also undoes the shrinking left by a longer text before it.
    const float width = infoLabel_->GetContentSize().width;
    infoLabel_->SetScale(width > kInfoColumn ? kInfoColumn / width : 1.0f);
    CEnviroment::Instance().CorrectAspect(*infoLabel_);
}

CFeaturedItem::Shown CFeaturedItem::Prepare(engine::Sprite* sprite, const std::string& name,
                                            const std::string& info) {
    // Both texts must arrive raw: NameStr unescapes for itself, so a name prepared twice would be
    // unescaped twice.
    return {sprite, NameStr(name), UnescapeText(info)};
}

void CFeaturedItem::Set(engine::Sprite* sprite, const std::string& name, const std::string& info) {
    Show(Prepare(sprite, name, info));
}

void CFeaturedItem::Show(const Shown& shown) {
    SetIcon(shown.icon.Get());
    if (nameLabel_) {
        nameLabel_->SetString(shown.name);
    }
    if (infoLabel_) {
        infoLabel_->SetString(shown.info);
        FitInfo();
    }
}

// The entries must come from Prepare, so that the strings rendered ahead are exactly those Show
// sets later. Each label gets its own list, since the two differ in size.
void CFeaturedItem::Prefetch(const std::vector<Shown>& list) {
    std::vector<std::string> names;
    std::vector<std::string> infos;
    for (const Shown& shown : list) {
        names.push_back(shown.name);
        infos.push_back(shown.info);
    }
    if (nameLabel_) {
        nameLabel_->Prefetch(names);
    }
    if (infoLabel_) {
        infoLabel_->Prefetch(infos);
    }
}

std::string CFeaturedItem::NameStr(const std::string& text) {
    const std::string unescaped = UnescapeText(text);
    std::string line;
    bool first = true;
    size_t start = 0;
    // An empty text, or one ending in a line feed, runs a last round with start equal to the size;
    // that round adds nothing and moves start past the end. "Magic\n\nTiles" becomes "Magic
    // Tiles".
    while (start <= unescaped.size()) {
        size_t stop = unescaped.find('\n', start);
        if (stop == std::string::npos) {
            stop = unescaped.size();
        }
        if (stop > start) {
            // The flag, rather than line being empty, decides on the blank: a first piece trimmed
            // to nothing still counts as a piece.
            if (!first) {
                line += ' ';
            }
            first = false;
            line += fund::Trim(unescaped.substr(start, stop - start));
        }
        start = stop + 1;
    }
    return line;
}

void CFeaturedItem::SetIcon(engine::Sprite* sprite) {
    if (sprite == nullptr) {
        return;
    }
    // The first sprite that is not null becomes the card's child, even if it comes long after
    // construction. Later ones only lend their picture.
    if (!icon_) {
        icon_ = sprite;
        AddCorrected(sprite, kIconAt);
        return;
    }
    icon_->SetTexture(sprite->GetTexture());
    // Rectangle, rotation and size describe one picture in a sheet and have to change together;
    // position and aspect correction stay those of the first icon.
    icon_->SetTextureRect(sprite->GetTextureRect(), sprite->IsTextureRectRotated(),
                          sprite->GetContentSize());
}

void CFeaturedItem::AddCorrected(engine::Node* node, engine::Vec2 point) {
    AddNode(node, point);
    CEnviroment::Instance().CorrectAspect(*node);
}
