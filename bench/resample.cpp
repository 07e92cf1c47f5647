// Times C2PassScale against stb_image_resize on the game's picture size (500 x 500) scaled to a
// thumbnail, an enlargement and a near-identity size, for RGB and RGBA. resample_compare.sh runs
// this beside resample_pillow.py and prints the ratios.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "content/pl2passscale.h"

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

constexpr int kSource = 500;

// The same deterministic picture resample_pillow.py builds.
std::vector<std::uint8_t> MakePicture(int channels) {
    // The cast comes first so the whole product is computed as size_t.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kSource) * kSource * channels);
    std::size_t i = 0;
    for (int y = 0; y < kSource; ++y) {
        for (int x = 0; x < kSource; ++x) {
            for (int c = 0; c < channels; ++c) {
                // The shift binds tighter than the exclusive or. For x = 5, y = 3, c = 1 the sum
                // is 155 + 51 + 71 = 277, 15 >> 3 is 1, 277 ^ 1 is 276, and the cast keeps 20.
                pixels[i++] = static_cast<std::uint8_t>((x * 31 + y * 17 + c * 71) ^ (x * y >> 3));
            }
        }
    }
    return pixels;
}

// DataClass supplies the channel count, so the picture always matches the pixel layout the scaler
// reads.
template <class DataClass>
void RunC2PassScale(benchmark::State& state, int size) {
    const auto picture = MakePicture(DataClass::kChannels);
    // Declared before the scaler, so it is destroyed after it.
    PLHammingContribDef filter(0.5);
    C2PassScale<DataClass> scaler(filter);
    for (auto _ : state) {
        // The result belongs to this pass and is released at its end, so handling the output is
        // part of the time; RunStb reuses one buffer.
        ScaledPixels out = scaler.Scale(picture.data(), kSource, kSource, size, size);
        benchmark::DoNotOptimize(out.get());
    }
}

void RunStb(benchmark::State& state, int channels, int size) {
    const auto picture = MakePicture(channels);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(size) * size * channels);
    for (auto _ : state) {
        // The two zero strides mean tightly packed rows, in the source and in the output.
        stbir_resize_uint8(picture.data(), kSource, kSource, 0, out.data(), size, size, 0,
                           channels);
        benchmark::DoNotOptimize(out.data());
    }
}

void Register(const std::string& name, auto fn) {
    benchmark::RegisterBenchmark(name.c_str(), fn)->Unit(benchmark::kMillisecond);
}

// The lambda runs while globals are initialised, before main, so the benchmarks are registered by
// the time the library looks for them. The stored value serves just to trigger it.
const bool registered = [] {
    // Each size registers four cases, twelve in all, with both scalers under matching names.
    for (int size : {150, 1024, 499}) {
        const std::string dims = std::to_string(size) + "x" + std::to_string(size);
        // size is captured by value because the benchmark runs long after this loop has ended.
        Register("C2PassScale/RGB/" + dims,
                 [size](benchmark::State& s) { RunC2PassScale<CDataRGB_UBYTE>(s, size); });
        Register("C2PassScale/RGBA/" + dims,
                 [size](benchmark::State& s) { RunC2PassScale<CDataRGBA_UBYTE>(s, size); });
        // The literal channel counts must agree with the RGB and RGBA data classes above for the
        // pairs to be comparable.
        Register("stb/RGB/" + dims, [size](benchmark::State& s) { RunStb(s, 3, size); });
        Register("stb/RGBA/" + dims, [size](benchmark::State& s) { RunStb(s, 4, size); });
    }
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
