// The game's scenes, headless on the real content (the play scene on Sunny_Garden, level 1):
//   - the play scene's start (reading and deciphering both pictures, decoding them, making the
//     textures, pasting the five patches, and the rest of the scene) beside the bare decode of
//     the same two pictures with the same decoder, in one run;
//   - the heap allocations of a steady frame of every scene left alone: the start scene over
//     thirty seconds (its page and featured application change three times, counted beside
//     the figures, so the first change and the later ones are in), the splash while its logo
//     fades in, the main menu, the package board, the level selection, the catalogue, and the
//     play scene with its countdown running and found marks shown. Global operator new (and
//     SDL's allocator) are counted in this program; the counters say how many allocations a
//     frame made on average and at most;
//   - beside them, the resident memory of the process with the scene shown and the bytes of
//     the textures alive then.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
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
#include "engine/Image.h"
#include "engine/Ref.h"
#include "engine/RenderDevice.h"
#include "engine/Texture.h"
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

void* SdlMalloc(size_t size) {
    g_sdlAllocs.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size);
}
void* SdlCalloc(size_t n, size_t size) {
    g_sdlAllocs.fetch_add(1, std::memory_order_relaxed);
    return std::calloc(n, size);
}
void* SdlRealloc(void* p, size_t size) {
    g_sdlAllocs.fetch_add(1, std::memory_order_relaxed);
    return std::realloc(p, size);
}
void SdlFree(void* p) {
    std::free(p);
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

void BM_BareDecodeOfTheTwoPictures(benchmark::State& state) {
    World();
    const PackageInfo package = CGData::Instance().GetPackage();
    auto& files = engine::FileUtils::Instance();
    const std::vector<uint8_t> base = files.GetDataFromFile(package.GetFileName(1) + ".cpt");
    const std::vector<uint8_t> altered = files.GetDataFromFile(package.GetFileName2(1) + ".cpt");
    if (base.empty() || altered.empty()) {
        state.SkipWithError("no level pictures: build the content first");
        return;
    }
    for (auto _ : state) {
        engine::Image a;
        engine::Image b;
        benchmark::DoNotOptimize(a.InitWithImageData(base.data(), base.size()));
        benchmark::DoNotOptimize(b.InitWithImageData(altered.data(), altered.size()));
    }
}
BENCHMARK(BM_BareDecodeOfTheTwoPictures)->Unit(benchmark::kMillisecond);

void BM_PlaySceneStart(benchmark::State& state) {
    World();
    NoEnd ends;
    for (auto _ : state) {
        srand48(1);
        engine::RefPtr<CPlayScene> scene(engine::CreateAutoreleased<CPlayScene>(&ends));
        if (!scene->IsSetUp()) {
            state.SkipWithError("the play scene did not set up");
            return;
        }
        state.PauseTiming();
        scene = nullptr;
        engine::AutoreleasePool::Instance().Clear();  // the scene goes, and its picture
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PlaySceneStart)->Unit(benchmark::kMillisecond);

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

// Frames of the play scene after two differences were found and a miss has played out.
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
    for (int frame = 0; frame < 90; ++frame) {
        director.MainLoop(1.0f / 30.0f);  // the marks settle, the miss mark goes
    }
    CountFrames(state, [scene] { return scene->IsRunning(); });
    director.Reset();
}
// 300 frames: ten seconds of countdown, ten new numbers.
BENCHMARK(BM_PlaySceneSteadyFrame)->Iterations(300)->Unit(benchmark::kMillisecond);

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
    // Before SDL allocates anything, so every SDL allocation is counted.
    SDL_SetMemoryFunctions(&SdlMalloc, &SdlCalloc, &SdlRealloc, &SdlFree);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
