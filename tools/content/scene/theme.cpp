/*
 * Turns a seed into a scene through the theme's compose function, and draws that scene's objects
 * through a table indexed by object kind. The scene keeps a pointer to its theme, so the theme
 * must outlive it. Lookup by name and the list of names both read one shared map.
 */
#include "scene/theme.h"

#include <cmath>
#include <map>

namespace scene {

namespace {

// Built on first call, which is also when the theme functions run. It stores addresses, so they
// must return long-lived objects.
const std::map<std::string, const CSceneTheme*>& Registry() {
    static const std::map<std::string, const CSceneTheme*> themes = {{"aquarium", &AquariumTheme()},
                                                                     {"garden", &GardenTheme()},
                                                                     {"kitchen", &KitchenTheme()},
                                                                     {"nightsky", &NightSkyTheme()},
                                                                     {"street", &StreetTheme()}};
    return themes;
}

}  // namespace

CSceneTheme::CSceneTheme(const char* name, ComposeFn compose, std::vector<Kind> kinds)
    : name_(name), compose_(compose), kinds_(std::move(kinds)) {}

Scene CSceneTheme::Compose(unsigned seed) const {
    Scene scene;
    scene.theme = this;
    scene.seed = seed;
    // Rng streams of neighbouring seeds are shifted copies of each other, and the levels of
    // a package have neighbouring seeds; a hashed seed keeps their compositions apart.
    uint64_t z = uint64_t(seed) * 0xBF58476D1CE4E5B9ull + 0x94D049BB133111EBull;
    // The constant added above matters for seed 0: without it every multiply and shift here would
    // leave zero.
    z = (z ^ (z >> 31)) * 0x9E3779B97F4A7C15ull;
    tool::Rng rng(z ^ (z >> 29));
    compose_(scene, rng, seed);
    return scene;
}

void CSceneTheme::Draw(cairo_t* cr, const Object& object) const {
    if (object.kind < 0 || size_t(object.kind) >= kinds_.size()) {
        return;
    }
    cairo_save(cr);
    cairo_translate(cr, object.x, object.y);
    cairo_rotate(cr, object.angle);
    if (object.mirrored) {
        // Coming after the rotation, the flip acts on the object's own x axis, so mirroring
        // doesn't reverse its angle.
        cairo_scale(cr, -1, 1);
    }
    // cairo_save doesn't cover the current path, so a leftover one would join this object's shape.
    cairo_new_path(cr);
    kinds_[size_t(object.kind)].draw(cr, object);
    cairo_restore(cr);
}

const char* CSceneTheme::KindName(int kind) const {
    return kind >= 0 && size_t(kind) < kinds_.size() ? kinds_[size_t(kind)].name : "object";
}

const CSceneTheme* CSceneTheme::Find(const std::string& name) {
    const auto it = Registry().find(name);
    return it == Registry().end() ? nullptr : it->second;
}

const std::vector<std::string>& CSceneTheme::Names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const auto& entry : Registry()) {
            out.push_back(entry.first);
        }
        return out;
    }();
    return names;
}

}  // namespace scene
