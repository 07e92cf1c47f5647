// Textures loaded from picture files, one per file, keyed by the file's full path. The cache
// retains what it holds; RemoveUnusedTextures lets go of the textures nobody else uses.
// Also the place of the context-loss rebuild of every live texture (ReloadAllTextures).
#pragma once

#include <map>
#include <string>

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
    TextureCache() = default;
    std::string KeyFor(const std::string& name) const;

    std::map<std::string, RefPtr<Texture>> textures_;
};

}  // namespace engine
