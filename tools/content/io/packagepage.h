// The web page of a downloadable package, which the start scene's list opens for it: one
// small static HTML file with the package's catalogue picture (inside the page, so the page
// is the only file to serve), its title, its number of levels and its description. The
// catalogue server and the nginx site serve it as page.php?name=NAME.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "io/recipe.h"

namespace tool {

// The page's file at the top of the published catalogue: NAME.page.html, which no other
// published file's name can be (archives end in .zip, the help page is faq.html).
inline std::string PackagePageFile(const std::string& name) {
    return name + ".page.html";
}

// The title the package is shown with: the recipe's, unescaped, or else its name with
// blanks for the underscores.
std::string PackageTitle(const PackageRecipe& package);

// The page, UTF-8; picture is the catalogue picture's JPEG bytes (none: no picture).
std::string PackagePage(const PackageRecipe& package, const std::vector<uint8_t>& picture);

}  // namespace tool
