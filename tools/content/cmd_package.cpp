// duo-content package: builds one whole package of the recipe - every level's base and
// altered pictures, the level file, the thumbnail and the catalogue picture - from
// procedural scenes or from photographs, sealed as the game reads them.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>

#include "command.h"
#include "io/args.h"
#include "io/pixmap.h"
#include "io/recipe.h"
#include "io/resample.h"
#include "io/sealed.h"
#include "level/levelmaker.h"
#include "scene/scenes.h"

namespace {

constexpr const char* kUsage =
    "package --recipe FILE --name NAME --out DIR --info DIR [--photo-dir DIR] [--jobs N]";

struct Job {
    const tool::PackageRecipe* recipe = nullptr;
    std::vector<std::string> photos;
    std::string photoDir;
    std::string dir;  // the package's output folder
};

bool MakeOne(const Job& job, int number, tool::Pixmap& base, std::string& section,
             std::string& error) {
    const tool::PackageRecipe& p = *job.recipe;
    tool::Pixmap source;
    if (!p.theme.empty()) {
        source = scene::Draw(p.theme, p.seed + unsigned(number));
    } else if (size_t(number) <= job.photos.size()) {
        const std::string path = job.photoDir + "/" + job.photos[size_t(number) - 1];
        if (!tool::LoadPicture(path, 3, source)) {
            error = "cannot read the photograph " + path;
            return false;
        }
        source = tool::FitCrop(source, level::kPictureSize, level::kPictureSize);
    } else {
        error = "the photo list has fewer pictures than the package's count";
        return false;
    }
    level::Level made;
    if (!level::MakeLevel(source, p.seed * 31u + unsigned(number), made, error)) {
        error = "level " + std::to_string(number) + ": " + error;
        return false;
    }
    const std::string stem = job.dir + "/" + std::to_string(number);
    if (!tool::WriteContent(stem + ".jpg.cpt", tool::EncodeJpeg(made.base, 92)) ||
        !tool::WriteContent(stem + "-1.jpg.cpt", tool::EncodeJpeg(made.altered, 92))) {
        error = "cannot write the pictures of level " + std::to_string(number);
        return false;
    }
    section = level::LevelSection(number, made.rects);
    base = std::move(made.base);
    return true;
}

// A 2 x 2 collage of the first levels, the package's face in the catalogue.
tool::Pixmap CataloguePicture(const std::vector<tool::Pixmap>& bases) {
    tool::Pixmap out(240, 200, 3);
    std::fill(out.pixels.begin(), out.pixels.end(), uint8_t(255));
    for (size_t i = 0; i < 4; ++i) {
        const tool::Pixmap& b = bases[std::min(i, bases.size() - 1)];
        const tool::Pixmap tile = tool::FitCrop(b, 116, 96);
        const int ox = 2 + int(i % 2) * 120;
        const int oy = 2 + int(i / 2) * 100;
        for (int y = 0; y < tile.height; ++y) {
            std::copy_n(tile.At(0, y), size_t(tile.width) * 3, out.At(ox, oy + y));
        }
    }
    return out;
}

int Run(const std::vector<std::string>& argv) {
    tool::Args args;
    if (!args.Parse(argv, {"recipe", "name", "out", "info", "photo-dir", "jobs"})) {
        return tool::Fail("package: " + args.Error());
    }
    if (args.WantsHelp()) {
        std::printf(
            "usage: duo-content %s\n\n"
            "Builds the package NAME of the recipe into DIR/NAME: N.jpg.cpt and N-1.jpg.cpt for\n"
            "every level, level.txt.cpt and thumb.jpg.cpt; and its catalogue picture\n"
            "NAME.jpg.cpt into the --info folder. Photo packages read their pictures from\n"
            "--photo-dir. Levels are made on --jobs threads (default 2).\n",
            kUsage);
        return 0;
    }
    tool::Recipe recipe;
    std::string error;
    long jobs = 2;
    if (!args.Has("out") || !args.Has("info") || !args.GetInt("jobs", 2, jobs) || jobs < 1) {
        return tool::Fail(std::string("package: usage: ") + kUsage);
    }
    if (!tool::LoadRecipe(args.Get("recipe"), recipe, error)) {
        return tool::Fail("package: " + error);
    }
    Job job;
    job.recipe = recipe.Find(args.Get("name"));
    if (job.recipe == nullptr) {
        return tool::Fail("package: the recipe has no package '" + args.Get("name") + "'");
    }
    if (!job.recipe->photos.empty()) {
        job.photoDir = args.Get("photo-dir");
        if (!tool::LoadPhotoList(recipe.dir + "/" + job.recipe->photos, job.photos)) {
            return tool::Fail("package: cannot read the photo list " + job.recipe->photos);
        }
    }
    job.dir = args.Get("out") + "/" + job.recipe->name;
    const int count = job.recipe->count;
    std::vector<tool::Pixmap> bases(static_cast<size_t>(count));
    std::vector<std::string> sections(static_cast<size_t>(count));
    std::atomic<int> next{1};
    std::mutex errorLock;
    std::string firstError;
    auto worker = [&] {
        for (int n = next++; n <= count; n = next++) {
            std::string e;
            if (!MakeOne(job, n, bases[size_t(n) - 1], sections[size_t(n) - 1], e)) {
                std::lock_guard<std::mutex> lock(errorLock);
                if (firstError.empty()) {
                    firstError = e;
                }
            }
        }
    };
    std::vector<std::thread> threads;
    for (long i = 0; i < std::min<long>(jobs, count); ++i) {
        threads.emplace_back(worker);
    }
    for (auto& t : threads) {
        t.join();
    }
    if (!firstError.empty()) {
        return tool::Fail("package " + job.recipe->name + ": " + firstError);
    }
    std::string levelFile;
    for (const auto& s : sections) {
        levelFile += s;
    }
    const tool::Pixmap thumb = tool::FitCrop(bases[0], 150, 150);
    if (!tool::WriteContentText(job.dir + "/level.txt.cpt", levelFile) ||
        !tool::WriteContent(job.dir + "/thumb.jpg.cpt", tool::EncodeJpeg(thumb, 90)) ||
        !tool::WriteContent(args.Get("info") + "/" + job.recipe->name + ".jpg.cpt",
                            tool::EncodeJpeg(CataloguePicture(bases), 90))) {
        return tool::Fail("package " + job.recipe->name + ": cannot write its files");
    }
    return 0;
}

}  // namespace

DUO_CONTENT_COMMAND("package", kUsage, "build one package of the recipe", Run);
