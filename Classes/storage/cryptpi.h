// The initial Blowfish P-array and S-boxes: the hexadecimal fraction digits of pi.
#pragma once

#include <cstdint>

namespace Crypt {
extern const uint32_t kPiP[18];
extern const uint32_t kPiS[4][256];
}  // namespace Crypt
