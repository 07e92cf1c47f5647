#include "engine/JpegBands.h"

#include <turbojpeg.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "engine/CpuCount.h"

namespace engine {

namespace {

constexpr size_t kMostBands = 4;

struct TurboDeleter {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using TurboHandle = std::unique_ptr<void, TurboDeleter>;

// Where the parts of the file are: its header up to the scan's data, the SOF's height field,
// the byte after each row's data and the end of the scan.
struct Layout {
    size_t scanStart = 0;
    size_t heightAt = 0;
    std::vector<size_t> rowEnds;  // each row's data ends here, before its marker
    int rowHeight = 0;            // pixels of a row of blocks
};

uint32_t Read16(const uint8_t* p) {
    return (uint32_t{p[0]} << 8) | p[1];
}

// The header segments up to the scan: a baseline frame of one or three components all at
// full resolution, and a restart interval of one row of blocks.
bool ReadHeader(const uint8_t* data, size_t size, int width, Layout& layout) {
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8) {
        return false;
    }
    uint32_t interval = 0;
    int blockWidth = 0;
    size_t at = 2;
    while (at + 4 <= size) {
        if (data[at] != 0xFF) {
            return false;
        }
        const uint8_t marker = data[at + 1];
        const size_t length = Read16(data + at + 2);
        if (length < 2 || at + 2 + length > size) {
            return false;
        }
        const uint8_t* segment = data + at + 4;
        if (marker == 0xC0 || marker == 0xC1) {
            const int components = length >= 8 ? segment[5] : 0;
            if ((components != 1 && components != 3) || length < 8u + 3u * components) {
                return false;
            }
            for (int c = 0; c < components; ++c) {
                if (segment[6 + 3 * c + 1] != 0x11) {
                    return false;  // sampled at another resolution
                }
            }
            layout.heightAt = at + 5;
            layout.rowHeight = 8;
            blockWidth = 8;
        } else if ((marker >= 0xC2 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
                    marker != 0xCC)) {
            return false;  // progressive, lossless or arithmetic
        } else if (marker == 0xDD && length == 4) {
            interval = Read16(segment);
        } else if (marker == 0xDA) {
            layout.scanStart = at + 2 + length;
            const uint32_t blocksPerRow = (static_cast<uint32_t>(width) + 7) / 8;
            return layout.heightAt != 0 && blockWidth != 0 && interval == blocksPerRow;
        }
        at += 2 + length;
    }
    return false;
}

// The rows' ends: each restart marker in turn, numbered as it must be, then the end marker.
bool ReadRows(const uint8_t* data, size_t size, int height, Layout& layout) {
    const size_t rows = (static_cast<size_t>(height) + layout.rowHeight - 1) / layout.rowHeight;
    layout.rowEnds.reserve(rows);
    for (size_t at = layout.scanStart; at + 1 < size; ++at) {
        if (data[at] != 0xFF || data[at + 1] == 0x00 || data[at + 1] == 0xFF) {
            continue;
        }
        const uint8_t marker = data[at + 1];
        if (marker == 0xD9) {
            layout.rowEnds.push_back(at);
            return layout.rowEnds.size() == rows;
        }
        if (marker != 0xD0 + layout.rowEnds.size() % 8 || layout.rowEnds.size() + 1 >= rows) {
            return false;
        }
        layout.rowEnds.push_back(at);
        ++at;
    }
    return false;
}

// A JPEG of its own for rows [first, last): the header with the band's height, then those
// rows' data, their markers numbered afresh from 0, then the end marker.
std::vector<uint8_t> BandFile(const uint8_t* data, const Layout& layout, size_t first, size_t last,
                              int bandHeight) {
    std::vector<uint8_t> band(data, data + layout.scanStart);
    band[layout.heightAt] = static_cast<uint8_t>(bandHeight >> 8);
    band[layout.heightAt + 1] = static_cast<uint8_t>(bandHeight & 0xFF);
    for (size_t row = first; row < last; ++row) {
        const size_t start = row == 0 ? layout.scanStart : layout.rowEnds[row - 1] + 2;
        band.insert(band.end(), data + start, data + layout.rowEnds[row]);
        const bool lastOfBand = row + 1 == last;
        band.push_back(0xFF);
        band.push_back(lastOfBand ? 0xD9 : static_cast<uint8_t>(0xD0 + (row - first) % 8));
    }
    return band;
}

}  // namespace

bool JpegBands::Decode(const uint8_t* data, size_t size, int width, int height, int pixelFormat,
                       uint8_t* out, int pitch) {
    const size_t cores = UsableCpuCount();
    const size_t count = std::min(kMostBands, cores);
    Layout layout;
    if (height < kLeastHeight || count < 2 || !ReadHeader(data, size, width, layout) ||
        !ReadRows(data, size, height, layout)) {
        return false;
    }
    const size_t rows = layout.rowEnds.size();
    std::atomic<bool> failed = false;
    const auto decodeBand = [&](size_t band) {
        const size_t first = rows * band / count;
        const size_t last = rows * (band + 1) / count;
        const int top = static_cast<int>(first) * layout.rowHeight;
        const int bandHeight = std::min(height, static_cast<int>(last) * layout.rowHeight) - top;
        const std::vector<uint8_t> file = BandFile(data, layout, first, last, bandHeight);
        const TurboHandle turbo(tjInitDecompress());
        if (!turbo ||
            tjDecompress2(turbo.get(), file.data(), static_cast<unsigned long>(file.size()),
                          out + static_cast<size_t>(top) * static_cast<size_t>(pitch), width, pitch,
                          bandHeight, pixelFormat, 0) != 0) {
            failed = true;
        }
    };
    std::vector<std::thread> helpers;
    for (size_t band = 1; band < count; ++band) {
        helpers.emplace_back(decodeBand, band);
    }
    decodeBand(0);
    for (std::thread& helper : helpers) {
        helper.join();
    }
    return !failed;
}

}  // namespace engine
