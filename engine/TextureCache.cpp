/*
 * Loads picture files into textures, one per full path, and can read files ahead on worker
 * threads. AddImage answers from textures_, then from a prefetched file, and otherwise reads and
 * decodes at once. For a prefetched file the worker reports the picture's size through a Handoff
 * and waits; AddImage makes the texture and answers with its memory, and the worker decodes into
 * it. Such a texture sits in inFlight_, usable for layout, until FillPrefetched collects the
 * result. Workers touch neither the maps nor SDL textures as such, only their copies, the handoff
 * and the memory lent to them.
 */
#include "engine/TextureCache.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/RenderDevice.h"

namespace engine {

TextureCache& TextureCache::Instance() {
    static TextureCache cache;
    return cache;
}

TextureCache::FilePicture TextureCache::Decode(const std::vector<uint8_t>& bytes) {
    FilePicture picture;
    // No bytes is recorded apart from a decoding failure, so that Failure can tell a missing file
    // from a damaged one.
    picture.unread = bytes.empty();
    if (!picture.unread) {
        picture.rgba.InitWithImageDataAsRgba(bytes.data(), bytes.size(), picture.format);
    }
    return picture;
}

// A picture read now decodes straight into the memory of its texture, as a prefetched one
// does, rather than into a buffer of its own that is then copied: a sheet of 6 MiB would
// otherwise need 12 MiB for a moment. Null when the renderer keeps its rows otherwise or the
// bytes do not decode (Decode then tries the usual way).
RefPtr<Texture> TextureCache::DecodeIntoTexture(const std::vector<uint8_t>& bytes) {
    int width = 0;
    int height = 0;
    if (!Image::ReadSize(bytes.data(), bytes.size(), width, height)) {
        return nullptr;
    }
    RefPtr<Texture> texture(Texture::Create());
    uint8_t* pixels = nullptr;
    // Null pixels also end the attempt here, although a backend exists: there is no memory to
    // decode into.
    if (!texture->Reserve(width, height, pixels) || pixels == nullptr) {
        return nullptr;
    }
    PixelFormat format = PixelFormat::RGB888;
    Image image;
    const bool decoded =
        image.DecodeRgbaInto(bytes.data(), bytes.size(), width, height, pixels, format);
    // EndReserve has to run even after a failed decode, because it unlocks the texture.
    return texture->EndReserve(decoded, format) ? texture : RefPtr<Texture>();
}

std::string TextureCache::FilePicture::Failure(const std::string& path) const {
    if (!unread) {
        return rgba.GetFailure();
    }
    return FileUtils::Instance().IsFileExist(path) ? "the file is unreadable or empty"
                                                   : "no such file";
}

TextureCache::~TextureCache() {
    inFlight_.clear();  // waits for the decoders still running
    prefetched_.clear();
}

// Names that resolve to the same file share one key, and so one texture. The result is empty when
// the file is not found.
std::string TextureCache::KeyFor(const std::string& name) const {
    return FileUtils::Instance().FullPathForFilename(name);
}

Texture* TextureCache::AddImage(const std::string& name) {
    const std::string path = KeyFor(name);
    if (path.empty()) {
        DUO_LOGW("engine", "texture cache: cannot load %s: no such file", name.c_str());
        return nullptr;
    }
    auto it = textures_.find(path);
    if (it != textures_.end()) {
        return it->second.Get();
    }
    FilePicture picture;
    if (auto pending = prefetched_.find(path); pending != prefetched_.end()) {
        // Taken out of the map first, so that the file is read afresh if this attempt fails and is
        // made again.
        Pending taken = std::move(pending->second);
        prefetched_.erase(pending);
        if (RefPtr<Texture> texture = Reserve(taken)) {
            texture->SetFilePath(path);
            textures_.emplace(path, texture);
            // The entry retains the texture, so the memory the worker writes to outlives a removal
            // from textures_. The texture is handed out now, still without its pixels.
            inFlight_.push_back({texture, std::move(taken.picture)});
            return texture.Get();
        }
        // Waits for the worker. Reserve has already answered it, even on failure, or this would
        // block for good; with null pixels it decodes into a buffer of its own.
        picture = taken.picture.get();
    } else {
        const std::vector<uint8_t> bytes = FileUtils::Instance().GetDataFromFile(path);
        if (RefPtr<Texture> texture = DecodeIntoTexture(bytes)) {
            texture->SetFilePath(path);
            textures_.emplace(path, texture);
            return texture.Get();
        }
        picture = Decode(bytes);
    }
    if (picture.rgba.IsEmpty()) {
        DUO_LOGW("engine", "texture cache: cannot load %s: %s", name.c_str(),
                 picture.Failure(path).c_str());
        return nullptr;
    }
    RefPtr<Texture> texture(Texture::Create());
    if (!texture->InitWithFilePixels(picture.rgba, picture.format)) {
        DUO_LOGW("engine", "texture cache: cannot load %s: no texture of %d x %d can be made",
                 name.c_str(), picture.rgba.GetWidth(), picture.rgba.GetHeight());
        return nullptr;
    }
    texture->SetFilePath(path);
    textures_.emplace(path, texture);
    return texture.Get();
}

void TextureCache::FillPrefetched() {
    for (InFlight& flight : inFlight_) {
        // Blocks until this picture's worker has finished, so nothing is writing to the memory
        // when EndReserve unlocks it.
        const FilePicture picture = flight.picture.get();
        // EndReserve comes first because it closes the memory if any was lent. It returns false
        // both for a failed decode and when none was open; in the second case the worker's own
        // buffer is uploaded instead.
        const bool filled = flight.texture->EndReserve(picture.inPlace, picture.format) ||
                            (!picture.rgba.IsEmpty() &&
                             flight.texture->InitWithFilePixels(picture.rgba, picture.format));
        if (!filled) {
            // Only its header could be read: what shows it stays transparent, and the next
            // to ask for the file tries again.
            const std::string& path = flight.texture->GetFilePath();
            DUO_LOGW("engine", "texture cache: cannot load %s: %s", path.c_str(),
                     picture.Failure(path).c_str());
            // This erases from textures_, not from the list being walked, and the flight still
            // retains the texture, so path stays valid.
            RemoveTexture(flight.texture.Get());
        }
    }
    inFlight_.clear();
}

// A two-step exchange between one worker and the thread that owns the textures: the worker tells
// the shape, then waits for the answer on where to decode. Each side waits on a flag as well as
// the condition, so a message sent before the other side starts waiting is not lost.
class TextureCache::Handoff {
public:
    // A shape of 0 x 0 means that the size could not be read.
    struct Shape {
        int width = 0;
        int height = 0;
    };
    // Where the worker decodes: the texture's memory, or its own buffer; or nowhere at all.
    struct Destination {
        uint8_t* pixels = nullptr;
        bool wanted = true;
    };

    void TellShape(Shape shape) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            shape_ = shape;
            shapeKnown_ = true;
        }
        changed_.notify_all();
    }

    // Holds the caller up while the file is read and its header parsed, not while the picture is
    // decoded.
    Shape AwaitShape() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return shapeKnown_; });
        return shape_;
    }

    // The first answer counts.
    void Answer(Destination destination) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            // After AddImage has taken a Pending, its destructor also answers, with "not wanted".
            // That must not override the destination which Reserve gave.
            if (answered_) {
                return;
            }
            destination_ = destination;
            answered_ = true;
        }
        changed_.notify_all();
    }

    // A worker rests here with the file's bytes in memory until the picture is asked for or
    // dropped; prefetching reads ahead but does not decode.
    Destination AwaitAnswer() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return answered_; });
        return destination_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    Shape shape_;
    bool shapeKnown_ = false;
    Destination destination_;
    bool answered_ = false;
};

TextureCache::Pending::~Pending() {
    // A future from std::async waits for its task when destroyed. The members go after this body,
    // so the answer frees a worker stuck in AwaitAnswer before that wait begins. A Pending that
    // has been moved from holds no handoff and answers nothing.
    if (handoff) {
        handoff->Answer({nullptr, false});
    }
}

void TextureCache::Prefetch(const std::vector<std::string>& names) {
    const FileUtils::ReadHook& hook = FileUtils::Instance().GetReadHook();
    for (const std::string& name : names) {
        const std::string path = KeyFor(name);
        // The last test also covers a name given twice in one call.
        if (path.empty() || textures_.count(path) != 0 || prefetched_.count(path) != 0) {
            continue;
        }
        // The worker gets copies of everything it reads, so it shares nothing with this
        // thread but the handoff and the future.
        Pending pending;
        pending.handoff = std::make_shared<Handoff>();
        pending.picture = std::async(std::launch::async, [path, hook, handoff = pending.handoff] {
            return Fetch(path, hook, *handoff);
        });
        // The move must empty the local's handoff: its destructor runs at the end of this pass and
        // would otherwise tell the worker that the picture is not wanted.
        prefetched_.emplace(path, std::move(pending));
    }
}

TextureCache::FilePicture TextureCache::Fetch(const std::string& path,
                                              const FileUtils::ReadHook& hook, Handoff& handoff) {
    std::vector<uint8_t> bytes;
    if (!FileUtils::ReadWholeFile(path, bytes)) {
        // The shape is told on failure too, since AddImage may be waiting for it.
        handoff.TellShape({});
        FilePicture unread;
        unread.unread = true;
        return unread;
    }
    if (hook) {
        // The hook runs on the worker, and several workers may be in their copies of it at once,
        // so it must not rely on unguarded shared state.
        hook(path, bytes);
    }
    Handoff::Shape shape;
    if (!Image::ReadSize(bytes.data(), bytes.size(), shape.width, shape.height)) {
        shape = {};
    }
    handoff.TellShape(shape);
    const Handoff::Destination destination = handoff.AwaitAnswer();
    FilePicture picture;
    if (!destination.wanted) {
        return picture;
    }
    if (destination.pixels != nullptr) {
        // The size passed is the one told to the other side, so it matches the memory lent: 512 x
        // 256 gives 524288 bytes.
        picture.inPlace =
            picture.rgba.DecodeRgbaInto(bytes.data(), bytes.size(), shape.width, shape.height,
                                        destination.pixels, picture.format);
        return picture;
    }
    return Decode(bytes);
}

// A fresh texture's memory costs about as much to come into place as a decoder's own buffer,
// so a picture still decoding is decoded straight into its texture, made for it now. The
// texture can be laid out at once; its pixels are there by the next frame (FillPrefetched).
RefPtr<Texture> TextureCache::Reserve(Pending& pending) {
    const Handoff::Shape shape = pending.handoff->AwaitShape();
    RefPtr<Texture> texture(Texture::Create());
    uint8_t* pixels = nullptr;
    const bool reserved =
        shape.width > 0 && shape.height > 0 && texture->Reserve(shape.width, shape.height, pixels);
    // Sent on success and failure alike, because the worker is waiting. Null pixels with wanted
    // set send it to its own buffer.
    pending.handoff->Answer({pixels, true});
    return reserved ? texture : RefPtr<Texture>();
}

// Looks only at textures already made; a file that is merely prefetched gives null.
Texture* TextureCache::GetTextureForKey(const std::string& name) const {
    auto it = textures_.find(KeyFor(name));
    return it == textures_.end() ? nullptr : it->second.Get();
}

void TextureCache::RemoveTexture(Texture* texture) {
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->second == texture) {
            textures_.erase(it);
            return;
        }
    }
}

void TextureCache::RemoveTextureForKey(const std::string& name) {
    textures_.erase(KeyFor(name));
}

void TextureCache::RemoveUnusedTextures() {
    // A count of 1 is the cache's own reference. A texture still being decoded is retained by
    // inFlight_ as well, so it stays.
    std::erase_if(textures_,
                  [](const auto& entry) { return entry.second->GetReferenceCount() == 1; });
}

void TextureCache::RemoveUnusedTexturesExcept(const std::vector<std::string>& kept) {
    std::vector<std::string> keys;
    for (const std::string& name : kept) {
        // Resolved as AddImage does, so that they compare with the map's keys. A name that is not
        // found gives an empty key, which matches no entry.
        keys.push_back(KeyFor(name));
    }
    std::erase_if(textures_, [&keys](const auto& entry) {
        return entry.second->GetReferenceCount() == 1 &&
               std::find(keys.begin(), keys.end(), entry.first) == keys.end();
    });
}

// Textures retained elsewhere live on, but the cache forgets them. Clearing inFlight_ waits for
// decoders at work, while prefetched workers not yet asked for are told to stop before decoding.
void TextureCache::RemoveAllTextures() {
    textures_.clear();
    inFlight_.clear();
    prefetched_.clear();
}

size_t TextureCache::ReloadAllTextures() {
    size_t failed = 0;
    // Covers textures outside the cache too, such as those made from pixels. One whose file cannot
    // be reread but which came back empty does not count as failed.
    for (Texture* texture : RenderDevice::Instance().GetTextures()) {
        if (!texture->Reload()) {
            ++failed;
        }
    }
    if (failed > 0) {
        DUO_LOGW("engine", "texture cache: %zu textures could not be rebuilt", failed);
    }
    return failed;
}

}  // namespace engine
