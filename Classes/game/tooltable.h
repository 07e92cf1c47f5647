// The four play tools - magnifier, extra time, freeze time, pass level - in the order the
// play scene and the free reward use: each with its picture (the sprite frame name), the
// amount a reward grants, the name shown to the player and the stock it adds to.
#pragma once

#include <array>

#include "storage/storagedata.h"

struct ToolInfo {
    const char* image;
    int amount;
    const char* name;
    int (CGameData::*add)(int);
};

inline constexpr std::array<ToolInfo, 4> kTools = {{
    {"magnifier", 3, "spot one", &CGameData::AddMagnifier},
    {"extratime", 2, "extra time", &CGameData::AddExtraTime},
    {"freeze", 1, "freeze time", &CGameData::AddFreezeTime},
    {"pass", 1, "pass level", &CGameData::AddPassLevel},
}};
