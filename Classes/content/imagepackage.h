// Image packages: many small pictures packed into few large textures, cut out again as
// sprites by name. CImagePackage is one texture filled on shelves - left to right, a shelf
// as tall as its tallest picture, shelves stacked from the top; CImagePackages is a growing
// collection that opens a new CImagePackage whenever the newest one is full. Both implement
// ImagePackageInterface, so a tile that only needs a picture by name takes either.
//
// A scene owns its collection for its life. The texture is made lazily, once after a batch
// of adds, and refilled from the kept pixels after a lost graphics context; sprites made
// earlier keep the texture they were cut from.
//
// Failure contract: every Add answers with a bool. A failure sets the error number where the
// reason is one of RESULT; a picture of the wrong depth, wider than the texture or taller
// than the room left below the current shelf is refused without changing it.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/gdata.h"
#include "engine/DefaultInitAllocator.h"
#include "engine/Image.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

class CFilePackage;
class CImage;

class ImagePackageInterface {
public:
    // The reason of the last failed add; set only on failure, never cleared.
    enum RESULT {
        RESULT_NONE = 0,
        RESULT_FULL = 1,   // no room for a new shelf
        RESULT_LOAD = 2,   // the picture failed to load
        RESULT_ALPHA = 3,  // a picture with alpha for a package without (its depth
                           // refuses it first, so this number is not raised)
        RESULT_SCALE = 4,  // resampling to the requested size failed
    };

    virtual ~ImagePackageInterface() = default;

    void SetErrorNo(RESULT error) { error_ = error; }
    RESULT GetErrorNo() const { return error_; }

    // The entry `name` of a file package.
    virtual bool Add(const CFilePackage* package, const std::string& name) = 0;
    // A picture file (the full name, with ".cpt" for a content file).
    virtual bool Add(const std::string& name) = 0;
    // A picture file resampled to width x height unless it already has that size.
    virtual bool Add(const std::string& name, int width, int height) = 0;
    // An autoreleased sprite showing the picture, or null when it is not packed here.
    virtual engine::Sprite* CreateSprite(const std::string& name) = 0;

private:
    RESULT error_ = RESULT_NONE;
};

class CImagePackage : public ImagePackageInterface, public CGDataCallBack {
public:
    // width and height are rounded up to multiples of 8; alpha chooses RGBA over RGB.
    CImagePackage(int width, int height, bool alpha);
    ~CImagePackage() override;
    CImagePackage(const CImagePackage&) = delete;
    CImagePackage& operator=(const CImagePackage&) = delete;

    // A name already packed answers true and changes nothing.
    bool Add(const CFilePackage* package, const std::string& name) override;
    bool Add(const std::string& name) override;
    bool Add(const std::string& name, int width, int height) override;
    engine::Sprite* CreateSprite(const std::string& name) override;
    void OnGlRestoreChanged(bool restored) override;
    virtual bool IsExist(const std::string& name) const;

    // Places the picture on the shelves and copies its pixels; the first rectangle recorded
    // for a name stays.
    bool AddImage(const std::string& name, const engine::Image* image);
    // A picture decoded elsewhere (empty when it did not decode), as Add would pack it.
    bool AddDecoded(const std::string& name, const engine::Image& image);

    int GetTexWidth() const { return texWidth_; }
    int GetTexHeight() const { return texHeight_; }
    size_t GetSize() const { return pixels_.size(); }
    // Where each picture lies in the texture, in pixels, y from the top.
    const std::map<std::string, engine::Rect>& GetRects() const { return rects_; }
    // The texture as it stands (null until a sprite asks for it after a change).
    engine::Texture* GetTexture() const { return texture_.Get(); }

private:
    // Packs the picture `load` fills in, setting RESULT_LOAD when it fails.
    template <typename Load>
    bool AddLoaded(const std::string& name, Load load);
    // Whether encoded bytes declare a picture larger than the texture.
    bool NeverFits(const std::vector<uint8_t>& bytes) const;
    // Moves the cursor to where a w x h picture goes (opening a new shelf if needed), or
    // false when it cannot go anywhere.
    bool Place(int w, int h);
    bool MakeTexture();

    int texWidth_;
    int texHeight_;
    bool alpha_;
    int cursorX_ = 0;
    int cursorY_ = 0;
    int shelfHeight_ = 0;
    int bytesPerPixel_;
    // Not cleared when made: the pages of the rows no picture reaches are never written, so
    // they cost no memory (the texture shows only the pictures' rectangles).
    std::vector<uint8_t, engine::DefaultInitAllocator<uint8_t>> pixels_;
    engine::RefPtr<engine::Texture> texture_;
    std::map<std::string, engine::Rect> rects_;
};

class CImagePackages : public ImagePackageInterface {
public:
    static constexpr size_t kNoPackageLimit = 0;

    // The size and depth of every package it opens, and how many it may open at most (the
    // memory it may take for pictures from outside); past them an add fails as RESULT_FULL.
    CImagePackages(int width, int height, bool alpha, size_t maxPackages = kNoPackageLimit);
    ~CImagePackages() override;

    // A name held by any package answers true; a full newest package makes way for a new one.
    bool Add(const CFilePackage* package, const std::string& name) override;
    bool Add(const std::string& name) override;
    bool Add(const std::string& name, int width, int height) override;
    // The entries of a file package, in order, as one Add each would pack them; their pictures
    // are decoded side by side first. Returns how many of them are packed.
    size_t Add(const CFilePackage* package, const std::vector<std::string>& names);
    // Pictures decoded already (images[i] is names[i]; an empty one is left out), in order.
    size_t Add(const std::vector<std::string>& names, const std::vector<engine::Image>& images);
    // From the first package that holds the name.
    engine::Sprite* CreateSprite(const std::string& name) override;
    virtual bool IsExist(const std::string& name) const;

    size_t GetPackageCount() const { return packages_.size(); }
    const CImagePackage& GetPackage(size_t index) const { return *packages_[index]; }

private:
    template <typename AddTo>
    bool AddWith(const std::string& name, AddTo add);
    // A new, empty package at the end; false (RESULT_FULL) when no more may be opened.
    bool OpenPackage();

    int width_;
    int height_;
    bool alpha_;
    size_t maxPackages_;
    std::vector<std::unique_ptr<CImagePackage>> packages_;
};
