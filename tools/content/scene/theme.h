// CSceneTheme: one kind of drawn scene - how a picture of it is composed from a seed (the
// object list) and how each kind of object is drawn. The themes register themselves by
// name; the level maker and the scene command find them here.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

#include "io/rng.h"
#include "scene/object.h"

namespace scene {

constexpr int kSize = 500;

class CSceneTheme {
public:
    // Fills the scene's objects and palettes; the seed is the picture's, so consecutive
    // seeds (the levels of a package) may pick consecutive layouts.
    using ComposeFn = void (*)(Scene& scene, tool::Rng& rng, unsigned seed);
    // Draws one object around the origin: the anchor is at (0, 0), and the object's
    // angle and mirroring are already applied.
    using DrawFn = void (*)(cairo_t* cr, const Object& object);
    struct Kind {
        const char* name;
        DrawFn draw;
    };

    CSceneTheme(const char* name, ComposeFn compose, std::vector<Kind> kinds);

    const char* Name() const { return name_; }
    Scene Compose(unsigned seed) const;
    // Draws the object in picture coordinates.
    void Draw(cairo_t* cr, const Object& object) const;
    const char* KindName(int kind) const;

    // The registered themes: "aquarium", "garden", "kitchen", "nightsky", "street".
    static const CSceneTheme* Find(const std::string& name);
    static const std::vector<std::string>& Names();

private:
    const char* name_;
    ComposeFn compose_;
    std::vector<Kind> kinds_;
};

const CSceneTheme& GardenTheme();
const CSceneTheme& StreetTheme();
const CSceneTheme& AquariumTheme();
const CSceneTheme& KitchenTheme();
const CSceneTheme& NightSkyTheme();

}  // namespace scene
