// fund::Convert: byte-order reversal between the processor's little-endian order and the
// big-endian network order. Only the cipher's block framing needs it; the binary formats
// are stored in host order.
#pragma once

#include <cstdint>

namespace fund {

struct Convert {
    static void ToNetOrder(uint16_t& value) { value = Swap(value); }
    static void ToNetOrder(uint32_t& value) { value = Swap(value); }
    static void ToHostOrder(uint16_t& value) { value = Swap(value); }
    static void ToHostOrder(uint32_t& value) { value = Swap(value); }

private:
    static constexpr uint16_t Swap(uint16_t v) {
        return static_cast<uint16_t>((v << 8) | (v >> 8));
    }
    static constexpr uint32_t Swap(uint32_t v) { return __builtin_bswap32(v); }
};

}  // namespace fund
