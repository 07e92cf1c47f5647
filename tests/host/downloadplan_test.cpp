/*
 * Feeds text of the form "address,destination" to the download planner and checks the plan or the
 * refusal that comes back. One table covers both outcomes: each row is expanded with a temporary
 * game folder, planned, and then either matched field by field or required to give an error. The
 * real folders created beforehand matter, since some destinations are judged by what exists on
 * disk.
 */
#include "downloadplan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

// A row with a null folder has a null prefix too. The prefix is the package name and a slash when
// the archive sits directly in the storage folder, and "" when it sits inside an existing folder.
struct PlanCase {
    const char* text;    // "@G@" stands for the game's storage folder
    const char* folder;  // relative to it; null: refused
    const char* prefix;
};

std::string Expand(std::string text, const std::string& game) {
    // Each search starts again at the beginning, so game must not contain the mark itself or the
    // loop would never end.
    for (size_t at; (at = text.find("@G@")) != std::string::npos;) {
        text.replace(at, 3, game);
    }
    return text;
}

TEST(DownloadPlanTest, DestinationsMapOntoTheFoldersTheGameReads) {
    duo_test::TempDir dir;
    const std::string game = dir / "org.duoscope.game";
    // Info%staging and Sunny_Garden exist so that their refusals cannot be put down to a missing
    // folder; only Missing is left out on purpose.
    for (const char* sub : {"Info", "More", "Kitchen_Shelf", "Info%staging", "Sunny_Garden"}) {
        std::filesystem::create_directories(game + "/" + sub);
    }
    // The link leads to a real directory outside the game folder, so a plan that merely asked
    // whether Linked exists would accept it.
    std::filesystem::create_directory_symlink(dir.Path(), game + "/Linked");
    const PlanCase cases[] = {
        {"http://h/d/list.php?app=a&version=1,@G@/Info/info.zip", "Info", ""},
        {"https://h/more/start.php?x=1,@G@/More/more.zip", "More", ""},
        {"http://h/d/file.php?name=Kitchen_Shelf&app=a,@G@/Kitchen_Shelf.zip", "Kitchen_Shelf",
         "Kitchen_Shelf/"},
        {"http://h/f.php?name=Caf%C3%A9,@G@/Caf\xC3\xA9 Night.zip", "Caf\xC3\xA9 Night",
         "Caf\xC3\xA9 Night/"},
        {"http://h/x,@G@/Kitchen_Shelf/extra.zip", "Kitchen_Shelf", ""},
        // refused
        {"ftp://h/x,@G@/Info/info.zip", nullptr, nullptr},
        {"file:///etc/passwd,@G@/Info/info.zip", nullptr, nullptr},
        {"h/x,@G@/Info/info.zip", nullptr, nullptr},
        {"http://h/x", nullptr, nullptr},
        {"http://h/x,/tmp/evil.zip", nullptr, nullptr},
        {"http://h/x,@G@/../evil.zip", nullptr, nullptr},
        {"http://h/x,@G@/Info/../../evil.zip", nullptr, nullptr},
        {"http://h/x,@G@//Info/info.zip", nullptr, nullptr},
        {"http://h/x,@G@/./Info/info.zip", nullptr, nullptr},
        {"http://h/x,@G@/Info/info.txt", nullptr, nullptr},
        {"http://h/x,@G@/Info.zip", nullptr, nullptr},
        {"http://h/x,@G@/More.zip", nullptr, nullptr},
        {"http://h/x,@G@/.zip", nullptr, nullptr},
        {"http://h/x,@G@/a%b.zip", nullptr, nullptr},
        {"http://h/x,@G@/Info%staging/x.zip", nullptr, nullptr},
        {"http://h/x,@G@/Missing/x.zip", nullptr, nullptr},
        {"http://h/x,@G@/Linked/x.zip", nullptr, nullptr},
        {"http://h/x,@G@/Info/deeper/x.zip", nullptr, nullptr},
        // a package built into the game: its folder holds the player's progress on it
        {"http://h/x,@G@/Sunny_Garden.zip", nullptr, nullptr},
        {"http://h/x,@G@/Sunny_Garden/x.zip", nullptr, nullptr},
        {"http://h/x,@G@/", nullptr, nullptr},
        {"http://h/x,@G@", nullptr, nullptr},
    };
    for (const PlanCase& c : cases) {
        const std::string text = Expand(c.text, game);
        host::DownloadPlan plan;
        std::string error;
        const bool ok = host::PlanDownload(text, game, plan, error);
        // A fatal check, because the lines below build strings from c.folder and c.prefix, which
        // are null in a refused row.
        ASSERT_EQ(ok, c.folder != nullptr) << text << ": " << error;
        if (!ok) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        // The text is split at its first comma, so no address in an accepted row may hold one. A
        // row without a comma is refused and never gets here.
        const std::string destination = text.substr(text.find(',') + 1);
        EXPECT_EQ(plan.address, text.substr(0, text.find(',')));
        EXPECT_EQ(plan.archive, destination);
        EXPECT_EQ(plan.part, destination + "%part");
        // For @G@/Kitchen_Shelf.zip the folder is @G@/Kitchen_Shelf, the staging folder
        // @G@/Kitchen_Shelf%staging and the part file @G@/Kitchen_Shelf.zip%part.
        EXPECT_EQ(plan.folder, game + "/" + c.folder) << text;
        EXPECT_EQ(plan.staging, plan.folder + "%staging");
        EXPECT_EQ(plan.prefix, c.prefix) << text;
        // A package's progress file is the player's, never the archive's.
        const bool gameFolder = plan.folder == game + "/Info" || plan.folder == game + "/More";
        EXPECT_EQ(plan.playersFiles,
                  gameFolder ? std::vector<std::string>{} : std::vector<std::string>{"save.dat"});
    }
}

}  // namespace
