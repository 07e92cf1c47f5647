#include "level/scenelevel.h"

#include <algorithm>
#include <cstring>

#include "level/differencepool.h"
#include "scene/edit.h"
#include "scene/render.h"
#include "scene/scenes.h"

namespace level {

namespace {

using scene::EditKind;

constexpr int kMargin = 2;
constexpr int kAttempts = 3000;
constexpr int kEnough = 160;        // candidates; then the choice has plenty to pick from
constexpr int kPerObject = 2;       // candidates of one object
constexpr int kTriesPerObject = 4;  // failed changes of one object before it is left alone
constexpr int kMaxSide = 200;
// Seeds this far apart keep the themes' layout and time of day but compose anew.
constexpr unsigned kRetryStride = 60060;

EditKind PickKind(tool::Rng& rng, double hardness) {
    // Removing, adding and recolouring read at a glance; the others ask for a closer look,
    // so they grow more likely as the levels get harder.
    const double easy = 1.6 - hardness;
    const double hard = 0.5 + 1.5 * hardness;
    const double weights[] = {3 * easy,   3 * easy,   3 * easy,   1.5 * hard,
                              1.0 * hard, 1.5 * hard, 1.5 * hard, 2.5 * hard};
    double total = 0;
    for (double w : weights) {
        total += w;
    }
    double pick = rng.Uniform(0, total);
    for (int i = 0; i < int(EditKind::kCount); ++i) {
        pick -= weights[i];
        if (pick < 0) {
            return EditKind(i);
        }
    }
    return EditKind::Detail;
}

Rect ToRect(const scene::PixelBox& b) {
    return Rect{b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0};
}

Rect Clip(const Rect& r) {
    const int x0 = std::max(0, r.x);
    const int y0 = std::max(0, r.y);
    const int x1 = std::min(kPictureSize, r.x + r.w);
    const int y1 = std::min(kPictureSize, r.y + r.h);
    return x1 > x0 && y1 > y0 ? Rect{x0, y0, x1 - x0, y1 - y0} : Rect{};
}

// The box of the pixels where two renders of `area` differ; w = 0 when none do.
Rect ChangedBox(const tool::Pixmap& before, const tool::Pixmap& after, const Rect& area) {
    int x0 = area.w;
    int y0 = area.h;
    int x1 = -1;
    int y1 = -1;
    for (int y = 0; y < area.h; ++y) {
        for (int x = 0; x < area.w; ++x) {
            if (std::memcmp(after.At(x, y), before.At(x, y), 3) != 0) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
    }
    return x1 < 0 ? Rect{} : Rect{area.x + x0, area.y + y0, x1 - x0 + 1, y1 - y0 + 1};
}

// Whether the changed box touches a side of the area that is not the picture's edge: the
// change reached further than its bounds said, so the area does not hold all of it.
bool Spills(const Rect& changed, const Rect& area) {
    return (changed.x == area.x && area.x > 0) || (changed.y == area.y && area.y > 0) ||
           (changed.x + changed.w == area.x + area.w && area.x + area.w < kPictureSize) ||
           (changed.y + changed.h == area.y + area.h && area.y + area.h < kPictureSize);
}

// The objects that reach into the area, for rendering it quickly; `target` (an index of
// the scene) becomes its index among them.
scene::Scene Nearby(const scene::Scene& whole, const std::vector<scene::PixelBox>& bounds,
                    const Rect& area, int& target) {
    scene::Scene near = whole;
    near.objects.clear();
    int mapped = -1;
    for (size_t i = 0; i < whole.objects.size(); ++i) {
        const scene::PixelBox& b = bounds[i];
        const bool reaches =
            b.x0 < area.x + area.w && area.x < b.x1 && b.y0 < area.y + area.h && area.y < b.y1;
        if (reaches || int(i) == target) {
            if (int(i) == target) {
                mapped = int(near.objects.size());
            }
            near.objects.push_back(whole.objects[i]);
        }
    }
    target = mapped;
    return near;
}

}  // namespace

namespace {

bool MakeFrom(const std::string& theme, unsigned seed, double hardness, Level& out,
              std::string& error) {
    const scene::Scene picture = scene::Compose(theme, seed);
    if (picture.theme == nullptr) {
        error = "no scene theme '" + theme + "'";
        return false;
    }
    const tool::Pixmap base = scene::Render(picture);
    const size_t objects = picture.objects.size();
    std::vector<scene::PixelBox> bounds;
    bounds.reserve(objects);
    for (const scene::Object& o : picture.objects) {
        bounds.push_back(scene::Bounds(picture, o));
    }
    std::vector<bool> taken(objects, false);
    std::vector<int> failures(objects, 0);
    const scene::FreeFn anywhere = [](const scene::PixelBox&) { return true; };
    CDifferencePool pool(base, hardness);
    tool::Rng rng(seed * 977u + 13u);
    int attempt = 0;
    for (; attempt < kAttempts && (pool.Size() < kEnough || !pool.BandsFilled()); ++attempt) {
        const EditKind kind = PickKind(rng, hardness);
        scene::Edit edit;
        if (!scene::ProposeEdit(picture, bounds, taken, anywhere, kind, rng, edit)) {
            continue;
        }
        const size_t target = size_t(edit.target);
        scene::PixelBox reach = scene::Bounds(picture, edit.after);
        if (kind == EditKind::Remove) {
            reach = bounds[target];
        } else if (kind != EditKind::Add) {
            reach = reach.Union(bounds[target]);
        }
        const Rect area = Clip(ToRect(reach).Grown(kMargin + 1));
        if (area.w == 0 || area.w > kMaxSide || area.h > kMaxSide) {
            taken[target] = kind != EditKind::Add && ++failures[target] >= kTriesPerObject;
            continue;
        }
        // Both renders of the area are clipped alike, so the pixels the edit leaves alone
        // come out exactly equal.
        scene::Edit local = edit;
        const scene::Scene near = Nearby(picture, bounds, area, local.target);
        const tool::Pixmap before = scene::RenderRegion(near, area.x, area.y, area.w, area.h);
        const tool::Pixmap after =
            scene::RenderRegion(scene::ApplyEdits(near, {local}), area.x, area.y, area.w, area.h);
        const Rect changed = ChangedBox(before, after, area);
        Candidate c;
        // A tiny change gets a pixel more of margin: JPEG's ringing round it would reach the
        // edge of a tighter rectangle.
        c.rect = Clip(changed.Grown(kMargin + (changed.w < 16 || changed.h < 16 ? 1 : 0)));
        bool kept = false;
        if (changed.w > 0 && !Spills(changed, area)) {
            c.patch = tool::Crop(after, c.rect.x - area.x, c.rect.y - area.y, c.rect.w, c.rect.h);
            c.what =
                std::string(scene::EditName(kind)) + " " + picture.theme->KindName(edit.after.kind);
            c.group = kind == EditKind::Add ? int(objects) + attempt : edit.target;
            c.kind = int(kind);
            kept = pool.Offer(std::move(c));
        }
        if (kind != EditKind::Add) {
            if (!kept) {
                ++failures[target];
            }
            taken[target] =
                failures[target] >= kTriesPerObject || pool.InGroup(edit.target) >= kPerObject;
        } else if (!kept && ++failures[target] >= kTriesPerObject * 2) {
            taken[target] = true;
        }
    }
    const bool chosen = pool.Choose(seed, out);
    if (!chosen) {
        error = "no 15 of the " + std::to_string(pool.Size()) + " good differences of " + theme +
                " scene " + std::to_string(seed) + " lie far enough apart";
        return false;
    }
    return true;
}

}  // namespace

bool MakeSceneLevel(const std::string& theme, unsigned seed, double hardness, Level& out,
                    std::string& error) {
    // A composition whose objects cannot give 15 differences that keep clear of each other
    // gives way to another of the same layout and time of day.
    for (unsigned retry = 0; retry < 8; ++retry) {
        if (MakeFrom(theme, seed + retry * kRetryStride, hardness, out, error)) {
            return true;
        }
    }
    return false;
}

}  // namespace level
