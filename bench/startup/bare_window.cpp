// The yardstick for the game's start-up: the least an SDL program on this machine does to
// show a frame. A 1280 x 800 window, a software renderer, one clear and one present, then
// out. It sets the same video hints as the game's headless run and nothing else, so the two
// differ only in what the game itself does before its first frame.
//
// With --idle SECONDS it then waits on events for that long, twice, as a program that draws
// nothing until something happens does, and writes after each wait the line the game's `idle`
// script step writes: the CPU time of every thread of the process over the wait.
//
// With --memory it also writes, once the frame is shown, the line the game's `memory` script
// step writes: its resident memory then and the most it had, as bench_scenes --memory reads.
#include <SDL2/SDL.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A "Name:   1234 kB" line of /proc/self/status, in KiB; -1 where there is none.
long StatusKiB(const char* status, const char* name) {
    const char* at = std::strstr(status, name);
    return at == nullptr ? -1 : std::strtol(at + std::strlen(name), nullptr, 10);
}

void ReportMemory() {
    char status[8192] = {};
    if (std::FILE* file = std::fopen("/proc/self/status", "r")) {
        const size_t n = std::fread(status, 1, sizeof status - 1, file);
        status[n] = '\0';
        std::fclose(file);
    }
    std::printf("memory bare: resident %ld KiB, peak %ld KiB (anonymous %ld KiB, files %ld KiB)\n",
                StatusKiB(status, "VmRSS:"), StatusKiB(status, "VmHWM:"),
                StatusKiB(status, "RssAnon:"), StatusKiB(status, "RssFile:"));
    std::fflush(stdout);
}

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Waits on events for the seconds (answering the window's), then reports the CPU they cost.
void Idle(double seconds) {
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    const Uint64 start = SDL_GetPerformanceCounter();
    const Uint64 end = start + static_cast<Uint64>(seconds * static_cast<double>(frequency));
    const double cpuBefore = CpuSeconds();
    SDL_Event event;
    for (Uint64 now = start; now < end; now = SDL_GetPerformanceCounter()) {
        const double left = static_cast<double>(end - now) / static_cast<double>(frequency);
        if (SDL_WaitEventTimeout(&event, static_cast<int>(left * 1000.0) + 1) != 0) {
            while (SDL_PollEvent(&event) != 0) {
            }
        }
    }
    const double wall =
        static_cast<double>(SDL_GetPerformanceCounter() - start) / static_cast<double>(frequency);
    const double cpu = CpuSeconds() - cpuBefore;
    std::printf("idle %.1f s: cpu %.1f ms (%.2f %% of one core), 1 frames\n", wall, cpu * 1000.0,
                cpu / wall * 100.0);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    bool headless = false;
    bool memory = false;
    double idle = 0.0;
    for (int i = 1; i < argc; ++i) {
        headless = headless || SDL_strcmp(argv[i], "--headless") == 0;
        memory = memory || SDL_strcmp(argv[i], "--memory") == 0;
        if (SDL_strcmp(argv[i], "--idle") == 0 && i + 1 < argc) {
            idle = std::strtod(argv[++i], nullptr);
        }
    }
    if (headless) {
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    int code = 1;
    SDL_Window* window =
        SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 800, 0);
    SDL_Renderer* renderer =
        window != nullptr ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    if (renderer != nullptr) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        if (memory) {
            ReportMemory();
        }
        if (idle > 0.0) {
            Idle(idle);
            Idle(idle);
        }
        code = 0;
    } else {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
    }
    if (renderer != nullptr) {
        SDL_DestroyRenderer(renderer);
    }
    if (window != nullptr) {
        SDL_DestroyWindow(window);
    }
    SDL_Quit();
    return code;
}
