/*
 * Converts level records into candidate differences with hit rectangles, then draws a random
 * subset for a game. Load has to fill the candidates before a draw gives useful values, because
 * the draw copies whatever the slots hold.
 */
#include "content/difpos.h"

#include <stdlib.h>

#include <algorithm>

#include "engine/Assert.h"
#include "storage/ini.h"

bool DifPos::Load(const CRecord& record) {
    x = record.ToInt("x");
    y = record.ToInt("y");
    w = record.ToInt("w");
    h = record.ToInt("h");
    if (w == 0 || h == 0) {
        return false;
    }
    // In 64 bits: the file's values are only bounded by the int range.
    const int64_t bottom = int64_t{kPictureSize} - y - h;
    // With y 100 and h 50 the bottom edge is 500 - 100 - 50 = 350. A size below the minimum grows
    // right and up from that corner.
    rect_ = engine::Rect(static_cast<float>(x), static_cast<float>(bottom),
                         static_cast<float>(std::max(w, kMinHitSize)),
                         static_cast<float>(std::max(h, kMinHitSize)));
    return true;
}

bool DifPoses::Load(CSection& section) {
    int taken = 0;
    for (CRecord* record = section.First(); record != nullptr && taken < kCount;
         record = section.Next()) {
        items_[static_cast<size_t>(taken)].Load(*record);
        ++taken;
    }
    return taken == kCount;
}

void DifPoses::Rand(DifPos (&out)[kDrawn]) const {
    int chosen[kDrawn] = {};
    for (int i = 0; i < kDrawn; ++i) {
        // Passing i limits the search to the indices already drawn.
        chosen[i] = Rand(kCount, chosen, i);
        out[i] = items_[static_cast<size_t>(chosen[i])];
    }
}

int DifPoses::Rand(int n, const int* taken, int count) {
    // With all n indices taken, the loop below would never end.
    DUO_ASSERT(n > 0 && count >= 0 && count < n, "count < n");
    const int* end = taken + count;
    for (;;) {
        const int r = static_cast<int>(::lrand48() % n);
        if (std::find(taken, end, r) == end) {
            return r;
        }
    }
}
