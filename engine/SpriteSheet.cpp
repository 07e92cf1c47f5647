/*
 * Turns the bytes of a property list into frame records without needing a texture.
 * ParseSpriteSheet checks the layout and format, then walks the frame keys in file order and hands
 * each dict to ParseFrame, which looks values up with DictValue and converts them with
 * ParseNumbers. A bad frame lands in the skipped list and the rest go on; only a bad document
 * fails the whole sheet.
 */
#include "engine/SpriteSheet.h"

#include <pugixml.hpp>

#include <charconv>
#include <cstring>
#include <optional>

namespace engine {

namespace {

// The numbers of a text such as "{{1,2},{3,4}}": exactly `count` of them, or nothing.
std::optional<std::vector<float>> ParseNumbers(const char* text, size_t count) {
    std::vector<float> numbers;
    const char* p = text;
    const char* end = text + std::strlen(text);
    while (p < end) {
        // Punctuation only separates the numbers: "1 2 3 4" reads the same as "{{1,2},{3,4}}".
        if (*p == '{' || *p == '}' || *p == ',' || *p == ' ') {
            ++p;
            continue;
        }
        float value = 0;
        auto [next, error] = std::from_chars(p, end, value);
        if (error != std::errc() || next == p || numbers.size() == count) {
            return std::nullopt;
        }
        numbers.push_back(value);
        p = next;
    }
    if (numbers.size() != count) {
        return std::nullopt;
    }
    return numbers;
}

// The value element that follows <key>name</key> in a plist dict.
pugi::xml_node DictValue(pugi::xml_node dict, const char* name) {
    // Keys and values are siblings in one flat run. A missing key yields a null node, whose name
    // and text read as empty strings, so callers can chain on the result unchecked.
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key")) {
        if (std::strcmp(key.child_value(), name) == 0) {
            return key.next_sibling();
        }
    }
    return {};
}

std::optional<SheetFrame> ParseFrame(const std::string& name, pugi::xml_node dict) {
    const auto rect = ParseNumbers(DictValue(dict, "frame").child_value(), 4);
    const auto offset = ParseNumbers(DictValue(dict, "offset").child_value(), 2);
    const auto source = ParseNumbers(DictValue(dict, "sourceSize").child_value(), 2);
    if (name.empty() || !rect || !offset || !source) {
        return std::nullopt;
    }
    SheetFrame frame;
    frame.name = name;
    frame.rect = Rect((*rect)[0], (*rect)[1], (*rect)[2], (*rect)[3]);
    // A plist boolean is an element without text, so its name is compared; a false element or no
    // key at all means upright.
    frame.rotated = std::strcmp(DictValue(dict, "rotated").name(), "true") == 0;
    frame.offset = Vec2((*offset)[0], (*offset)[1]);
    frame.sourceSize = Size((*source)[0], (*source)[1]);
    const Size stored = frame.StoredSize();
    // Written so that a NaN fails every test.
    const bool usable = frame.rect.origin.x >= 0 && frame.rect.origin.y >= 0 && stored.width > 0 &&
                        stored.height > 0 && frame.sourceSize.width > 0 &&
                        frame.sourceSize.height > 0;
    if (!usable) {
        return std::nullopt;
    }
    return frame;
}

}  // namespace

// An upright size of 30 by 10 takes 10 by 30 in the texture when rotated.
Size SheetFrame::StoredSize() const {
    return rotated ? Size(rect.size.height, rect.size.width) : rect.size;
}

// Touching the far edge is allowed. Negative origins are not tested here, since ParseFrame has
// already refused them.
bool SheetFrame::FitsTexture(float width, float height) const {
    const Size stored = StoredSize();
    return rect.origin.x + stored.width <= width && rect.origin.y + stored.height <= height;
}

bool ParseSpriteSheet(const uint8_t* data, size_t size, SpriteSheet& sheet) {
    // Cleared first, so a reused sheet keeps nothing from an earlier read, even on failure.
    sheet = SpriteSheet();
    pugi::xml_document doc;
    if (data == nullptr || size == 0 || !doc.load_buffer(data, size)) {
        return false;
    }
    const pugi::xml_node root = doc.child("plist").child("dict");
    const pugi::xml_node frames = DictValue(root, "frames");
    const pugi::xml_node metadata = DictValue(root, "metadata");
    // An absent format counts as 2.
    const int format = DictValue(metadata, "format").text().as_int(2);
    if (std::strcmp(frames.name(), "dict") != 0 || (format != 1 && format != 2)) {
        return false;
    }
    sheet.textureFileName = DictValue(metadata, "textureFileName").child_value();
    for (pugi::xml_node key = frames.child("key"); key; key = key.next_sibling("key")) {
        const std::string name = key.child_value();
        if (auto frame = ParseFrame(name, key.next_sibling("dict"))) {
            sheet.frames.push_back(std::move(*frame));
        } else {
            sheet.skipped.push_back(name);
        }
    }
    return true;
}

}  // namespace engine
