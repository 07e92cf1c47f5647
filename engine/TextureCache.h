// Textures loaded from picture files, one per file, keyed by the file's full path. The cache
// retains what it holds; RemoveUnusedTextures lets go of the textures nobody else uses.
// Also the place of the context-loss rebuild of every live texture (ReloadAllTextures).
//
// Prefetch lets pictures a scene is about to show be read and decoded on worker threads
// (one each, reading the file and its read hook as they are when asked), while the frame
// thread does something else; AddImage then waits for its picture if need be and only makes
// the texture, on the frame thread as always. A picture still decoding then is handed out
// as a texture of its size, filled before the next frame is drawn (FillPrefetched), so the
// scene is built while its pictures decode. Everything else is frame-thread only.
#pragma once

#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/FileUtils.h"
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
    // or undecodable, or no render device is attached; nothing is cached then, and a warning
    // names the file and the reason.
    Texture* AddImage(const std::string& name);
    // Starts reading and decoding each picture file that is neither cached nor already asked
    // for. A picture that is never added stays decoded until RemoveAllTextures.
    void Prefetch(const std::vector<std::string>& names);
    // A prefetched picture still decoding when AddImage asks for it is handed out at once as
    // a texture of its size, which its decoder writes into; this waits for those decoders and
    // makes their textures whole. Called before a frame is drawn and before the renderer goes.
    void FillPrefetched();
    // Whether prefetched pictures are still to be filled in.
    bool HasPrefetched() const { return !prefetched_.empty(); }
    // The cached texture for a file name (resolved to its full path), or null.
    Texture* GetTextureForKey(const std::string& name) const;

    void RemoveTexture(Texture* texture);
    void RemoveTextureForKey(const std::string& name);
    // Drops the cache's reference to textures that nothing else retains.
    void RemoveUnusedTextures();
    // The same, but for the pictures named (file names as AddImage takes them).
    void RemoveUnusedTexturesExcept(const std::vector<std::string>& kept);
    void RemoveAllTextures();
    size_t GetTextureCount() const { return textures_.size(); }

    // After a context loss: rebuilds the backend copy of every live texture, cached or not
    // (see Texture). Returns the number that could not be remade.
    size_t ReloadAllTextures();

private:
    // A picture file decoded as RGBA, as its texture takes it, and the format it has;
    // inPlace: the pixels went straight into the texture reserved for them; unread: there
    // were no bytes to decode.
    struct FilePicture {
        Image rgba;
        PixelFormat format = PixelFormat::RGB888;
        bool inPlace = false;
        bool unread = false;
        // Why there is no picture of the file at path, for the warning.
        std::string Failure(const std::string& path) const;
    };
    static FilePicture Decode(const std::vector<uint8_t>& bytes);
    static RefPtr<Texture> DecodeIntoTexture(const std::vector<uint8_t>& bytes);
    // Between a prefetching worker and the frame thread: the worker tells the picture's size
    // once its header is read; the frame thread answers with the memory of a texture of that
    // size to decode into, or with none.
    class Handoff;
    struct Pending {
        Pending() = default;
        Pending(Pending&&) noexcept = default;
        Pending& operator=(Pending&&) noexcept = default;
        ~Pending();  // a worker still waiting for its answer gets "none, and stop"
        std::shared_ptr<Handoff> handoff;
        std::future<FilePicture> picture;
    };
    static FilePicture Fetch(const std::string& path, const FileUtils::ReadHook& hook,
                             Handoff& handoff);
    static RefPtr<Texture> Reserve(Pending& pending);
    // In this order: the decoder has finished with the texture's memory before it can go.
    struct InFlight {
        RefPtr<Texture> texture;
        std::future<FilePicture> picture;
    };

    TextureCache() = default;
    ~TextureCache();
    std::string KeyFor(const std::string& name) const;

    std::map<std::string, RefPtr<Texture>> textures_;
    std::map<std::string, Pending> prefetched_;  // by full path
    std::vector<InFlight> inFlight_;
};

}  // namespace engine
