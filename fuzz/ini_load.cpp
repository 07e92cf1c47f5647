// CIni::Load on arbitrary text, then a walk over every section and record as the game's
// readers do.
#include <climits>
#include <cstdint>

#include "storage/ini.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > static_cast<size_t>(INT_MAX)) {
        return 0;
    }
    CIni ini;
    ini.Load(data, static_cast<int>(size));
    for (const auto& entry : ini.Sections()) {
        CSection* section = ini.GetSection(entry.first);
        if (section == nullptr) {
            __builtin_trap();
        }
        for (CRecord* record = section->First(); record != nullptr; record = section->Next()) {
            for (const auto& pair : record->Pairs()) {
                (void)record->ToInt(pair.first);
                (void)record->ToString(pair.first);
            }
        }
    }
    return 0;
}
