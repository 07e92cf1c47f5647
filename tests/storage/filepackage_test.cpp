/*
 * Checks the archive reader on payloads built by hand, and the writer through what the reader gets
 * back. A payload is a head of 12 bytes (version, magic, count), then 40 bytes of index per file
 * (offset, size, 32 bytes of name), then the data, with offsets counted from the start of the
 * payload. LoadPayload takes this plain form, while Load takes a file sealed with the content key.
 * A load replaces what the package held before, and Get then finds a file's bytes by name or gives
 * null.
 */
#include "content/filepackage.h"

#include <gtest/gtest.h>

#include <cstring>

#include "duo_config.h"
#include "storage/crypt.h"
#include "storage/ini.h"
#include "support/engine_state_guard.h"
#include "tempdir.h"

namespace {

using storage_test::Bytes;
using storage_test::ReadBytes;
using storage_test::TempDir;
using storage_test::WriteBytes;

// Builds payloads by hand, so that the reader is tested against the layout rather than
// against the writer.
class Payload {
public:
    // The count is written as given and not compared with the later Index calls, so a test can
    // state a false one. Put just appends, so all Index calls have to come before Data.
    explicit Payload(int32_t count, int32_t version = 1, uint32_t magic = 0x822a3f09u) {
        Put(&version, 4);
        Put(&magic, 4);
        Put(&count, 4);
    }
    Payload& Index(int32_t offset, int32_t size, const std::string& name) {
        // Zeros fill the name up to 32 bytes. A name of exactly 32 leaves no zero at the end, and
        // a longer one is cut.
        char padded[32] = {};
        std::memcpy(padded, name.data(), std::min<size_t>(name.size(), 32));
        Put(&offset, 4);
        Put(&size, 4);
        Put(padded, 32);
        return *this;
    }
    Payload& Data(const std::string& text) {
        Put(text.data(), text.size());
        return *this;
    }
    int32_t Size() const { return static_cast<int32_t>(bytes_.size()); }
    const std::vector<uint8_t>& Bytes() const { return bytes_; }

private:
    // Numbers are copied as they lie in memory, in the byte order of the machine that runs the
    // test.
    void Put(const void* data, size_t n) {
        const auto* p = static_cast<const uint8_t*>(data);
        bytes_.insert(bytes_.end(), p, p + n);
    }
    std::vector<uint8_t> bytes_;
};

bool Load(CFilePackage& package, const Payload& payload) {
    return package.LoadPayload(payload.Bytes().data(), payload.Size());
}

// The marker keeps a missing entry apart from an empty one, and lets a failed lookup show as a
// text mismatch instead of a crash.
std::string Text(const std::vector<uint8_t>* bytes) {
    return bytes ? std::string(bytes->begin(), bytes->end()) : "<null>";
}

TEST(FilePackageTest, EmptyPackageAndCountZero) {
    CFilePackage package;
    EXPECT_TRUE(package.GetHead().Check());
    EXPECT_EQ(package.GetHead().count, 0);
    EXPECT_TRUE(Load(package, Payload(0)));
    EXPECT_TRUE(package.Files().empty());
    EXPECT_EQ(package.Get("anything"), nullptr);
}

TEST(FilePackageTest, EntriesAreFoundByExactName) {
    Payload payload(2);
    // The data starts at 12 + 2 * 40 = 92, so "hello" takes 92 to 96 and "xyz" starts at 97.
    const int32_t data = 12 + 2 * 40;
    payload.Index(data, 5, "a.txt").Index(data + 5, 3, "B.png").Data("helloxyz");
    CFilePackage package;
    ASSERT_TRUE(Load(package, payload));
    EXPECT_EQ(Text(package.Get("a.txt")), "hello");
    EXPECT_EQ(Text(package.Get("B.png")), "xyz");
    EXPECT_EQ(package.Get("b.png"), nullptr);
    EXPECT_EQ(package.Get("a.tx"), nullptr);
}

TEST(FilePackageTest, DuplicateNamesKeepTheFirstAndDataMayBeShared) {
    Payload payload(3);
    const int32_t data = 12 + 3 * 40;
    // The data starts at 132. The first "same" covers "firs", the second "tlas", and "alias"
    // points at the first range again. Two names remain, because the second "same" is skipped
    // without failing the load.
    payload.Index(data, 4, "same").Index(data + 4, 4, "same").Index(data, 4, "alias");
    payload.Data("firstlast");
    CFilePackage package;
    ASSERT_TRUE(Load(package, payload));
    EXPECT_EQ(Text(package.Get("same")), "firs");
    EXPECT_EQ(Text(package.Get("alias")), "firs");
    EXPECT_EQ(package.Files().size(), 2u);
}

TEST(FilePackageTest, ZeroSizeEntryIsStoredEmpty) {
    Payload payload(1);
    // Size() is 12 here, so the offset is 52, which is exactly the end of the payload once the
    // index is written. An offset at the end is valid as long as the size is 0.
    payload.Index(payload.Size() + 40, 0, "empty");
    CFilePackage package;
    ASSERT_TRUE(Load(package, payload));
    ASSERT_NE(package.Get("empty"), nullptr);
    EXPECT_TRUE(package.Get("empty")->empty());
}

// No zero ends this name, so the reader has to stop after 32 bytes and must not run on into the
// data.
TEST(FilePackageTest, FullThirtyTwoByteNameIsTakenWhole) {
    const std::string name(32, 'n');
    Payload payload(1);
    payload.Index(12 + 40, 2, name).Data("ok");
    CFilePackage package;
    ASSERT_TRUE(Load(package, payload));
    EXPECT_EQ(Text(package.Get(name)), "ok");
}

TEST(FilePackageTest, BadEntriesEndTheLoadAndKeepTheEarlierOnes) {
    struct Case {
        const char* what;
        int32_t offset;
        int32_t size;
    };
    // The data starts at 92 and the payload ends at 94. So 92 + 3 runs past the end, and offset 95
    // is beyond it even with size 0. INT32_MAX + INT32_MAX does not fit 32 bits, so a plain int
    // sum could not be relied on to catch it.
    const int32_t data = 12 + 2 * 40;
    const Case cases[] = {
        {"runs past the payload", data, 3},
        {"offset past the payload", data + 3, 0},
        {"negative size", data, -1},
        {"negative offset", -1, 1},
        {"offset plus size overflows", INT32_MAX, INT32_MAX},
        {"huge size", 0, INT32_MAX},
    };
    for (const Case& c : cases) {
        Payload payload(2);
        payload.Index(data, 2, "good").Index(c.offset, c.size, "bad").Data("ok");
        CFilePackage package;
        // False does not mean empty here: the entries read before the bad one stay usable.
        EXPECT_FALSE(Load(package, payload)) << c.what;
        EXPECT_EQ(Text(package.Get("good")), "ok") << c.what;
        EXPECT_EQ(package.Get("bad"), nullptr) << c.what;
    }
}

// A count that is negative (0xFFFFFFFF is -1), beyond the cap, or larger than the payload
// has room for makes the archive unreadable: false and no entries, not even those whose
// index fits.
TEST(FilePackageTest, AnImpossibleCountMakesTheArchiveUnreadable) {
    // The payload has 12 + 40 + 2 = 54 bytes. A count of 2 needs 92 for head and index alone, so
    // it fails although the first entry is sound.
    for (const int32_t count : {-1, -5, INT32_MIN, 2, INT32_MAX}) {
        Payload payload(count);
        payload.Index(12 + 40, 2, "only").Data("ok");
        CFilePackage package;
        EXPECT_FALSE(Load(package, payload)) << count;
        EXPECT_TRUE(package.Files().empty()) << count;
    }
    // Both payloads really have room for their index, so the cap alone decides. All entries share
    // the single data byte, which keeps the payload small.
    for (const int32_t count : {CFilePackage::kMaxEntries, CFilePackage::kMaxEntries + 1}) {
        Payload payload(count);
        const int32_t data = 12 + 40 * count;
        for (int32_t k = 0; k < count; ++k) {
            payload.Index(data, 1, std::to_string(k) + ".png");
        }
        payload.Data("x");
        CFilePackage package;
        EXPECT_EQ(Load(package, payload), count == CFilePackage::kMaxEntries) << count;
        EXPECT_EQ(package.Files().size(),
                  count == CFilePackage::kMaxEntries ? static_cast<size_t>(count) : 0u);
    }
}

TEST(FilePackageTest, ForeignHeadersLoadNothing) {
    CFilePackage package;
    EXPECT_FALSE(Load(package, Payload(0, 2)));
    // The magic differs from the right one by 1 in its last digits.
    EXPECT_FALSE(Load(package, Payload(0, 1, 0x822a3f0a)));
    EXPECT_FALSE(package.LoadPayload(nullptr, 0));
    const Payload full(0);
    // 11 bytes are one short of the head, so the count at its end cannot be read whole.
    EXPECT_FALSE(package.LoadPayload(full.Bytes().data(), 11));
    EXPECT_TRUE(package.Files().empty());
}

TEST(FilePackageTest, LoadReplacesThePreviousEntries) {
    Payload first(1);
    first.Index(52, 1, "one").Data("1");
    Payload second(1);
    second.Index(52, 1, "two").Data("2");
    CFilePackage package;
    ASSERT_TRUE(Load(package, first));
    ASSERT_TRUE(Load(package, second));
    EXPECT_EQ(package.Get("one"), nullptr);
    EXPECT_EQ(Text(package.Get("two")), "2");
}

// The writer is stricter than the reader: it takes at most 31 bytes, so a zero always follows the
// name in its field. Control characters are refused too, and so is a name already added, even with
// other data.
TEST(FilePackageWriterTest, RefusesUnusableNames) {
    CFilePackageWriter writer;
    EXPECT_TRUE(writer.Add(std::string(31, 'x'), {}));
    EXPECT_FALSE(writer.Add(std::string(32, 'y'), {}));
    EXPECT_FALSE(writer.Add("", {}));
    // The explicit length 3 keeps the zero inside the name; built from the bare literal, the
    // string would end at "a".
    EXPECT_FALSE(writer.Add(std::string("a\0b", 3), {}));
    for (const char* name : {"line\nbreak", "\x1b[2J", "tab\tname", "del\x7f", "\x01"}) {
        EXPECT_FALSE(writer.Add(name, {})) << name;
    }
    EXPECT_FALSE(writer.Add(std::string(31, 'x'), {1}));
}

TEST(FilePackageWriterTest, SealedArchiveRoundTripsThroughTheReader) {
    TempDir dir;
    duo_test::EngineStateGuard engineState;
    engineState.SilenceFailedReads();
    CFilePackageWriter writer;
    ASSERT_TRUE(writer.Add("items.txt", Bytes("Items {\nid=1\n}\n")));
    ASSERT_TRUE(writer.Add("empty", {}));
    ASSERT_TRUE(writer.Add("logo.png", {0x89, 'P', 'N', 'G'}));
    ASSERT_TRUE(writer.Save(dir / "startitems.pkg"));

    std::vector<uint8_t> sealed = ReadBytes(dir / "startitems.pkg");
    // Opened by hand first, to show that the file is the writer's payload under the seal and
    // nothing more, before the reader is tried on it.
    const Crypt::bf cipher(duo_config::kContentKey, 8);
    const int n = cipher.Decrypt(sealed.data(), static_cast<int>(sealed.size()));
    ASSERT_EQ(n, static_cast<int>(writer.Payload().size()));
    EXPECT_EQ(std::vector<uint8_t>(sealed.begin(), sealed.begin() + n), writer.Payload());

    CFilePackage package;
    ASSERT_TRUE(package.Load(dir / "startitems.pkg"));
    EXPECT_EQ(package.Files().size(), 3u);
    EXPECT_EQ(*package.Get("logo.png"), (std::vector<uint8_t>{0x89, 'P', 'N', 'G'}));
    EXPECT_TRUE(package.Get("empty")->empty());
    // CIni reads its text straight out of the loaded package, by the entry's name.
    CIni ini(&package, "items.txt");
    ASSERT_NE(ini.GetSection("Items"), nullptr);
    EXPECT_EQ(ini.GetSection("Items")->First()->ToInt("id"), 1);

    // The package still holds three files at this point. A failed load drops them, so old content
    // cannot be taken for that of the new file.
    EXPECT_FALSE(package.Load(dir / "missing.pkg"));
    EXPECT_TRUE(package.Files().empty());
}

}  // namespace
