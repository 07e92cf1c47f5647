/*
 * Turns payloads into sealed blocks and back. Encrypt frames the payload with checksum and length
 * byte, then runs the block loop; Decrypt has to run the loop first, because the frame can be
 * checked only in plain form. Both loops rely on a context filled by Blowfish_Init, which the bf
 * constructors see to, and take eight blocks at a time before finishing singly.
 */
#include "storage/crypt.h"

#include <climits>
#include <cstring>

#include "storage/convert.h"
#include "storage/cryptpi.h"

namespace Crypt {

namespace {

inline uint32_t F(const BlowfishContext& c, uint32_t x) {
    return ((c.S[0][x >> 24] + c.S[1][(x >> 16) & 0xff]) ^ c.S[2][(x >> 8) & 0xff]) +
           c.S[3][x & 0xff];
}

// The swap is unconditional, so the value is read as big-endian only on a little-endian processor.
// Using memcpy allows p to be unaligned.
inline uint32_t LoadBig(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    fund::Convert::ToNetOrder(v);
    return v;
}

inline uint32_t LoadLittle(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

inline void StoreBig(uint8_t* p, uint32_t v) {
    fund::Convert::ToNetOrder(v);
    std::memcpy(p, &v, 4);
}

inline void StoreLittle(uint8_t* p, uint32_t v) {
    std::memcpy(p, &v, 4);
}

// The blocks are independent (ECB), so several go through the rounds side by side: each
// round of one block waits on its own table look-ups, and the others fill that wait.
constexpr unsigned kLanes = 8;

// N blocks of the stored form (halves little-endian) to the plain form (big-endian).
template <unsigned N>
inline void DecryptBlocks(const BlowfishContext& ctx, uint8_t* p) {
    const uint32_t* key = ctx.P;
    uint32_t l[N];
    uint32_t r[N];
    for (unsigned k = 0; k < N; ++k) {
        l[k] = LoadLittle(p + 8 * k) ^ key[17];
        r[k] = LoadLittle(p + 8 * k + 4);
    }
    for (int i = 16; i > 0; i -= 2) {
        for (unsigned k = 0; k < N; ++k) {
            r[k] ^= F(ctx, l[k]) ^ key[i];
        }
        for (unsigned k = 0; k < N; ++k) {
            l[k] ^= F(ctx, r[k]) ^ key[i - 1];
        }
    }
    for (unsigned k = 0; k < N; ++k) {
        // Blowfish swaps the halves after each round but the last; doing two rounds per pass
        // without any swap leaves r as the first half of the result.
        StoreBig(p + 8 * k, r[k] ^ key[0]);
        StoreBig(p + 8 * k + 4, l[k]);
    }
}

// The way back: N plain blocks to the stored form.
template <unsigned N>
inline void EncryptBlocks(const BlowfishContext& ctx, uint8_t* p) {
    const uint32_t* key = ctx.P;
    uint32_t l[N];
    uint32_t r[N];
    for (unsigned k = 0; k < N; ++k) {
        l[k] = LoadBig(p + 8 * k) ^ key[0];
        r[k] = LoadBig(p + 8 * k + 4);
    }
    for (int i = 1; i < 17; i += 2) {
        for (unsigned k = 0; k < N; ++k) {
            r[k] ^= F(ctx, l[k]) ^ key[i];
        }
        for (unsigned k = 0; k < N; ++k) {
            l[k] ^= F(ctx, r[k]) ^ key[i + 1];
        }
    }
    for (unsigned k = 0; k < N; ++k) {
        StoreLittle(p + 8 * k, r[k] ^ key[17]);
        StoreLittle(p + 8 * k + 4, l[k]);
    }
}

// Slicing tables: kCrcTables[k][x] is the register after feeding byte x and then k zero
// bytes into a zero register, so eight bytes fold in with eight independent look-ups.
struct CrcTables {
    uint16_t t[8][256];

    constexpr CrcTables() : t{} {
        for (unsigned x = 0; x < 256; ++x) {
            uint16_t crc = static_cast<uint16_t>(x << 8);
            for (int bit = 0; bit < 8; ++bit) {
                crc = static_cast<uint16_t>((crc & 0x8000u) ? (crc << 1) ^ 0x1021u : crc << 1);
            }
            t[0][x] = crc;
        }
        for (int k = 1; k < 8; ++k) {
            for (unsigned x = 0; x < 256; ++x) {
                const uint16_t prev = t[k - 1][x];
                // One more zero byte shifts the register by 8 bits and folds the byte shifted out
                // back in through t[0]. For x = 1, t[0] holds 0x1021, so t[1] holds 0x2100 ^
                // t[0][0x10] = 0x2100 ^ 0x1231 = 0x3331.
                t[k][x] = static_cast<uint16_t>((prev << 8) ^ t[0][prev >> 8]);
            }
        }
    }
};

constexpr CrcTables kCrcTables;

UserIdSource& Source() {
    static UserIdSource source;
    return source;
}

}  // namespace

void Blowfish_Init(BlowfishContext& ctx, const uint8_t* key, unsigned len) {
    std::memcpy(ctx.S, kPiS, sizeof ctx.S);
    unsigned at = 0;
    for (int i = 0; i < 18; ++i) {
        uint32_t word = 0;
        for (int b = 0; b < 4; ++b) {
            uint8_t byte = 0;
            if (len > 0) {
                byte = key[at];
                // Wraps to the first key byte: a 3-byte key A B C yields the words ABCA, BCAB,
                // CABC and so on. The 18 words take 72 bytes, so key bytes after the 72nd have no
                // effect.
                at = (at + 1 == len) ? 0 : at + 1;
            }
            word = (word << 8) | byte;
        }
        ctx.P[i] = kPiP[i] ^ word;
    }
    uint32_t left = 0;
    uint32_t right = 0;
    for (int i = 0; i < 18; i += 2) {
        // Each encipherment uses the tables as replaced so far and continues from the previous
        // result. The order, P first and then the S-boxes from 0 to 3, therefore shapes the key:
        // changing it would make existing files undecipherable.
        Blowfish_Encrypt(ctx, left, right);
        ctx.P[i] = left;
        ctx.P[i + 1] = right;
    }
    for (auto& box : ctx.S) {
        for (int i = 0; i < 256; i += 2) {
            Blowfish_Encrypt(ctx, left, right);
            box[i] = left;
            box[i + 1] = right;
        }
    }
}

void Blowfish_Encrypt(const BlowfishContext& ctx, uint32_t& left, uint32_t& right) {
    const uint32_t* p = ctx.P;
    uint32_t l = left ^ p[0];
    uint32_t r = right;
    for (int i = 1; i < 17; i += 2) {
        r ^= F(ctx, l) ^ p[i];
        l ^= F(ctx, r) ^ p[i + 1];
    }
    left = r ^ p[17];
    right = l;
}

void Blowfish_Decrypt(const BlowfishContext& ctx, uint32_t& left, uint32_t& right) {
    const uint32_t* p = ctx.P;
    uint32_t l = left ^ p[17];
    uint32_t r = right;
    for (int i = 16; i > 0; i -= 2) {
        r ^= F(ctx, l) ^ p[i];
        l ^= F(ctx, r) ^ p[i - 1];
    }
    left = r ^ p[0];
    right = l;
}

bf::bf() {
    SetKey(nullptr, 0);
}

bf::bf(const void* key, unsigned len) {
    SetKey(key, len);
}

void bf::SetKey(const void* key, unsigned len) {
    // A null key forces length 0, so Blowfish_Init does not read through it.
    Blowfish_Init(ctx_, static_cast<const uint8_t*>(key), key == nullptr ? 0 : len);
}

int bf::GetEncryptLength(int n) const {
    // The limit leaves room for 3 framing bytes and up to 7 of rounding, so the sums below cannot
    // overflow an int.
    if (n < 0 || n > INT_MAX - 10) {
        return -1;
    }
    const int raw = n + 3;
    // The outer % 8 adds nothing when raw is already a multiple of 8: n = 5 gives 8, while n = 6
    // gives 9 and so 16.
    return raw + (8 - raw % 8) % 8;
}

void bf::Encrypt(const void* src, int n, void* dst, int& outLen) const {
    outLen = GetEncryptLength(n);
    if (outLen < 0) {
        return;
    }
    auto* out = static_cast<uint8_t*>(dst);
    // Taken before the move, which may overwrite src when the two buffers overlap.
    const uint16_t crc = Crc16(static_cast<const unsigned char*>(src), n);
    if (n > 0 && src != dst) {
        std::memmove(out, src, static_cast<size_t>(n));
    }
    out[n] = static_cast<uint8_t>(crc >> 8);
    out[n + 1] = static_cast<uint8_t>(crc & 0xff);
    // For n = 6 the 16 bytes are the payload at 0 to 5, the CRC at 6 and 7, zeros at 8 to 14 and
    // the 6 at 15.
    std::memset(out + n + 2, 0, static_cast<size_t>(outLen - n - 3));
    out[outLen - 1] = static_cast<uint8_t>(n % 8);
    EncryptData(out, static_cast<unsigned>(outLen));
}

int bf::Decrypt(void* buf, int len) const {
    if (len == 0) {
        return 0;
    }
    if (len < 0 || len % 8 != 0) {
        return -1;
    }
    auto* bytes = static_cast<uint8_t*>(buf);
    DecryptData(bytes, static_cast<unsigned>(len));
    const int m = bytes[len - 1];
    if (m >= 8) {
        return -1;
    }
    // Rebuilds n from its remainder m; the last term is the length of the zero fill, 0 to 7. With
    // len = 16, m = 6 gives 16 - 3 - 7 = 6 and m = 5 gives 16 - 3 - 0 = 13. With len = 8, m = 6
    // gives -2, which no payload can produce.
    const int n = len - 3 - (13 - m) % 8;
    if (n < 0) {
        return -1;
    }
    const uint16_t stored = static_cast<uint16_t>((bytes[n] << 8) | bytes[n + 1]);
    return stored == Crc16(bytes, n) ? n : -1;
}

void bf::EncryptData(void* buf, unsigned len) const {
    auto* p = static_cast<uint8_t*>(buf);
    unsigned blocks = len / 8;
    for (; blocks >= kLanes; blocks -= kLanes, p += 8 * kLanes) {
        EncryptBlocks<kLanes>(ctx_, p);
    }
    for (; blocks > 0; --blocks, p += 8) {
        EncryptBlocks<1>(ctx_, p);
    }
}

void bf::DecryptData(void* buf, unsigned len) const {
    auto* p = static_cast<uint8_t*>(buf);
    unsigned blocks = len / 8;
    for (; blocks >= kLanes; blocks -= kLanes, p += 8 * kLanes) {
        DecryptBlocks<kLanes>(ctx_, p);
    }
    for (; blocks > 0; --blocks, p += 8) {
        DecryptBlocks<1>(ctx_, p);
    }
}

uint16_t Crc16(const unsigned char* data, int len) {
    const auto& t = kCrcTables.t;
    uint16_t crc = 0;
    int i = 0;
    for (; i + 8 <= len; i += 8) {
        const unsigned char* b = data + i;
        // The 16-bit register reaches only into the first two bytes. b[0] still has seven bytes
        // after it, hence t[7], and b[7] has none, hence t[0].
        crc =
            static_cast<uint16_t>(t[7][b[0] ^ (crc >> 8)] ^ t[6][b[1] ^ (crc & 0xff)] ^ t[5][b[2]] ^
                                  t[4][b[3]] ^ t[3][b[4]] ^ t[2][b[5]] ^ t[1][b[6]] ^ t[0][b[7]]);
    }
    for (; i < len; ++i) {
        crc = static_cast<uint16_t>(t[0][data[i] ^ (crc >> 8)] ^ (crc << 8));
    }
    return crc;
}

// An empty function removes the source again, since DefaultKey tests it before calling.
void SetUserIdSource(UserIdSource source) {
    Source() = std::move(source);
}

std::vector<uint8_t> DefaultKey() {
    const std::string id = Source() ? Source()() : std::string();
    std::vector<uint8_t> key(id.begin(), id.end());
    key.push_back(0);
    return key;
}

}  // namespace Crypt
