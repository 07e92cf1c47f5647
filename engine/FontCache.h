// Open TrueType fonts, by font file and pixel size. A font file's bytes are read once through
// FileUtils (so "font.ttf" is found among the resources) and kept while fonts use them.
// One per process; labels share its fonts.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/SdlHandles.h"

namespace engine {

class FontCache {
public:
    static FontCache& Instance();

    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // Null when the file is missing or not a font, or the size is not positive.
    TTF_Font* GetFont(const std::string& file, int pixelSize);
    // Closes every font (labels keep what they already rendered).
    void Clear();

private:
    FontCache();
    ~FontCache();

    bool ready_ = false;  // SDL_ttf initialised
    std::map<std::string, std::vector<uint8_t>> files_;
    std::map<std::pair<std::string, int>, FontHandle> fonts_;
};

}  // namespace engine
