// The storage tests' file helpers: the shared temporary folder and whole-file helpers, and
// bytes from a text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace storage_test {

using duo_test::ReadBytes;
using duo_test::TempDir;
using duo_test::WriteBytes;

inline std::vector<uint8_t> Bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

}  // namespace storage_test
