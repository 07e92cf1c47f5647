// Times C2PassScale against stb_image_resize on reductions the game and its tools make: a
// level picture (500 x 500) to a thumbnail, a 1024 x 1024 picture to a quarter, and an odd
// size (499 x 499) to a small one (37 x 37), for RGB and RGBA.
//
// With --serve it is resample_compare.sh's other side instead: it reads lines
// "CHANNELS SOURCE TARGET RUNS" on standard input and answers each with one line, the wall and
// CPU milliseconds of RUNS resamplings of the SOURCE x SOURCE picture to TARGET x TARGET.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <string>
#include <vector>

#include "content/pl2passscale.h"
#include "support/benchmark_main.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#pragma GCC diagnostic ignored "-Wcast-align"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#include <stb_image_resize.h>
#pragma GCC diagnostic pop

namespace {

struct Case {
    int source;
    int target;
};
constexpr Case kCases[] = {{500, 150}, {1024, 256}, {499, 37}};

// The same deterministic picture resample_pillow.py builds.
std::vector<std::uint8_t> MakePicture(int channels, int side) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(side) * side * channels);
    std::size_t i = 0;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            for (int c = 0; c < channels; ++c) {
                pixels[i++] = static_cast<std::uint8_t>((x * 31 + y * 17 + c * 71) ^ (x * y >> 3));
            }
        }
    }
    return pixels;
}

template <class DataClass>
void Resample(const std::vector<std::uint8_t>& picture, Case c) {
    const PLHammingContribDef filter(0.5);
    const C2PassScale<DataClass> scaler(filter);
    ScaledPixels out = scaler.Scale(picture.data(), c.source, c.source, c.target, c.target);
    benchmark::DoNotOptimize(out.get());
}

template <class DataClass>
void RunC2PassScale(benchmark::State& state, Case c) {
    const auto picture = MakePicture(DataClass::kChannels, c.source);
    for (auto _ : state) {
        Resample<DataClass>(picture, c);
    }
}

void RunStb(benchmark::State& state, int channels, Case c) {
    const auto picture = MakePicture(channels, c.source);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(c.target) * c.target * channels);
    for (auto _ : state) {
        stbir_resize_uint8(picture.data(), c.source, c.source, 0, out.data(), c.target, c.target, 0,
                           channels);
        benchmark::DoNotOptimize(out.data());
    }
}

double CpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// One line in, one line out, until the input ends.
int Serve() {
    int channels = 0;
    Case c{};
    int runs = 0;
    while (std::cin >> channels >> c.source >> c.target >> runs) {
        const auto picture = MakePicture(channels, c.source);
        const double cpu = CpuMs();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < runs; ++i) {
            if (channels == 4) {
                Resample<CDataRGBA_UBYTE>(picture, c);
            } else {
                Resample<CDataRGB_UBYTE>(picture, c);
            }
        }
        const std::chrono::duration<double, std::milli> wall =
            std::chrono::steady_clock::now() - start;
        std::printf("%.6f %.6f\n", wall.count(), CpuMs() - cpu);
        std::fflush(stdout);
    }
    return 0;
}

void Register(const std::string& name, auto fn) {
    benchmark::RegisterBenchmark(name.c_str(), fn)->Unit(benchmark::kMillisecond);
}

const bool registered = [] {
    for (const Case c : kCases) {
        const std::string dims = std::to_string(c.source) + "/" + std::to_string(c.target);
        Register("C2PassScale/RGB/" + dims,
                 [c](benchmark::State& s) { RunC2PassScale<CDataRGB_UBYTE>(s, c); });
        Register("C2PassScale/RGBA/" + dims,
                 [c](benchmark::State& s) { RunC2PassScale<CDataRGBA_UBYTE>(s, c); });
        Register("stb/RGB/" + dims, [c](benchmark::State& s) { RunStb(s, 3, c); });
        Register("stb/RGBA/" + dims, [c](benchmark::State& s) { RunStb(s, 4, c); });
    }
    return true;
}();

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--serve") {
        return Serve();
    }
    return bench::RunBenchmarks(argc, argv);
}
