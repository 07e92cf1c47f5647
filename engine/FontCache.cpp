/*
 * Opens fonts and renders glyphs on demand, keeping the results until Clear. GetFont resolves a
 * name to a full path, loads the file's bytes once and opens one font per path and pixel size over
 * them. GetGlyph then stores metrics and an alpha mask per font and character. PrepareInBackground
 * can start the slow parts early: reading one file and starting the font library. Returned
 * pointers belong to the cache.
 */
#include "engine/FontCache.h"

#include <algorithm>
#include <future>
#include <thread>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/TtfLibrary.h"

namespace engine {

void SdlDeleter::operator()(TTF_Font* font) const {
    // A font exists only where the library was opened.
    TtfLibrary::Get()->CloseFont(font);
}

FontCache& FontCache::Instance() {
    static FontCache cache;
    return cache;
}

namespace {

// A font file PrepareInBackground is reading, for the first GetFont of it to take.
struct PendingFile {
    std::string path;
    std::future<std::vector<uint8_t>> bytes;
};

PendingFile& Pending() {
    static PendingFile pending;
    return pending;
}

}  // namespace

void FontCache::PrepareInBackground(const std::string& file) {
    static std::jthread worker;  // joined when the program ends
    // The thread is never joined before the program ends, so it stays joinable even when finished,
    // and later calls do nothing.
    if (worker.joinable()) {
        return;
    }
    PendingFile& pending = Pending();
    pending.path = FileUtils::Instance().FullPathForFilename(file);
    if (!pending.path.empty()) {
        // The path and the hook are copied into the task, so it does not touch FileUtils state.
        // The hook must be installed before this call and must tolerate running on another thread.
        pending.bytes = std::async(
            std::launch::async, [path = pending.path, hook = FileUtils::Instance().GetReadHook()] {
                std::vector<uint8_t> bytes;
                if (FileUtils::ReadWholeFile(path, bytes) && hook) {
                    hook(path, bytes);
                }
                return bytes;
            });
    }
    // Only the cache's construction runs on this thread. Initialization of a local static is
    // thread-safe, so a caller of Instance() meanwhile waits for it to finish.
    worker = std::jthread([] { Instance(); });
}

FontCache::FontCache() : ttf_(TtfLibrary::Get()), ready_(ttf_ != nullptr && ttf_->Init() == 0) {
    if (ttf_ != nullptr && !ready_) {
        DUO_LOGE("engine", "fonts: %s", TTF_GetError());
    }
}

FontCache::~FontCache() {
    // Fonts must be closed while the library is still running, so this precedes Quit.
    Clear();
    if (ready_) {
        ttf_->Quit();
    }
}

TTF_Font* FontCache::NoFont(const std::string& file, const std::string& why) {
    // Each pair of file and reason is logged once, so a missing font requested every frame gives
    // one line until Clear.
    if (warned_.emplace(file, why).second) {
        DUO_LOGW("engine", "fonts: cannot open %s: %s", file.c_str(), why.c_str());
    }
    return nullptr;
}

TTF_Font* FontCache::GetFont(const std::string& file, int pixelSize) {
    if (!ready_) {
        return NoFont(file, "the font library did not start");
    }
    if (pixelSize <= 0) {
        return nullptr;
    }
    const std::string path = FileUtils::Instance().FullPathForFilename(file);
    if (path.empty()) {
        return NoFont(file, "no such file");
    }
    // Sizes 24 and 32 of one file are two fonts sharing one entry in files_.
    const auto key = std::make_pair(path, pixelSize);
    auto found = fonts_.find(key);
    if (found != fonts_.end()) {
        return found->second.get();
    }
    auto bytes = files_.find(path);
    if (bytes == files_.end()) {
        PendingFile& pending = Pending();
        // get() waits if the read is still running and leaves the future invalid, so the bytes are
        // taken once. After Clear the file is read through FileUtils again.
        std::vector<uint8_t> data = pending.bytes.valid() && pending.path == path
                                        ? pending.bytes.get()
                                        : FileUtils::Instance().GetDataFromFile(path);
        // SDL takes the length as an int, which sets the upper limit.
        if (data.empty() || data.size() > static_cast<size_t>(INT32_MAX)) {
            return NoFont(file, data.empty() ? "the file is unreadable or empty" : "over 2 GiB");
        }
        bytes = files_.emplace(path, std::move(data)).first;
    }
    // The font reads from the kept bytes for as long as it is open.
    SDL_RWops* rw =
        SDL_RWFromConstMem(bytes->second.data(), static_cast<int>(bytes->second.size()));
    // The argument 1 hands rw over to the library, which closes it.
    FontHandle font(rw != nullptr ? ttf_->OpenFontRW(rw, 1, pixelSize) : nullptr);
    if (!font) {
        return NoFont(file, TTF_GetError());
    }
    return fonts_.emplace(key, std::move(font)).first->second.get();
}

const FontCache::Glyph* FontCache::GetGlyph(TTF_Font* font, uint32_t character) {
    if (font == nullptr) {
        return nullptr;
    }
    const auto key = std::make_pair(font, character);
    if (auto found = glyphs_.find(key); found != glyphs_.end()) {
        return &found->second;
    }
    int minX = 0;
    int maxX = 0;
    int minY = 0;
    int maxY = 0;
    int advance = 0;
    if (ttf_->GlyphMetrics32(font, character, &minX, &maxX, &minY, &maxY, &advance) != 0) {
        // Failures are not stored, so the next request tries again.
        return nullptr;
    }
    // Rendered alone, a glyph's surface starts at the pen, or at its left edge when that
    // reaches back before the pen.
    SurfaceHandle rendered(ttf_->RenderGlyph32_Blended(font, character, {255, 255, 255, 255}));
    // The conversion guarantees that alpha sits in the top eight bits of each pixel.
    SurfaceHandle argb(
        rendered ? SDL_ConvertSurfaceFormat(rendered.get(), SDL_PIXELFORMAT_ARGB8888, 0) : nullptr);
    Glyph glyph;
    // With minX -2 the surface starts two pixels before the pen, so the offset is -2. With minX 3
    // the blank columns are already in the surface, so it is 0.
    glyph.offsetX = std::min(0, minX);
    glyph.advance = advance;
    // If rendering failed, the glyph is still stored with its advance and an empty mask.
    if (argb && SDL_LockSurface(argb.get()) == 0) {
        glyph.width = argb->w;
        glyph.height = argb->h;
        glyph.alpha.resize(static_cast<size_t>(argb->w) * static_cast<size_t>(argb->h));
        for (int y = 0; y < argb->h; ++y) {
            // Pitch counts bytes and may exceed four per pixel times the width, so rows are
            // located in bytes, while the mask is packed tightly.
            const auto* row = reinterpret_cast<const uint32_t*>(
                static_cast<const uint8_t*>(argb->pixels) + static_cast<size_t>(y) * argb->pitch);
            for (int x = 0; x < argb->w; ++x) {
                glyph.alpha[static_cast<size_t>(y) * argb->w + x] =
                    static_cast<uint8_t>(row[x] >> 24);
            }
        }
        SDL_UnlockSurface(argb.get());
    }
    return &glyphs_.emplace(key, std::move(glyph)).first->second;
}

void FontCache::Clear() {
    // Glyphs go first because their keys are font pointers, and a later font could reuse an
    // address. Fonts go before files_, whose bytes they read.
    glyphs_.clear();
    fonts_.clear();
    files_.clear();
    warned_.clear();
    // Marks that font and glyph pointers handed out earlier are no longer valid.
    ++generation_;
}

}  // namespace engine
