// The content recipe (content/packages.txt): which packages the game ships or offers, what
// each is made from, and the catalogue versions. It uses the game's own sectioned record
// format: an "Info" section with "version" (the shipped catalogue) and "published" (the
// catalogue the server offers), and one "Package" record per package with id, name, count,
// version, location ("memory" for built-in), seed, title and info (optional), and either
// theme (a procedural scene theme) or photos (a list file of photographs, relative to the
// recipe).
#pragma once

#include <string>
#include <vector>

namespace tool {

struct PackageRecipe {
    int id = 0;
    int version = 1;
    int count = 0;
    unsigned seed = 0;
    std::string name;
    std::string location;
    std::string theme;
    std::string photos;
    // What the start scene's list and the package's web page show of a downloadable package,
    // written with the record escapes (\255 a comma, \n a line break).
    std::string title;
    std::string info;

    bool IsBuiltIn() const { return location == "memory"; }
};

struct Recipe {
    std::string dir;  // the recipe's folder, for relative photo lists
    int version = 1;
    int published = 1;
    std::vector<PackageRecipe> packages;

    const PackageRecipe* Find(const std::string& name) const;
};

// False with a message for a missing file or an unusable record (no name, a name with
// characters a file or address cannot carry, no levels, neither or both of theme and photos).
bool LoadRecipe(const std::string& path, Recipe& out, std::string& error);

// Which packages of the recipe a list holds.
enum class ListOf { All, BuiltIn, Downloadable };

// A package list in the game's format: an "Info" section with the version, then a
// "Package" section with one line per package of the kind asked for.
std::string PackageListText(const Recipe& recipe, int version, ListOf which);

// One photograph of a photos list, and the square of it a level shows: side 0 for the
// largest centred square, otherwise the side x side pixels from (x, y).
struct PhotoSource {
    std::string file;
    int x = 0;
    int y = 0;
    int side = 0;
};

// A photos list: one photograph per line, "FILE" or "FILE X Y SIDE"; blank lines and lines
// starting with "#" are skipped. False for a missing file or a malformed line.
bool LoadPhotoList(const std::string& path, std::vector<PhotoSource>& out);

}  // namespace tool
