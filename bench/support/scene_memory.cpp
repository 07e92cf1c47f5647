#include "support/scene_memory.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "support/spread.h"

extern char** environ;

namespace bench {

namespace {

namespace fs = std::filesystem;

// The way a new player goes, each scene left alone for two seconds before it is measured.
// The peak of the `play` line covers start, splash, menu, board, levels and play. The start
// scene asks for the more-games list at once: it is left three seconds of real time, as a
// player sees it (the frames run faster than real time otherwise), by which the fetcher
// that fetched the list has ended; its peak is in the run's peak "with the fetcher".
constexpr const char* kJourney =
    "wait-real 3\n"
    "memory start\n"
    "tap 410 480\n"  // Play Now
    "wait 10\n"
    "memory splash\n"
    "wait 2s\n"
    "tap 640 280\n"  // the free reward's OK
    "wait 2s\n"
    "memory menu\n"
    "tap 1036 573\n"  // Play
    "wait 2s\n"
    "memory board\n"
    "tap 408 585\n"  // Sunny_Garden
    "wait 2s\n"
    "memory levels\n"
    "tap 139 624\n"  // level 1
    "wait 2s\n"
    "memory play\n"
    "key back\n"  // back to the levels
    "wait 1s\n"
    "tap 1195 715\n"  // their close button: the board
    "wait 1s\n"
    "tap 176 585\n"  // More Sets
    "wait 2s\n"
    "memory catalogue\n";

constexpr const char* kScenes[] = {"start",  "splash", "menu",     "board",
                                   "levels", "play",   "catalogue"};

// The game's own figures, and those of it with the processes it runs then (its fetcher):
// the game alone would flatter it.
struct Figures {
    double resident = 0.0;  // MiB
    double peak = 0.0;
    double treeResident = 0.0;
    double treePeak = 0.0;
};

using Report = std::map<std::string, Figures>;

// A TCP port on the loopback interface that is bound but never listens: a connection to it
// is refused at once, so no download can reach a server the machine happens to run.
int ClosedPort(int& socketFd) {
    socketFd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (socketFd < 0 || ::bind(socketFd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::getsockname(socketFd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return 0;
    }
    return ntohs(address.sin_port);
}

// Runs the command with the dummy drivers and returns what it wrote on standard output;
// false when it could not run or did not end with 0.
bool Capture(const std::vector<std::string>& command, std::string& out) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<char*> argv;
    for (const std::string& word : command) {
        argv.push_back(const_cast<char*>(word.c_str()));
    }
    argv.push_back(nullptr);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    pid_t pid = 0;
    const bool spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    char chunk[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], chunk, sizeof chunk)) > 0;) {
        out.append(chunk, static_cast<size_t>(n));
    }
    ::close(pipeFds[0]);
    int status = 0;
    return spawned && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// The "memory NAME: resident R KiB, peak P KiB (...); with its children resident T KiB,
// peak U KiB" lines of a run (the bare window has no children and says nothing of them).
Report ReadReport(const std::string& out) {
    Report report;
    size_t at = 0;
    while ((at = out.find("memory ", at)) != std::string::npos) {
        char name[101] = {};
        long resident = 0;
        long peak = 0;
        const char* line = out.c_str() + at;
        if (std::sscanf(line, "memory %100[^:]: resident %ld KiB, peak %ld KiB", name, &resident,
                        &peak) == 3) {
            Figures& figures = report[name];
            figures = {resident / 1024.0, peak / 1024.0, resident / 1024.0, peak / 1024.0};
            const char* tree = std::strstr(line, "with its children");
            const char* end = std::strchr(line, '\n');
            if (tree != nullptr && (end == nullptr || tree < end) &&
                std::sscanf(tree, "with its children resident %ld KiB, peak %ld KiB", &resident,
                            &peak) == 2) {
                figures.treeResident = resident / 1024.0;
                figures.treePeak = peak / 1024.0;
            }
        }
        at += 7;
    }
    return report;
}

// The most the game and its fetcher can have held at once from the start to the play
// scene (each step's figure counts the fetchers that have ended too).
double TreePeakToPlay(const Report& game) {
    double peak = 0.0;
    for (const char* scene : {"start", "splash", "menu", "board", "levels", "play"}) {
        peak = std::max(peak, game.at(scene).treePeak);
    }
    return peak;
}

struct Programs {
    std::string game;
    std::string bare;
    std::string script;
    std::string server;
    fs::path work;
};

bool RunGame(const Programs& programs, int run, Report& report) {
    const fs::path storage = programs.work / ("storage-" + std::to_string(run));
    std::string out;
    const bool ok = Capture({programs.game, "--headless", "--script", programs.script, "--storage",
                             storage.string(), "--server", programs.server},
                            out);
    std::error_code ec;
    fs::remove_all(storage, ec);
    report = ReadReport(out);
    for (const char* scene : kScenes) {
        if (report.count(scene) == 0) {
            std::fprintf(stderr, "memory: the game's run has no figure for %s\n", scene);
            return false;
        }
    }
    return ok;
}

bool RunBare(const Programs& programs, Figures& figures) {
    std::string out;
    const bool ok = Capture({programs.bare, "--headless", "--memory"}, out);
    const Report report = ReadReport(out);
    if (!ok || report.count("bare") == 0) {
        std::fprintf(stderr, "memory: the bare window gave no figures\n");
        return false;
    }
    figures = report.at("bare");
    return true;
}

struct Samples {
    std::vector<Report> games;
    std::vector<Figures> bares;
};

void PrintSummary(const Samples& samples) {
    std::printf("\n%zu pairs, alternating; median [quartiles] (extremes)\n", samples.bares.size());
    std::vector<double> bareResident;
    std::vector<double> barePeak;
    for (const Figures& bare : samples.bares) {
        bareResident.push_back(bare.resident);
        barePeak.push_back(bare.peak);
    }
    std::printf("%-22s %s MiB\n", "bare window resident", Spread(bareResident).c_str());
    std::printf("%-22s %s MiB\n", "bare window peak", Spread(barePeak).c_str());
    for (const char* scene : kScenes) {
        std::vector<double> mib;
        std::vector<double> ratio;
        std::vector<double> tree;
        std::vector<double> treeRatio;
        for (size_t i = 0; i < samples.games.size(); ++i) {
            mib.push_back(samples.games[i].at(scene).resident);
            ratio.push_back(mib.back() / samples.bares[i].resident);
            tree.push_back(samples.games[i].at(scene).treeResident);
            treeRatio.push_back(tree.back() / samples.bares[i].resident);
        }
        std::printf("%-22s %s MiB, ratio %s\n", scene, Spread(mib).c_str(), Spread(ratio).c_str());
        std::printf("%-22s %s MiB, ratio %s\n", "  with the fetcher", Spread(tree).c_str(),
                    Spread(treeRatio).c_str());
    }
    std::vector<double> peak;
    std::vector<double> ratio;
    std::vector<double> tree;
    std::vector<double> treeRatio;
    for (size_t i = 0; i < samples.games.size(); ++i) {
        peak.push_back(samples.games[i].at("play").peak);
        ratio.push_back(peak.back() / samples.bares[i].peak);
        tree.push_back(TreePeakToPlay(samples.games[i]));
        treeRatio.push_back(tree.back() / samples.bares[i].peak);
    }
    std::printf("%-22s %s MiB, ratio %s\n", "peak start..play", Spread(peak).c_str(),
                Spread(ratio).c_str());
    std::printf("%-22s %s MiB, ratio %s\n", "  with the fetcher", Spread(tree).c_str(),
                Spread(treeRatio).c_str());
}

void PrintPair(int pair, const Report& game, const Figures& bare) {
    std::printf("%4d %7.2f %7.2f", pair, bare.resident, bare.peak);
    for (const char* scene : kScenes) {
        std::printf(" %8.2f", game.at(scene).resident);
    }
    std::printf(" %8.2f\n", game.at("play").peak);
}

bool Prepare(Programs& programs, int& socketFd) {
    std::error_code ec;
    const fs::path bin = fs::read_symlink("/proc/self/exe", ec).parent_path();
    programs.game = (bin / "duoscope").string();
    programs.bare = (bin / "duo_bare_window").string();
    for (const std::string& program : {programs.game, programs.bare}) {
        if (::access(program.c_str(), X_OK) != 0) {
            std::fprintf(stderr, "memory: %s not built\n", program.c_str());
            return false;
        }
    }
    programs.work = fs::temp_directory_path() / ("duo_bench_memory." + std::to_string(getpid()));
    fs::create_directories(programs.work, ec);
    programs.script = (programs.work / "journey.script").string();
    std::ofstream(programs.script) << kJourney;
    const int port = ClosedPort(socketFd);
    programs.server = "http://127.0.0.1:" + std::to_string(port) + "/duoscope/";
    return !ec && port != 0;
}

}  // namespace

int RunMemoryComparison(int pairs) {
    Programs programs;
    int socketFd = -1;
    if (pairs < 1 || !Prepare(programs, socketFd)) {
        return 1;
    }
    Samples samples;
    std::printf("%4s %7s %7s", "pair", "bare", "peak");
    for (const char* scene : kScenes) {
        std::printf(" %8s", scene);
    }
    std::printf(" %8s   (MiB)\n", "peak");
    bool ok = true;
    for (int i = 0; i < pairs && ok; ++i) {
        Report game;
        Figures bare;
        ok = i % 2 == 0 ? RunGame(programs, i, game) && RunBare(programs, bare)
                        : RunBare(programs, bare) && RunGame(programs, i, game);
        if (ok) {
            samples.games.push_back(game);
            samples.bares.push_back(bare);
            PrintPair(i + 1, game, bare);
        }
    }
    ::close(socketFd);
    std::error_code ec;
    fs::remove_all(programs.work, ec);
    if (!ok) {
        return 1;
    }
    PrintSummary(samples);
    return 0;
}

}  // namespace bench
