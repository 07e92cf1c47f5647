/*
 * Pins down the in-memory stream and the proxies that move typed values through it. The stream
 * returns byte counts and leaves its good flag alone on a short read. The proxies turn a short or
 * invalid value into a failed state, after which their operations do nothing. The flag lives in
 * the stream, so an input and an output proxy on one stream share it. The last test covers
 * byte-order conversion.
 */
#include "storage/memorystream.h"

#include <gtest/gtest.h>

#include <cstring>

#include "storage/convert.h"

namespace {

MemoryStream StreamOf(const std::vector<uint8_t>& bytes) {
    MemoryStream stream;
    stream.Write(bytes.data(), static_cast<int>(bytes.size()));
    // Writing leaves the position at the end, so without the rewind the tests would find nothing
    // to read.
    stream.Beg();
    return stream;
}

std::vector<uint8_t> Contents(const MemoryStream& stream) {
    return std::vector<uint8_t>(stream.GetBuf(), stream.GetBuf() + stream.Size());
}

std::vector<uint8_t> CountThenBytes(int32_t count, size_t following) {
    // Filled with a non-zero letter, because a zero byte would cut the text that is read back.
    std::vector<uint8_t> bytes(4 + following, 'a');
    std::memcpy(bytes.data(), &count, 4);
    return bytes;
}

TEST(MemoryStreamTest, StartsEmptyGoodAtZero) {
    MemoryStream stream;
    EXPECT_EQ(stream.Size(), 0);
    EXPECT_EQ(stream.GetBufLen(), 0);
    EXPECT_EQ(stream.Pos(), 0);
    EXPECT_TRUE(stream.GetState());
}

TEST(MemoryStreamTest, SetPosAcceptsOnlyPositionsInsideTheBuffer) {
    MemoryStream stream = StreamOf({1, 2, 3});
    // The size itself is a legal position, the one where appending starts. A refused move leaves
    // the position as it was.
    EXPECT_TRUE(stream.SetPos(3));
    EXPECT_EQ(stream.Pos(), 3);
    EXPECT_FALSE(stream.SetPos(4));
    EXPECT_FALSE(stream.SetPos(-1));
    EXPECT_EQ(stream.Pos(), 3);
    EXPECT_EQ(stream.Beg().Pos(), 0);
    EXPECT_EQ(stream.End().Pos(), 3);
}

TEST(MemoryStreamTest, WriteInsideOverwritesAndGrowsOnlyByTheOverhang) {
    MemoryStream stream = StreamOf({1, 2, 3, 4});
    stream.SetPos(2);
    const uint8_t more[] = {9, 9, 9};
    // Position 2 plus 3 bytes ends at 5, so two old bytes are overwritten and the buffer grows by
    // one.
    EXPECT_EQ(stream.Write(more, 3), 3);
    EXPECT_EQ(Contents(stream), (std::vector<uint8_t>{1, 2, 9, 9, 9}));
    EXPECT_EQ(stream.Pos(), 5);
    EXPECT_EQ(stream.Write(more, 0), 0);
    // A negative length writes nothing and is handed back unchanged, so the result is not always a
    // count of bytes.
    EXPECT_EQ(stream.Write(more, -2), -2);
    EXPECT_EQ(stream.Size(), 5);
}

TEST(MemoryStreamTest, ReadCopiesWhatIsLeftWithoutChangingTheState) {
    MemoryStream stream = StreamOf({1, 2, 3});
    uint8_t out[8] = {};
    EXPECT_EQ(stream.Read(out, 0), 0);
    EXPECT_EQ(stream.Read(out, 8), 3);
    EXPECT_EQ(stream.Read(out, 8), 0);
    EXPECT_TRUE(stream.GetState());
}

TEST(StreamProxyTest, EmptyTextIsFourZeroBytesAndReadsBack) {
    MemoryStream stream;
    OStreamProxy(stream) << std::string();
    EXPECT_EQ(Contents(stream), (std::vector<uint8_t>{0, 0, 0, 0}));
    stream.Beg();
    std::string text = "old";
    IStreamProxy in(stream);
    in >> text;
    EXPECT_TRUE(in.GetState());
    EXPECT_EQ(text, "");
}

TEST(StreamProxyTest, TextRoundTripsAfterIntegers) {
    MemoryStream stream;
    OStreamProxy out(stream);
    out << int32_t{-7} << std::string("Garden") << CVersion();
    ASSERT_TRUE(out.GetState());
    stream.Beg();
    int32_t number = 0;
    std::string text;
    CVersion version{0, 0};
    IStreamProxy in(stream);
    in >> number >> text >> version;
    EXPECT_TRUE(in.GetState());
    EXPECT_EQ(number, -7);
    EXPECT_EQ(text, "Garden");
    EXPECT_EQ(version.version, 1);
    EXPECT_EQ(version.magic, CVersion::kMagic);
}

TEST(StreamProxyTest, TextCountLimits) {
    struct Case {
        int32_t count;
        bool good;
    };
    for (const Case c : {Case{65534, true}, Case{65535, false}, Case{70000, false}, Case{-1, false},
                         Case{INT32_MIN, false}}) {
        // In each case 70000 bytes follow, so a refusal comes from the count and not from missing
        // data. The largest accepted count is 65534, and a refused read keeps the nine letters of
        // the old text.
        MemoryStream stream = StreamOf(CountThenBytes(c.count, 70000));
        std::string text = "untouched";
        IStreamProxy in(stream);
        in >> text;
        EXPECT_EQ(in.GetState(), c.good) << c.count;
        EXPECT_EQ(text.size(), c.good ? static_cast<size_t>(c.count) : 9u) << c.count;
    }
}

TEST(StreamProxyTest, TextShorterThanItsCountFails) {
    MemoryStream stream = StreamOf(CountThenBytes(10, 9));
    std::string text = "untouched";
    IStreamProxy in(stream);
    in >> text;
    EXPECT_FALSE(in.GetState());
    EXPECT_EQ(text, "untouched");
}

TEST(StreamProxyTest, TextIsCutAtAnInnerZeroByte) {
    MemoryStream stream = StreamOf({5, 0, 0, 0, 'a', 'b', 0, 'c', 'd'});
    std::string text;
    IStreamProxy in(stream);
    in >> text;
    EXPECT_TRUE(in.GetState());
    EXPECT_EQ(text, "ab");
    // The five counted bytes are consumed although the text keeps two: 4 + 5 = 9, where a next
    // value would begin.
    EXPECT_EQ(stream.Pos(), 9);
}

TEST(StreamProxyTest, ShortIntegerFailsAndConsumesTheRest) {
    MemoryStream stream = StreamOf({1, 2, 3});
    int32_t value = 42;
    IStreamProxy in(stream);
    in >> value;
    EXPECT_FALSE(in.GetState());
    // The failed read uses up the three bytes but does not touch the target.
    EXPECT_EQ(stream.Pos(), 3);
    EXPECT_EQ(value, 42);
}

TEST(StreamProxyTest, AFailedStreamIsLeftAloneByEveryOperation) {
    // Eight readable bytes are present, so the cleared flag is the sole reason that the reads
    // below do nothing.
    MemoryStream stream = StreamOf({1, 0, 0, 0, 2, 0, 0, 0});
    stream.SetState(false);
    IStreamProxy in(stream);
    int32_t value = 42;
    std::string text = "t";
    std::vector<uint8_t> bytes{7, 7};
    CVersion version{5, 6};
    uint8_t raw = 9;
    in >> value >> text >> bytes >> version;
    EXPECT_EQ(in.Read(&raw, 1), 0);
    OStreamProxy out(stream);
    out << int32_t{3} << std::string("x") << CVersion();
    EXPECT_EQ(out.Write(&raw, 1), 0);
    EXPECT_EQ(stream.Pos(), 0);
    EXPECT_EQ(stream.Size(), 8);
    EXPECT_EQ(value, 42);
    EXPECT_EQ(text, "t");
    EXPECT_EQ(bytes, (std::vector<uint8_t>{7, 7}));
    EXPECT_EQ(version.version, 5);
    EXPECT_EQ(raw, 9);
    EXPECT_FALSE(stream.GetState());
}

TEST(StreamProxyTest, ByteArrayReadsExactlyItsSize) {
    MemoryStream stream = StreamOf({1, 2, 3});
    // No count is stored for a byte array; the vector's size says how much to read. With one byte
    // left after the first read, the second comes up short.
    std::vector<uint8_t> two(2);
    IStreamProxy in(stream);
    in >> two;
    EXPECT_TRUE(in.GetState());
    EXPECT_EQ(two, (std::vector<uint8_t>{1, 2}));
    in >> two;
    EXPECT_FALSE(in.GetState());
}

TEST(StreamProxyTest, VersionChecksTheMagicButNotTheVersion) {
    struct Case {
        std::vector<uint8_t> bytes;
        bool good;
    };
    // The first case has version 2 and passes, the second differs in the last magic byte, and the
    // third is one byte short of eight.
    const Case cases[] = {
        {{2, 0, 0, 0, 0xa2, 0x70, 0xe1, 0x93}, true},
        {{1, 0, 0, 0, 0xa2, 0x70, 0xe1, 0x94}, false},
        {{1, 0, 0, 0, 0xa2, 0x70, 0xe1}, false},
    };
    for (const Case& c : cases) {
        MemoryStream stream = StreamOf(c.bytes);
        CVersion version;
        IStreamProxy in(stream);
        in >> version;
        EXPECT_EQ(in.GetState(), c.good);
        if (c.good) {
            EXPECT_EQ(version.version, 2);
        }
    }
}

TEST(ConvertTest, ReversesByteOrderBothWays) {
    uint32_t word = 0x11223344u;
    // Both directions swap the bytes, so one undoes the other.
    fund::Convert::ToNetOrder(word);
    EXPECT_EQ(word, 0x44332211u);
    fund::Convert::ToHostOrder(word);
    EXPECT_EQ(word, 0x11223344u);
    uint16_t half = 0xa1b2u;
    fund::Convert::ToNetOrder(half);
    EXPECT_EQ(half, 0xb2a1u);
    fund::Convert::ToHostOrder(half);
    EXPECT_EQ(half, 0xa1b2u);
}

}  // namespace
