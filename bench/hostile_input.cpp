// Oversized input from outside, measured: package lists and more-games archives of 100,000
// entries are refused (or, at the caps, read) in bounded time and memory. Besides the time
// per call, each case reports the heap it took at its peak (peak_MiB: the most bytes live at
// once during the call, above what was live before it) and how many entries were accepted.
//
// The lists are sealed content files as the host would leave them after a download: the
// catalogue's format, 100,000 records of the usual length (over the byte cap, refused
// before it is read), 100,000 short records (under the byte cap, refused by the record cap
// while it is parsed) and 10,000 records (the cap itself, read whole). The archives hold one
// icon and a game list of 100,000 short records (3.6 MB, under the byte cap, so the parse
// runs into the record cap), read the way the start scene reads them.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stdlib.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "content/filepackage.h"
#include "content/packagedata.h"
#include "duo_config.h"
#include "engine/FileUtils.h"
#include "storage/contentfile.h"
#include "storage/crypt.h"
#include "storage/ini.h"

namespace {

std::atomic<size_t> gLive{0};
std::atomic<size_t> gPeak{0};

void Counted(void* p) {
    if (p != nullptr) {
        const size_t live = gLive.fetch_add(malloc_usable_size(p)) + malloc_usable_size(p);
        size_t peak = gPeak.load();
        while (live > peak && !gPeak.compare_exchange_weak(peak, live)) {
        }
    }
}

void* Allocate(size_t size) {
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) {
        std::abort();
    }
    Counted(p);
    return p;
}

void Release(void* p) {
    if (p != nullptr) {
        gLive.fetch_sub(malloc_usable_size(p));
        std::free(p);
    }
}

}  // namespace

void* operator new(size_t size) {
    return Allocate(size);
}
void* operator new[](size_t size) {
    return Allocate(size);
}
void operator delete(void* p) noexcept {
    Release(p);
}
void operator delete[](void* p) noexcept {
    Release(p);
}
void operator delete(void* p, size_t) noexcept {
    Release(p);
}
void operator delete[](void* p, size_t) noexcept {
    Release(p);
}

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> Seal(const std::string& text) {
    const Crypt::bf cipher(duo_config::kContentKey, sizeof duo_config::kContentKey);
    const int n = static_cast<int>(text.size());
    std::vector<uint8_t> sealed(static_cast<size_t>(cipher.GetEncryptLength(n)));
    int length = 0;
    cipher.Encrypt(text.data(), n, sealed.data(), length);
    return sealed;
}

void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// One folder of input files for the whole run.
class Inputs {
public:
    static Inputs& Get() {
        static Inputs inputs;
        return inputs;
    }
    std::string List(const std::string& name) const { return (dir_ / name).string(); }
    std::string Archive() const { return (dir_ / "startitems.pkg").string(); }

private:
    Inputs() {
        std::string pattern = (fs::temp_directory_path() / "duo_bench_XXXXXX").string();
        dir_ = ::mkdtemp(pattern.data());
        engine::FileUtils::Instance().SetPopupNotify(false);
        fund::InstallContentFileReader();
        WriteFile(dir_ / "usual.cpt", Seal(ListText(100000, true)));
        WriteFile(dir_ / "short.cpt", Seal(ListText(100000, false)));
        WriteFile(dir_ / "cap.cpt", Seal(ListText(CPackageData::kMaxEntries, true)));
        std::string games = "Info {\n  version=3\n}\nGames {\n";
        for (int i = 0; i < 100000; ++i) {
            games += "icon=a.png,name=G,info=I,appid=a" + std::to_string(i) + "\n";
        }
        games += "}\n";
        CFilePackageWriter writer;
        writer.Add("a.png", std::vector<uint8_t>(2000, 7));
        writer.Add("zzz.txt", std::vector<uint8_t>(games.begin(), games.end()));
        writer.Save(Archive());
    }
    ~Inputs() {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    // The catalogue's records as the game writes them, or as short as they can be.
    static std::string ListText(int entries, bool usual) {
        std::string text = "Info {\n  version=9\n}\nPackage {\n";
        for (int i = 0; i < entries; ++i) {
            const std::string n = std::to_string(i);
            text +=
                usual ? "\tid=" + n + ",name=Package_" + n + ",count=20,version=1,location=,url=\n"
                      : "name=P" + n + ",count=1\n";
        }
        return text + "}\n";
    }

    fs::path dir_;
};

template <typename Call>
void Measure(benchmark::State& state, Call call) {
    double peakMiB = 0.0;
    int accepted = 0;
    for (auto _ : state) {
        const size_t before = gLive.load();
        gPeak.store(before);
        accepted = call();
        benchmark::DoNotOptimize(accepted);
        peakMiB = static_cast<double>(gPeak.load() - before) / (1024.0 * 1024.0);
    }
    state.counters["peak_MiB"] = peakMiB;
    state.counters["accepted"] = accepted;
}

void BM_PackageList(benchmark::State& state, const char* file) {
    const std::string path = Inputs::Get().List(file);
    Measure(state, [&] {
        CPackageData list;
        return list.LoadFromFile(path, {.readVersion = true});
    });
}

// What the start scene does with a downloaded archive before it makes any node: load it,
// parse its game list, and check the list against the cap.
void BM_MoreGamesArchive(benchmark::State& state) {
    const std::string path = Inputs::Get().Archive();
    Measure(state, [&] {
        CFilePackage archive;
        if (!archive.Load(path)) {
            return -1;
        }
        CIni list(&archive, "zzz.txt");
        const CSection* games = list.GetSection("Games");
        return games != nullptr ? static_cast<int>(games->Records().size()) : 0;
    });
}

BENCHMARK_CAPTURE(BM_PackageList, usual_100000_entries, "usual")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PackageList, short_100000_entries, "short")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PackageList, at_the_cap_10000_entries, "cap")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoreGamesArchive)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
