/*
 * Runs a table of file names through fund::IsImageFile and compares each answer with the one
 * stored beside the name. The table pins the rule at its edges: letter case is ignored, a trailing
 * .cpt is looked through, and the dot has to belong to the ending, so "apng" fails where ".png"
 * passes.
 */
#include "ui/imagefile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct NameCase {
    const char* name;
    bool isImage;
};

class ImageFileTest : public ::testing::TestWithParam<NameCase> {};

// The name is added to the message because GoogleTest would otherwise show a NameCase only as raw
// bytes.
TEST_P(ImageFileTest, TellsPictureFilesFromFrameNames) {
    EXPECT_EQ(fund::IsImageFile(GetParam().name), GetParam().isImage) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Names, ImageFileTest,
                         ::testing::Values(NameCase{"A.PNG", true}, NameCase{"b.jpeg.cpt", true},
                                           NameCase{"bg1.jpg", true}, NameCase{"Photo.JPG", true},
                                           NameCase{"x.Png.CPT", true}, NameCase{"y.jpg.cpt", true},
                                           NameCase{".png", true}, NameCase{"png", false},
                                           NameCase{"a.gif", false}, NameCase{"apng", false},
                                           NameCase{"ajpg.cpt", false},
                                           NameCase{"a.png.txt", false}, NameCase{"a.pngx", false},
                                           NameCase{"a.cpt", false}, NameCase{"", false},
                                           NameCase{"btn", false}));

}  // namespace
