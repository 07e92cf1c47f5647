// The level maker of the drawn scenes: the scene's object list rendered twice, the second
// time with 15 object-level edits (an object removed, added, recoloured, mirrored, turned,
// resized, moved or changed in a detail). Each edit's rectangle is the box of what it
// changed with a small margin; its pixels are rendered with that edit alone, so any five
// of the differences pasted together show exactly those five changes.
#pragma once

#include <string>

#include "level/levelmaker.h"

namespace level {

// False (and error set) for an unknown theme or when 15 fair differences do not fit.
// The same theme, seed and hardness always give the same level.
bool MakeSceneLevel(const std::string& theme, unsigned seed, double hardness, Level& out,
                    std::string& error);

}  // namespace level
