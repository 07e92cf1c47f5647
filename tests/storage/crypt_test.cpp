/*
 * Checks how data is sealed, in layers: the CRC-16, the bare Blowfish cipher, and the layout that
 * Encrypt writes and Decrypt verifies. Expected values come from outside the code under test where
 * possible: a slow bitwise CRC, published vectors, and plain blocks spelled out byte by byte.
 * Several layout tests open a sealed buffer with DecryptData, look at or alter the plain form, and
 * close it again with EncryptData, which leaves the checks of Decrypt out of the way. The default
 * key depends on a user id source shared by the whole process, so a test that sets one has to
 * clear it again.
 */
#include "storage/crypt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

// Two digits make one byte, so "F0E1" becomes {0xF0, 0xE1}. The bound i + 1 drops an odd last
// digit instead of reading half a byte, and std::stoul throws if a pair does not start with a hex
// digit.
std::vector<uint8_t> Hex(const std::string& hex) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

// Encrypt is not told how large the output buffer is, so the buffer is sized with GetEncryptLength
// first. The two must agree: a payload of 6 bytes gets 16 bytes of room, and outLen has to come
// back as 16.
std::vector<uint8_t> Seal(const Crypt::bf& cipher, const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> out(
        static_cast<size_t>(cipher.GetEncryptLength(static_cast<int>(payload.size()))), 0);
    int outLen = 0;
    cipher.Encrypt(payload.data(), static_cast<int>(payload.size()), out.data(), outLen);
    EXPECT_EQ(static_cast<size_t>(outLen), out.size());
    return out;
}

// Slow reference for Crypt::Crc16: polynomial 0x1021, start value 0, highest bit first, no final
// XOR. It shares no code or table with the tested function, so an error in one does not hide in
// the other.
uint16_t BitwiseCrc(const std::vector<uint8_t>& data) {
    uint16_t crc = 0;
    for (uint8_t byte : data) {
        crc = static_cast<uint16_t>(crc ^ (byte << 8));
        for (int bit = 0; bit < 8; ++bit) {
            // Bit 15 is tested before the shift pushes it out, and the cast cuts the result back
            // to 16 bits. For example 0x8000 shifts to 0x10000, XOR gives 0x11021, and 0x1021
            // remains.
            crc = static_cast<uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
        }
    }
    return crc;
}

TEST(Crc16Test, CheckValueOfTheNineDigits) {
    const char* digits = "123456789";
    // 0x31C3 is the well-known check value for this polynomial with start value 0; starting from
    // 0xFFFF would give 0x29B1 instead.
    EXPECT_EQ(Crypt::Crc16(reinterpret_cast<const unsigned char*>(digits), 9), 0x31C3);
    // With no bytes to read the start value comes back, and the null pointer must not be followed.
    EXPECT_EQ(Crypt::Crc16(nullptr, 0), 0);
}

TEST(Crc16Test, AgreesWithTheBitwiseDefinitionAtEveryLength) {
    // The fixed seed gives the same bytes on each run, so a failing length, printed by the check
    // below, can be reproduced.
    std::mt19937 random(7);
    for (size_t length = 0; length < 70; ++length) {
        std::vector<uint8_t> data(length);
        for (auto& b : data) {
            b = static_cast<uint8_t>(random());
        }
        EXPECT_EQ(Crypt::Crc16(data.data(), static_cast<int>(length)), BitwiseCrc(data)) << length;
    }
}

// The published Blowfish test vectors (key, plain block, enciphered block), in the usual
// big-endian notation of the two halves.
TEST(BlowfishTest, PublishedVectors) {
    struct Vector {
        const char* key;
        const char* plain;
        const char* cipher;
    };
    // The keys are 1, 2, 8 and 24 bytes long. Blowfish repeats a short key while it fills its
    // tables, so the short ones also test the wrap-around.
    const Vector vectors[] = {
        {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
        {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
        {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
        {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
        {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
        {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
        {"7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B"},
        {"0131D9619DC1376E", "5CD54CA83DEF57DA", "B1B8CC0B250F09A0"},
        {"F0", "FEDCBA9876543210", "F9AD597C49DB005E"},
        {"F0E1", "FEDCBA9876543210", "E91D21C1D961A6D6"},
        {"F0E1D2C3B4A59687", "FEDCBA9876543210", "E87A244E2CC85E82"},
        {"F0E1D2C3B4A5968778695A4B3C2D1E0F0011223344556677", "FEDCBA9876543210",
         "05044B62FA52D080"},
    };
    for (const Vector& v : vectors) {
        const std::vector<uint8_t> key = Hex(v.key);
        Crypt::BlowfishContext ctx;
        Crypt::Blowfish_Init(ctx, key.data(), static_cast<unsigned>(key.size()));
        const std::string plain = v.plain;
        const std::string cipher = v.cipher;
        // The first eight hex digits are the left half and the rest the right half, both as plain
        // numbers, so no byte order of memory is involved here. Encrypt replaces both variables in
        // place, and Decrypt then has to bring the same two variables back to the plain values.
        uint32_t left = static_cast<uint32_t>(std::stoul(plain.substr(0, 8), nullptr, 16));
        uint32_t right = static_cast<uint32_t>(std::stoul(plain.substr(8), nullptr, 16));
        Crypt::Blowfish_Encrypt(ctx, left, right);
        EXPECT_EQ(left, std::stoul(cipher.substr(0, 8), nullptr, 16)) << v.key;
        EXPECT_EQ(right, std::stoul(cipher.substr(8), nullptr, 16)) << v.key;
        Crypt::Blowfish_Decrypt(ctx, left, right);
        EXPECT_EQ(left, std::stoul(plain.substr(0, 8), nullptr, 16)) << v.key;
        EXPECT_EQ(right, std::stoul(plain.substr(8), nullptr, 16)) << v.key;
    }
}

// Same key and plain block as in the published vectors, where the result is 0ACEAB0F C6A0A28D. In
// memory each half is turned round: 0ACEAB0F is stored as 0F AB CE 0A. The plain bytes are still
// read most significant first, so loading and storing use different orders. Changing either one
// would make existing sealed data unreadable.
TEST(BlowfishTest, BlocksStoreTheEncipheredHalvesLeastSignificantByteFirst) {
    const std::vector<uint8_t> key = Hex("FEDCBA9876543210");
    const Crypt::bf cipher(key.data(), 8);
    std::vector<uint8_t> block = Hex("0123456789ABCDEF");
    cipher.EncryptData(block.data(), 8);
    EXPECT_EQ(block, Hex("0FABCE0A8DA2A0C6"));
    cipher.DecryptData(block.data(), 8);
    EXPECT_EQ(block, Hex("0123456789ABCDEF"));
}

// 13 bytes are one whole block of 8 and a rest of 5. The rest stays plain without any error, so a
// caller that needs everything enciphered must pass a multiple of 8.
TEST(BlowfishTest, PartialTrailingBlockIsLeftAlone) {
    const Crypt::bf cipher("k", 1);
    std::vector<uint8_t> data(13, 0x5a);
    cipher.EncryptData(data.data(), 13);
    EXPECT_EQ(std::vector<uint8_t>(data.begin() + 8, data.end()), std::vector<uint8_t>(5, 0x5a));
    EXPECT_NE(std::vector<uint8_t>(data.begin(), data.begin() + 8), std::vector<uint8_t>(8, 0x5a));
}

// Sealing adds three bytes, two of CRC and one of length, and rounds up to a multiple of 8. So 5 +
// 3 = 8 fits one block, 6 + 3 = 9 needs 16 bytes, 13 + 3 = 16 fits exactly, and 14 + 3 = 17 needs
// 24.
TEST(SealedLayoutTest, FileSizesFollowThePayloadLength) {
    const Crypt::bf cipher("key", 3);
    for (const auto& [n, t] : {std::pair{0, 8}, {5, 8}, {6, 16}, {13, 16}, {14, 24}}) {
        EXPECT_EQ(cipher.GetEncryptLength(n), t) << n;
        EXPECT_EQ(Seal(cipher, std::vector<uint8_t>(static_cast<size_t>(n), 1)).size(),
                  static_cast<size_t>(t));
    }
    EXPECT_EQ(cipher.GetEncryptLength(-1), -1);
    // The rounded size would not fit an int, so the answer is -1 rather than a wrapped number.
    EXPECT_EQ(cipher.GetEncryptLength(INT32_MAX), -1);
}

TEST(SealedLayoutTest, PlainBlockHoldsPayloadCrcZerosAndLength) {
    const Crypt::bf cipher("key", 3);
    const std::vector<uint8_t> five{'h', 'e', 'l', 'l', 'o'};
    std::vector<uint8_t> sealed = Seal(cipher, five);
    // DecryptData just undoes the cipher and leaves the tail in place, where Decrypt would check
    // it and report the payload length.
    cipher.DecryptData(sealed.data(), 8);
    const uint16_t crc = Crypt::Crc16(five.data(), 5);
    // Five bytes fill the block with no zeros between: payload, CRC high byte, CRC low byte,
    // length.
    EXPECT_EQ(sealed, (std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o', static_cast<uint8_t>(crc >> 8),
                                            static_cast<uint8_t>(crc & 0xff), 5}));

    // With six bytes the CRC takes bytes 6 and 7 and nothing is left for the length. A second
    // block follows, with zeros in bytes 8 to 14 and the length in byte 15.
    const std::vector<uint8_t> six(6, 0xee);
    std::vector<uint8_t> sealed6 = Seal(cipher, six);
    cipher.DecryptData(sealed6.data(), 16);
    const uint16_t crc6 = Crypt::Crc16(six.data(), 6);
    EXPECT_EQ(sealed6[6], crc6 >> 8);
    EXPECT_EQ(sealed6[7], crc6 & 0xff);
    EXPECT_EQ(std::vector<uint8_t>(sealed6.begin() + 8, sealed6.begin() + 15),
              std::vector<uint8_t>(7, 0));
    EXPECT_EQ(sealed6[15], 6);
}

TEST(SealedLayoutTest, RoundTripsAndIsDeterministic) {
    const Crypt::bf cipher("another key", 11);
    for (size_t n : {0u, 1u, 5u, 6u, 7u, 8u, 13u, 100u}) {
        std::vector<uint8_t> payload(n);
        for (size_t i = 0; i < n; ++i) {
            payload[i] = static_cast<uint8_t>(i * 37 + 1);
        }
        std::vector<uint8_t> sealed = Seal(cipher, payload);
        // Nothing random goes into the seal, so equal key and payload give equal bytes. This has
        // to be compared before the next step, because Decrypt writes the plain bytes over the
        // sealed ones.
        EXPECT_EQ(sealed, Seal(cipher, payload));
        const int got = cipher.Decrypt(sealed.data(), static_cast<int>(sealed.size()));
        ASSERT_EQ(got, static_cast<int>(n));
        EXPECT_EQ(std::vector<uint8_t>(sealed.begin(), sealed.begin() + got), payload);
    }
}

TEST(SealedLayoutTest, EncryptWorksInPlace) {
    const Crypt::bf cipher("k", 1);
    // The payload is 6 bytes, but the array has 16, since the sealed form is written over it and
    // needs the full GetEncryptLength.
    std::vector<uint8_t> buffer{1, 2, 3, 4, 5, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    int outLen = 0;
    cipher.Encrypt(buffer.data(), 6, buffer.data(), outLen);
    ASSERT_EQ(outLen, 16);
    ASSERT_EQ(cipher.Decrypt(buffer.data(), 16), 6);
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + 6),
              (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
}

TEST(SealedLayoutTest, RejectsBadLengthsWithoutTouchingTheBuffer) {
    const Crypt::bf cipher("k", 1);
    std::vector<uint8_t> twelve(12, 0x33);
    // 12 is not a multiple of 8, so the call fails before anything is deciphered and the caller
    // still has its bytes. A length of 0 is no error and gives 0, so callers must compare with -1
    // and not with "no bytes".
    EXPECT_EQ(cipher.Decrypt(twelve.data(), 12), -1);
    EXPECT_EQ(twelve, std::vector<uint8_t>(12, 0x33));
    EXPECT_EQ(cipher.Decrypt(twelve.data(), -8), -1);
    EXPECT_EQ(cipher.Decrypt(twelve.data(), 0), 0);
}

// The layout holds no mark of the key. A wrong key shows up because the deciphered tail does not
// fit the deciphered payload.
TEST(SealedLayoutTest, WrongKeyIsRejected) {
    const Crypt::bf sealer("player-one", 11);
    const Crypt::bf reader("player-two", 11);
    for (size_t n : {0u, 5u, 13u, 2088u}) {
        std::vector<uint8_t> sealed = Seal(sealer, std::vector<uint8_t>(n, 0x41));
        EXPECT_EQ(reader.Decrypt(sealed.data(), static_cast<int>(sealed.size())), -1) << n;
    }
}

TEST(SealedLayoutTest, AnyFlippedByteIsRejected) {
    const Crypt::bf cipher("key", 3);
    const std::vector<uint8_t> payload{'s', 'p', 'o', 't', ' ', 't', 'h', 'e', ' ', 'f',
                                       'i', 'v', 'e', ' ', 'd', 'i', 'f', 'f', 's'};
    const std::vector<uint8_t> sealed = Seal(cipher, payload);
    for (size_t i = 0; i < sealed.size(); ++i) {
        std::vector<uint8_t> damaged = sealed;
        // One changed bit in a sealed byte scrambles its whole block of 8 once deciphered. The 19
        // payload bytes seal to 24, so the loop also hits the block that holds the CRC, the zeros
        // and the length.
        damaged[i] ^= 0x01;
        EXPECT_EQ(cipher.Decrypt(damaged.data(), static_cast<int>(damaged.size())), -1) << i;
    }
    // The same in the plain form: the CRC catches every changed payload byte.
    for (size_t i = 0; i < payload.size(); ++i) {
        std::vector<uint8_t> plain = sealed;
        cipher.DecryptData(plain.data(), static_cast<unsigned>(plain.size()));
        // Changed between opening and closing with the right key, just this one payload bit
        // differs. The length byte and the zeros stay correct, which leaves the CRC to notice it.
        plain[i] ^= 0x80;
        cipher.EncryptData(plain.data(), static_cast<unsigned>(plain.size()));
        EXPECT_EQ(cipher.Decrypt(plain.data(), static_cast<int>(plain.size())), -1) << i;
    }
}

TEST(SealedLayoutTest, ImpossibleLengthByteIsRejected) {
    const Crypt::bf cipher("key", 3);
    std::vector<uint8_t> sealed = Seal(cipher, {1, 2, 3, 4, 5});
    cipher.DecryptData(sealed.data(), 8);
    // Byte 7 is the length byte of a one-block seal. A payload of 8 would leave no room for the
    // CRC and the length itself, since at most 5 bytes fit.
    sealed[7] = 8;
    cipher.EncryptData(sealed.data(), 8);
    EXPECT_EQ(cipher.Decrypt(sealed.data(), 8), -1);
}

TEST(DefaultKeyTest, IsTheUserIdWithItsTerminatingZero) {
    Crypt::SetUserIdSource({});
    EXPECT_EQ(Crypt::DefaultKey(), std::vector<uint8_t>{0});
    std::string id = "u-1";
    // The lambda reads id through a reference, and DefaultKey asks the source at each call, so a
    // later change of id shows up in the next key without setting the source again.
    Crypt::SetUserIdSource([&id] { return id; });
    EXPECT_EQ(Crypt::DefaultKey(), (std::vector<uint8_t>{'u', '-', '1', 0}));
    id = "";
    EXPECT_EQ(Crypt::DefaultKey(), std::vector<uint8_t>{0});
    // The source refers to the local id, so it has to be removed before id goes out of scope.
    Crypt::SetUserIdSource({});
}

TEST(DefaultKeyTest, EmptyKeyEqualsAZeroKey) {
    const uint8_t zero[8] = {};
    const Crypt::bf empty(nullptr, 0);
    const Crypt::bf zeros(zero, 8);
    std::vector<uint8_t> a(8, 9);
    std::vector<uint8_t> b(8, 9);
    empty.EncryptData(a.data(), 8);
    zeros.EncryptData(b.data(), 8);
    EXPECT_EQ(a, b);
}

}  // namespace
