/*
 * Turns raw pixels into QOI bytes and back. Encoding feeds pixels in row order through an Encoder,
 * which appends operations to the output vector; decoding loops over ReadOperation and writes each
 * resulting pixel as 3 or 4 bytes. Both sides start from opaque black and a zeroed 64-entry colour
 * table and must update them in step, since index, difference and run operations mean nothing
 * without that shared state.
 */
#include "engine/Qoi.h"

#include <cstring>

namespace engine {

namespace {

constexpr size_t kHeaderSize = 14;
constexpr uint8_t kEnd[8] = {0, 0, 0, 0, 0, 0, 0, 1};

constexpr uint8_t kOpRgb = 0xFE;
constexpr uint8_t kOpRgba = 0xFF;
constexpr uint8_t kOpIndex = 0x00;
constexpr uint8_t kOpDiff = 0x40;
constexpr uint8_t kOpLuma = 0x80;
constexpr uint8_t kOpRun = 0xC0;
constexpr uint8_t kTagMask = 0xC0;
// A 63rd repeat would be stored as 0xC0 | 62 = 0xFE, which is kOpRgb.
constexpr int kLongestRun = 62;

struct Rgba {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;
    bool operator==(const Rgba&) const = default;
};

// Encoder and decoder must agree on this slot; opaque black gives 255 * 11 = 2805, and 2805 % 64 =
// 53.
int Slot(const Rgba& p) {
    return (p.r * 3 + p.g * 5 + p.b * 7 + p.a * 11) % 64;
}

uint32_t BigEndian32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

void PutBigEndian32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<uint8_t>(value >> shift));
    }
}

template <int Channels>
void Put(uint8_t*& out, const Rgba& p) {
    out[0] = p.r;
    out[1] = p.g;
    out[2] = p.b;
    if constexpr (Channels == 4) {
        out[3] = p.a;
    }
    out += Channels;
}

// Reads one operation at data[pos] (pos < end) into p, or says how many pixels of p it
// repeats; false when its bytes run past end.
bool ReadOperation(const uint8_t* data, size_t end, size_t& pos, Rgba& p, Rgba (&seen)[64],
                   uint32_t& repeat) {
    const uint8_t op = data[pos++];
    repeat = 1;
    // Tested before the two-bit tags, because 0xFE and 0xFF also carry the run tag.
    if (op == kOpRgb || op == kOpRgba) {
        const size_t need = op == kOpRgb ? 3 : 4;
        if (end - pos < need) {
            return false;
        }
        p.r = data[pos];
        p.g = data[pos + 1];
        p.b = data[pos + 2];
        p.a = op == kOpRgba ? data[pos + 3] : p.a;
        pos += need;
    } else if ((op & kTagMask) == kOpIndex) {
        // The tag bits are zero here, so op itself is the slot, 0 to 63.
        p = seen[op];
        return true;
    } else if ((op & kTagMask) == kOpDiff) {
        // Each two-bit field holds a difference of -2 to 1, stored plus 2. Sums wrap as bytes: red
        // 0 with field 1 becomes 255.
        p.r = static_cast<uint8_t>(p.r + ((op >> 4) & 3) - 2);
        p.g = static_cast<uint8_t>(p.g + ((op >> 2) & 3) - 2);
        p.b = static_cast<uint8_t>(p.b + (op & 3) - 2);
    } else if ((op & kTagMask) == kOpLuma) {
        if (pos >= end) {
            return false;
        }
        const int green = (op & 0x3F) - 32;
        const uint8_t rest = data[pos++];
        // Red and blue are stored relative to green's change: bytes 0xAC 0x65 give green 44 - 32 =
        // 12, red 12 - 8 + 6 = 10 and blue 12 - 8 + 5 = 9.
        p.r = static_cast<uint8_t>(p.r + green - 8 + (rest >> 4));
        p.g = static_cast<uint8_t>(p.g + green);
        p.b = static_cast<uint8_t>(p.b + green - 8 + (rest & 0x0F));
    } else {
        repeat = (op & 0x3F) + 1u;
        return true;
    }
    seen[Slot(p)] = p;
    return true;
}

template <int Channels>
bool DecodePixels(const uint8_t* data, size_t size, uint64_t count, uint8_t* out) {
    Rgba seen[64] = {};
    Rgba p{0, 0, 0, 255};
    size_t pos = kHeaderSize;
    // The end marker's bytes are never operations.
    const size_t end = size - sizeof kEnd;
    uint64_t done = 0;
    while (done < count) {
        uint32_t repeat = 1;
        if (pos >= end || !ReadOperation(data, end, pos, p, seen, repeat)) {
            return false;
        }
        // A run longer than the pixels left is cut, so out is never overrun: with 10 left, a run
        // of 62 writes 10.
        const uint64_t take = repeat < count - done ? repeat : count - done;
        for (uint64_t i = 0; i < take; ++i) {
            Put<Channels>(out, p);
        }
        done += take;
    }
    return true;
}

// Call Pixel for each pixel in order, then EndRun once, or a run still being counted at the end is
// lost.
struct Encoder {
    std::vector<uint8_t>& out;
    Rgba seen[64] = {};
    Rgba previous{0, 0, 0, 255};
    int run = 0;

    void EndRun() {
        if (run > 0) {
            out.push_back(static_cast<uint8_t>(kOpRun | (run - 1)));
            run = 0;
        }
    }
    void Colour(const Rgba& p) {
        const int slot = Slot(p);
        // A fresh table is all zeros, so transparent black matches slot 0 before it was ever
        // stored, as it does in the decoder.
        if (seen[slot] == p) {
            out.push_back(static_cast<uint8_t>(kOpIndex | slot));
            return;
        }
        seen[slot] = p;
        // The difference and RGB operations carry no alpha, so a changed alpha needs the full
        // colour.
        if (p.a != previous.a) {
            out.insert(out.end(), {kOpRgba, p.r, p.g, p.b, p.a});
            return;
        }
        // Differences wrap through int8_t: from 255 to 0 is -255, which becomes 1 and fits the
        // smallest operation; the decoder's byte addition wraps back.
        const int dr = static_cast<int8_t>(p.r - previous.r);
        const int dg = static_cast<int8_t>(p.g - previous.g);
        const int db = static_cast<int8_t>(p.b - previous.b);
        const int rg = dr - dg;
        const int bg = db - dg;
        if (dr >= -2 && dr <= 1 && dg >= -2 && dg <= 1 && db >= -2 && db <= 1) {
            out.push_back(static_cast<uint8_t>(kOpDiff | (dr + 2) << 4 | (dg + 2) << 2 | (db + 2)));
        } else if (dg >= -32 && dg <= 31 && rg >= -8 && rg <= 7 && bg >= -8 && bg <= 7) {
            out.push_back(static_cast<uint8_t>(kOpLuma | (dg + 32)));
            out.push_back(static_cast<uint8_t>((rg + 8) << 4 | (bg + 8)));
        } else {
            out.insert(out.end(), {kOpRgb, p.r, p.g, p.b});
        }
    }
    void Pixel(const Rgba& p) {
        if (p == previous) {
            if (++run == kLongestRun) {
                EndRun();
            }
            return;
        }
        // The pending run repeats the old colour, so it must be written before the operation that
        // changes it.
        EndRun();
        Colour(p);
        previous = p;
    }
};

}  // namespace

bool Qoi::ReadHeader(const uint8_t* data, size_t size, Header& header) {
    // The length test comes before any byte is read; on failure header is left as it was.
    if (data == nullptr || size < kHeaderSize + sizeof kEnd || std::memcmp(data, "qoif", 4) != 0 ||
        (data[12] != 3 && data[12] != 4) || data[13] > 1) {
        return false;
    }
    header = {BigEndian32(data + 4), BigEndian32(data + 8), data[12]};
    return true;
}

bool Qoi::Decode(const uint8_t* data, size_t size, const Header& header, uint8_t* out,
                 int outChannels) {
    if (data == nullptr || size < kHeaderSize + sizeof kEnd || out == nullptr) {
        return false;
    }
    // Widened before multiplying, as 65536 x 65536 would wrap to 0 in 32 bits.
    const uint64_t count = uint64_t{header.width} * header.height;
    return outChannels == 4 ? DecodePixels<4>(data, size, count, out)
                            : DecodePixels<3>(data, size, count, out);
}

std::vector<uint8_t> Qoi::Encode(const uint8_t* pixels, uint32_t width, uint32_t height,
                                 int channels) {
    std::vector<uint8_t> out = {'q', 'o', 'i', 'f'};
    PutBigEndian32(out, width);
    PutBigEndian32(out, height);
    out.push_back(static_cast<uint8_t>(channels));
    out.push_back(0);  // sRGB with linear alpha, as every picture of the game
    Encoder encoder{out};
    const uint64_t count = uint64_t{width} * height;
    for (uint64_t i = 0; i < count; ++i) {
        const uint8_t* s = pixels + i * static_cast<uint64_t>(channels);
        // Three-channel input has no s[3] to read; its constant 255 matches the starting alpha, so
        // kOpRgba is never written for it.
        encoder.Pixel({s[0], s[1], s[2], channels == 4 ? s[3] : uint8_t{255}});
    }
    encoder.EndRun();
    out.insert(out.end(), kEnd, kEnd + sizeof kEnd);
    return out;
}

}  // namespace engine
