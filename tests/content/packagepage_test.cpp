/*
 * Looks for fragments of HTML in the page that tool::PackagePage builds from a package's recipe
 * and the bytes of its picture, including what must not appear there.
 */
#include "io/packagepage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Name and count are fixed; with an empty title the page falls back on this name, its underscore
// shown as a blank.
tool::PackageRecipe Package(const std::string& title, const std::string& info) {
    tool::PackageRecipe p;
    p.name = "Kitchen_Shelf";
    p.count = 12;
    p.title = title;
    p.info = info;
    return p;
}

TEST(PackagePageTest, ShowsTheTitleTheLevelCountTheDescriptionAndThePictureInside) {
    // FF D8 FF encodes as /9j/ and the remaining E0 4A as 4Eo=, which is the text looked for
    // below.
    const std::vector<uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 'J'};
    const std::string page =
        tool::PackagePage(Package("Kitchen Shelf", "Jars\\255 cups and\\nspoons."), jpeg);
    EXPECT_NE(page.find("<title>Kitchen Shelf - Duoscope</title>"), std::string::npos) << page;
    EXPECT_NE(page.find("<h1>Kitchen Shelf</h1>"), std::string::npos);
    EXPECT_NE(page.find("12 levels"), std::string::npos);
    // The record escapes are undone and the card's line breaks flow as blanks.
    EXPECT_NE(page.find("<p>Jars, cups and spoons.</p>"), std::string::npos);
    // Five bytes: base64 in eight characters with one pad.
    EXPECT_NE(page.find("src=\"data:image/jpeg;base64,/9j/4Eo=\""), std::string::npos);
    // Searching backwards from position 0 can only match at the very start.
    EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
}

TEST(PackagePageTest, TextsAreEscapedAndAMissingTitleOrPictureIsLeftOut) {
    const struct {
        std::string title;
        std::string info;
        std::string shown;
        std::string absent;
    } cases[] = {
        {"<script>alert(1)</script>", "", "&lt;script&gt;alert(1)&lt;/script&gt;", "<script>"},
        {"A \"B\" & 'C'", "", "A &quot;B&quot; &amp; &#39;C&#39;", "\"B\""},
        {"", "x<b>y", "<h1>Kitchen Shelf</h1>", "<b>"},  // the name, with blanks
        {"T", "", "<p>Download it in Duoscope", "<img"},
    };
    for (const auto& c : cases) {
        // No picture bytes are passed, so the last case must find no img element.
        const std::string page = tool::PackagePage(Package(c.title, c.info), {});
        EXPECT_NE(page.find(c.shown), std::string::npos) << c.title << "\n" << page;
        EXPECT_EQ(page.find(c.absent), std::string::npos) << c.title << "\n" << page;
    }
    tool::PackageRecipe one = Package("One", "");
    // A count of 1 takes the singular.
    one.count = 1;
    EXPECT_NE(tool::PackagePage(one, {}).find("1 level of"), std::string::npos);
    EXPECT_EQ(tool::PackagePageFile("Photo_Walk"), "Photo_Walk.page.html");
}

}  // namespace
