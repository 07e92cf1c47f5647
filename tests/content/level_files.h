// Level files for the package tests: sections level1..levelN of 15 differences each,
// written sealed where a package's level file lives.
#pragma once

#include <string>

#include "support/temp_dir.h"

namespace content_test {

// One level section with the given number of difference records.
inline std::string LevelSection(int level, int records = 15) {
    std::string text = "level" + std::to_string(level) + " {\n";
    for (int i = 0; i < records; ++i) {
        text += "  x=" + std::to_string(10 * i) + ",y=20,w=60,h=40\n";
    }
    return text + "}\n";
}

inline std::string LevelText(int levels) {
    std::string text;
    for (int level = 1; level <= levels; ++level) {
        text += LevelSection(level);
    }
    return text;
}

// Writes dir + "/level.txt.cpt" with levels complete sections.
inline void WriteLevels(const std::string& dir, int levels) {
    duo_test::WriteContentFile(dir + "/level.txt.cpt", LevelText(levels));
}

}  // namespace content_test
