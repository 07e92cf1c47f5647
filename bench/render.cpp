// Headless frame cost: many sprites drawn by the software renderer at the design size, plain
// and turned (the two quad paths), and the decoding of a level-sized JPEG.
#include <benchmark/benchmark.h>

#include <turbojpeg.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/Director.h"
#include "engine/GLView.h"
#include "engine/Image.h"
#include "engine/Scene.h"
#include "engine/SdlHandles.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

namespace {

// The view is built on the first call and held by a static reference, so all later calls share one
// view and one director setup.
engine::GLView& HeadlessView() {
    static engine::RefPtr<engine::GLView> view = [] {
        // Must precede the view's creation, since SDL reads the variable when video starts. The
        // final 0 keeps a driver already set in the environment.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        engine::GLView* v = engine::GLView::CreateHeadless(1280, 800);
        v->SetDesignResolutionSize(1280, 800, engine::ResolutionPolicy::ExactFit);
        engine::Director::Instance().SetOpenGLView(v);
        return engine::RefPtr<engine::GLView>(v);
    }();
    return *view;
}

void BM_FrameOfSprites(benchmark::State& state) {
    HeadlessView();
    const int count = static_cast<int>(state.range(0));
    const bool turned = state.range(1) != 0;
    // Alpha is 200 as well, so the sprites are translucent even before SetOpacity.
    std::vector<uint8_t> pixels(64 * 64 * 4, 200);
    engine::Texture* texture = engine::Texture::Create();
    texture->InitWithData(pixels.data(), pixels.size(), engine::PixelFormat::RGBA8888, 64, 64,
                          {64, 64});
    engine::Scene* scene = engine::Scene::Create();
    for (int i = 0; i < count; ++i) {
        engine::Sprite* sprite = engine::Sprite::CreateWithTexture(texture);
        // The strides scatter the sprites the same way in every run: sprite 40 lands at 1480 %
        // 1280 = 200 and 2120 % 800 = 520.
        sprite->SetPosition(static_cast<float>((i * 37) % 1280),
                            static_cast<float>((i * 53) % 800));
        sprite->SetOpacity(200);
        sprite->SetRotation(turned ? 30.0f : 0.0f);
        scene->AddChild(sprite);
    }
    auto& director = engine::Director::Instance();
    director.RunWithScene(scene);
    for (auto _ : state) {
        director.MainLoop(1.0f / 30.0f);
    }
    // The director is shared by all argument sets, so each run ends by resetting it.
    director.Reset();
}
// The first argument is the sprite count; the second is 0 for upright and 1 for turned by 30
// degrees.
BENCHMARK(BM_FrameOfSprites)
    ->Args({100, 0})
    ->Args({1000, 0})
    ->Args({100, 1})
    ->Args({1000, 1})
    ->Unit(benchmark::kMillisecond);

void BM_DecodeLevelJpeg(benchmark::State& state) {
    // A 500 x 500 picture with detail, encoded once at quality 90.
    std::vector<uint8_t> pixels(500 * 500 * 3);
    for (int y = 0; y < 500; ++y) {
        for (int x = 0; x < 500 * 3; ++x) {
            // Each row takes 1500 bytes. The cast keeps the low 8 bits, and the x * y term varies
            // the pattern so the picture does not compress like a plain gradient.
            pixels[static_cast<size_t>(y) * 500 * 3 + x] =
                static_cast<uint8_t>((x * 7 + y * 13) ^ (x * y));
        }
    }
    tjhandle encoder = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long jpegSize = 0;
    // jpeg starts null, so TurboJPEG allocates the output buffer; the pitch of 0 means tightly
    // packed rows.
    const bool encoded =
        encoder != nullptr && tjCompress2(encoder, pixels.data(), 500, 0, 500, TJPF_RGB, &jpeg,
                                          &jpegSize, TJSAMP_420, 90, 0) == 0;
    // Copied before tjFree releases the buffer; a failed encode gives an empty vector.
    const std::vector<uint8_t> bytes(jpeg, jpeg + (encoded ? jpegSize : 0));
    tjFree(jpeg);
    tjDestroy(encoder);
    for (auto _ : state) {
        // A new Image in each pass makes every decode start from an empty object.
        engine::Image image;
        benchmark::DoNotOptimize(image.InitWithImageData(bytes.data(), bytes.size()));
    }
}
BENCHMARK(BM_DecodeLevelJpeg)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
