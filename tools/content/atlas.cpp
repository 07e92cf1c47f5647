/*
 * Packs decoded pictures into one RGBA texture and formats the property list that locates each of
 * them in it. BuildAtlas checks the input, fixes a packing order, then tries sheet sizes from the
 * smallest area up until RectPacker finds room for all the cells; pixels are copied only once a
 * size has worked. The packing order, the cells and the placed rectangles are parallel lists, so
 * entry k of each belongs to the same picture. AtlasPlist just formats a finished sheet and so has
 * to run after BuildAtlas has filled in the size and the frames.
 */
#include "atlas.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <numeric>
#include <optional>
#include <set>
#include <sstream>

namespace tool {

namespace {

// The room one picture takes in the packer: its pixels, the extruded border on both sides, and one
// strip of padding. With extrude 1 and padding 1, a 30 x 20 picture needs a 33 x 23 cell.
struct Cell {
    int width;
    int height;
};

// Sheet sides worth trying: powers of two (or multiples of step) below maxSize, then maxSize
// itself.
std::vector<int> CandidateSides(int maxSize, int step) {
    std::vector<int> sides;
    // With step 0 the side doubles from 1, so maxSize 2048 gives 1, 2, 4 and so on up to 1024.
    // With step 100 and maxSize 250 it gives 100 and 200. The strict comparison keeps maxSize from
    // being listed twice when it is itself a power of two or a multiple.
    for (int side = step > 0 ? step : 1; side<maxSize; side = step> 0 ? side + step : side * 2) {
        sides.push_back(side);
    }
    sides.push_back(maxSize);
    return sides;
}

// Sheets from the smallest area up; of equal areas the squarer, then the wider one first.
std::vector<std::pair<int, int>> CandidateSheets(int maxSize, int step) {
    std::vector<std::pair<int, int>> sheets;
    for (int w : CandidateSides(maxSize, step)) {
        for (int h : CandidateSides(maxSize, step)) {
            sheets.emplace_back(w, h);
        }
    }
    std::sort(sheets.begin(), sheets.end(), [](const auto& a, const auto& b) {
        const auto key = [](const std::pair<int, int>& s) {
            // The area is widened to 64 bits before multiplying so that large sides cannot
            // overflow an int. Among sheets of area 2048, 64 x 32 and 32 x 64 share the longer
            // side 64 and the negated width puts 64 x 32 first; 128 x 16 follows both.
            return std::make_tuple(std::int64_t{s.first} * s.second, std::max(s.first, s.second),
                                   -s.first);
        };
        return key(a) < key(b);
    });
    return sheets;
}

// Positions of the cells (in the given order) in a sheet of w x h, or none. A cell carries its
// trailing padding, which may hang over the sheet's right and bottom edges.
std::optional<std::vector<PackRect>> PackCells(const std::vector<Cell>& cells, int w, int h,
                                               int padding) {
    // Growing the packer by one padding lets the last cell in a row or column drop its trailing
    // strip. With extrude 0 and padding 1, pictures 32 and 31 wide make cells of 33 and 32, which
    // fill 65 and so fit a sheet 64 wide.
    RectPacker packer(w + padding, h + padding);
    std::vector<PackRect> placed;
    for (const Cell& cell : cells) {
        const auto rect = packer.Insert(cell.width, cell.height);
        if (!rect) {
            return std::nullopt;
        }
        placed.push_back(*rect);
    }
    return placed;
}

// Copies the picture to (x, y) and repeats its outermost pixels `extrude` times outwards.
void Blit(const AtlasPicture& picture, int x, int y, int extrude, AtlasSheet& sheet) {
    for (int j = -extrude; j < picture.height + extrude; ++j) {
        // Clamping makes row -1 read row 0 and row `height` read the last row; columns work the
        // same way, so the corners of the border repeat the corner pixels.
        const int sy = std::clamp(j, 0, picture.height - 1);
        for (int i = -extrude; i < picture.width + extrude; ++i) {
            const int sx = std::clamp(i, 0, picture.width - 1);
            const std::size_t from = (std::size_t(sy) * picture.width + sx) * 4;
            // x and y are the picture's own corner, already moved in by the extrude width, so y +
            // j and x + i do not go below zero even on the first border row or column.
            const std::size_t to = (std::size_t(y + j) * sheet.width + (x + i)) * 4;
            std::copy_n(&picture.rgba[from], 4, &sheet.rgba[to]);
        }
    }
}

// Runs before any packing, so the later steps can rely on its results: each picture has at least
// one pixel and exactly four bytes per pixel, which keeps Blit's indices in range, and names are
// unique, which leaves no ties in the sorts by name.
bool CheckPictures(const std::vector<AtlasPicture>& pictures, const AtlasOptions& options,
                   std::string& error) {
    if (options.maxSize < 1 || options.padding < 0 || options.extrude < 0 || options.sideStep < 0) {
        error = "atlas: --max-size must be at least 1, --padding, --extrude and --step at least 0";
        return false;
    }
    std::set<std::string> names;
    for (const AtlasPicture& p : pictures) {
        if (p.width < 1 || p.height < 1 ||
            p.rgba.size() != std::size_t(p.width) * std::size_t(p.height) * 4) {
            error = "atlas: picture '" + p.name + "' is empty";
            return false;
        }
        if (!names.insert(p.name).second) {
            error = "atlas: two pictures make the frame name '" + p.name + "'";
            return false;
        }
        const int border = 2 * options.extrude;
        // The padding is left out because it may hang over the sheet's edge: with maxSize 2048 and
        // extrude 1, a side of 2046 still passes.
        if (p.width > options.maxSize - border || p.height > options.maxSize - border) {
            error = "atlas: " + p.name + " (" + std::to_string(p.width) + " x " +
                    std::to_string(p.height) + ") does not fit a " +
                    std::to_string(options.maxSize) + " x " + std::to_string(options.maxSize) +
                    " sheet; raise --max-size";
            return false;
        }
    }
    if (pictures.empty()) {
        error = "atlas: no pictures";
        return false;
    }
    return true;
}

// Largest side first, then the other side, then the name: a fixed order for any input order.
std::vector<std::size_t> PackingOrder(const std::vector<AtlasPicture>& pictures) {
    // Sorts indices rather than the pictures, which stay where the caller put them. Negated sides
    // turn the ascending sort into largest first: 100 x 20 becomes (-100, -20) and comes before 60
    // x 60 at (-60, -60).
    std::vector<std::size_t> order(pictures.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const AtlasPicture& p = pictures[a];
        const AtlasPicture& q = pictures[b];
        return std::make_tuple(-std::max(p.width, p.height), -std::min(p.width, p.height), p.name) <
               std::make_tuple(-std::max(q.width, q.height), -std::min(q.width, q.height), q.name);
    });
    return order;
}

// Looks at each input character once, so the ampersand that begins an inserted entity is not
// escaped a second time.
std::string XmlEscaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

// Drops the folder and the last extension, so "art/btn11.jpg" gives "btn11.png". Files that differ
// only in folder or extension end up with the same name, which CheckPictures refuses.
std::string FrameNameFor(const std::string& path) {
    return std::filesystem::path(path).stem().string() + ".png";
}

bool BuildAtlas(const std::vector<AtlasPicture>& pictures, const AtlasOptions& options,
                AtlasSheet& sheet, std::string& error) {
    if (!CheckPictures(pictures, options, error)) {
        return false;
    }
    const std::vector<std::size_t> order = PackingOrder(pictures);
    const int grow = 2 * options.extrude + options.padding;
    std::vector<Cell> cells;
    std::int64_t area = 0;
    for (std::size_t i : order) {
        cells.push_back({pictures[i].width + grow, pictures[i].height + grow});
        // Counts the borders but not the padding, so the sum is a lower bound on the space needed.
        // Skipping smaller sheets therefore saves packing attempts without passing over one that
        // could have worked.
        area += std::int64_t{pictures[i].width + 2 * options.extrude} *
                (pictures[i].height + 2 * options.extrude);
    }
    for (const auto& [w, h] : CandidateSheets(options.maxSize, options.sideStep)) {
        if (std::int64_t{w} * h < area) {
            continue;
        }
        const auto placed = PackCells(cells, w, h, options.padding);
        if (!placed) {
            continue;
        }
        // The sheet is assigned only after every cell has a place, so a failed call leaves the
        // caller's sheet as it was. The zero fill is what makes the padding and unused space
        // transparent.
        sheet = AtlasSheet{w, h, std::vector<std::uint8_t>(std::size_t(w) * h * 4, 0), {}};
        for (std::size_t k = 0; k < order.size(); ++k) {
            const AtlasPicture& p = pictures[order[k]];
            // The packer returns the corner of the whole cell; stepping in by the extrude width
            // leaves room for the border above and to the left. The frame recorded below covers
            // the picture's own pixels only.
            const int x = (*placed)[k].x + options.extrude;
            const int y = (*placed)[k].y + options.extrude;
            Blit(p, x, y, options.extrude, sheet);
            sheet.frames.push_back({p.name, {x, y, p.width, p.height}});
        }
        std::sort(sheet.frames.begin(), sheet.frames.end(),
                  [](const AtlasFrame& a, const AtlasFrame& b) { return a.name < b.name; });
        return true;
    }
    // Reached only when the largest candidate, maxSize x maxSize, has failed as well, since it
    // sorts last by area.
    error = "atlas: the " + std::to_string(pictures.size()) + " pictures do not fit one " +
            std::to_string(options.maxSize) + " x " + std::to_string(options.maxSize) +
            " sheet; raise --max-size or split the set";
    return false;
}

// Pictures are neither rotated nor trimmed, so the offset is zero, and the source size and colour
// rectangle repeat the frame's size. A 30 x 20 picture at (3, 5) gets the frame {{3,5},{30,20}}
// and the source size {30,20}.
std::string AtlasPlist(const AtlasSheet& sheet, const std::string& textureFileName) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n  <key>frames</key>\n  <dict>\n";
    for (const AtlasFrame& f : sheet.frames) {
        const PackRect& r = f.rect;
        out << "    <key>" << XmlEscaped(f.name) << "</key>\n    <dict>\n"
            << "      <key>frame</key><string>{{" << r.x << "," << r.y << "},{" << r.width << ","
            << r.height << "}}</string>\n"
            << "      <key>offset</key><string>{0,0}</string>\n"
            << "      <key>rotated</key><false/>\n"
            << "      <key>sourceColorRect</key><string>{{0,0},{" << r.width << "," << r.height
            << "}}</string>\n"
            << "      <key>sourceSize</key><string>{" << r.width << "," << r.height
            << "}</string>\n    </dict>\n";
    }
    out << "  </dict>\n  <key>metadata</key>\n  <dict>\n"
        << "    <key>format</key><integer>2</integer>\n"
        << "    <key>size</key><string>{" << sheet.width << "," << sheet.height << "}</string>\n"
        << "    <key>textureFileName</key><string>" << XmlEscaped(textureFileName)
        << "</string>\n  </dict>\n</dict>\n</plist>\n";
    return out.str();
}

}  // namespace tool
