/*
 * Feeds short texts to the section parser and compares the result with one-line descriptions. A
 * section is a header line, one record per line and a closing brace; a record is a comma-separated
 * list of key=value pairs. After the table of format cases come tests for walking records, number
 * conversion and size caps, and for two other sources of text: an archive entry and a sealed
 * content file. Absent or damaged input shows up as no sections, not as an error.
 */
#include "storage/ini.h"

#include <gtest/gtest.h>

#include "duo_config.h"
#include "storage/contentfile.h"
#include "storage/crypt.h"
#include "support/engine_state_guard.h"
#include "tempdir.h"

namespace {

using storage_test::Bytes;
using storage_test::TempDir;
using storage_test::WriteBytes;

CIni Parse(const std::string& text) {
    CIni ini;
    ini.Load(text.data(), static_cast<int>(text.size()));
    return ini;
}

// The sections of a parse as "name: k=v k=v | k=v" lines, for one-line expectations.
std::string Describe(const CIni& ini) {
    std::string out;
    for (const auto& [name, section] : ini.Sections()) {
        out += name + ":";
        bool first = true;
        for (const CRecord& record : section.Records()) {
            out += first ? " " : " | ";
            first = false;
            bool firstPair = true;
            for (const auto& [key, value] : record.Pairs()) {
                out += (firstPair ? "" : " ") + key + "=" + value;
                firstPair = false;
            }
        }
        out += "\n";
    }
    return out;
}

TEST(IniTest, ParsesTheDocumentedCases) {
    struct Case {
        const char* what;
        std::string text;
        std::string sections;
    };
    // In the first case z has no equals sign and is dropped. With no nesting, the B line is just a
    // record without pairs, and the first closing brace ends A. A lone opening brace starts
    // nothing, so the x=1 after it is ignored and the closing brace yields an empty name without
    // records. The zero-byte text needs its length spelled out, because a plain literal would end
    // at the zero.
    const Case cases[] = {
        {"basic", "Pkg {\nx=1, y = 2,z\n}\n", "Pkg: x=1 y=2\n"},
        {"blanks around header and brace", "  Pkg {  \n x=1 \n} \n", "Pkg: x=1\n"},
        {"CR LF", "Pkg {\r\nx=1\r\ny=2\r\n}\r\n", "Pkg: x=1 | y=2\n"},
        {"repeated section replaces", "A {\nx=1\ny=2\n}\nA {\nz=3\n}\n", "A: z=3\n"},
        {"unclosed section dropped", "A {\nx=1\n}\nB {\ny=2\n", "A: x=1\n"},
        {"value keeps further equals", "A {\nk=a=b\n}", "A: k=a=b\n"},
        {"repeated key keeps the last", "A {\nk=1,k=2\n}", "A: k=2\n"},
        {"comments outside sections", "hello\nA {\nx=1\n}\nworld = 2\n", "A: x=1\n"},
        {"close without header is the empty name", "x=1\n}\n", ":\n"},
        {"bare brace leaves the name empty", "{\nx=1\n}\n", ":\n"},
        {"no nesting", "A {\nB {\nx=1\n}\n", "A:  | x=1\n"},
        {"empty key and value", "A {\n=v,k=\n}", "A: =v k=\n"},
        {"blank lines ignored", "A {\n\n   \n\t\nx=1\n\n}", "A: x=1\n"},
        {"zero byte ends the text", std::string("A {\nx=1\n}\n\0B {\ny=2\n}\n", 22), "A: x=1\n"},
        {"header name is trimmed", "  Big Name \t{\nx=1\n}", "Big Name: x=1\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Describe(Parse(c.text)), c.sections) << c.what;
    }
}

TEST(IniTest, ZeroByteInTheMiddleStopsBeforeTheClose) {
    const std::string text("A {\nx=1\0\n}\n", 11);
    // The section is still open when the text ends at the zero byte, so it is dropped like an
    // unclosed one.
    EXPECT_EQ(Parse(text).Sections().size(), 0u);
}

TEST(IniTest, WalksRecordsInFileOrder) {
    CIni ini = Parse("Package {\nid=12,name=Garden\nid=13,name=Sea\n}\nEmpty {\n}\n");
    ASSERT_EQ(ini.GetSection("Missing"), nullptr);
    CSection* packages = ini.GetSection("Package");
    ASSERT_NE(packages, nullptr);
    EXPECT_EQ(packages->GetName(), "Package");
    // The section holds the walking position: First starts over, Next moves on, and past the last
    // record Next keeps returning null. Two walks over one section at the same time would disturb
    // each other.
    CRecord* record = packages->First();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->ToInt("id"), 12);
    EXPECT_EQ(record->ToString("name"), "Garden");
    record = packages->Next();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->ToString("name"), "Sea");
    EXPECT_EQ(packages->Next(), nullptr);
    EXPECT_EQ(packages->Next(), nullptr);
    EXPECT_EQ(packages->First()->ToInt("id"), 12);

    CSection* empty = ini.GetSection("Empty");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->First(), nullptr);
    EXPECT_EQ(empty->Next(), nullptr);
}

// Blanks and a plus sign before the digits are accepted, trailing letters are ignored, and values
// outside 32 bits stop at the nearest limit. Text without a number and a missing key both give 0,
// so callers cannot tell them from a stored 0.
TEST(IniTest, ToIntReadsTheLeadingNumber) {
    const CRecord record("a=42abc,b=abc,c=-7,d= +5,e=99999999999,f=-99999999999,g=");
    EXPECT_EQ(record.ToInt("a"), 42);
    EXPECT_EQ(record.ToInt("b"), 0);
    EXPECT_EQ(record.ToInt("c"), -7);
    EXPECT_EQ(record.ToInt("d"), 5);
    EXPECT_EQ(record.ToInt("e"), INT32_MAX);
    EXPECT_EQ(record.ToInt("f"), INT32_MIN);
    EXPECT_EQ(record.ToInt("g"), 0);
    EXPECT_EQ(record.ToInt("absent"), 0);
    EXPECT_EQ(record.ToString("absent"), "");
}

TEST(IniTest, IsNotSpaceRejectsExactlyTheFourBlanks) {
    // Includes the negative values that bytes above 127 become where char is signed; the standard
    // isspace must not be given those.
    for (int c = -128; c < 128; ++c) {
        const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
        EXPECT_EQ(fund::IsNotSpace(static_cast<char>(c)), !blank) << c;
    }
}

TEST(IniTest, SectionClearForgetsNameAndRecords) {
    CSection section;
    EXPECT_TRUE(section.AddLine("A {"));
    EXPECT_TRUE(section.AddLine("x=1"));
    EXPECT_FALSE(section.AddLine("}"));
    section.Clear();
    EXPECT_EQ(section.GetName(), "");
    EXPECT_EQ(section.First(), nullptr);
}

// Plays the archive: the CIni constructor takes a type with such a Get, which returns the entry's
// bytes or null. The pointer refers to the member, so it is valid while the package lives.
struct FakePackage {
    std::vector<uint8_t> text = Bytes("A {\nx=1\n}\n");
    const std::vector<uint8_t>* Get(const std::string& name) const {
        return name == "items.txt" ? &text : nullptr;
    }
};

// A text beyond the caps is damaged: nothing of it is read, and a text at the caps reads.
TEST(IniTest, TextsBeyondTheCapsReadAsNoSections) {
    std::string records;
    for (size_t i = 0; i < CIni::kMaxRecords; ++i) {
        records += "a=1\n";
    }
    EXPECT_EQ(Parse("S {\n" + records + "}\n").GetSection("S")->Records().size(),
              CIni::kMaxRecords);
    EXPECT_TRUE(Parse("S {\n" + records + "a=1\n}\n").Sections().empty());
    // Records count together over all sections, closed or not.
    EXPECT_TRUE(Parse("S {\n" + records + "}\nT {\na=1\n").Sections().empty());

    const std::string frame = "S {\na=\n}\n";
    // The frame takes 9 bytes, so this filler brings the text to exactly kMaxTextBytes, and the
    // extra x below goes one over.
    const std::string fits(CIni::kMaxTextBytes - frame.size(), 'x');
    EXPECT_NE(Parse("S {\na=" + fits + "\n}\n").GetSection("S"), nullptr);
    EXPECT_TRUE(Parse("S {\na=" + fits + "x\n}\n").Sections().empty());

    // A damaged text leaves what an earlier one gave.
    CIni ini = Parse("Kept {\nk=1\n}\n");
    const std::string tooMany = "Kept {\n" + records + "a=1\n}\n";
    // The new text opens Kept again, which would replace the old section, so nothing may be stored
    // until the whole text is known to be within the caps.
    ini.Load(tooMany.data(), static_cast<int>(tooMany.size()));
    EXPECT_EQ(Describe(ini), "Kept: k=1\n");
}

TEST(IniTest, ReadsAnArchiveEntryByItsExactName) {
    FakePackage package;
    EXPECT_NE(CIni(&package, "items.txt").GetSection("A"), nullptr);
    // An archive name is used as given, with no .cpt appended, unlike the names of files on disk.
    EXPECT_TRUE(CIni(&package, "items.txt.cpt").Sections().empty());
    EXPECT_TRUE(CIni(static_cast<FakePackage*>(nullptr), "items.txt").Sections().empty());
}

TEST(IniTest, ReadsSealedContentFilesByName) {
    TempDir dir;
    duo_test::EngineStateGuard engineState;
    engineState.SilenceFailedReads();
    engineState.UseResources(dir.Path());
    fund::InstallContentFileReader();

    const std::vector<uint8_t> text = Bytes("Level {\nx=10,y=20\n}\n");
    const Crypt::bf cipher(duo_config::kContentKey, 8);
    std::vector<uint8_t> sealed(
        static_cast<size_t>(cipher.GetEncryptLength(static_cast<int>(text.size()))));
    int outLen = 0;
    cipher.Encrypt(text.data(), static_cast<int>(text.size()), sealed.data(), outLen);
    WriteBytes(dir / "level.txt.cpt", sealed);

    EXPECT_NE(CIni("level.txt").GetSection("Level"), nullptr);
    EXPECT_NE(CIni(dir / "level.txt").GetSection("Level"), nullptr);
    EXPECT_TRUE(CIni("missing.txt").Sections().empty());
    // One changed bit makes deciphering fail, which looks to the caller the same as a missing
    // file.
    sealed[5] ^= 1;
    WriteBytes(dir / "level.txt.cpt", sealed);
    EXPECT_TRUE(CIni("level.txt").Sections().empty());
}

}  // namespace
