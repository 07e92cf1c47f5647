// The content cipher: Blowfish (16 rounds, ECB) with the game's block framing, and the
// CRC-16/XMODEM that seals a payload.
//
// Sealed layout of a payload of n bytes: T = n + 3 rounded up to a multiple of 8 bytes,
// holding the payload, its CRC-16 most significant byte first, zero fill, and n mod 8 in
// the last byte; then every 8-byte block is enciphered on its own. A block's plain halves
// are read most significant byte first, its enciphered halves stored least significant
// byte first (and the reverse on deciphering) - the byte order every sealed file uses.
//
// Crypt::bf owns one keyed context; make one per key and reuse it, keying costs 521 block
// encipherments.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Crypt {

struct BlowfishContext {
    uint32_t P[18];
    uint32_t S[4][256];
};

// Key bytes are cycled over the P-array four at a time, most significant byte first; an
// empty key leaves the P-array as pi (the same as a key of zero bytes).
void Blowfish_Init(BlowfishContext& ctx, const uint8_t* key, unsigned len);
void Blowfish_Encrypt(const BlowfishContext& ctx, uint32_t& left, uint32_t& right);
void Blowfish_Decrypt(const BlowfishContext& ctx, uint32_t& left, uint32_t& right);

class bf {
public:
    // Unkeyed until SetKey: behaves as keyed with the empty key.
    bf();
    bf(const void* key, unsigned len);
    virtual ~bf() = default;

    void SetKey(const void* key, unsigned len);

    // The sealed size T of an n-byte payload (8 for n = 0); -1 when n < 0 or T would not
    // fit in an int.
    int GetEncryptLength(int n) const;

    // Lays out the sealed form of src[0, n) in dst, which must hold GetEncryptLength(n)
    // bytes (src and dst may be the same buffer), and enciphers it; outLen = T, or -1 and
    // nothing written for an impossible n.
    void Encrypt(const void* src, int n, void* dst, int& outLen) const;

    // Deciphers len bytes in place. Returns the payload length n (the payload is then
    // buf[0, n)), 0 for an empty input, or -1 when len is negative or not a multiple of 8
    // (buf untouched), or when the length byte or the CRC is wrong (buf deciphered).
    int Decrypt(void* buf, int len) const;

    // The block loops: whole 8-byte blocks only, a trailing partial block is left as is.
    void EncryptData(void* buf, unsigned len) const;
    void DecryptData(void* buf, unsigned len) const;

private:
    BlowfishContext ctx_;
};

// CRC-16/XMODEM (polynomial 0x1021, initial 0, no reflection, no final XOR); 0 for len <= 0.
uint16_t Crc16(const unsigned char* data, int len);

// The default key of the sealed streams: the user identifier and its terminating zero
// byte, taken from the source each time it is asked for. Until a source is installed the
// identifier is empty and the key is the single byte 0. The environment installs the
// source when it is created.
using UserIdSource = std::function<std::string()>;
void SetUserIdSource(UserIdSource source);
std::vector<uint8_t> DefaultKey();

}  // namespace Crypt
