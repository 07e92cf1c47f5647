// The object-level changes that turn a scene into its altered twin: remove an object, add
// one of the scene's own kinds in its habitat, recolour it from its palette, mirror, turn,
// resize or move it a little, or switch one of its details.
#pragma once

#include <functional>
#include <vector>

#include "io/rng.h"
#include "scene/object.h"
#include "scene/render.h"

namespace scene {

enum class EditKind { Remove, Add, Recolour, Mirror, Turn, Resize, Move, Detail, kCount };

const char* EditName(EditKind kind);

struct Edit {
    EditKind kind = EditKind::Remove;
    int target = -1;  // the object changed or removed; for Add, the one copied
    Object after;     // the changed object, or the added one
};

// Whether a change covering these pixels could still be used.
using FreeFn = std::function<bool(const PixelBox&)>;

// A change of the kind to one object that allows it, is not taken and lies where `free`
// allows (for an addition: a copy of such an object placed where `free` allows), or false when
// there is none. `bounds` are the objects' Bounds, for placing added ones where they do not hide
// others.
bool ProposeEdit(const Scene& scene, const std::vector<PixelBox>& bounds,
                 const std::vector<bool>& taken, const FreeFn& free, EditKind kind, tool::Rng& rng,
                 Edit& out);

// The scene with the edits made; each object is the target of at most one of them.
Scene ApplyEdits(const Scene& scene, const std::vector<Edit>& edits);

}  // namespace scene
