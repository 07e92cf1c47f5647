/*
 * Proposes single random changes to a scene's objects and builds the changed scene from a list of
 * them. A proposal filters the objects down to those that permit the wanted kind of edit, draws
 * one at random and stores its index with a full copy of the object as it will look afterwards.
 * Nothing here alters the input scene, so several proposals can be made against the same scene and
 * applied together. Their targets are indexes into that scene's object list, so they must be
 * applied to the same list they were drawn from.
 */
#include "scene/edit.h"

#include <algorithm>
#include <cmath>

#include "level/perception.h"

namespace scene {

namespace {

// Maps a kind to the bit an object must carry in its edits to be eligible. Add tests kCopy,
// because the chosen object serves as the template. The kCount value gives 0, which matches no
// object, so a proposal for it ends with no candidates.
unsigned FlagOf(EditKind kind) {
    switch (kind) {
        case EditKind::Remove:
            return kRemove;
        case EditKind::Add:
            return kCopy;
        case EditKind::Recolour:
            return kRecolour;
        case EditKind::Mirror:
            return kMirror;
        case EditKind::Turn:
            return kTurn;
        case EditKind::Resize:
            return kResize;
        case EditKind::Move:
            return kMove;
        case EditKind::Detail:
            return kDetail;
        case EditKind::kCount:
            break;
    }
    return 0;
}

// How clearly two colours differ: the smaller colour difference of normal vision and of
// red-green deficiency, so a recolour never rests on telling red from green.
double Distance(Rgb a, Rgb b) {
    // The clamp must come before the narrowing: a channel of 1.2 would scale to 306 and wrap to 50
    // in a byte, where clamped it gives 255.
    auto bytes = [](Rgb c, uint8_t out[3]) {
        out[0] = uint8_t(std::lround(std::clamp(c.r, 0.0, 1.0) * 255));
        out[1] = uint8_t(std::lround(std::clamp(c.g, 0.0, 1.0) * 255));
        out[2] = uint8_t(std::lround(std::clamp(c.b, 0.0, 1.0) * 255));
    };
    uint8_t ab[3];
    uint8_t bb[3];
    bytes(a, ab);
    bytes(b, bb);
    float an[3], ad[3], bn[3], bd[3];
    level::PixelLab(ab, an, ad);
    level::PixelLab(bb, bn, bd);
    return std::min(double(level::DeltaE(an, bn)), double(level::DeltaE(ad, bd)));
}

// Shared area of two boxes, 0 when they are apart or only touch along an edge.
double Overlap(const PixelBox& a, const PixelBox& b) {
    const int w = std::min(a.x1, b.x1) - std::max(a.x0, b.x0);
    const int h = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
    return w > 0 && h > 0 ? double(w) * h : 0.0;
}

// A new object like the template somewhere in its habitat, where it hides least of the
// objects of its layer and above.
bool PlaceCopy(const Scene& scene, const std::vector<PixelBox>& bounds, const FreeFn& free,
               const Object& model, tool::Rng& rng, Object& out) {
    // The bar drops with each accepted try: after one covering 0.2 of its box, a later one must
    // cover less than 0.2 to replace it. The comparison is strict, so exactly 0.3 is refused.
    double best = 0.3;  // at most this share of it over others
    bool found = false;
    for (int i = 0; i < 10; ++i) {
        Object o = model;
        o.seed = unsigned(rng.Next());
        o.x = rng.Uniform(model.habitat.x0, model.habitat.x1);
        o.y = rng.Uniform(model.habitat.y0, model.habitat.y1);
        if (model.avoid.Contains(o.x, o.y)) {
            continue;
        }
        if (model.maxSize > model.minSize) {
            o.size = rng.Uniform(model.minSize, model.maxSize);
        }
        if (model.palette >= 0 && !scene.palettes[size_t(model.palette)].empty()) {
            const auto& p = scene.palettes[size_t(model.palette)];
            o.colour = p[size_t(rng.Int(0, int(p.size()) - 1))];
        }
        if ((model.edits & kMirror) != 0) {
            o.mirrored = rng.Chance(0.5);
        }
        if (model.details > 1) {
            o.detail = rng.Int(0, model.details - 1);
        }
        // Bounds are taken only after size, mirroring and detail are drawn, so they belong to the
        // final look of the copy. An empty box is dropped here, which also keeps the division by
        // area below sound.
        const PixelBox box = Bounds(scene, o);
        const double area = double(box.x1 - box.x0) * (box.y1 - box.y0);
        if (box.Empty() || area <= 0 || !free(box)) {
            continue;
        }
        double covered = 0;
        for (size_t k = 0; k < scene.objects.size(); ++k) {
            // Objects that permit no edits don't count as covered, nor do those on lower layers.
            // Where counted objects overlap one another, the shared part is added once for each,
            // so the share can exceed 1.
            if (scene.objects[k].layer >= model.layer && scene.objects[k].edits != 0) {
                covered += Overlap(box, bounds[k]);
            }
        }
        if (covered / area < best) {
            best = covered / area;
            out = o;
            found = true;
        }
    }
    return found;
}

}  // namespace

// The table is indexed by the enum's value, so its order must follow EditKind. A kind from kCount
// upwards gets the generic word.
const char* EditName(EditKind kind) {
    static const char* const names[] = {"remove", "add",    "recolour", "mirror",
                                        "turn",   "resize", "move",     "detail"};
    return kind < EditKind::kCount ? names[int(kind)] : "edit";
}

// The bounds and taken lists run parallel to scene.objects and need an entry for each object. Only
// one candidate is tried: if the edit doesn't work out for it, the result is false even when
// others might have done. The out parameter is written only on success.
bool ProposeEdit(const Scene& scene, const std::vector<PixelBox>& bounds,
                 const std::vector<bool>& taken, const FreeFn& free, EditKind kind, tool::Rng& rng,
                 Edit& out) {
    const unsigned flag = FlagOf(kind);
    std::vector<int> candidates;
    for (size_t i = 0; i < scene.objects.size(); ++i) {
        const Object& o = scene.objects[i];
        // Add skips the free test on the template's own box, since the template stays as it is;
        // PlaceCopy tests the box of the copy instead.
        if ((o.edits & flag) == 0 || taken[i] || (kind != EditKind::Add && !free(bounds[i]))) {
            continue;
        }
        if (kind == EditKind::Recolour &&
            (o.palette < 0 || scene.palettes[size_t(o.palette)].size() < 2)) {
            continue;
        }
        if (kind == EditKind::Detail && o.details < 2) {
            continue;
        }
        candidates.push_back(int(i));
    }
    if (candidates.empty()) {
        return false;
    }
    const int target = candidates[size_t(rng.Int(0, int(candidates.size()) - 1))];
    const Object& before = scene.objects[size_t(target)];
    Edit edit;
    edit.kind = kind;
    edit.target = target;
    edit.after = before;
    Object& after = edit.after;
    switch (kind) {
        case EditKind::Remove:
            break;
        case EditKind::Add:
            if (!PlaceCopy(scene, bounds, free, before, rng, after)) {
                return false;
            }
            break;
        case EditKind::Recolour: {
            const auto& palette = scene.palettes[size_t(before.palette)];
            std::vector<Rgb> others;
            for (const Rgb& c : palette) {
                // The current colour is at distance 0 from itself and so drops out here. A palette
                // of close shades can leave nothing, even though it passed the size check above.
                if (Distance(c, before.colour) > 28) {
                    others.push_back(c);
                }
            }
            if (others.empty()) {
                return false;
            }
            after.colour = others[size_t(rng.Int(0, int(others.size()) - 1))];
            break;
        }
        case EditKind::Mirror:
            after.mirrored = !before.mirrored;
            break;
        case EditKind::Turn:
            after.angle = before.angle + (rng.Chance(0.5) ? -1 : 1) * rng.Uniform(0.3, 0.55);
            break;
        case EditKind::Resize: {
            const double f = rng.Chance(0.5) ? rng.Uniform(0.6, 0.78) : rng.Uniform(1.28, 1.5);
            after.size = std::clamp(before.size * f, before.minSize, before.maxSize);
            // Clamping can eat up most of the change. With size 10 and maxSize 11, a factor of 1.3
            // gives 13, clamped to 11, a change of only 0.1, so the proposal fails.
            if (std::abs(after.size / before.size - 1) < 0.18) {
                return false;
            }
            break;
        }
        case EditKind::Move: {
            bool placed = false;
            // A habitat that is a line (a shelf, a lane, a perch) keeps the object on it.
            const bool level = before.habitat.y1 - before.habitat.y0 < 1;
            const bool upright = before.habitat.x1 - before.habitat.x0 < 1;
            for (int i = 0; i < 8 && !placed; ++i) {
                const double a = level ? (rng.Chance(0.5) ? 0 : M_PI)
                                       : (upright ? (rng.Chance(0.5) ? M_PI / 2 : -M_PI / 2)
                                                  : rng.Uniform(0, 2 * M_PI));
                // Each try steps 14 to 30 from the original place, not from the previous try, so
                // failed tries don't add up to a longer move.
                const double d = rng.Uniform(14, 30);
                after.x = before.x + std::cos(a) * d;
                // On a level habitat y is copied, because the sine of M_PI isn't exactly 0 in
                // floating point and would shift it slightly.
                after.y = level ? before.y : before.y + std::sin(a) * d;
                placed = Box::Allows(before.habitat, before.avoid, after.x, after.y);
            }
            if (!placed) {
                return false;
            }
            break;
        }
        case EditKind::Detail:
            // The step runs from 1 to details - 1, so the wrapped result can't be the old detail:
            // with 4 details, detail 3 and step 2 give 5 % 4 = 1. The candidate filter guarantees
            // at least 2 details, which keeps the range valid.
            after.detail = (before.detail + rng.Int(1, before.details - 1)) % before.details;
            break;
        case EditKind::kCount:
            return false;
    }
    out = edit;
    return true;
}

// Changed objects keep their place in the order and additions go to the end. A removal closes the
// gap, so indexes in the result may differ from those in the input.
Scene ApplyEdits(const Scene& scene, const std::vector<Edit>& edits) {
    Scene out = scene;
    out.objects.clear();
    std::vector<const Edit*> byTarget(scene.objects.size(), nullptr);
    for (const Edit& e : edits) {
        if (e.kind != EditKind::Add && e.target >= 0 && size_t(e.target) < byTarget.size()) {
            // If several edits name the same target, the last one wins. The pointers refer into
            // the caller's edits, which stay unchanged throughout.
            byTarget[size_t(e.target)] = &e;
        }
    }
    for (size_t i = 0; i < scene.objects.size(); ++i) {
        const Edit* e = byTarget[i];
        if (e == nullptr) {
            out.objects.push_back(scene.objects[i]);
        } else if (e->kind != EditKind::Remove) {
            out.objects.push_back(e->after);
        }
    }
    for (const Edit& e : edits) {
        if (e.kind == EditKind::Add) {
            out.objects.push_back(e.after);
        }
    }
    return out;
}

}  // namespace scene
