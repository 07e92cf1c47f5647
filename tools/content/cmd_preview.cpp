// duo-content preview: a contact sheet of one package for reviewing content by eye: every
// level's base picture beside the picture the game shows with all 15 differences pasted,
// the rectangles outlined and numbered; or one level at full size, as a player sees it.
#include <cairo.h>

#include <array>
#include <cstdio>

#include "art/canvas.h"
#include "art/draw.h"
#include "command.h"
#include "io/args.h"
#include "io/pixmap.h"
#include "io/resample.h"
#include "io/sealed.h"
#include "level/checks.h"
#include "storage/ini.h"

namespace {

// Renders a package's pictures into one PNG, as a sheet of its levels or as a single level at full
// size. Run reads level.txt.cpt into a CIni, and LoadLevel joins a section's rectangles with the
// two decoded pictures in a LevelView. DrawLevel or WriteLevel then paints that view on a canvas.
// Both use Outline, which maps picture coordinates to the sheet by an origin and a scale.
constexpr const char* kUsage = "preview --package DIR [--level N [--outline]] --out FILE.png";
constexpr int kCell = 250;  // each picture at half size
constexpr int kPerRow = 3;  // levels per row
// Two pictures of 250, the gap of 10 between them and 20 before the next level give 530.
constexpr int kLevelWidth = 2 * kCell + 30;
// The picture starts 26 below the cell's top, the offset DrawLevel adds to oy, and 8 stay free
// under it: 26 + 250 + 8 = 284. Change both places together.
constexpr int kLevelHeight = kCell + 34;

// What painting one level needs. Each rectangle is x, y, width, height in picture pixels, and its
// place in the vector gives the number drawn on it.
struct LevelView {
    tool::Pixmap base;
    tool::Pixmap altered;
    std::vector<std::array<int, 4>> rects;
};

// Returns false when the section or either picture is missing or cannot be decoded; Run takes that
// as the end of the levels. Rectangles are appended to out, so pass a fresh LevelView.
bool LoadLevel(const std::string& dir, CIni& ini, int n, LevelView& out) {
    CSection* section = ini.GetSection("level" + std::to_string(n));
    std::vector<uint8_t> a;
    std::vector<uint8_t> b;
    if (section == nullptr || !tool::ReadContent(dir + "/" + std::to_string(n) + ".jpg.cpt", a) ||
        !tool::ReadContent(dir + "/" + std::to_string(n) + "-1.jpg.cpt", b) ||
        !tool::DecodePicture(a, 3, out.base) || !tool::DecodePicture(b, 3, out.altered)) {
        return false;
    }
    std::vector<level::Rect> rects;
    for (CRecord* r = section->First(); r != nullptr; r = section->Next()) {
        out.rects.push_back({r->ToInt("x"), r->ToInt("y"), r->ToInt("w"), r->ToInt("h")});
        rects.push_back(level::Rect{r->ToInt("x"), r->ToInt("y"), r->ToInt("w"), r->ToInt("h")});
    }
    // AsShown gets only pictures of equal size; when the sizes differ, the second picture stays as
    // decoded.
    if (out.base.width == out.altered.width && out.base.height == out.altered.height) {
        out.altered = level::AsShown(out.base, out.altered, rects);
    }
    return true;
}

// A point lands at origin plus coordinate times s. With px = 270 and s = 0.5, a rectangle at x 100
// and 40 wide starts at 320 and is 20 wide. Line width and label inset are not scaled, so they
// look the same on the sheet and at full size.
void Outline(cairo_t* cr, const LevelView& v, double px, double py, double s) {
    for (size_t i = 0; i < v.rects.size(); ++i) {
        const auto& r = v.rects[i];
        cairo_rectangle(cr, px + r[0] * s, py + r[1] * s, r[2] * s, r[3] * s);
        art::SetColor(cr, art::Hex(0xff00ff));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        art::Text(cr, std::to_string(i + 1), px + r[0] * s + 6, py + r[1] * s + 6, 10,
                  art::Hex(0xffffff), 0, 1.2, art::Hex(0x000000));
    }
}

// One level at full size: base and shown picture side by side.
int WriteLevel(const LevelView& v, bool outline, const std::string& out) {
    // The base picture alone sets the size: 500 x 500 gives a sheet of 1010 x 500, with the second
    // picture starting at x 510.
    art::Canvas sheet(2 * v.base.width + 10, v.base.height);
    art::SetColor(sheet.Cr(), art::Hex(0xeef2f6));
    cairo_paint(sheet.Cr());
    sheet.Paint(v.base, 0, 0);
    sheet.Paint(v.altered, v.base.width + 10, 0);
    if (outline) {
        Outline(sheet.Cr(), v, 0, 0, 1);
        Outline(sheet.Cr(), v, v.base.width + 10, 0, 1);
    }
    if (!tool::WriteFileBytes(out, tool::EncodePng(sheet.ToPixmap(3)))) {
        return tool::Fail("preview: cannot write " + out);
    }
    return 0;
}

void DrawLevel(art::Canvas& sheet, const LevelView& v, int n, double ox, double oy) {
    cairo_t* cr = sheet.Cr();
    art::Text(
        cr, "level " + std::to_string(n) + "  (" + std::to_string(v.rects.size()) + " differences)",
        ox + kLevelWidth / 2.0 - 15, oy + 13, 16, art::palette::kInk);
    for (int side = 0; side < 2; ++side) {
        const double px = ox + side * (kCell + 10);
        const double py = oy + 26;
        sheet.Paint(tool::Resample(side == 0 ? v.base : v.altered, kCell, kCell), px, py);
        // One scale, taken from the base width, serves both axes and both sides, so the outlines
        // fit square pictures of equal size: 250 / 500 = 0.5.
        Outline(cr, v, px, py, double(kCell) / v.base.width);
    }
}

int Run(const std::vector<std::string>& argv) {
    tool::Args args;
    if (!args.Parse(argv, {"package", "out", "font", "level"}, {"outline"})) {
        return tool::Fail("preview: " + args.Error());
    }
    if (args.WantsHelp()) {
        std::printf(
            "usage: duo-content %s [--font TTF]\n\n"
            "Draws the contact sheet of the package folder DIR (level.txt.cpt, N.jpg.cpt,\n"
            "N-1.jpg.cpt): every level's base picture and the picture the game shows with\n"
            "all its differences pasted, with the rectangles. With --level, level N alone at\n"
            "full size, outlined with --outline.\n",
            kUsage);
        return 0;
    }
    const std::string dir = args.Get("package");
    if (dir.empty() || !args.Has("out")) {
        return tool::Fail(std::string("preview: usage: ") + kUsage);
    }
    if (args.Has("font")) {
        art::Font::Instance().Load(args.Get("font"));
    }
    std::vector<uint8_t> text;
    if (!tool::ReadContent(dir + "/level.txt.cpt", text)) {
        return tool::Fail("preview: cannot read " + dir + "/level.txt.cpt");
    }
    CIni ini;
    ini.Load(text.data(), int(text.size()));
    // Zero selects the whole sheet: it is the fallback without --level, and an explicit 0 does the
    // same.
    long only = 0;
    if (!args.GetInt("level", 0, only) || only < 0) {
        return tool::Fail(std::string("preview: usage: ") + kUsage);
    }
    if (only > 0) {
        LevelView v;
        if (!LoadLevel(dir, ini, int(only), v)) {
            return tool::Fail("preview: no level " + std::to_string(only) + " in " + dir);
        }
        return WriteLevel(v, args.Has("outline"), args.Get("out"));
    }
    std::vector<LevelView> levels;
    // Levels count up from 1 without gaps; the first number that does not load ends the list, and
    // later ones are not looked for.
    for (int n = 1;; ++n) {
        LevelView v;
        if (!LoadLevel(dir, ini, n, v)) {
            break;
        }
        levels.push_back(std::move(v));
    }
    if (levels.empty()) {
        return tool::Fail("preview: no level found in " + dir);
    }
    // Rounds up so that a part-filled row gets its space: 7 levels give (7 + 2) / 3 = 3 rows.
    const int rows = (int(levels.size()) + kPerRow - 1) / kPerRow;
    art::Canvas sheet(kPerRow * kLevelWidth + 20, rows * kLevelHeight + 20);
    art::SetColor(sheet.Cr(), art::Hex(0xeef2f6));
    cairo_paint(sheet.Cr());
    for (size_t i = 0; i < levels.size(); ++i) {
        // Column and row are whole-number results before they become double. For i = 4 both are 1,
        // so the cell starts at 10 + 530 = 540 across and 10 + 284 = 294 down.
        DrawLevel(sheet, levels[i], int(i) + 1, 10 + double(i % kPerRow) * kLevelWidth,
                  10 + double(i / kPerRow) * kLevelHeight);
    }
    if (!tool::WriteFileBytes(args.Get("out"), tool::EncodePng(sheet.ToPixmap(3)))) {
        return tool::Fail("preview: cannot write " + args.Get("out"));
    }
    return 0;
}

}  // namespace

DUO_CONTENT_COMMAND("preview", kUsage, "draw a package's contact sheet", Run);
