// duo-imgdiff: compares a screenshot with its reference picture for the end-to-end tests.
//
//   duo-imgdiff [--tolerance N] [--outliers N] ACTUAL REFERENCE [DIFF]
//
// Exit 0 when they match, 1 when they do not (with the reason on stdout and, when DIFF is
// given, the diff picture written there: the reference faded, the differing pixels red), 2 for
// bad arguments or a picture that cannot be read.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "imagediff.h"

namespace {

constexpr int kMatch = 0;
constexpr int kDiffer = 1;
constexpr int kTrouble = 2;

int Usage() {
    std::fprintf(stderr,
                 "usage: duo-imgdiff [--tolerance N] [--outliers N] ACTUAL REFERENCE [DIFF]\n");
    return kTrouble;
}

bool ReadNumber(const char* text, long limit, long& value) {
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && value >= 0 && value <= limit;
}

bool Load(const std::string& path, engine::Image& image) {
    if (image.InitWithImageFile(path)) {
        return true;
    }
    std::fprintf(stderr, "duo-imgdiff: cannot read %s\n", path.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    imgdiff::Limits limits;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        long value = 0;
        if ((arg == "--tolerance" || arg == "--outliers") && i + 1 < argc) {
            if (!ReadNumber(argv[++i], arg == "--tolerance" ? 255 : 1L << 30, value)) {
                return Usage();
            }
            if (arg == "--tolerance") {
                limits.tolerance = static_cast<int>(value);
            } else {
                limits.outliers = static_cast<size_t>(value);
            }
        } else if (arg.starts_with("--")) {
            return Usage();
        } else {
            paths.push_back(arg);
        }
    }
    if (paths.size() < 2 || paths.size() > 3) {
        return Usage();
    }
    engine::FileUtils::Instance().SetPopupNotify(false);
    engine::Image actual;
    engine::Image reference;
    if (!Load(paths[0], actual) || !Load(paths[1], reference)) {
        return kTrouble;
    }
    const imgdiff::Comparison comparison = imgdiff::Compare(actual, reference, limits);
    if (comparison.Matches()) {
        return kMatch;
    }
    std::printf("%s differs from %s: %s\n", paths[0].c_str(), paths[1].c_str(),
                comparison.Describe().c_str());
    if (paths.size() == 3 && !comparison.diff.IsEmpty()) {
        if (!comparison.diff.SaveToFile(paths[2])) {
            std::fprintf(stderr, "duo-imgdiff: cannot write %s\n", paths[2].c_str());
            return kTrouble;
        }
        std::printf("the diff picture: %s\n", paths[2].c_str());
    }
    return kDiffer;
}
