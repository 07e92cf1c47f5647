#include "engine/FontCache.h"

#include <SDL2/SDL_ttf.h>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {

void SdlDeleter::operator()(TTF_Font* font) const {
    TTF_CloseFont(font);
}

FontCache& FontCache::Instance() {
    static FontCache cache;
    return cache;
}

FontCache::FontCache() : ready_(TTF_Init() == 0) {
    if (!ready_) {
        DUO_LOGE("engine", "fonts: %s", TTF_GetError());
    }
}

FontCache::~FontCache() {
    Clear();
    if (ready_) {
        TTF_Quit();
    }
}

TTF_Font* FontCache::GetFont(const std::string& file, int pixelSize) {
    if (!ready_ || pixelSize <= 0) {
        return nullptr;
    }
    const std::string path = FileUtils::Instance().FullPathForFilename(file);
    if (path.empty()) {
        return nullptr;
    }
    const auto key = std::make_pair(path, pixelSize);
    auto found = fonts_.find(key);
    if (found != fonts_.end()) {
        return found->second.get();
    }
    auto bytes = files_.find(path);
    if (bytes == files_.end()) {
        std::vector<uint8_t> data = FileUtils::Instance().GetDataFromFile(path);
        if (data.empty() || data.size() > static_cast<size_t>(INT32_MAX)) {
            return nullptr;
        }
        bytes = files_.emplace(path, std::move(data)).first;
    }
    // The font reads from the kept bytes for as long as it is open.
    SDL_RWops* rw =
        SDL_RWFromConstMem(bytes->second.data(), static_cast<int>(bytes->second.size()));
    FontHandle font(rw != nullptr ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr);
    if (!font) {
        DUO_LOGW("engine", "fonts: cannot open %s: %s", file.c_str(), TTF_GetError());
        return nullptr;
    }
    return fonts_.emplace(key, std::move(font)).first->second.get();
}

void FontCache::Clear() {
    fonts_.clear();
    files_.clear();
}

}  // namespace engine
