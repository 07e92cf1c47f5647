/*
 * Cuts a relative path at its slashes in one pass, giving up at the first unfit component.
 */
#include "pathparts.h"

namespace host {

bool SplitPlainPath(std::string_view path, std::vector<std::string_view>& parts, size_t maxParts,
                    size_t longestPart) {
    parts.clear();
    size_t start = 0;
    // With <=, an empty path or a trailing slash, as in "a/", yields an empty part and is refused.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        const std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == ".." || part.size() > longestPart ||
            parts.size() == maxParts) {
            return false;
        }
        parts.push_back(part);
        start = end + 1;
    }
    return true;
}

}  // namespace host
