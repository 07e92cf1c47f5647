// The components of a relative path from outside (an archive's entry, a download's
// destination), refused unless each is a plain name.
#pragma once

#include <cstddef>
#include <limits>
#include <string_view>
#include <vector>

namespace host {

// Splits path at "/" into parts (views into path). False when a component is empty, "."
// or "..", longer than longestPart bytes, or when there are more than maxParts of them.
bool SplitPlainPath(std::string_view path, std::vector<std::string_view>& parts,
                    size_t maxParts = std::numeric_limits<size_t>::max(),
                    size_t longestPart = std::numeric_limits<size_t>::max());

}  // namespace host
