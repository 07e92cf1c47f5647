/*
 * Looks theme names up through CSceneTheme and composes by seed; an unknown name gives an empty
 * Scene, whose null theme makes Draw return an empty pixmap rather than render.
 */
#include "scene/scenes.h"

#include "scene/render.h"

namespace scene {

const std::vector<std::string>& ThemeNames() {
    return CSceneTheme::Names();
}

bool IsTheme(const std::string& name) {
    return CSceneTheme::Find(name) != nullptr;
}

Scene Compose(const std::string& theme, unsigned seed) {
    const CSceneTheme* t = CSceneTheme::Find(theme);
    return t != nullptr ? t->Compose(seed) : Scene{};
}

tool::Pixmap Draw(const std::string& theme, unsigned seed) {
    const Scene scene = Compose(theme, seed);
    return scene.theme != nullptr ? Render(scene) : tool::Pixmap();
}

}  // namespace scene
