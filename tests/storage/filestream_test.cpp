/*
 * Exercises the file-backed streams on real files in a temporary folder that each test gets anew.
 * A writer gathers bytes in memory and puts them on disk when closed or destroyed; a reader holds
 * the whole file once constructed and starts at position 0. Expected disk contents are spelled out
 * or built with the cipher directly, so writer and reader cannot hide a shared mistake. The last
 * tests check the atomic write and the deciphering of content files by name.
 */
#include "storage/filestream.h"

#include <gtest/gtest.h>

#include "duo_config.h"
#include "engine/FileUtils.h"
#include "storage/atomicfile.h"
#include "storage/contentfile.h"
#include "storage/crypt.h"
#include "support/engine_state_guard.h"
#include "tempdir.h"

namespace {

using storage_test::Bytes;
using storage_test::ReadBytes;
using storage_test::TempDir;
using storage_test::WriteBytes;

std::vector<uint8_t> Contents(const MemoryStream& stream) {
    return std::vector<uint8_t>(stream.GetBuf(), stream.GetBuf() + stream.Size());
}

std::vector<uint8_t> SealWith(const void* key, unsigned len, const std::vector<uint8_t>& payload) {
    const Crypt::bf cipher(key, len);
    // The cipher writes into the caller's buffer, so the buffer gets its full sealed size first;
    // an empty payload still needs 8 bytes.
    std::vector<uint8_t> out(
        static_cast<size_t>(cipher.GetEncryptLength(static_cast<int>(payload.size()))));
    int outLen = 0;
    cipher.Encrypt(payload.data(), static_cast<int>(payload.size()), out.data(), outLen);
    return out;
}

class FileStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        engineState_.SilenceFailedReads();
        engineState_.UseResources(dir_.Path());
    }
    // One test installs a source that refers to a local string of its body. That string is gone by
    // now, so the source is removed before a later test can call it.
    void TearDown() override { Crypt::SetUserIdSource({}); }

    // Members are destroyed in reverse order, so the engine state guard goes first, while the
    // folder it was pointed at still exists.
    TempDir dir_;
    duo_test::EngineStateGuard engineState_;
};

TEST_F(FileStreamTest, PlainWriterWritesWhenDestroyedAndReaderRewinds) {
    const std::string path = dir_ / "save.dat";
    {
        OFStream out(path);
        OStreamProxy(out) << int32_t{7} << std::string("abc");
        EXPECT_TRUE(ReadBytes(path).empty());
    }
    // Four little-endian bytes for 7, four for the text length 3, then the letters without a
    // terminator.
    EXPECT_EQ(ReadBytes(path), (std::vector<uint8_t>{7, 0, 0, 0, 3, 0, 0, 0, 'a', 'b', 'c'}));
    IFStream in(path);
    EXPECT_EQ(in.Pos(), 0);
    EXPECT_TRUE(in.GetState());
    int32_t number = 0;
    std::string text;
    IStreamProxy(in) >> number >> text;
    EXPECT_EQ(number, 7);
    EXPECT_EQ(text, "abc");
}

TEST_F(FileStreamTest, ReadersOfMissingFilesAreEmptyAndGood) {
    IFStream plain(dir_ / "absent");
    IFileStream sealed(dir_ / "absent", "k", 1);
    IFStream relative("absent-too");
    for (const MemoryStream* stream :
         {static_cast<const MemoryStream*>(&plain), static_cast<const MemoryStream*>(&sealed),
          static_cast<const MemoryStream*>(&relative)}) {
        EXPECT_EQ(stream->Size(), 0);
        EXPECT_TRUE(stream->GetState());
    }
}

TEST_F(FileStreamTest, RelativeNamesAreReadAmongTheResources) {
    WriteBytes(dir_ / "shipped.bin", {1, 2, 3});
    IFStream in("shipped.bin");
    EXPECT_EQ(Contents(in), (std::vector<uint8_t>{1, 2, 3}));
}

TEST_F(FileStreamTest, EmptyWritersStillProduceFiles) {
    { OFStream plain(dir_ / "plain"); }
    { OFileStream sealed(dir_ / "sealed", "k", 1); }
    EXPECT_EQ(ReadBytes(dir_ / "plain").size(), 0u);
    EXPECT_EQ(ReadBytes(dir_ / "sealed").size(), 8u);
    IFileStream back(dir_ / "sealed", "k", 1);
    EXPECT_EQ(back.Size(), 0);
}

TEST_F(FileStreamTest, SealedStreamsRoundTripWithAGivenKey) {
    const std::string path = dir_ / "progress";
    {
        OFileStream out(path, "pkg-key", 7);
        OStreamProxy(out) << int32_t{3} << std::string("level");
    }
    // The file is the cipher's output with no header in front, so a reader must supply the same
    // key bytes and length.
    EXPECT_EQ(ReadBytes(path),
              SealWith("pkg-key", 7, {3, 0, 0, 0, 5, 0, 0, 0, 'l', 'e', 'v', 'e', 'l'}));
    IFileStream in(path, "pkg-key", 7);
    int32_t number = 0;
    std::string text;
    IStreamProxy proxy(in);
    proxy >> number >> text;
    EXPECT_TRUE(proxy.GetState());
    EXPECT_EQ(number, 3);
    EXPECT_EQ(text, "level");
}

TEST_F(FileStreamTest, DefaultKeyIsTheUserIdTakenAtEachUse) {
    std::string id = "alice";
    Crypt::SetUserIdSource([&id] { return id; });
    const std::string path = dir_ / "progress";
    {
        OFileStream out(path, nullptr, 0);
        OStreamProxy(out) << int32_t{99};
        id = "bob";  // the key is taken when the file is written, not when the stream is made
    }
    // The length 4 counts the three letters and the terminating zero, which is part of the key.
    // Leaving that byte out would make existing files unreadable.
    EXPECT_EQ(ReadBytes(path), SealWith("bob", 4, {99, 0, 0, 0}));
    EXPECT_EQ(IFileStream(path, nullptr, 0).Size(), 4);
    id = "carol";
    IFileStream other(path, nullptr, 0);
    // With the wrong key the content is dropped as a whole instead of giving garbled bytes. The
    // stream stays good, so the mismatch surfaces at the first value read, when four bytes are
    // wanted and none are there.
    EXPECT_EQ(other.Size(), 0);
    EXPECT_TRUE(other.GetState());
    int32_t value = 0;
    IStreamProxy proxy(other);
    proxy >> value;
    EXPECT_FALSE(proxy.GetState());
}

TEST_F(FileStreamTest, EmptyUserIdKeysWithTheSingleZeroByte) {
    const std::string path = dir_ / "progress";
    {
        OFileStream out(path, nullptr, 0);
        OStreamProxy(out) << int32_t{1};
    }
    const uint8_t zero = 0;
    EXPECT_EQ(ReadBytes(path), SealWith(&zero, 1, {1, 0, 0, 0}));
}

TEST_F(FileStreamTest, DamagedSealedFilesReadAsEmpty) {
    const std::string path = dir_ / "progress";
    std::vector<uint8_t> sealed = SealWith("k", 1, Bytes("payload"));
    // Taken before the bit is flipped below, so this copy tests the length alone: 12 is not a
    // multiple of 8.
    std::vector<uint8_t> twelve(sealed.begin(), sealed.begin() + 12);
    sealed[3] ^= 0x10;
    for (const auto& bytes : {sealed, twelve}) {
        WriteBytes(path, bytes);
        IFileStream in(path, "k", 1);
        EXPECT_EQ(in.Size(), 0);
        EXPECT_TRUE(in.GetState());
    }
}

TEST_F(FileStreamTest, CloseReportsTheWriteAndWritesOnce) {
    OFStream ok(dir_ / "a");
    ok.Write("x", 1);
    EXPECT_TRUE(ok.Close());
    EXPECT_EQ(ReadBytes(dir_ / "a"), Bytes("x"));
    // The first call already wrote the file, so a second has nothing to do and returns false. A
    // false result does not by itself mean that data was lost.
    EXPECT_FALSE(ok.Close());

    OFStream missingFolder(dir_ / "no/such/file");
    EXPECT_FALSE(missingFolder.Close());
    OFileStream sealedMissing(dir_ / "no/such", "k", 1);
    EXPECT_FALSE(sealedMissing.Close());
}

TEST_F(FileStreamTest, AFailedWriteLeavesTheOldFileAndNoTemporary) {
    const std::string path = dir_ / "save.dat";
    WriteBytes(path, Bytes("old"));
    // A folder of that name cannot be replaced by a file.
    ASSERT_TRUE(std::filesystem::create_directory(dir_ / "blocked"));
    EXPECT_FALSE(fund::WriteFileAtomically(dir_ / "blocked", "new", 3));
    EXPECT_TRUE(std::filesystem::is_directory(dir_ / "blocked"));
    EXPECT_TRUE(fund::WriteFileAtomically(path, "new", 3));
    EXPECT_EQ(ReadBytes(path), Bytes("new"));
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.Path())) {
        (void)entry;
        ++entries;
    }
    // These are the folder blocked and save.dat. A temporary left by the failed or the successful
    // write would raise the count.
    EXPECT_EQ(entries, 2);
}

TEST_F(FileStreamTest, ContentFilesAreDecipheredOnEveryWholeFileRead) {
    fund::InstallContentFileReader();
    auto& files = engine::FileUtils::Instance();
    const std::vector<uint8_t> sealed =
        SealWith(duo_config::kContentKey, sizeof duo_config::kContentKey, Bytes("Info {\n}\n"));
    WriteBytes(dir_ / "list.txt.cpt", sealed);
    // The suffix needs a name in front of it: this file and the one ending in .cp hold sealed
    // bytes but come back unchanged.
    WriteBytes(dir_ / ".cpt", sealed);
    WriteBytes(dir_ / "list.txt.cp", sealed);
    EXPECT_EQ(files.GetStringFromFile("list.txt.cpt"), "Info {\n}\n");
    EXPECT_EQ(files.GetDataFromFile(dir_ / "list.txt.cpt"), Bytes("Info {\n}\n"));
    EXPECT_EQ(Contents(IFStream("list.txt.cpt")), Bytes("Info {\n}\n"));
    EXPECT_EQ(files.GetDataFromFile(".cpt"), sealed);
    EXPECT_EQ(files.GetDataFromFile("list.txt.cp"), sealed);

    std::vector<uint8_t> damaged = sealed;
    damaged[0] ^= 1;
    WriteBytes(dir_ / "bad.cpt", damaged);
    WriteBytes(dir_ / "odd.cpt", std::vector<uint8_t>(sealed.begin(), sealed.begin() + 12));
    // Content that fails to decipher yields nothing instead of the sealed bytes, so a parser is
    // not handed noise.
    EXPECT_TRUE(files.GetDataFromFile("bad.cpt").empty());
    EXPECT_EQ(files.GetStringFromFile("odd.cpt"), "");
}

TEST_F(FileStreamTest, ContentFileTextEndsWithThePayload) {
    fund::InstallContentFileReader();
    WriteBytes(dir_ / "a.cpt", SealWith(duo_config::kContentKey, sizeof duo_config::kContentKey,
                                        Bytes("abcdefghi")));
    const std::string text = engine::FileUtils::Instance().GetStringFromFile("a.cpt");
    // Nine letters do not fill a multiple of 8 bytes, so padding left on the end would show in the
    // size.
    EXPECT_EQ(text.size(), 9u);
    EXPECT_EQ(text, "abcdefghi");
}

}  // namespace
