// The game's scenes, headless on the real content (the play scene on Sunny_Garden, level 1):
//   - the play scene's start (reading and deciphering both pictures, decoding them, making the
//     textures, pasting the five patches, and the rest of the scene) against plain
//     single-threaded tjDecompress2 of the same two pictures, in alternating pairs, wall time
//     and the CPU time of every thread;
//   - the heap allocations of a steady frame of every scene left alone: the start scene over
//     thirty seconds (its page and featured application change three times, counted beside
//     the figures, so the first change and the later ones are in), the splash while its logo
//     fades in, the main menu, the package board, the level selection, the catalogue, and the
//     play scene with its countdown running and found marks shown, at 1x and zoomed in. Global
//     operator new (and SDL's allocator) are counted in this program; the counters say how many
//     allocations a frame made on average and at most;
//   - beside them, the resident memory of this process with the scene shown and the bytes of
//     the textures alive then (the real game's memory, scene by scene against the bare
//     window's, is `bench_scenes --memory`: support/scene_memory.h).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <turbojpeg.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "app/enviroment.h"
#include "app/timermgr.h"
#include "content/framemgr.h"
#include "content/gdata.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/GLView.h"
#include "engine/Heap.h"
#include "engine/Image.h"
#include "engine/Ref.h"
#include "engine/RenderDevice.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "engine/Touch.h"
#include "game/levelscene.h"
#include "game/playscene.h"
#include "scenes/companyscene.h"
#include "scenes/mainscene.h"
#include "scenes/packagescene.h"
#include "scenes/shopscene.h"
#include "scenes/startscene.h"
#include "storage/contentfile.h"
#include "storage/storagedata.h"
#include "support/benchmark_main.h"
#include "support/scene_memory.h"
#include "support/spread.h"
#include "ui/scenecallback.h"

namespace {

std::atomic<long> g_news{0};
std::atomic<long> g_sdlAllocs{0};

void* Counted(std::size_t size) {
    g_news.fetch_add(1, std::memory_order_relaxed);
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) {
        std::abort();  // this program has no use for a failed allocation
    }
    return p;
}

void* CountedAligned(std::size_t size, std::align_val_t align) {
    g_news.fetch_add(1, std::memory_order_relaxed);
    const auto a = static_cast<std::size_t>(align);
    void* p = std::aligned_alloc(a, (std::max<std::size_t>(size, 1) + a - 1) / a * a);
    if (p == nullptr) {
        std::abort();
    }
    return p;
}

// SDL's allocator as the game sets it up, which the counting ones below hand on to.
SDL_malloc_func g_nextMalloc = nullptr;
SDL_calloc_func g_nextCalloc = nullptr;
SDL_realloc_func g_nextRealloc = nullptr;
SDL_free_func g_nextFree = nullptr;

void* SdlMalloc(size_t size) {
    g_sdlAllocs.fetch_add(1, std::memory_order_relaxed);
    return g_nextMalloc(size);
}
void* SdlCalloc(size_t n, size_t size) {
    g_sdlAllocs.fetch_add(1, std::memory_order_relaxed);
    return g_nextCalloc(n, size);
}
void* SdlRealloc(void* p, size_t size) {
    g_sdlAllocs.fetch_add(1, std::memory_order_relaxed);
    return g_nextRealloc(p, size);
}
void SdlFree(void* p) {
    g_nextFree(p);
}

// Goes nowhere when a scene ends, but remembers that it did.
class NoEnd : public CSceneCallBack {
public:
    virtual ~NoEnd() = default;
    void OnSceneEnd(engine::Scene*, int32_t, int32_t) override { ended = true; }
    bool ended = false;
};

// The game's files and a headless view, once for the program.
void World() {
    static const bool ready = [] {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        static engine::RefPtr<engine::GLView> view(engine::GLView::CreateHeadless(1280, 800));
        view->SetDesignResolutionSize(1280, 800, engine::ResolutionPolicy::ExactFit);
        engine::Director::Instance().SetOpenGLView(view.Get());
        auto& files = engine::FileUtils::Instance();
        files.SetDefaultResourceRoot(DUO_RESOURCES_DIR);
        files.SetSearchPaths({""});
        files.SetPopupNotify(false);
        fund::InstallContentFileReader();
        const std::string storage = std::filesystem::temp_directory_path() / "duo_bench_play";
        std::filesystem::create_directories(storage);
        CEnviroment::Instance().Init(storage + "/", "org.duoscope.bench", "bench", "bench");
        CGStorageData::Instance().SetFileName(CEnviroment::Instance().GetSelfStorageDir() +
                                              "save.dat");
        CFrameMgr::Instance();
        CTimerMgr::Instance();
        PackageInfo package;
        package.name = "Sunny_Garden";
        package.CalcCount();
        CGData::Instance().SetPackage(package);
        CGData::Instance().SetLevel(1);
        return true;
    }();
    (void)ready;
}

// Wall and CPU milliseconds of one run of work; the CPU is every thread's of the process
// (getrusage RUSAGE_SELF), so work a scene hands to worker threads is counted.
struct Cost {
    double wall = 0.0;
    double cpu = 0.0;
};

double CpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

template <typename Work>
Cost Measure(int runs, Work work) {
    const double cpu = CpuMs();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) {
        work();
    }
    const std::chrono::duration<double, std::milli> wall = std::chrono::steady_clock::now() - start;
    return {wall.count() / runs, (CpuMs() - cpu) / runs};
}

// Plain libjpeg-turbo, as any program would decode the two pictures: one handle, one thread,
// each picture into a buffer of its own that is already in place (the least it can cost).
class PlainDecoder {
public:
    PlainDecoder() : handle_(tjInitDecompress()) {}
    ~PlainDecoder() { tjDestroy(handle_); }
    PlainDecoder(const PlainDecoder&) = delete;
    PlainDecoder& operator=(const PlainDecoder&) = delete;

    bool Decode(const std::vector<uint8_t>& jpeg, std::vector<uint8_t>& rgb) {
        int width = 0;
        int height = 0;
        int subsampling = 0;
        int colours = 0;
        if (tjDecompressHeader3(handle_, jpeg.data(), jpeg.size(), &width, &height, &subsampling,
                                &colours) != 0) {
            return false;
        }
        rgb.resize(static_cast<size_t>(width) * height * 3);
        return tjDecompress2(handle_, jpeg.data(), jpeg.size(), rgb.data(), width, 0, height,
                             TJPF_RGB, 0) == 0;
    }

private:
    tjhandle handle_;
};

// The play scene's start - reading and deciphering its pictures, decoding them, making their
// textures (complete: FillPrefetched), pasting the five patches and the rest of the scene -
// against plain single-threaded tjDecompress2 of the same two pictures already deciphered in
// memory. The play background is in the texture cache, as it is for every game after the
// first. 25 pairs of 8 runs each, the side that goes first changing every pair; the ratios
// are the play scene's over the plain decoder's, pair by pair.
void BM_PlaySceneStartAgainstTjDecompress2(benchmark::State& state) {
    World();
    const PackageInfo package = CGData::Instance().GetPackage();
    auto& files = engine::FileUtils::Instance();
    const std::vector<uint8_t> base = files.GetDataFromFile(package.GetFileName(1) + ".cpt");
    const std::vector<uint8_t> altered = files.GetDataFromFile(package.GetFileName2(1) + ".cpt");
    PlainDecoder plain;
    std::vector<uint8_t> left;
    std::vector<uint8_t> right;
    if (!plain.Decode(base, left) || !plain.Decode(altered, right)) {
        state.SkipWithError("no level pictures: build the content first");
        return;
    }
    NoEnd ends;
    const auto decode = [&] {
        benchmark::DoNotOptimize(plain.Decode(base, left) && plain.Decode(altered, right));
    };
    bool setUp = true;
    const auto start = [&] {
        srand48(1);
        engine::RefPtr<CPlayScene> scene(engine::CreateAutoreleased<CPlayScene>(&ends));
        engine::TextureCache::Instance().FillPrefetched();
        setUp = setUp && scene->IsSetUp();
        scene = nullptr;
        engine::AutoreleasePool::Instance().Clear();  // the scene goes, and its pictures
    };
    start();  // the background into the cache, and both sides warm
    decode();
    constexpr int kPairs = 25;
    constexpr int kRuns = 8;
    std::vector<Cost> plainCosts;
    std::vector<Cost> sceneCosts;
    for (auto _ : state) {
        for (int pair = 0; pair < kPairs; ++pair) {
            if (pair % 2 == 0) {
                plainCosts.push_back(Measure(kRuns, decode));
                sceneCosts.push_back(Measure(kRuns, start));
            } else {
                sceneCosts.push_back(Measure(kRuns, start));
                plainCosts.push_back(Measure(kRuns, decode));
            }
        }
    }
    if (!setUp) {
        state.SkipWithError("the play scene did not set up");
        return;
    }
    std::vector<double> column[6];
    for (size_t i = 0; i < plainCosts.size(); ++i) {
        column[0].push_back(plainCosts[i].wall);
        column[1].push_back(sceneCosts[i].wall);
        column[2].push_back(sceneCosts[i].wall / plainCosts[i].wall);
        column[3].push_back(plainCosts[i].cpu);
        column[4].push_back(sceneCosts[i].cpu);
        column[5].push_back(sceneCosts[i].cpu / plainCosts[i].cpu);
    }
    const char* names[6] = {"tjDecompress2 wall ms", "play start wall ms", "wall ratio",
                            "tjDecompress2 CPU ms",  "play start CPU ms",  "CPU ratio"};
    std::printf(
        "play-scene start against tjDecompress2, %d alternating pairs of %d runs; "
        "median [quartiles] (extremes)\n",
        kPairs, kRuns);
    for (int k = 0; k < 6; ++k) {
        std::printf("  %-22s %s\n", names[k], bench::Spread(column[k], 3).c_str());
    }
    state.counters["wall_ratio"] = bench::Median(column[2]);
    state.counters["cpu_ratio"] = bench::Median(column[5]);
}
BENCHMARK(BM_PlaySceneStartAgainstTjDecompress2)->Iterations(1)->Unit(benchmark::kMillisecond);

// The process's resident memory, in MiB.
double ResidentMiB() {
    long pages = 0;
    long resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(statm);
    }
    return static_cast<double>(resident) * 4096.0 / (1024.0 * 1024.0);
}

// The bytes of every texture on the render device (each kept as RGBA), in MiB.
double TextureMiB() {
    double bytes = 0;
    for (const engine::Texture* texture : engine::RenderDevice::Instance().GetTextures()) {
        if (texture->GetBackend() != nullptr) {
            bytes += 4.0 * texture->GetPixelsWide() * texture->GetPixelsHigh();
        }
    }
    return bytes / (1024.0 * 1024.0);
}

// With DUO_BENCH_TEXTURES set, every live texture after each scene's frames: where the
// texture memory goes.
void ListTextures() {
    for (const engine::Texture* texture : engine::RenderDevice::Instance().GetTextures()) {
        std::fprintf(stderr, "  texture %4d x %-4d references %-3u %s\n", texture->GetPixelsWide(),
                     texture->GetPixelsHigh(), texture->GetReferenceCount(),
                     texture->GetFilePath().c_str());
    }
}

// Runs the state's iterations as frames and reports the allocations they made.
template <typename StillGoing>
void CountFrames(benchmark::State& state, StillGoing stillGoing) {
    engine::Director& director = engine::Director::Instance();
    long frames = 0;
    long news = 0;
    long sdl = 0;
    long worst = 0;
    for (auto _ : state) {
        const long before = g_news.load();
        const long sdlBefore = g_sdlAllocs.load();
        director.MainLoop(1.0f / 30.0f);
        const long made = g_news.load() - before;
        news += made;
        sdl += g_sdlAllocs.load() - sdlBefore;
        worst = std::max(worst, made);
        ++frames;
        if (!stillGoing()) {
            state.SkipWithError("the scene ended");
            break;
        }
    }
    state.counters["news_per_frame"] = static_cast<double>(news) / std::max(frames, 1L);
    state.counters["news_worst_frame"] = static_cast<double>(worst);
    state.counters["sdl_allocs_per_frame"] = static_cast<double>(sdl) / std::max(frames, 1L);
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["resident_mib"] = ResidentMiB();
    state.counters["texture_mib"] = TextureMiB();
    if (std::getenv("DUO_BENCH_TEXTURES") != nullptr) {
        ListTextures();
    }
}

// A scene shown and settled for two seconds, then its frames counted; watch sees the scene
// after every counted frame.
template <typename T, typename Watch>
void SteadyScene(benchmark::State& state, Watch watch) {
    World();
    NoEnd ends;
    engine::Director& director = engine::Director::Instance();
    T* scene = engine::CreateAutoreleased<T>(&ends);
    director.RunWithScene(scene);
    for (int frame = 0; frame < 60; ++frame) {
        director.MainLoop(1.0f / 30.0f);
    }
    CountFrames(state, [scene, &ends, &watch] {
        watch(*scene);
        return !scene->IsEnded() && !ends.ended;
    });
    director.Reset();
}

template <typename T>
void SteadyScene(benchmark::State& state) {
    SteadyScene<T>(state, [](const T&) {});
}

void BM_StartSceneSteadyFrame(benchmark::State& state) {
    int featured = -1;
    int page = -1;
    long featuredChanges = -1;  // the first look is no change
    long pageChanges = -1;
    SteadyScene<CStartScene>(state, [&](const CStartScene& scene) {
        featuredChanges += scene.GetFeaturedIndex() != featured ? 1 : 0;
        pageChanges += scene.GetCurPage() != page ? 1 : 0;
        featured = scene.GetFeaturedIndex();
        page = scene.GetCurPage();
    });
    state.counters["featured_changes"] = static_cast<double>(featuredChanges);
    state.counters["page_changes"] = static_cast<double>(pageChanges);
}
// 900 frames: thirty seconds, so the page and the featured application change three times.
BENCHMARK(BM_StartSceneSteadyFrame)->Iterations(900)->Unit(benchmark::kMillisecond);

// The splash's frames while its logo fades in (a second), after the first.
void BM_SplashSteadyFrame(benchmark::State& state) {
    World();
    NoEnd ends;
    engine::Director& director = engine::Director::Instance();
    director.RunWithScene(engine::CreateAutoreleased<CCompanyScene>(&ends));
    director.MainLoop(1.0f / 30.0f);
    CountFrames(state, [&ends] { return !ends.ended; });
    director.Reset();
}
BENCHMARK(BM_SplashSteadyFrame)->Iterations(25)->Unit(benchmark::kMillisecond);

void BM_MainSceneSteadyFrame(benchmark::State& state) {
    SteadyScene<CMainScene>(state);
}
BENCHMARK(BM_MainSceneSteadyFrame)->Iterations(300)->Unit(benchmark::kMillisecond);

void BM_ShopSceneSteadyFrame(benchmark::State& state) {
    SteadyScene<CShopScene>(state);
}
BENCHMARK(BM_ShopSceneSteadyFrame)->Iterations(300)->Unit(benchmark::kMillisecond);

void BM_LevelSceneSteadyFrame(benchmark::State& state) {
    SteadyScene<CLevelScene>(state);
}
BENCHMARK(BM_LevelSceneSteadyFrame)->Iterations(300)->Unit(benchmark::kMillisecond);

void BM_PackageSceneSteadyFrame(benchmark::State& state) {
    SteadyScene<CPackageScene>(state);
}
BENCHMARK(BM_PackageSceneSteadyFrame)->Iterations(300)->Unit(benchmark::kMillisecond);

void Tap(engine::Vec2 at) {
    engine::EventDispatcher& dispatcher = engine::Director::Instance().GetEventDispatcher();
    dispatcher.HandleTouchBegan(0, at);
    dispatcher.HandleTouchEnded(0, at);
}

// Frames of the play scene after two differences were found and a miss has played out; with
// the argument 1, zoomed in (four notches of the wheel, 2.4x) and panned, so that the two
// pictures and their marks are drawn scaled and clipped to their frames.
void BM_PlaySceneSteadyFrame(benchmark::State& state) {
    World();
    NoEnd ends;
    srand48(1);
    engine::Director& director = engine::Director::Instance();
    CPlayScene* scene = engine::CreateAutoreleased<CPlayScene>(&ends);
    director.RunWithScene(scene);
    director.MainLoop(1.0f / 30.0f);
    for (int i = 0; i < 2; ++i) {
        const DifPos& d = scene->GetDifference(i);
        Tap({100.0f + d.x + d.w / 2.0f, 154.0f + 500.0f - d.y - d.h / 2.0f});
    }
    Tap({650, 400});
    Tap({102, 156});
    if (state.range(0) != 0) {
        engine::EventDispatcher& dispatcher = engine::Director::Instance().GetEventDispatcher();
        dispatcher.HandleMouseScroll(4.0f, {350, 404});
        dispatcher.HandleTouchBegan(0, {350, 404});
        dispatcher.HandleTouchMoved(0, {320, 374});
        dispatcher.HandleTouchMoved(0, {290, 344});
        dispatcher.HandleTouchEnded(0, {290, 344});
    }
    for (int frame = 0; frame < 90; ++frame) {
        director.MainLoop(1.0f / 30.0f);  // the marks settle, the miss mark goes
    }
    state.counters["zoom"] = static_cast<double>(scene->GetZoom().GetZoom());
    CountFrames(state, [scene] { return scene->IsRunning(); });
    director.Reset();
}
// 300 frames: ten seconds of countdown, ten new numbers.
BENCHMARK(BM_PlaySceneSteadyFrame)
    ->ArgName("zoomed")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);

}  // namespace

void* operator new(std::size_t size) {
    return Counted(size);
}
void* operator new[](std::size_t size) {
    return Counted(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Counted(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Counted(size);
}
void* operator new(std::size_t size, std::align_val_t align) {
    return CountedAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return CountedAligned(size, align);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

int main(int argc, char** argv) {
    if (argc >= 2 && std::string(argv[1]) == "--memory") {
        constexpr int kDefaultPairs = 21;
        return bench::RunMemoryComparison(argc >= 3 ? std::atoi(argv[2]) : kDefaultPairs);
    }
    // The heap as the game has it (host/main.cpp), before any thread starts.
    engine::Heap::KeepFreedMemory();
    engine::Heap::PutSdlBuffersOnLargePages();
    // Before SDL allocates anything, so every SDL allocation is counted.
    SDL_GetMemoryFunctions(&g_nextMalloc, &g_nextCalloc, &g_nextRealloc, &g_nextFree);
    SDL_SetMemoryFunctions(&SdlMalloc, &SdlCalloc, &SdlRealloc, &SdlFree);
    return bench::RunBenchmarks(argc, argv);
}
