#include "engine/TextureCache.h"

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
    picture.rgba.InitWithImageDataAsRgba(bytes.data(), bytes.size(), picture.format);
    return picture;
}

TextureCache::~TextureCache() {
    prefetched_.clear();  // waits for the decoders still running
}

std::string TextureCache::KeyFor(const std::string& name) const {
    return FileUtils::Instance().FullPathForFilename(name);
}

Texture* TextureCache::AddImage(const std::string& name) {
    const std::string path = KeyFor(name);
    if (path.empty()) {
        return nullptr;
    }
    auto it = textures_.find(path);
    if (it != textures_.end()) {
        return it->second.Get();
    }
    FilePicture picture;
    if (auto pending = prefetched_.find(path); pending != prefetched_.end()) {
        picture = pending->second.get();
        prefetched_.erase(pending);
    } else {
        picture = Decode(FileUtils::Instance().GetDataFromFile(path));
    }
    if (picture.rgba.IsEmpty()) {
        DUO_LOGD("engine", "texture cache: cannot decode %s", name.c_str());
        return nullptr;
    }
    RefPtr<Texture> texture(Texture::Create());
    if (!texture->InitWithFilePixels(picture.rgba, picture.format)) {
        return nullptr;
    }
    texture->SetFilePath(path);
    textures_.emplace(path, texture);
    return texture.Get();
}

void TextureCache::Prefetch(const std::vector<std::string>& names) {
    const FileUtils::ReadHook& hook = FileUtils::Instance().GetReadHook();
    for (const std::string& name : names) {
        const std::string path = KeyFor(name);
        if (path.empty() || textures_.count(path) != 0 || prefetched_.count(path) != 0) {
            continue;
        }
        // The worker gets copies of everything it reads, so it shares nothing with this
        // thread but the future.
        prefetched_.emplace(path, std::async(std::launch::async, [path, hook] {
                                std::vector<uint8_t> bytes;
                                if (!FileUtils::ReadWholeFile(path, bytes)) {
                                    return FilePicture();
                                }
                                if (hook) {
                                    hook(path, bytes);
                                }
                                return Decode(bytes);
                            }));
    }
}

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
    std::erase_if(textures_,
                  [](const auto& entry) { return entry.second->GetReferenceCount() == 1; });
}

void TextureCache::RemoveAllTextures() {
    textures_.clear();
    prefetched_.clear();
}

size_t TextureCache::ReloadAllTextures() {
    size_t failed = 0;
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
