// duo-content package: builds one whole package of the recipe - every level's base and
// altered pictures, the level file, the thumbnail and the catalogue picture - from
// procedural scenes or from photographs, sealed as the game reads them.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <thread>

#include "command.h"
#include "io/args.h"
#include "io/pixmap.h"
#include "io/recipe.h"
#include "io/resample.h"
#include "io/sealed.h"
#include "level/levelmaker.h"
#include "level/photolevel.h"
#include "level/scenelevel.h"
#include "pack/collage.h"
#include "storage/folderswap.h"

namespace {

constexpr const char* kUsage =
    "package --recipe FILE --name NAME --out DIR --info DIR [--photo-dir DIR] [--jobs N] "
    "[--review FILE] [--icon FILE]";

// The worker threads of MakeAll read one Job by const reference without a lock, so Run fills it
// completely before starting them. recipe is a bare pointer and owns nothing; the Recipe it was
// found in has to outlive the Job.
struct Job {
    const tool::PackageRecipe* recipe = nullptr;
    std::vector<tool::PhotoSource> photos;
    std::string photoDir;
    std::string dir;  // the package's output folder
};

// What each difference of a level is and how hard, one line per level, for review.
std::string ReviewLine(int number, const level::Level& made) {
    // Walks rects and reads kinds and difficulty at the same index, so both need at least as many
    // entries as rects. Differences of 0.20 and 0.40 end the line with "mean 0.30".
    std::string line = "level " + std::to_string(number) + ":";
    double sum = 0;
    for (size_t i = 0; i < made.rects.size(); ++i) {
        char d[16];
        std::snprintf(d, sizeof d, "%.2f", made.difficulty[i]);
        line += " " + made.kinds[i] + " (" + d + ");";
        sum += made.difficulty[i];
    }
    char mean[32];
    // The conditional mixes an int and a double, so its type is double, which %.2f needs. A level
    // without differences prints 0.00 instead of dividing by zero.
    std::snprintf(mean, sizeof mean, " mean %.2f",
                  made.rects.empty() ? 0 : sum / double(made.rects.size()));
    return line + mean + "\n";
}

// The sort key for drawn packages. An empty level gives 0 rather than 0/0, since a NaN would break
// the ordering std::stable_sort relies on.
double MeanDifficulty(const level::Level& l) {
    double sum = 0;
    for (double d : l.difficulty) {
        sum += d;
    }
    return l.difficulty.empty() ? 0 : sum / double(l.difficulty.size());
}

// Makes the level with this number, counted from 1, into made, or returns false with error set. A
// theme takes precedence over a photo list. Several threads run this at once, each with its own
// made and error, so it must not write to anything shared.
bool MakeOne(const Job& job, int number, level::Level& made, std::string& error) {
    const tool::PackageRecipe& p = *job.recipe;
    const double hardness = level::Hardness(number, p.count);
    if (!p.theme.empty()) {
        // The seed comes from the level's number and not from the thread that makes it, so the
        // value of --jobs does not alter it. Package seed 100 gives level 3 the seed 103.
        if (!level::MakeSceneLevel(p.theme, p.seed + unsigned(number), hardness, made, error)) {
            error = "level " + std::to_string(number) + ": " + error;
            return false;
        }
    } else if (size_t(number) <= job.photos.size()) {
        // Levels count from 1 and the list from 0, so level 1 takes photos[0].
        const tool::PhotoSource& photo = job.photos[size_t(number) - 1];
        const std::string path = job.photoDir + "/" + photo.file;
        tool::Pixmap source;
        if (!tool::LoadPicture(path, 3, source)) {
            error = "cannot read the photograph " + path;
            return false;
        }
        // A side of 0 means no square was chosen, and the whole photograph goes on to FitCrop.
        // Otherwise the square may touch the right and bottom edges but not pass them: x 100 with
        // side 500 needs a width of at least 600.
        if (photo.side > 0) {
            if (photo.x + photo.side > source.width || photo.y + photo.side > source.height) {
                error = "the square of " + path + " lies outside the photograph";
                return false;
            }
            source = tool::Crop(source, photo.x, photo.y, photo.side, photo.side);
        }
        source = tool::FitCrop(source, level::kPictureSize, level::kPictureSize);
        // Multiplying by 31 sets neighbouring package seeds apart: level 2 gets 219 from seed 7
        // and 250 from seed 8.
        if (!level::MakePhotoLevel(source, p.seed * 31u + unsigned(number), hardness, made,
                                   error)) {
            error = "level " + std::to_string(number) + " (" + path + "): " + error;
            return false;
        }
    } else {
        // Also reached when the package has neither a theme nor a photo list, as job.photos is
        // then empty.
        error = "the photo list has fewer pictures than the package's count";
        return false;
    }
    return true;
}

// Makes every level of the job on that many threads; the first error, or empty.
std::string MakeAll(const Job& job, long jobs, std::vector<level::Level>& levels) {
    // levels must already have its final size: each worker writes only the element of the number
    // it drew, which needs no lock as long as the vector does not move.
    const int count = static_cast<int>(levels.size());
    std::atomic<int> next{1};
    std::mutex errorLock;
    std::string firstError;
    auto worker = [&] {
        // The atomic increment hands every number to exactly one thread. With 3 levels and 2
        // threads, they draw 1 and 2, whoever finishes first draws 3, and the draws of 4 and 5 end
        // the loops.
        for (int n = next++; n <= count; n = next++) {
            std::string e;
            if (!MakeOne(job, n, levels[size_t(n) - 1], e)) {
                std::lock_guard<std::mutex> lock(errorLock);
                // First means first in time, not the lowest level number. A failure does not stop
                // the other workers; the remaining levels are still tried.
                if (firstError.empty()) {
                    firstError = e;
                }
            }
        }
    };
    std::vector<std::thread> threads;
    // No more threads than levels. jobs has to be at least 1, which Run checks: with no threads
    // nothing would be made, yet the empty result would read as success.
    for (long i = 0; i < std::min<long>(jobs, count); ++i) {
        threads.emplace_back(worker);
    }
    for (auto& t : threads) {
        // Joining comes before the return because firstError is read there without the lock, and
        // the workers hold references to these locals.
        t.join();
    }
    return firstError;
}

// The level file, the thumbnail and the catalogue picture; the start scene's icon of the
// package too when icon names a file.
bool WriteSummaries(const Job& job, const std::string& levelFile,
                    const std::vector<tool::Pixmap>& bases, const std::string& info,
                    const std::string& icon) {
    constexpr int kStartIconSide = 128;  // as the start scene's strip places its icons
    // bases must not be empty. The thumbnail shows level 1, which in a drawn package is the
    // easiest one.
    const tool::Pixmap thumb = tool::FitCrop(bases[0], 150, 150);
    const tool::Pixmap catalogue = tool::CataloguePicture(bases);
    // The start scene packs its icons into textures with alpha.
    const tool::Pixmap startIcon =
        tool::WithChannels(tool::FitCrop(catalogue, kStartIconSide, kStartIconSide), 4);
    // The chain stops at the first write that fails. An empty icon counts as written.
    return tool::WriteContentText(job.dir + "/level.txt.cpt", levelFile) &&
           tool::WriteContent(job.dir + "/thumb.jpg.cpt", tool::EncodeJpeg(thumb, 90)) &&
           tool::WriteContent(info + "/" + job.recipe->name + ".jpg.cpt",
                              tool::EncodeJpeg(catalogue, 90)) &&
           (icon.empty() || tool::WriteFileBytes(icon, tool::EncodePng(startIcon)));
}

int Run(const std::vector<std::string>& argv) {
    tool::Args args;
    if (!args.Parse(argv, {"recipe", "name", "out", "info", "photo-dir", "jobs", "review", "icon"})) {
        return tool::Fail("package: " + args.Error());
    }
    if (args.WantsHelp()) {
        std::printf(
            "usage: duo-content %s\n\n"
            "Builds the package NAME of the recipe into DIR/NAME: N.jpg.cpt and N-1.jpg.cpt for\n"
            "every level, level.txt.cpt and thumb.jpg.cpt; and its catalogue picture\n"
            "NAME.jpg.cpt into the --info folder. Photo packages read their pictures from\n"
            "--photo-dir. Levels are made on --jobs threads (default 2). --review writes\n"
            "what every difference is and how hard, a line per level. --icon writes the\n"
            "catalogue picture's middle as the start scene's 128 x 128 PNG icon of the package.\n",
            kUsage);
        return 0;
    }
    tool::Recipe recipe;
    std::string error;
    long jobs = 2;
    // Without --jobs, GetInt supplies the fallback of 2; text that is no whole number, or a value
    // below 1, ends in the usage message.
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
    // The levels go into a folder beside the package's, which replaces it once all of
    // them are made: a failed build leaves the old package whole.
    const std::string final = args.Get("out") + "/" + job.recipe->name;
    job.dir = final + ".new";
    std::error_code ec;
    // Clears what an interrupted build may have left, so that its files cannot slip into the new
    // package. A missing folder is no error here.
    std::filesystem::remove_all(job.dir, ec);
    const int count = job.recipe->count;
    std::vector<level::Level> levels(static_cast<size_t>(count));
    const std::string firstError = MakeAll(job, jobs, levels);
    if (!firstError.empty()) {
        std::filesystem::remove_all(job.dir, ec);
        return tool::Fail("package " + job.recipe->name + ": " + firstError);
    }
    // A drawn package plays from its easiest level to its hardest, whatever its scenes
    // gave; a photo package keeps the order of its photo list.
    if (!job.recipe->theme.empty()) {
        // Sorting has to precede the loop below, where position becomes the level number. Means of
        // 0.5, 0.2 and 0.4 put the levels made as 2, 3 and 1 into files 1, 2 and 3. Levels with
        // equal means keep the order they were made in. Errors from MakeAll carry the numbers from
        // before the sort.
        std::stable_sort(levels.begin(), levels.end(),
                         [](const level::Level& a, const level::Level& b) {
                             return MeanDifficulty(a) < MeanDifficulty(b);
                         });
    }
    std::string levelFile;
    std::string review;
    std::vector<tool::Pixmap> bases;
    for (int n = 1; n <= count; ++n) {
        const level::Level& made = levels[size_t(n) - 1];
        const std::string stem = job.dir + "/" + std::to_string(n);
        // The same n names both pictures and the section in the level file, which keeps them
        // matched: level 3 is 3.jpg.cpt, 3-1.jpg.cpt and section 3.
        if (!tool::WriteContent(stem + ".jpg.cpt", tool::EncodeJpeg(made.base, 92)) ||
            !tool::WriteContent(stem + "-1.jpg.cpt", tool::EncodeJpeg(made.altered, 92))) {
            std::filesystem::remove_all(job.dir, ec);
            return tool::Fail("package " + job.recipe->name + ": cannot write the pictures of " +
                              "level " + std::to_string(n));
        }
        levelFile += level::LevelSection(n, made.rects);
        review += ReviewLine(n, made);
        // The catalogue picture is made from the first four levels at most, so later bases are not
        // copied.
        if (bases.size() < 4) {
            bases.push_back(made.base);
        }
    }
    if (args.Has("review") && !tool::WriteFileText(args.Get("review"), review)) {
        return tool::Fail("package " + job.recipe->name + ": cannot write the review");
    }
    if (!WriteSummaries(job, levelFile, bases, args.Get("info"), args.Get("icon"))) {
        return tool::Fail("package " + job.recipe->name + ": cannot write its files");
    }
    // Comes after the last write into job.dir, so the package appears under its final name only
    // when complete.
    if (!fund::SwapIntoPlace(job.dir, final, {}, error)) {
        return tool::Fail("package " + job.recipe->name + ": cannot put it in place at " + final +
                          ": " + error);
    }
    std::filesystem::remove_all(job.dir, ec);  // the previous build, if there was one
    return 0;
}

}  // namespace

DUO_CONTENT_COMMAND("package", kUsage, "build one package of the recipe", Run);
