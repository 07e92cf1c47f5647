// CFilePackage loading of an already deciphered payload: any header, count, offsets and
// sizes. Every stored entry must lie inside the payload.
#include <climits>
#include <cstdint>

#include "content/filepackage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > static_cast<size_t>(INT_MAX)) {
        return 0;
    }
    CFilePackage package;
    package.LoadPayload(data, static_cast<int>(size));
    for (const auto& [name, bytes] : package.Files()) {
        if (name.size() > CFilePackage::kNameBytes || bytes.size() > size ||
            package.Get(name) != &bytes) {
            __builtin_trap();
        }
    }
    return 0;
}
