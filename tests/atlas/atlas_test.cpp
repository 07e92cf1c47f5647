/*
 * Tests the atlas builder at three levels: the rectangle packer alone, the sheet and its property
 * list in memory, and the command-line tool run as a process on real files. Generated pictures
 * with position-dependent pixels show whether each frame was copied to the right place. Random
 * sizes come from generators with fixed seeds, so a failure repeats in the same build. The command
 * tests take their expected sheet from BuildAtlas itself, so what they add is a check of the
 * tool's files and exit status.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <pugixml.hpp>
#include <random>
#include <string>
#include <vector>

#include "atlas.h"
#include "io/pixmap.h"
#include "rectpacker.h"

#include <stb_image_write.h>

namespace {

using tool::AtlasOptions;
using tool::AtlasPicture;
using tool::AtlasSheet;
using tool::PackRect;

// The comparisons are strict, so boxes that only share an edge do not overlap: with one box
// spanning x 0 to 10 and the next starting at 10, 10 < 10 is false.
bool Overlap(const PackRect& a, const PackRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

// The size grows by twice the margin because both sides move: {3,4,10,12} grown by 1 is
// {2,3,12,14}.
PackRect Grown(const PackRect& r, int by) {
    return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by};
}

// Built piece by piece: GCC 12 warns falsely (-Wrestrict) on "literal" + std::string chains.
std::string Name(const char* prefix, int i) {
    std::string name = prefix;
    name += std::to_string(i);
    name += ".png";
    return name;
}

// A picture whose every pixel is distinct, so a misplaced copy shows.
AtlasPicture Picture(const std::string& name, int w, int h) {
    AtlasPicture p{name, w, h, {}};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The casts wrap at 256, so columns (by alpha) and rows (by green) stay distinct up to
            // 256 pixels a side. In pictures up to 90 wide alpha is at least 166 and cannot pass
            // for transparent padding.
            p.rgba.insert(p.rgba.end(), {std::uint8_t(x * 7 + name.size()), std::uint8_t(y * 5),
                                         std::uint8_t(name[0]), std::uint8_t(255 - x)});
        }
    }
    return p;
}

std::vector<AtlasPicture> RandomPictures(int count, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> side(1, 90);
    std::vector<AtlasPicture> pictures;
    for (int i = 0; i < count; ++i) {
        // The compiler chooses which side(rng) argument is evaluated first, so width and height
        // may trade places between compilers; tests should not depend on a particular size.
        pictures.push_back(Picture(Name("p", i), side(rng), side(rng)));
    }
    return pictures;
}

// Rows follow each other without gaps, four bytes a pixel: in a sheet 64 wide, (3,2) starts at
// byte (2 * 64 + 3) * 4 = 524. There is no range check, so callers must stay inside the sheet.
const std::uint8_t* Pixel(const AtlasSheet& s, int x, int y) {
    return &s.rgba[(std::size_t(y) * s.width + x) * 4];
}

TEST(RectPackerTest, PlacesBoxesInsideTheBinWithoutOverlapUntilFull) {
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> side(1, 40);
    tool::RectPacker packer(256, 256);
    std::vector<PackRect> placed;
    // Boxes average about 420 pixels, so 400 of them offer some 168,000 for a bin of 65,536.
    // Refusals are expected, and the loop goes on after one because a smaller box may still fit.
    for (int i = 0; i < 400; ++i) {
        const auto r = packer.Insert(side(rng), side(rng));
        if (!r) {
            continue;
        }
        EXPECT_GE(r->x, 0);
        EXPECT_GE(r->y, 0);
        EXPECT_LE(r->x + r->width, 256);
        EXPECT_LE(r->y + r->height, 256);
        for (const PackRect& other : placed) {
            ASSERT_FALSE(Overlap(*r, other));
        }
        placed.push_back(*r);
    }
    int area = 0;
    for (const PackRect& r : placed) {
        area += r.width * r.height;
    }
    // The accepted boxes must cover more than 52,428 of the 65,536 pixels.
    EXPECT_GT(area, 256 * 256 * 8 / 10) << "a packer this loose wastes texture memory";
    // Refused for their size, however full the bin is: one is wider than the bin, the other has no
    // width.
    EXPECT_FALSE(packer.Insert(257, 1));
    EXPECT_FALSE(packer.Insert(0, 5));
}

TEST(RectPackerTest, FillsAnExactTilingCompletely) {
    tool::RectPacker packer(100, 100);
    // The fourth box fits only if the first three leave one whole quarter free; a gap of a single
    // pixel would fail the test.
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(packer.Insert(50, 50)) << i;
    }
    EXPECT_FALSE(packer.Insert(1, 1));
}

TEST(BuildAtlasTest, KeepsEveryPictureItsBorderAndItsPadding) {
    const auto pictures = RandomPictures(40, 11);
    AtlasOptions options;
    options.padding = 2;
    options.extrude = 1;
    AtlasSheet sheet;
    std::string error;
    ASSERT_TRUE(tool::BuildAtlas(pictures, options, sheet, error)) << error;
    // A power of two has one bit set, which this clears: 128 & 127 is 0, while 96 & 95 is 64.
    EXPECT_EQ(sheet.width & (sheet.width - 1), 0);
    EXPECT_EQ(sheet.height & (sheet.height - 1), 0);
    ASSERT_EQ(sheet.frames.size(), pictures.size());
    EXPECT_TRUE(std::is_sorted(sheet.frames.begin(), sheet.frames.end(),
                               [](const auto& a, const auto& b) { return a.name < b.name; }));
    for (const auto& frame : sheet.frames) {
        const auto& p = *std::find_if(pictures.begin(), pictures.end(),
                                      [&](const auto& q) { return q.name == frame.name; });
        // The frame's rectangle covers the picture alone; the extruded border lies around it and
        // must be inside the sheet as well.
        const PackRect outer = Grown(frame.rect, options.extrude);
        ASSERT_GE(outer.x, 0);
        ASSERT_GE(outer.y, 0);
        ASSERT_LE(outer.x + outer.width, sheet.width);
        ASSERT_LE(outer.y + outer.height, sheet.height);
        // Only one box of each pair is grown by the padding, so the gap is counted once: borders 2
        // pixels apart then just touch and pass, borders 1 apart overlap and fail.
        for (const auto& other : sheet.frames) {
            if (&other != &frame) {
                // Borders of two pictures stay at least `padding` pixels apart.
                ASSERT_FALSE(
                    Overlap(Grown(outer, options.padding), Grown(other.rect, options.extrude)))
                    << frame.name << " and " << other.name;
            }
        }
        // Runs one pixel past each edge, to match the extrude of 1. Clamping gives the picture
        // pixel a border pixel must repeat: x = -1 reads column 0, x = p.width reads the last
        // column, and a corner repeats the corner pixel.
        for (int y = -1; y <= p.height; ++y) {
            for (int x = -1; x <= p.width; ++x) {
                const int sx = std::clamp(x, 0, p.width - 1), sy = std::clamp(y, 0, p.height - 1);
                ASSERT_TRUE(std::equal(&p.rgba[(std::size_t(sy) * p.width + sx) * 4],
                                       &p.rgba[(std::size_t(sy) * p.width + sx) * 4] + 4,
                                       Pixel(sheet, frame.rect.x + x, frame.rect.y + y)))
                    << frame.name << " at " << x << "," << y;
            }
        }
        // The padding just outside the border is transparent.
        if (outer.x + outer.width < sheet.width) {
            EXPECT_EQ(Pixel(sheet, outer.x + outer.width, outer.y)[3], 0) << frame.name;
        }
    }
}

TEST(BuildAtlasTest, GivesTheSameSheetForAnyInputOrder) {
    auto pictures = RandomPictures(25, 5);
    AtlasSheet first, second;
    std::string error;
    ASSERT_TRUE(tool::BuildAtlas(pictures, {}, first, error)) << error;
    std::shuffle(pictures.begin(), pictures.end(), std::mt19937(9));
    ASSERT_TRUE(tool::BuildAtlas(pictures, {}, second, error)) << error;
    EXPECT_EQ(first.rgba, second.rgba);
    // The property list also shows a frame that changed its name or place where the pixels happen
    // to agree.
    EXPECT_EQ(tool::AtlasPlist(first, "s.png"), tool::AtlasPlist(second, "s.png"));
}

TEST(BuildAtlasTest, ChoosesASmallSheet) {
    AtlasSheet sheet;
    std::string error;
    std::vector<AtlasPicture> pictures;
    for (int i = 0; i < 4; ++i) {
        pictures.push_back(Picture(Name("q", i), 61, 61));
    }
    ASSERT_TRUE(tool::BuildAtlas(pictures, {}, sheet, error)) << error;
    // Two bordered pictures and the padding between them: 63 + 1 + 63 = 127 pixels.
    EXPECT_EQ(sheet.width, 128);
    // A single column of 64 x 256 would hold the four as well (4 * 63 + 3 = 255) with the same
    // area, so this also fixes the choice of the square.
    EXPECT_EQ(sheet.height, 128);
}

TEST(BuildAtlasTest, WithASideStepChoosesTheTightestMultiples) {
    AtlasSheet sheet;
    std::string error;
    std::vector<AtlasPicture> pictures;
    for (int i = 0; i < 2; ++i) {
        pictures.push_back(Picture(Name("w", i), 70, 20));
    }
    tool::AtlasOptions options;
    options.sideStep = 8;
    ASSERT_TRUE(tool::BuildAtlas(pictures, options, sheet, error)) << error;
    // Bordered 72 x 22 each, stacked with the padding between: 72 x 45, so 72 x 48; powers of
    // two would take 128 x 64.
    EXPECT_EQ(sheet.width, 72);
    // Side by side they would need 145 x 22, so 152 x 24 = 3648 pixels; the stack takes 72 * 48 =
    // 3456.
    EXPECT_EQ(sheet.height, 48);
}

TEST(BuildAtlasTest, RefusesWhatCannotBeASheet) {
    struct Case {
        std::vector<AtlasPicture> pictures;
        int maxSize;
        std::string message;
    };
    // The first picture fails only through its border, 2047 + 2 = 2049. In the second case each
    // picture would fit alone, at most 92 a side with its border, so it is their sum that is
    // refused.
    const Case cases[] = {
        {{Picture("wide.png", 2047, 4)}, 2048, "wide.png (2047 x 4) does not fit a 2048 x 2048"},
        {RandomPictures(30, 1), 128, "do not fit one 128 x 128 sheet"},
        {{Picture("a.png", 4, 4), Picture("a.png", 5, 5)}, 2048, "frame name 'a.png'"},
        {{}, 2048, "no pictures"},
    };
    for (const Case& c : cases) {
        AtlasOptions options;
        options.maxSize = c.maxSize;
        AtlasSheet sheet;
        std::string error;
        EXPECT_FALSE(tool::BuildAtlas(c.pictures, options, sheet, error));
        // Looks for the message anywhere in the error, so the words around it may change.
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(AtlasPlistTest, DescribesEveryFrameForTheFrameCache) {
    AtlasSheet sheet;
    sheet.width = 64;
    sheet.height = 32;
    // The name holds an ampersand, which has a meaning of its own in XML, and must come back
    // unchanged after writing and parsing.
    sheet.frames = {{"btn&11.png", {3, 4, 10, 12}}};
    pugi::xml_document doc;
    const std::string text = tool::AtlasPlist(sheet, "main1.png");
    ASSERT_TRUE(doc.load_string(text.c_str()));
    const pugi::xml_node root = doc.child("plist").child("dict");
    ASSERT_STREQ(root.child("key").text().get(), "frames");
    const pugi::xml_node frames = root.child("key").next_sibling("dict");
    ASSERT_STREQ(frames.child("key").text().get(), "btn&11.png");
    std::vector<std::pair<std::string, std::string>> entries;
    // A property list's dict is a flat run of keys and values, so each value is the sibling right
    // after its key; pugixml drops the whitespace between them by default. The element's name is
    // recorded too, which tells the empty element false from a string.
    for (pugi::xml_node key = frames.child("dict").child("key"); key;
         key = key.next_sibling("key")) {
        const pugi::xml_node value = key.next_sibling();
        entries.emplace_back(key.text().get(),
                             std::string(value.name()) + ":" + value.text().get());
    }
    // The frame prints as {{x,y},{width,height}}. The source rectangle starts at 0,0 and has the
    // frame's full size, since pictures are packed untrimmed.
    EXPECT_EQ(entries, (std::vector<std::pair<std::string, std::string>>{
                           {"frame", "string:{{3,4},{10,12}}"},
                           {"offset", "string:{0,0}"},
                           {"rotated", "false:"},
                           {"sourceColorRect", "string:{{0,0},{10,12}}"},
                           {"sourceSize", "string:{10,12}"}}));
    const pugi::xml_node meta = frames.next_sibling("key").next_sibling("dict");
    EXPECT_EQ(std::string(frames.next_sibling("key").text().get()), "metadata");
    std::string metaText;
    // Joining all children in document order makes the comparison cover their order and number as
    // well as their values.
    for (pugi::xml_node n = meta.first_child(); n; n = n.next_sibling()) {
        metaText += std::string(n.name()) + "=" + n.text().get() + ";";
    }
    EXPECT_EQ(metaText,
              "key=format;integer=2;key=size;string={64,32};key=textureFileName;string=main1.png;");
}

TEST(AtlasPlistTest, NamesFramesAfterTheFilesBaseName) {
    EXPECT_EQ(tool::FrameNameFor("art/ui/btn11.png"), "btn11.png");
    EXPECT_EQ(tool::FrameNameFor("right-3.png"), "right-3.png");
    // Another extension becomes .png, so photo.jpg and photo.png would get the same frame name, a
    // duplicate that BuildAtlas refuses.
    EXPECT_EQ(tool::FrameNameFor("/x/photo.jpg"), "photo.png");
}

class TempDir {
public:
    TempDir() {
        std::string pattern = std::filesystem::temp_directory_path() / "duo_atlas_XXXXXX";
        // mkdtemp creates the folder and overwrites the X's in the buffer it is given, so pattern
        // then holds the real name.
        path_ = ::mkdtemp(pattern.data()) ? pattern : "";
    }
    ~TempDir() {
        std::error_code ignored;
        // The form with an error code does not throw for a failed removal, which matters inside a
        // destructor.
        std::filesystem::remove_all(path_, ignored);
    }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Gives the status from std::system, not the plain exit code, so callers compare it with 0 only.
// The shell splits the arguments at spaces, so paths must not contain any, and a caller may add a
// redirection.
int RunTool(const std::string& arguments) {
    const std::string command =
        std::string(DUO_CONTENT_TOOL) + " atlas " + arguments + " 2>/dev/null";
    return std::system(command.c_str());
}

void WritePng(const std::string& path, const AtlasPicture& p) {
    // A failed assertion here leaves only this helper; the calling test runs on and fails later at
    // the missing file.
    ASSERT_NE(stbi_write_png(path.c_str(), p.width, p.height, 4, p.rgba.data(), p.width * 4), 0);
}

TEST(AtlasCommandTest, WritesTheSheetAndItsPropertyList) {
    TempDir dir;
    const AtlasPicture a = Picture("a.png", 20, 30), b = Picture("b.png", 33, 7);
    WritePng(dir / "a.png", a);
    WritePng(dir / "b.png", b);
    // The / binds tighter than +, so each path is complete before joining, and the space inside
    // each name separates the arguments. The pictures go in as b, a but are expected as a, b,
    // which relies on the sheet not depending on input order.
    ASSERT_EQ(RunTool(dir / "s.plist " + dir / "s.png " + dir / "b.png " + dir / "a.png"), 0);

    AtlasSheet expected;
    std::string error;
    ASSERT_TRUE(tool::BuildAtlas({a, b}, {}, expected, error));
    std::ifstream plist(dir / "s.plist");
    // The list names the sheet by its base name, without the folder it was written to.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(plist), {}),
              tool::AtlasPlist(expected, "s.png"));
    // A PNG or a QOI, whichever decodes faster; every pixel as packed either way.
    tool::Pixmap sheet;
    ASSERT_TRUE(tool::LoadPicture(dir / "s.png", 4, sheet));
    EXPECT_EQ(sheet.width, expected.width);
    EXPECT_EQ(sheet.height, expected.height);
    EXPECT_EQ(sheet.pixels, expected.rgba);
}

TEST(AtlasCommandTest, RefusesBadInputAndWritesNothing) {
    TempDir dir;
    WritePng(dir / "big.png", Picture("big.png", 100, 100));
    std::ofstream(dir / "junk.png") << "not a picture";
    // Each run has one thing wrong: a picture over the size limit, a file that is no picture, a
    // missing file, a limit that is no number, and too few arguments.
    EXPECT_NE(RunTool(dir / "s.plist " + dir / "s.png " + dir / "big.png --max-size 64"), 0);
    EXPECT_NE(RunTool(dir / "s.plist " + dir / "s.png " + dir / "junk.png"), 0);
    EXPECT_NE(RunTool(dir / "s.plist " + dir / "s.png " + dir / "missing.png"), 0);
    EXPECT_NE(RunTool(dir / "s.plist " + dir / "s.png " + dir / "big.png --max-size x"), 0);
    EXPECT_NE(RunTool(dir / "s.plist"), 0);
    // Checked after all the runs, so output left by any of them shows here.
    EXPECT_FALSE(std::filesystem::exists(dir / "s.plist"));
    EXPECT_FALSE(std::filesystem::exists(dir / "s.png"));
    // A tool that cannot start would also give a nonzero status above; this run shows that it does
    // start.
    EXPECT_EQ(RunTool("--help >/dev/null"), 0);
}

}  // namespace
