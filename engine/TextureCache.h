// Textures loaded from picture files, one per file, keyed by the file's full path. The cache
// retains what it holds; RemoveUnusedTextures lets go of the textures nobody else uses.
// Also the place of the context-loss rebuild of every live texture (ReloadAllTextures).
//
// Prefetch lets pictures a scene is about to show be read and decoded on worker threads
// (one each, reading the file and its read hook as they are when asked), while the frame
// thread does something else; AddImage then waits for its picture if need be and only makes
// the texture, on the frame thread as always. Everything else is frame-thread only.
#pragma once

#include <future>
#include <map>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/Texture.h"

namespace engine {

class TextureCache {
public:
    static TextureCache& Instance();

    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The texture of a picture file, found through FileUtils and read through its read hook
    // (so content files are deciphered), loaded on first use. Null when the file is missing
    // or undecodable, or no render device is attached; nothing is cached then.
    Texture* AddImage(const std::string& name);
    // Starts reading and decoding each picture file that is neither cached nor already asked
    // for. A picture that is never added stays decoded until RemoveAllTextures.
    void Prefetch(const std::vector<std::string>& names);
    // The cached texture for a file name (resolved to its full path), or null.
    Texture* GetTextureForKey(const std::string& name) const;

    void RemoveTexture(Texture* texture);
    void RemoveTextureForKey(const std::string& name);
    // Drops the cache's reference to textures that nothing else retains.
    void RemoveUnusedTextures();
    void RemoveAllTextures();
    size_t GetTextureCount() const { return textures_.size(); }

    // After a context loss: rebuilds the backend copy of every live texture, cached or not
    // (see Texture). Returns the number that could not be remade.
    size_t ReloadAllTextures();

private:
    // A picture file decoded as RGBA, as its texture takes it, and the format it has.
    struct FilePicture {
        Image rgba;
        PixelFormat format = PixelFormat::RGB888;
    };
    static FilePicture Decode(const std::vector<uint8_t>& bytes);

    TextureCache() = default;
    ~TextureCache();
    std::string KeyFor(const std::string& name) const;

    std::map<std::string, RefPtr<Texture>> textures_;
    std::map<std::string, std::future<FilePicture>> prefetched_;  // by full path
};

}  // namespace engine
