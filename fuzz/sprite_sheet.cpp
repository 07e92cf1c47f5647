// The sprite-sheet property-list reader on any bytes: every frame it keeps has a name, a
// non-negative origin and positive sizes, and its texture test agrees with its numbers.
#include <cmath>
#include <cstdint>

#include "engine/SpriteSheet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::SpriteSheet sheet;
    if (!engine::ParseSpriteSheet(data, size, sheet)) {
        if (!sheet.frames.empty() || !sheet.skipped.empty() || !sheet.textureFileName.empty()) {
            __builtin_trap();
        }
        return 0;
    }
    for (const engine::SheetFrame& frame : sheet.frames) {
        const engine::Size stored = frame.StoredSize();
        if (frame.name.empty() || !(frame.rect.origin.x >= 0) || !(frame.rect.origin.y >= 0) ||
            !(stored.width > 0) || !(stored.height > 0) || !(frame.sourceSize.width > 0) ||
            !(frame.sourceSize.height > 0)) {
            __builtin_trap();
        }
        const bool fits = frame.FitsTexture(2048.0f, 2048.0f);
        if (fits && (frame.rect.origin.x + stored.width > 2048.0f ||
                     frame.rect.origin.y + stored.height > 2048.0f)) {
            __builtin_trap();
        }
    }
    return 0;
}
