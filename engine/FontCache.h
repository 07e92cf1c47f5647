// Open TrueType fonts, by font file and pixel size. A font file's bytes are read once through
// FileUtils (so "font.ttf" is found among the resources) and kept while fonts use them.
// One per process; labels share its fonts. It also keeps single glyphs rendered once, for
// labels that compose their text from them.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/SdlHandles.h"

namespace engine {

struct TtfLibrary;

class FontCache {
public:
    static FontCache& Instance();
    // Reads the font file and makes the cache on worker threads, where the font library opens
    // and starts (the first label would otherwise wait for all three); Instance() and
    // GetFont wait for them if need be. The workers are joined at exit. Best asked for after
    // the program's other threads are made: while the library loads, a new thread waits.
    static void PrepareInBackground(const std::string& file);

    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // One character of a font, rendered alone as white coverage: alpha is width x height
    // bytes, rows top first; the glyph's box starts offsetX pixels from the pen (negative
    // when it reaches back) and the pen then moves on by advance.
    struct Glyph {
        std::vector<uint8_t> alpha;
        int width = 0;
        int height = 0;
        int offsetX = 0;
        int advance = 0;
    };

    // Null when the file is missing or not a font, or the size is not positive; a file that
    // gives no font is named in a warning with the reason, once (labels ask again and again).
    TTF_Font* GetFont(const std::string& file, int pixelSize);
    // The glyph of the character in a font of this cache, rendered on the first request and
    // kept until Clear; null when the font has no such glyph.
    const Glyph* GetGlyph(TTF_Font* font, uint32_t character);
    // Closes every font and drops the glyphs (labels keep what they already rendered); a
    // font file that failed is warned of again.
    void Clear();
    // Counts the calls of Clear, so a holder of a font can tell that it has gone.
    unsigned GetGeneration() const { return generation_; }

private:
    FontCache();
    ~FontCache();
    // Warns that the file gives no font, the first time it fails for that reason; null.
    TTF_Font* NoFont(const std::string& file, const std::string& why);

    const TtfLibrary* ttf_;  // null when SDL_ttf cannot be opened
    bool ready_ = false;     // SDL_ttf initialised
    std::map<std::string, std::vector<uint8_t>> files_;
    std::map<std::pair<std::string, int>, FontHandle> fonts_;
    std::map<std::pair<TTF_Font*, uint32_t>, Glyph> glyphs_;
    std::set<std::pair<std::string, std::string>> warned_;
    unsigned generation_ = 0;
};

}  // namespace engine
