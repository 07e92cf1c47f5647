// The player save and a progress-style record read from arbitrary bytes: the save through
// CGStorageData, the progress record (version header, then up to 128 int32 best times, as
// the per-package files hold) and a text through the stream proxies.
#include <climits>
#include <cstdint>
#include <string>

#include "storage/memorystream.h"
#include "storage/storagedata.h"

namespace {

MemoryStream StreamOf(const uint8_t* data, size_t size) {
    MemoryStream stream;
    stream.Write(data, static_cast<int>(size));
    stream.Beg();
    return stream;
}

void ReadProgressRecord(const uint8_t* data, size_t size) {
    MemoryStream stream = StreamOf(data, size);
    IStreamProxy in(stream);
    CVersion version;
    in >> version;
    int32_t best[128] = {};
    for (int level = 0; level < 128 && in.GetState(); ++level) {
        in >> best[level];
    }
    std::string name;
    in >> name;
    if (name.size() >= static_cast<size_t>(IStreamProxy::kTextLimit) || stream.Pos() < 0 ||
        stream.Pos() > stream.Size()) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > static_cast<size_t>(INT_MAX)) {
        return 0;
    }
    MemoryStream save = StreamOf(data, size);
    const bool loaded = CGStorageData::Instance().LoadFrom(save);
    if (loaded != (size >= static_cast<size_t>(CGStorageData::kFileSize) && size >= 8 &&
                   data[4] == 0xa2 && data[5] == 0x70 && data[6] == 0xe1 && data[7] == 0x93)) {
        __builtin_trap();
    }
    ReadProgressRecord(data, size);
    return 0;
}
