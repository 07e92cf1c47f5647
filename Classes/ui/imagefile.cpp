/*
 * Compares the end of a name with a fixed list of picture endings, stopping at the first match.
 */
#include "ui/imagefile.h"

#include <array>
#include <cctype>

namespace fund {

namespace {

bool EndsWithNoCase(std::string_view name, std::string_view suffix) {
    if (name.size() < suffix.size()) {
        return false;
    }
    const std::string_view tail = name.substr(name.size() - suffix.size());
    for (size_t i = 0; i < suffix.size(); ++i) {
        // Only the name is lowered, so suffixes must be given in lower case; the cast keeps
        // tolower defined for bytes above 127.
        if (std::tolower(static_cast<unsigned char>(tail[i])) != suffix[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool IsImageFile(std::string_view name) {
    static constexpr std::array<std::string_view, 6> kEndings = {
        ".png", ".jpg", ".jpeg", ".png.cpt", ".jpg.cpt", ".jpeg.cpt"};
    for (std::string_view ending : kEndings) {
        if (EndsWithNoCase(name, ending)) {
            return true;
        }
    }
    return false;
}

}  // namespace fund
