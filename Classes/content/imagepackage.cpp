/*
 * Packs many small pictures into shared textures, so that sprites can be cut from them by name.
 * CImagePackage copies pictures into one pixel buffer, left to right on shelves stacked downwards,
 * and records a rectangle for each name; the texture is made from that buffer when a sprite is
 * first asked for. CImagePackages holds a row of such packages, adds to the last one and opens
 * another when that one reports RESULT_FULL. A name that is already packed counts as a successful
 * add and is not loaded again.
 */
#include "content/imagepackage.h"

#include <algorithm>
#include <cstring>

#include "content/filepackage.h"
#include "content/image.h"
#include "engine/Log.h"

namespace {

// 1 becomes 8, 8 stays 8 and 100 becomes 104. Zero and negative sizes give 0, so the buffer size
// computed from them is 0 instead of a negative number turned into a huge size_t.
int RoundUpTo8(int value) {
    return value > 0 ? (value + 7) / 8 * 8 : 0;
}

// A picture decoded ahead of its packing did not come: named as CImage names its failures.
// No reason means the decoder never saw it (it was left out before decoding).
void WarnNotDecoded(const std::string& name, const std::string& why) {
    DUO_LOGW("content", "image: cannot load %s: %s", name.c_str(),
             why.empty() ? "it was not decoded" : why.c_str());
}

}  // namespace

// The buffer starts zeroed (transparent black), so the unused parts of the texture are
// deterministic and nothing stale from the heap is uploaded.
CImagePackage::CImagePackage(int width, int height, bool alpha)
    : texWidth_(RoundUpTo8(width)),
      texHeight_(RoundUpTo8(height)),
      alpha_(alpha),
      bytesPerPixel_(alpha ? 4 : 3),
      pixels_(static_cast<size_t>(texWidth_) * static_cast<size_t>(texHeight_) *
              static_cast<size_t>(bytesPerPixel_)) {
    CGData::Instance().Join(this);
}

CImagePackage::~CImagePackage() {
    CGData::Instance().Leave(this);
}

bool CImagePackage::IsExist(const std::string& name) const {
    return rects_.count(name) != 0;
}

// Decodes into a temporary CImage that lives only until AddImage has copied its pixels. A failed
// load sets RESULT_LOAD, which AddWith does not take as a reason to open another package.
template <typename Load>
bool CImagePackage::AddLoaded(const std::string& name, Load load) {
    if (IsExist(name)) {
        return true;
    }
    CImage image;
    if (!load(image)) {
        SetErrorNo(RESULT_LOAD);
        return false;
    }
    return AddImage(name, &image);
}

// Compares against the rounded texture size: a package asked for 1020 pixels is 1024 wide, so a
// picture 1022 wide may still fit. When the header cannot be read the answer is false, which
// leaves the failure to the decoder and its warning.
bool CImagePackage::NeverFits(const std::vector<uint8_t>& bytes) const {
    int width = 0;
    int height = 0;
    return engine::Image::ReadSize(bytes.data(), bytes.size(), width, height) &&
           (width > texWidth_ || height > texHeight_);
}

// Pictures come from outside (downloads, archives): one that could never fit is refused
// before it is decoded, as Place() would refuse it after.
bool CImagePackage::Add(const std::string& name) {
    if (IsExist(name)) {
        return true;
    }
    const std::vector<uint8_t> bytes = CImage::ReadPicture(name);
    if (NeverFits(bytes)) {
        return false;
    }
    return AddLoaded(name, [&](CImage& image) {
        return image.Load(bytes.data(), static_cast<int>(bytes.size()), false);
    });
}

// A name already packed has to skip the size check, so that it still counts as a success. A null
// package or absent entry goes on to AddLoaded, where CImage::Load logs the warning.
bool CImagePackage::Add(const CFilePackage* package, const std::string& name) {
    const std::vector<uint8_t>* bytes = package != nullptr ? package->Get(name) : nullptr;
    if (bytes != nullptr && !IsExist(name) && NeverFits(*bytes)) {
        return false;
    }
    return AddLoaded(name, [&](CImage& image) { return image.Load(package, name, false); });
}

// The picture's own size is not checked against the texture, because only the scaled copy has to
// fit. The name alone is the key: asking again with another width or height returns true and keeps
// the size packed first.
bool CImagePackage::Add(const std::string& name, int width, int height) {
    if (IsExist(name)) {
        return true;
    }
    CImage image;
    if (!image.Load(name, false)) {
        SetErrorNo(RESULT_LOAD);
        return false;
    }
    // A picture that already has the wanted size is packed with its exact pixels, without a pass
    // through the filter.
    if (image.GetWidth() == width && image.GetHeight() == height) {
        return AddImage(name, &image);
    }
    const std::unique_ptr<CImage> scaled = image.Scale(width, height);
    if (!scaled) {
        SetErrorNo(RESULT_SCALE);
        return false;
    }
    return AddImage(name, scaled.get());
}

// Finds the spot for a w x h picture and leaves it in cursorX_ and cursorY_; AddImage copies there
// and then moves cursorX_ on. So a successful call must be followed by the copy, and a refused one
// has changed no cursor.
bool CImagePackage::Place(int w, int h) {
    if (w > texWidth_ || cursorY_ + h > texHeight_) {
        return false;
    }
    // The row is used up, so a new shelf starts below the tallest picture of this one. In a 256
    // wide texture with cursorX_ 200, cursorY_ 0 and shelfHeight_ 40, a 100 x 30 picture would end
    // at 300; it goes to 0, 40 and the new shelf is 30 high.
    if (cursorX_ + w > texWidth_) {
        if (cursorY_ + shelfHeight_ + h > texHeight_) {
            SetErrorNo(RESULT_FULL);
            return false;
        }
        cursorY_ += shelfHeight_;
        cursorX_ = 0;
        shelfHeight_ = h;
    } else {
        shelfHeight_ = std::max(shelfHeight_, h);
    }
    return true;
}

bool CImagePackage::AddDecoded(const std::string& name, const engine::Image& image) {
    if (IsExist(name)) {
        return true;
    }
    if (image.IsEmpty()) {
        SetErrorNo(RESULT_LOAD);
        return false;
    }
    return AddImage(name, &image);
}

bool CImagePackage::AddImage(const std::string& name, const engine::Image* image) {
    // Rows are copied byte for byte without conversion, so the depth must match the package: 32
    // bits with alpha, 24 without.
    if (image == nullptr || image->IsEmpty() || image->GetBitsPerPixel() != 8 * bytesPerPixel_) {
        return false;
    }
    const int w = image->GetWidth();
    const int h = image->GetHeight();
    if (!Place(w, h)) {
        return false;
    }
    const size_t rowBytes = static_cast<size_t>(w) * static_cast<size_t>(bytesPerPixel_);
    for (int i = 0; i < h; ++i) {
        // Byte position of the picture's row i in the buffer, whose rows are texWidth_ pixels
        // long. With a 256 wide RGBA texture and the cursor at 10, 20, the first row starts at (20
        // * 256 + 10) * 4 = 20520.
        const size_t offset = (static_cast<size_t>(cursorY_ + i) * static_cast<size_t>(texWidth_) +
                               static_cast<size_t>(cursorX_)) *
                              static_cast<size_t>(bytesPerPixel_);
        std::memcpy(&pixels_[offset], image->GetData() + static_cast<size_t>(i) * rowBytes,
                    rowBytes);
    }
    rects_.emplace(name, engine::Rect(static_cast<float>(cursorX_), static_cast<float>(cursorY_),
                                      static_cast<float>(w), static_cast<float>(h)));
    cursorX_ += w;
    // The texture lacks the new picture, so it is dropped and the next CreateSprite uploads the
    // buffer again. Adding the pictures before asking for sprites avoids repeated uploads.
    texture_.Reset();
    return true;
}

bool CImagePackage::MakeTexture() {
    // Down to the lowest shelf only: the renderer clears every byte of a texture it makes,
    // so the rows below would cost memory for nothing (a later add makes a taller one).
    const int height = std::min(texHeight_, RoundUpTo8(cursorY_ + shelfHeight_));
    // Rows lie at full width from the top, so the first bytes of the buffer are already a
    // complete, lower texture. With the last shelf at 40 and 30 high, 70 used rows are rounded to
    // 72.
    const size_t bytes = static_cast<size_t>(texWidth_) * static_cast<size_t>(height) *
                         static_cast<size_t>(bytesPerPixel_);
    engine::RefPtr<engine::Texture> texture(engine::Texture::Create());
    const auto format = alpha_ ? engine::PixelFormat::RGBA8888 : engine::PixelFormat::RGB888;
    if (!texture->InitWithData(
            pixels_.data(), bytes, format, texWidth_, height,
            engine::Size(static_cast<float>(texWidth_), static_cast<float>(height)),
            engine::Texture::Restore::Empty)) {
        return false;
    }
    texture_ = texture;
    return true;
}

engine::Sprite* CImagePackage::CreateSprite(const std::string& name) {
    const auto it = rects_.find(name);
    // The name is looked up first, so an unknown one does not cause a texture to be made.
    if (it == rects_.end() || (!texture_ && !MakeTexture())) {
        return nullptr;
    }
    return engine::Sprite::CreateWithTexture(texture_.Get(), it->second, false);
}

void CImagePackage::OnGlRestoreChanged(bool /*restored*/) {
    if (texture_) {
        texture_->UpdateWithData(pixels_.data(), pixels_.size());
    }
}

CImagePackages::CImagePackages(int width, int height, bool alpha, size_t maxPackages)
    : width_(width), height_(height), alpha_(alpha), maxPackages_(maxPackages) {}

CImagePackages::~CImagePackages() = default;

bool CImagePackages::IsExist(const std::string& name) const {
    return std::any_of(packages_.begin(), packages_.end(),
                       [&](const auto& package) { return package->IsExist(name); });
}

// The new package goes to the back, the only place AddWith packs into, so space left in earlier
// ones is not used again. At the limit the collection itself reports RESULT_FULL.
bool CImagePackages::OpenPackage() {
    if (maxPackages_ != kNoPackageLimit && packages_.size() >= maxPackages_) {
        SetErrorNo(RESULT_FULL);
        return false;
    }
    packages_.push_back(std::make_unique<CImagePackage>(width_, height_, alpha_));
    return true;
}

// Calls add on the last package and, if that one is full, once more on a fresh one, so add must be
// repeatable. Other errors end the attempt: a picture that does not load would fail in a new
// package too. The search for the name covers the earlier packages as well.
template <typename AddTo>
bool CImagePackages::AddWith(const std::string& name, AddTo add) {
    if (IsExist(name)) {
        return true;
    }
    if (packages_.empty() && !OpenPackage()) {
        return false;
    }
    if (add(*packages_.back())) {
        return true;
    }
    if (packages_.back()->GetErrorNo() != RESULT_FULL || !OpenPackage()) {
        return false;
    }
    return add(*packages_.back());
}

bool CImagePackages::Add(const CFilePackage* package, const std::string& name) {
    return AddWith(name, [&](CImagePackage& p) { return p.Add(package, name); });
}

bool CImagePackages::Add(const std::string& name) {
    return AddWith(name, [&](CImagePackage& p) { return p.Add(name); });
}

bool CImagePackages::Add(const std::string& name, int width, int height) {
    return AddWith(name, [&](CImagePackage& p) { return p.Add(name, width, height); });
}

// Decodes the new names in one DecodeAll call, then packs them in the order given. The result
// counts names available afterwards, so one packed earlier or listed twice counts each time it
// appears. The inputs point into the package's entries, which must stay unchanged until decoding
// is done.
size_t CImagePackages::Add(const CFilePackage* package, const std::vector<std::string>& names) {
    // Only what is neither packed nor decoded already, each name once.
    std::vector<std::string> fresh;
    std::vector<engine::Image::Encoded> inputs;
    for (const std::string& name : names) {
        if (IsExist(name) || std::find(fresh.begin(), fresh.end(), name) != fresh.end()) {
            continue;
        }
        const std::vector<uint8_t>* entry = package != nullptr ? package->Get(name) : nullptr;
        fresh.push_back(name);
        // An absent entry still takes a place, so that fresh, inputs and decoded share one index
        // and the missing name can be reported below.
        inputs.push_back(entry != nullptr ? engine::Image::Encoded{entry->data(), entry->size()}
                                          : engine::Image::Encoded{});
    }
    std::vector<engine::Image> decoded;
    engine::Image::DecodeAll(inputs, decoded);
    size_t packed = 0;
    for (const std::string& name : names) {
        const auto it = std::find(fresh.begin(), fresh.end(), name);
        const size_t k = static_cast<size_t>(it - fresh.begin());
        const engine::Image empty;
        // A name outside fresh was packed before this call, so AddWith returns true without using
        // the empty image, and k, then one past the end, is not used as an index.
        const engine::Image& image = it != fresh.end() ? decoded[k] : empty;
        if (AddWith(name, [&](CImagePackage& p) { return p.AddDecoded(name, image); })) {
            ++packed;
        } else if (image.IsEmpty()) {
            WarnNotDecoded(name, inputs[k].data == nullptr ? "no such entry in its archive"
                                                           : image.GetFailure());
        }
    }
    return packed;
}

// Names and images are paired by position, and whatever the longer list has beyond the shorter is
// ignored. Names already packed count here too.
size_t CImagePackages::Add(const std::vector<std::string>& names,
                           const std::vector<engine::Image>& images) {
    size_t packed = 0;
    for (size_t i = 0; i < names.size() && i < images.size(); ++i) {
        if (AddWith(names[i],
                    [&](CImagePackage& p) { return p.AddDecoded(names[i], images[i]); })) {
            ++packed;
        } else if (images[i].IsEmpty()) {
            WarnNotDecoded(names[i], images[i].GetFailure());
        }
    }
    return packed;
}

// A package that lacks the name, or cannot make its texture, gives null and the search moves on.
// Null at the end therefore covers both cases.
engine::Sprite* CImagePackages::CreateSprite(const std::string& name) {
    for (const auto& package : packages_) {
        if (engine::Sprite* sprite = package->CreateSprite(name)) {
            return sprite;
        }
    }
    return nullptr;
}
