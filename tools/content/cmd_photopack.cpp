// duo-content photo-pack: makes a package of levels from a folder of the player's own
// photographs and installs it into the game's storage folder.
#include <atomic>
#include <csignal>
#include <cstdio>

#include "command.h"
#include "io/args.h"
#include "pack/photopack.h"

namespace {

// Turns the command line into one tool::MakePhotoPack call and reports how it went. Run checks the
// arguments, settles the storage folder, makes the call and prints the report it filled. Bad
// arguments or a missing storage folder end the run before that call. The macro at the end
// registers Run during static initialisation, so no table has to list it.
constexpr const char* kUsage = "photo-pack DIR --name NAME [--storage DIR] [--jobs N]";

// A program that runs this (the game) stops it with SIGTERM; so does an interrupt. The run
// then ends after the photographs under way, leaving nothing half-written behind.
// (A lock-free atomic, so the handler may set it and the worker threads read it.)
std::atomic<bool> g_stop{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void OnStopSignal(int /*signal*/) {
    g_stop = true;
}

int Run(const std::vector<std::string>& argv) {
    tool::Args args;
    if (!args.Parse(argv, {"name", "storage", "jobs"})) {
        return tool::Fail("photo-pack: " + args.Error());
    }
    if (args.WantsHelp()) {
        std::printf(
            "usage: duo-content %s\n\n"
            "Makes a level of every JPEG or PNG photograph in DIR (in name order; each is\n"
            "centre-cropped and resampled to 500 x 500) and installs them as the package NAME\n"
            "in the game's storage folder (--storage, default $XDG_DATA_HOME/duoscope or\n"
            "~/.local/share/duoscope), where the package board finds it at its next start.\n"
            "A photograph that gives fewer than 15 good differences, or a file that is no\n"
            "picture, is skipped and named. Levels are made on --jobs threads (default 2).\n"
            "After each photograph a line 'photo-pack: progress DONE/TOTAL' is printed.\n",
            kUsage);
        return 0;
    }
    long jobs = 2;
    if (args.Positional().size() != 1 || !args.Has("name") || !args.GetInt("jobs", 2, jobs) ||
        jobs < 1) {
        return tool::Fail(std::string("photo-pack: usage: ") + kUsage);
    }
    const std::string storage = args.Get("storage", tool::DefaultStorageFolder());
    if (storage.empty()) {
        return tool::Fail(
            "photo-pack: no storage folder: neither XDG_DATA_HOME nor HOME is set "
            "(use --storage DIR)");
    }
    std::signal(SIGTERM, OnStopSignal);
    std::signal(SIGINT, OnStopSignal);
    tool::PhotoPackReport report;
    std::string error;
    const bool ok = tool::MakePhotoPack(args.Positional()[0], args.Get("name"),
                                        tool::GameFolder(storage), int(jobs), report, error,
                                        [](size_t done, size_t total) {
                                            std::printf("photo-pack: progress %zu/%zu\n", done,
                                                        total);
                                            std::fflush(stdout);
                                        },
                                        [] { return g_stop.load(); });
    for (const std::string& line : report.skipped) {
        std::fprintf(stderr, "duo-content: photo-pack: skipped %s\n", line.c_str());
    }
    if (!ok) {
        return tool::Fail("photo-pack: " + error);
    }
    std::printf("photo-pack: installed %s with %d level%s into %s\n", args.Get("name").c_str(),
                report.levels, report.levels == 1 ? "" : "s", storage.c_str());
    return 0;
}

}  // namespace

DUO_CONTENT_COMMAND("photo-pack", kUsage,
                    "make and install a package from a folder of your own photographs", Run);
