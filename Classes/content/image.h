// CImage: a decoded picture kept in memory with its pixels - loaded from a file, from bytes,
// from an entry of a file package, or made from raw rows - that can be resampled and shown
// as one texture. The texture survives a lost graphics context: every image observes the
// global state and refills its texture from the kept pixels when the restore flag changes.
//
// Whoever makes an image owns it (scenes keep theirs for their life; the image packages
// make short-lived ones while they pack). Sprites made from it retain the texture, so they
// may outlive the image.
//
// Failure contract: every Load returns false and leaves the image empty on a missing file,
// empty bytes, undecodable data or a picture larger than kLargestSide (refused by its header,
// before anything is decoded); a Load given a file or entry name logs a warning naming it
// and the reason (the others leave the reason in GetFailure for their caller). Scale,
// GetTexture and CreateSprite return null when their result cannot be made.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "content/gdata.h"
#include "engine/Image.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

class CFilePackage;

class CImage : public engine::Image, public CGDataCallBack {
public:
    // No picture the game shows is larger than its 1280 x 800 screen; this leaves room for
    // more detail than it ever shows.
    static constexpr int kLargestSide = 2048;

    // Whether encoded bytes declare a PNG or JPEG of at most maxSide pixels a side, read from
    // the header alone.
    static bool FitsWithin(const uint8_t* data, size_t size, int maxSide);

    // The bytes of a picture file as Load(name) reads them (a relative name among the
    // resources, ".cpt" deciphered); empty, without the engine's failed-read alert, when
    // there is no such file.
    static std::vector<uint8_t> ReadPicture(const std::string& name);

    CImage();
    ~CImage() override;
    CImage(const CImage&) = delete;
    CImage& operator=(const CImage&) = delete;

    // The whole file through the engine's file reading: a relative name is looked up among
    // the resources, a name ending in ".cpt" is deciphered.
    bool Load(const std::string& name, bool jpegAsRgba);
    // Encoded PNG or JPEG bytes. With jpegAsRgba a colour JPEG becomes RGBA with alpha 255.
    bool Load(const uint8_t* data, int size, bool jpegAsRgba);
    // The entry `name` of a file package.
    bool Load(const CFilePackage* package, const std::string& name, bool jpegAsRgba);
    // Packed rows, top row first: 3 bytes per pixel make an RGB image, 4 an RGBA one.
    bool Load(const uint8_t* raw, int bytesPerPixel, int width, int height);

    // A new image of width x height holding this picture resampled (Hamming filter,
    // alpha filtered like a colour); null for an empty image or a size below 1 x 1.
    std::unique_ptr<CImage> Scale(int width, int height) const;

    // The texture of the pixels, made on first use and kept; null when it cannot be made
    // (a later call tries again).
    engine::Texture* GetTexture();
    // An autoreleased sprite showing the whole texture, or null without a texture.
    engine::Sprite* CreateSprite();

    // The graphics context was rebuilt: an existing texture gets the pixels again.
    void OnGlRestoreChanged(bool restored) override;

private:
    // A new picture makes any earlier texture stale; sprites keep their own reference.
    bool Loaded(bool ok);
    // Leaves the image empty; false.
    bool Fail();
    // Warns that the named file or entry did not load, and why; then as Fail.
    bool FailToLoad(const std::string& name, std::string why);

    engine::RefPtr<engine::Texture> texture_;
};
