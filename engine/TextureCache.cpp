#include "engine/TextureCache.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/RenderDevice.h"

namespace engine {

TextureCache& TextureCache::Instance() {
    static TextureCache cache;
    return cache;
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
    Image image;
    if (!image.InitWithImageFile(path)) {
        DUO_LOGD("engine", "texture cache: cannot decode %s", name.c_str());
        return nullptr;
    }
    RefPtr<Texture> texture(Texture::Create());
    if (!texture->InitWithImage(image)) {
        return nullptr;
    }
    texture->SetFilePath(path);
    textures_.emplace(path, texture);
    return texture.Get();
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
