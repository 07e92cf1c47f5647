/*
 * Decodes pictures into kept pixels, resamples them and shows them as a texture made on demand.
 * The named loads fetch their bytes and pass them to the byte load, which checks the declared size
 * before decoding. Success and failure both end in Loaded, which drops the old texture, so
 * GetTexture builds the next one from the current pixels. The image is joined to CGData from
 * construction to destruction, and a restore notification refills the texture.
 */
#include "content/image.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "content/filepackage.h"
#include "content/pl2passscale.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace {

// The filter every picture of the game is resampled with.
constexpr double kFilterWidth = 0.5;

// DataClass has to match the bytes per pixel of the image, since the scaler reads the raw buffer
// with that layout; Scale picks it from HasAlpha.
template <class DataClass>
ScaledPixels Resample(const engine::Image& image, int width, int height) {
    const PLHammingContribDef filter(kFilterWidth);
    const C2PassScale<DataClass> scaler(filter);
    return scaler.Scale(image.GetData(), image.GetWidth(), image.GetHeight(), width, height);
}

}  // namespace

CImage::CImage() {
    CGData::Instance().Join(this);
}

CImage::~CImage() {
    CGData::Instance().Leave(this);
}

// Runs after failed loads as well, so a texture of the previous picture is not handed out for an
// image that is now empty.
bool CImage::Loaded(bool ok) {
    texture_.Reset();
    return ok;
}

// Assigns only the engine::Image part. The observer registration made in the constructor stays as
// it is, so the object can be loaded again.
bool CImage::Fail() {
    static_cast<engine::Image&>(*this) = engine::Image();
    return Loaded(false);
}

std::vector<uint8_t> CImage::ReadPicture(const std::string& name) {
    auto& files = engine::FileUtils::Instance();
    // Checked first so that a missing picture stays silent instead of raising the engine's
    // failed-read alert; a missing picture just leaves its node out.
    if (name.empty() || !files.IsFileExist(name)) {
        return {};
    }
    std::vector<uint8_t> bytes = files.GetDataFromFile(name);
    // Callers pass the length on as an int, so anything above INT32_MAX is given up here and their
    // casts stay in range.
    if (bytes.size() > static_cast<size_t>(INT32_MAX)) {
        return {};
    }
    return bytes;
}

bool CImage::FailToLoad(const std::string& name, std::string why) {
    DUO_LOGW("content", "image: cannot load %s: %s", name.c_str(), why.c_str());
    return Fail();
}

bool CImage::Load(const std::string& name, bool jpegAsRgba) {
    if (name.empty()) {
        return Fail();
    }
    // ReadPicture gives empty bytes for a missing file as well as for an unreadable one; asking
    // here first lets the warning tell the two apart.
    if (!engine::FileUtils::Instance().IsFileExist(name)) {
        return FailToLoad(name, "no such file");
    }
    const std::vector<uint8_t> bytes = ReadPicture(name);
    if (bytes.empty()) {
        return FailToLoad(name, "the file is unreadable, empty or over 2 GiB");
    }
    return Load(bytes.data(), static_cast<int>(bytes.size()), jpegAsRgba) ||
           FailToLoad(name, GetFailure());
}

bool CImage::FitsWithin(const uint8_t* data, size_t size, int maxSide) {
    int width = 0;
    int height = 0;
    return data != nullptr && ReadSize(data, size, width, height) && width <= maxSide &&
           height <= maxSide;
}

bool CImage::Load(const uint8_t* data, int size, bool jpegAsRgba) {
    // A negative size counts as no bytes; converted directly it would become a huge size_t.
    const size_t bytes = static_cast<size_t>(std::max(size, 0));
    int width = 0;
    int height = 0;
    // A header the decoder would refuse as well is left to it, which says why.
    if (data != nullptr && ReadSize(data, bytes, width, height) &&
        !FitsWithin(data, bytes, kLargestSide)) {
        // Fail replaces the whole engine::Image part, so it has to come before Refuse; the other
        // way round it would wipe out the reason that GetFailure is to give.
        Fail();
        return Refuse(std::to_string(width) + " x " + std::to_string(height) +
                      " pixels: more than " + std::to_string(kLargestSide) + " a side");
    }
    return Loaded(InitWithImageData(data, bytes, jpegAsRgba));
}

bool CImage::Load(const CFilePackage* package, const std::string& name, bool jpegAsRgba) {
    const std::vector<uint8_t>* entry = package != nullptr ? package->Get(name) : nullptr;
    if (entry == nullptr) {
        return FailToLoad(name, "no such entry in its archive");
    }
    if (entry->size() > static_cast<size_t>(INT32_MAX)) {
        return FailToLoad(name, "more than 2 GiB");
    }
    return Load(entry->data(), static_cast<int>(entry->size()), jpegAsRgba) ||
           FailToLoad(name, GetFailure());
}

bool CImage::Load(const uint8_t* raw, int bytesPerPixel, int width, int height) {
    if (raw == nullptr || width <= 0 || height <= 0 || (bytesPerPixel != 3 && bytesPerPixel != 4)) {
        return Fail();
    }
    const auto format =
        bytesPerPixel == 4 ? engine::PixelFormat::RGBA8888 : engine::PixelFormat::RGB888;
    // Each factor is widened before multiplying, so the product is not computed in int. A 2048 x
    // 2048 RGBA picture gives 2048 * 2048 * 4 = 16777216 bytes.
    const size_t size = static_cast<size_t>(width) * static_cast<size_t>(height) *
                        static_cast<size_t>(bytesPerPixel);
    return Loaded(InitWithRawData(raw, size, width, height, format));
}

// The channel count is kept: a picture with alpha is filtered and reloaded as 4 bytes per pixel,
// any other as 3. The source and its texture stay untouched, and a failure in the filter or in the
// reload gives null.
std::unique_ptr<CImage> CImage::Scale(int width, int height) const {
    if (IsEmpty() || width < 1 || height < 1) {
        return nullptr;
    }
    const int bytesPerPixel = HasAlpha() ? 4 : 3;
    const ScaledPixels pixels = bytesPerPixel == 4 ? Resample<CDataRGBA_UBYTE>(*this, width, height)
                                                   : Resample<CDataRGB_UBYTE>(*this, width, height);
    auto scaled = std::make_unique<CImage>();
    if (!pixels || !scaled->Load(pixels.get(), bytesPerPixel, width, height)) {
        return nullptr;
    }
    return scaled;
}

engine::Texture* CImage::GetTexture() {
    if (texture_) {
        return texture_.Get();
    }
    engine::RefPtr<engine::Texture> texture(engine::Texture::Create());
    if (!texture->InitWithImage(*this, engine::Texture::Restore::Empty)) {
        return nullptr;
    }
    // Stored only once it is filled. After a failure texture_ stays null, which is what makes the
    // next call try again.
    texture_ = texture;
    return texture_.Get();
}

engine::Sprite* CImage::CreateSprite() {
    engine::Texture* texture = GetTexture();
    return texture != nullptr ? engine::Sprite::CreateWithTexture(texture) : nullptr;
}

// The flag's value is ignored, so either change refills the texture. Without a texture there is
// nothing to do, because GetTexture will build one from the pixels when asked.
void CImage::OnGlRestoreChanged(bool /*restored*/) {
    if (texture_) {
        texture_->UpdateWithData(GetData(), GetDataLen());
    }
}
