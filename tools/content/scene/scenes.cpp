#include "scene/scenes.h"

#include <map>

#include "art/canvas.h"
#include "scene/painter.h"
#include "scene/themes.h"

namespace scene {

namespace {

using DrawFn = void (*)(cairo_t*, tool::Rng&);

const std::map<std::string, DrawFn>& Themes() {
    static const std::map<std::string, DrawFn> themes = {{"garden", DrawGarden},
                                                         {"street", DrawStreet},
                                                         {"aquarium", DrawAquarium},
                                                         {"kitchen", DrawKitchen},
                                                         {"nightsky", DrawNightSky}};
    return themes;
}

}  // namespace

const std::vector<std::string>& ThemeNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const auto& [name, fn] : Themes()) {
            out.push_back(name);
        }
        return out;
    }();
    return names;
}

bool IsTheme(const std::string& name) {
    return Themes().count(name) != 0;
}

tool::Pixmap Draw(const std::string& theme, unsigned seed) {
    auto it = Themes().find(theme);
    if (it == Themes().end()) {
        return tool::Pixmap();
    }
    art::Canvas canvas(kSize, kSize);
    tool::Rng rng(seed);
    it->second(canvas.Cr(), rng);
    tool::Pixmap picture = canvas.ToPixmap(3);
    Mottle(picture, seed, 0.08);
    Grain(picture, seed, 5);
    return picture;
}

}  // namespace scene
