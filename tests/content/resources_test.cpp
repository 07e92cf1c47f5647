// The built content, read the way the game reads it: the manifest of every asset name,
// the built-in and downloadable packages with their levels, the lists, the start scene's
// archives, the sounds and the published catalogue.
#include <gtest/gtest.h>
#include <zip.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "content/filepackage.h"
#include "engine/FileUtils.h"
#include "io/packagepage.h"
#include "io/pixmap.h"
#include "io/recipe.h"
#include "level/checks.h"
#include "level/levelmaker.h"
#include "level/perception.h"
#include "storage/contentfile.h"
#include "storage/ini.h"

namespace {

using level::Rect;

// Points FileUtils at the built resources and installs the content reader before each test. Read
// and the free helpers below go through that one shared FileUtils object, so they rely on SetUp
// having run.
class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& files = engine::FileUtils::Instance();
        files.SetDefaultResourceRoot(DUO_RESOURCES_DIR);
        files.SetSearchPaths({""});
        files.SetPopupNotify(false);
        fund::InstallContentFileReader();
    }

    static std::vector<uint8_t> Read(const std::string& name) {
        return engine::FileUtils::Instance().GetDataFromFile(name);
    }

    // Returns an empty set when the sheet's plist is missing or does not parse, so every frame
    // lookup in it then fails.
    static std::set<std::string> SheetFrames(const std::string& sheet) {
        std::set<std::string> frames;
        const std::vector<uint8_t> bytes = Read(sheet + ".plist.cpt");
        pugi::xml_document doc;
        if (bytes.empty() || !doc.load_buffer(bytes.data(), bytes.size())) {
            return frames;
        }
        // A property list writes a key and its value as neighbours, so the dict after the key
        // "frames" holds the frames, and that dict's own keys are the frame names.
        for (pugi::xml_node key : doc.child("plist").child("dict").children("key")) {
            if (std::string(key.text().get()) == "frames") {
                for (pugi::xml_node k : key.next_sibling("dict").children("key")) {
                    frames.insert(k.text().get());
                }
            }
        }
        return frames;
    }
};

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) {
        words.push_back(w);
    }
    return words;
}

TEST_F(ResourcesTest, EveryAssetOfTheManifestIsBuiltUnderItsName) {
    std::ifstream manifest(std::string(DUO_SOURCE_DIR) + "/content/manifest.txt");
    ASSERT_TRUE(manifest) << "content/manifest.txt";
    // A line whose first word is not in this set is passed over, so a new kind needs an entry here
    // and a branch below before its assets are checked.
    static const std::set<std::string> kinds = {"button", "switch",  "anim",   "frame",
                                                "sealed", "picture", "sheet",  "file",
                                                "mp3",    "wav",     "archive"};
    int checked = 0;
    std::map<std::string, std::set<std::string>> sheets;
    for (std::string line; std::getline(manifest, line);) {
        // Entries start at the first column; indented lines are part of the comments.
        std::vector<std::string> w = Words(line);
        if (line.empty() || line[0] == ' ' || w.size() < 2 || kinds.count(w[0]) == 0) {
            continue;
        }
        ++checked;
        const std::string& kind = w[0];
        SCOPED_TRACE(line);
        if (kind == "button" || kind == "switch" || kind == "anim" || kind == "frame") {
            ASSERT_GE(w.size(), 3u);
            if (sheets.count(w[1]) == 0) {
                sheets[w[1]] = SheetFrames(w[1]);
            }
            const auto& frames = sheets[w[1]];
            // Frame names may hold a blank ("More Sets"): the rest of the line.
            std::string base = w[2];
            size_t last = w.size();
            // The last word of an anim line is its frame count and not part of the name. A line
            // "anim s a b 8" gives the base "a b" and looks for "a b-1.png", "a b-2.png" and so
            // on.
            if (kind == "anim") {
                last = w.size() - 1;
            }
            for (size_t i = 3; i < last; ++i) {
                base += " " + w[i];
            }
            auto has = [&frames](const std::string& f) { return frames.count(f + ".png") != 0; };
            if (kind == "button") {
                EXPECT_TRUE((has(base + "1") && has(base + "2")) || has(base));
            } else if (kind == "switch") {
                EXPECT_TRUE(has(base + "1") && has(base + "2"));
            } else if (kind == "frame") {
                EXPECT_TRUE(has(base));
            } else {
                int n = 0;
                // Counts upwards from 1 and stops at the first gap: with frames 1, 2 and 4
                // present, n is 2.
                while (has(base + "-" + std::to_string(n + 1))) {
                    ++n;
                }
                EXPECT_GE(n, std::atoi(w.back().c_str()));
            }
        } else if (kind == "sealed") {
            EXPECT_FALSE(Read(w[1] + ".cpt").empty());
        } else if (kind == "picture" || kind == "sheet") {
            const std::string name = kind == "sheet" ? w[1] + ".png" : w[1];
            tool::Pixmap p;
            ASSERT_TRUE(tool::DecodePicture(Read(name + ".cpt"), 4, p));
            // The size is optional. atoi gives 0 for a word that is not a number, so the check is
            // skipped unless a positive width is stated.
            if (kind == "picture" && w.size() >= 4 && std::atoi(w[2].c_str()) > 0) {
                EXPECT_EQ(p.width, std::atoi(w[2].c_str()));
                EXPECT_EQ(p.height, std::atoi(w[3].c_str()));
            }
            if (kind == "sheet") {
                EXPECT_FALSE(SheetFrames(w[1]).empty());
            }
        } else if (kind == "file") {
            EXPECT_FALSE(Read(w[1]).empty());
        } else if (kind == "mp3") {
            const std::vector<uint8_t> b = Read(w[1]);
            ASSERT_GT(b.size(), 1000u);
            const bool id3 = std::memcmp(b.data(), "ID3", 3) == 0;
            // An MPEG audio frame opens with eleven set bits: 0xFF and the top three bits of the
            // next byte, as in 0xFF 0xFB.
            const bool sync = b[0] == 0xFF && (b[1] & 0xE0) == 0xE0;
            EXPECT_TRUE(id3 || sync);
        } else if (kind == "wav") {
            const std::vector<uint8_t> b = Read(w[1]);
            // The usual header of a PCM wave file takes 44 bytes, so more than that leaves room
            // for samples, and the reads up to byte 20 stay inside.
            ASSERT_GT(b.size(), 44u);
            EXPECT_EQ(0, std::memcmp(b.data(), "RIFF", 4));
            EXPECT_EQ(0, std::memcmp(b.data() + 8, "WAVEfmt ", 8));
            EXPECT_EQ(b[20], 1);  // PCM
        } else if (kind == "archive") {
            CFilePackage package;
            ASSERT_TRUE(package.Load(w[1]));
            for (size_t i = 2; i < w.size(); ++i) {
                EXPECT_NE(package.Get(w[i]), nullptr) << w[i];
            }
        }
    }
    // Guards against a manifest that no longer has the expected layout, where the loop would skip
    // every line and the test pass without checking anything.
    EXPECT_GT(checked, 50);
}

// One level as the game reads it: the 15 rectangles of its section and its two pictures.
struct LevelFiles {
    std::vector<Rect> rects;
    tool::Pixmap base;
    tool::Pixmap altered;
};

// The steps below end at their first failed assertion; done is set only when they get
// through, so that the package's check stops there as one function would.
void ReadLevel(const std::string& dir, int n, CSection& section, LevelFiles& level, bool& done) {
    // First and Next move a position kept in the section itself, so nothing else may walk the same
    // section during this loop.
    for (CRecord* r = section.First(); r != nullptr; r = section.Next()) {
        level.rects.push_back(Rect{r->ToInt("x"), r->ToInt("y"), r->ToInt("w"), r->ToInt("h")});
    }
    ASSERT_EQ(level.rects.size(), 15u);
    auto& files = engine::FileUtils::Instance();
    ASSERT_TRUE(tool::DecodePicture(
        files.GetDataFromFile(dir + "/" + std::to_string(n) + ".jpg.cpt"), 3, level.base));
    // The "-1" is a suffix and not a subtraction: level 7 has 7.jpg.cpt as the base and
    // 7-1.jpg.cpt as the altered picture.
    ASSERT_TRUE(tool::DecodePicture(
        files.GetDataFromFile(dir + "/" + std::to_string(n) + "-1.jpg.cpt"), 3, level.altered));
    // The later checks loop over 500 x 500 pixels with fixed bounds, so other sizes must end here.
    ASSERT_EQ(level.base.width, 500);
    ASSERT_EQ(level.base.height, 500);
    ASSERT_EQ(level.altered.width, 500);
    ASSERT_EQ(level.altered.height, 500);
    done = true;
}

// Each difference, pasted over the base as the play scene pastes it, is visible (for normal
// and red-green deficient vision), leaves no seam along its rectangle and changes the shape
// of an object rather than the whole rectangle; the level mixes easy and hard ones. Marks
// the rectangles' pixels in inside and gives the level's mean difficulty.
void CheckDifferences(const LevelFiles& level, std::vector<uint8_t>& inside, double& mean,
                      bool& done) {
    // What gets judged is the base with the rectangles pasted in, and not the altered file, whose
    // noise outside the rectangles is left to CheckOutsideIsNoise.
    const tool::Pixmap shown = level::AsShown(level.base, level.altered, level.rects);
    double difficulty = 0;
    // The two start at opposite ends so that the first difference replaces both, which assumes
    // difficulties between 0 and 1.
    double easiest = 1;
    double hardest = 0;
    for (const Rect& r : level.rects) {
        // A rectangle must lie inside the picture before Judge and the marking loop use it, hence
        // the fatal checks here and the plain expectations below. Touching the edge is allowed, as
        // with x = 480 and w = 20.
        ASSERT_GT(r.w, 0);
        ASSERT_GT(r.h, 0);
        ASSERT_GE(r.x, 0);
        ASSERT_GE(r.y, 0);
        ASSERT_LE(r.x + r.w, 500);
        ASSERT_LE(r.y + r.h, 500);
        const std::string where = std::to_string(r.x) + "," + std::to_string(r.y) + " " +
                                  std::to_string(r.w) + "x" + std::to_string(r.h);
        const level::Judgement j = level::Judge(level.base, shown, r);
        // JPEG noise blurs the finest changes a little, hence a lower bar than the maker's.
        EXPECT_GE(j.visibility.Weakest(), 10.0) << where;
        EXPECT_TRUE(level::IsSeamless(j))
            << where << " seam " << j.seam << " against " << j.baseSeam;
        EXPECT_TRUE(level::IsObjectShaped(j))
            << where << " changed " << j.changedShare << " ring " << j.ringChanged;
        difficulty += j.difficulty;
        easiest = std::min(easiest, j.difficulty);
        hardest = std::max(hardest, j.difficulty);
        // Overlapping rectangles do no harm here, since a mark is set to 1 and not counted.
        for (int y = r.y; y < r.y + r.h; ++y) {
            std::fill_n(&inside[size_t(y) * 500 + r.x], r.w, uint8_t(1));
        }
    }
    EXPECT_GE(hardest - easiest, 0.3) << "a level mixes easy and hard differences";
    mean = difficulty / 15;
    // Failed expectations above do not stop the function, so done means that the rectangles were
    // usable and mean is set, not that the differences passed.
    done = true;
}

// Outside the rectangles the two pictures differ only by JPEG noise near the rectangles'
// edges.
void CheckOutsideIsNoise(const LevelFiles& level, const std::vector<uint8_t>& inside) {
    double sum = 0;
    int outside = 0;
    int loud = 0;
    for (int y = 0; y < 500; ++y) {
        for (int x = 0; x < 500; ++x) {
            if (inside[size_t(y) * 500 + x] != 0) {
                continue;
            }
            // A pixel counts by its most changed channel, so a shift in one colour is not thinned
            // out by the other two.
            int worst = 0;
            for (int c = 0; c < 3; ++c) {
                worst =
                    std::max(worst, std::abs(level.base.At(x, y)[c] - level.altered.At(x, y)[c]));
            }
            sum += worst;
            loud += worst > 24 ? 1 : 0;
            ++outside;
        }
    }
    EXPECT_LT(sum / outside, 1.0);
    // Fewer than one pixel in 500 may differ by more than 24. Fifteen separate rectangles of 50 x
    // 50 leave 212500 pixels outside, and 212500 / 500 = 425 allows up to 424 loud ones.
    EXPECT_LT(loud, outside / 500);
}

// The last third of the levels is harder than the first.
void CheckDifficultyRises(const std::vector<double>& meanDifficulty, const std::string& dir) {
    // Twenty levels give a third of 6, so levels 1 to 6 are set against 15 to 20 and the middle
    // eight are ignored. With fewer than three levels there is nothing to compare.
    const size_t third = meanDifficulty.size() / 3;
    if (third == 0) {
        return;
    }
    double first = 0;
    double last = 0;
    for (size_t i = 0; i < third; ++i) {
        first += meanDifficulty[i];
        last += meanDifficulty[meanDifficulty.size() - 1 - i];
    }
    EXPECT_GT(last / third, first / third + 0.03) << dir;
}

// Every level is a picture of its own.
void CheckLevelsDiffer(const std::vector<tool::Pixmap>& bases, const std::string& dir) {
    for (size_t a = 0; a < bases.size(); ++a) {
        for (size_t b = a + 1; b < bases.size(); ++b) {
            double apart = 0;
            // Sampling every seventh byte keeps the pairwise loop short. Since 7 is not a multiple
            // of 3, the samples still fall on all three channels in turn. Both pictures can share
            // the index because ReadLevel has fixed their size.
            for (size_t i = 0; i < bases[a].pixels.size(); i += 7) {
                apart += std::abs(int(bases[a].pixels[i]) - int(bases[b].pixels[i]));
            }
            EXPECT_GT(apart / double(bases[a].pixels.size() / 7), 12.0)
                << dir << " levels " << a + 1 << " and " << b + 1 << " look alike";
        }
    }
}

// Reads a package's levels as the game does and checks every picture and rectangle (each
// level on its own, above), that later levels are harder than the first ones, that no two
// levels look alike, and the thumbnail.
void CheckPackage(const std::string& dir, int count) {
    CIni ini(dir + "/level.txt");
    std::vector<double> meanDifficulty;
    std::vector<tool::Pixmap> bases;
    // Levels are numbered from 1 without gaps: a missing section ends the loop, and a lost level
    // then shows as a wrong count after it.
    for (int n = 1;; ++n) {
        CSection* s = ini.GetSection("level" + std::to_string(n));
        if (s == nullptr) {
            break;
        }
        SCOPED_TRACE(dir + " level " + std::to_string(n));
        LevelFiles level;
        std::vector<uint8_t> inside(500 * 500, 0);
        double mean = 0;
        bool read = false;
        bool judged = false;
        ReadLevel(dir, n, *s, level, read);
        if (read) {
            CheckDifferences(level, inside, mean, judged);
        }
        // A fatal assertion in a helper returns from that helper alone, so the flags carry the
        // stop up to here; judged also stays false when the level could not be read.
        if (!judged) {
            return;
        }
        meanDifficulty.push_back(mean);
        CheckOutsideIsNoise(level, inside);
        // The move comes last because CheckOutsideIsNoise still needs the base picture.
        bases.push_back(std::move(level.base));
    }
    EXPECT_EQ(int(meanDifficulty.size()), count);
    CheckDifficultyRises(meanDifficulty, dir);
    CheckLevelsDiffer(bases, dir);
    tool::Pixmap thumb;
    ASSERT_TRUE(tool::DecodePicture(
        engine::FileUtils::Instance().GetDataFromFile(dir + "/thumb.jpg.cpt"), 3, thumb));
    EXPECT_EQ(thumb.width, 150);
    EXPECT_EQ(thumb.height, 150);
}

struct ListEntry {
    std::string name;
    std::string location;
    int count = 0;
};

// Without an Info record *version is left untouched, so callers set it beforehand. Without a
// Package section the list comes back empty.
std::vector<ListEntry> ReadList(const std::string& name, int* version) {
    CIni ini(name);
    std::vector<ListEntry> entries;
    if (CSection* info = ini.GetSection("Info"); info != nullptr && info->First() != nullptr) {
        *version = info->First()->ToInt("version");
    }
    if (CSection* s = ini.GetSection("Package"); s != nullptr) {
        for (CRecord* r = s->First(); r != nullptr; r = s->Next()) {
            entries.push_back({r->ToString("name"), r->ToString("location"), r->ToInt("count")});
        }
    }
    return entries;
}

TEST_F(ResourcesTest, BuiltInPackagesHoldTwentyOrMorePlayableLevels) {
    int version = 0;
    const std::vector<ListEntry> builtIn = ReadList("package.txt", &version);
    ASSERT_GE(builtIn.size(), 3u);
    for (const ListEntry& e : builtIn) {
        EXPECT_EQ(e.location, "memory");
        EXPECT_GE(e.count, 20);
        CheckPackage(e.name, e.count);
        EXPECT_FALSE(Read("Info/" + e.name + ".jpg.cpt").empty());
    }
}

TEST_F(ResourcesTest, ShippedCatalogueOffersDownloadsThatArePublished) {
    int version = 0;
    const std::vector<ListEntry> catalogue = ReadList("Info/remotepackage.txt", &version);
    EXPECT_GE(version, 1);
    int downloadable = 0;
    for (const ListEntry& e : catalogue) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(e.name.find_first_of(" ,"), std::string::npos);
        tool::Pixmap picture;
        EXPECT_TRUE(tool::DecodePicture(Read("Info/" + e.name + ".jpg.cpt"), 3, picture));
        // The test of package.txt expects this location of the built-in packages and checks their
        // levels, so the download checks start after this point.
        if (e.location == "memory") {
            continue;
        }
        ++downloadable;
        ASSERT_GE(e.count, 1);
        CheckPackage(std::string(DUO_PACKAGE_STAGE) + "/" + e.name, e.count);
        // The server's archive: every entry in the package's folder.
        int error = 0;
        const std::string path = std::string(DUO_CATALOGUE_DIR) + "/" + e.name + ".zip";
        zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY, &error);
        ASSERT_NE(zip, nullptr) << path;
        std::set<std::string> names;
        // The names are copied into strings because the pointers from zip_get_name belong to the
        // archive and end with zip_close.
        for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
            names.insert(zip_get_name(zip, zip_uint64_t(i), 0));
        }
        zip_close(zip);
        for (const auto& n : names) {
            EXPECT_EQ(n.rfind(e.name + "/", 0), 0u) << n;
        }
        EXPECT_EQ(names.count(e.name + "/level.txt.cpt"), 1u);
        EXPECT_EQ(names.count(e.name + "/thumb.jpg.cpt"), 1u);
        // The altered picture of the last level stands for a complete set: a count of 20 asks for
        // 20-1.jpg.cpt.
        EXPECT_EQ(names.count(e.name + "/" + std::to_string(e.count) + "-1.jpg.cpt"), 1u);
    }
    EXPECT_GE(downloadable, 3);
}

TEST_F(ResourcesTest, CatalogueUpdateCarriesTheListAndEveryPicture) {
    int error = 0;
    const std::string path = std::string(DUO_CATALOGUE_DIR) + "/info.zip";
    zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY, &error);
    ASSERT_NE(zip, nullptr);
    std::set<std::string> names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        names.insert(zip_get_name(zip, zip_uint64_t(i), 0));
    }
    zip_close(zip);
    // Unlike the package archives, this one keeps its entries at the top level, without a folder
    // in front.
    EXPECT_EQ(names.count("remotepackage.txt.cpt"), 1u);
    int version = 0;
    for (const ListEntry& e : ReadList("Info/remotepackage.txt", &version)) {
        EXPECT_EQ(names.count(e.name + ".jpg.cpt"), 1u) << e.name;
    }
}

TEST_F(ResourcesTest, StartItemsAreTheDownloadablePackages) {
    tool::Recipe recipe;
    std::string error;
    ASSERT_TRUE(tool::LoadRecipe(DUO_SOURCE_DIR "/content/packages.txt", recipe, error)) << error;
    std::vector<std::string> downloadable;
    for (const tool::PackageRecipe& p : recipe.packages) {
        if (!p.IsBuiltIn()) {
            downloadable.push_back(p.name);
        }
    }
    CFilePackage package;
    ASSERT_TRUE(package.Load("startitems.pkg"));
    // The CIni is built on the package, which is declared first and therefore outlives it.
    CIni ini(&package, "zzz.txt");
    ASSERT_NE(ini.GetSection("Info"), nullptr);
    CSection* games = ini.GetSection("Games");
    ASSERT_NE(games, nullptr);
    std::vector<std::string> listed;
    int own = 0;
    bool escapedComma = false;
    for (CRecord* r = games->First(); r != nullptr; r = games->Next()) {
        const std::string icon = r->ToString("icon");
        SCOPED_TRACE(icon);
        EXPECT_FALSE(r->ToString("name").empty());
        EXPECT_FALSE(r->ToString("info").empty());
        // Fatal, because the DecodePicture call below dereferences the same result.
        ASSERT_NE(package.Get(icon), nullptr);
        tool::Pixmap p;
        EXPECT_TRUE(tool::DecodePicture(*package.Get(icon), 4, p));
        // The literal is four characters, a backslash and the digits 255, and one entry containing
        // them is enough.
        escapedComma = escapedComma || r->ToString("info").find("\\255") != std::string::npos;
        if (r->ToString("appid") == "org.duoscope.game") {
            ++own;
        } else {
            // Kept in the order of the list, since the comparison with the recipe's packages below
            // is sensitive to order and duplicates.
            listed.push_back(r->ToString("appid"));
            EXPECT_EQ(icon, listed.back() + ".png");
        }
    }
    // Every entry names a package the catalogue offers, and its page is published.
    EXPECT_EQ(listed, downloadable);
    for (const std::string& name : listed) {
        EXPECT_TRUE(std::filesystem::is_regular_file(std::string(DUO_CATALOGUE_DIR) + "/" +
                                                     tool::PackagePageFile(name)))
            << name;
    }
    EXPECT_EQ(own, 1);
    EXPECT_TRUE(escapedComma);

    CFilePackage me;
    ASSERT_TRUE(me.Load("me.pkg"));
    CIni name(&me, "name.txt");
    ASSERT_NE(name.GetSection("info"), nullptr);
    EXPECT_EQ(name.GetSection("info")->First()->ToString("name"), "Duoscope");
    tool::Pixmap icon;
    EXPECT_TRUE(tool::DecodePicture(*me.Get("icon.png"), 4, icon));
}

// Looks at the first record alone, so leaderboard 1 has to be listed first.
TEST_F(ResourcesTest, LeaderboardOneIsNamed) {
    CIni ini("la.txt");
    CSection* s = ini.GetSection("Leaderboard");
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->First(), nullptr);
    EXPECT_EQ(s->First()->ToInt("id"), 1);
    EXPECT_FALSE(s->First()->ToString("val").empty());
}

}  // namespace
