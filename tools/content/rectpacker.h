// Places rectangles into one fixed-size bin without overlap (the maximal-rectangles method: the
// free space is kept as every largest empty rectangle, and each new box goes where it leaves the
// shortest leftover side). Used by the atlas builder; pure integer logic, so the same boxes in
// the same order always land in the same places.
#pragma once

#include <optional>
#include <vector>

namespace tool {

struct PackRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class RectPacker {
public:
    RectPacker(int width, int height);

    // The top-left corner chosen for a width x height box, or none when no free space holds it
    // (the packer is then unchanged).
    std::optional<PackRect> Insert(int width, int height);

private:
    void SplitFreeSpace(const PackRect& used);
    void PruneFreeSpace();

    std::vector<PackRect> free_;
};

}  // namespace tool
