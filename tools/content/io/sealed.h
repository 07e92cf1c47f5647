// Writing the game's content files: a path ending in ".cpt" is sealed with the build's
// content key (the same Crypt::bf framing the game deciphers), any other path is written
// as it is. Reading mirrors it. Both go through a temporary file, so a failed write keeps
// the old file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tool {

std::vector<uint8_t> SealContent(const std::vector<uint8_t>& plain);
// False when the bytes do not decipher with the content key.
bool UnsealContent(std::vector<uint8_t>& bytes);

bool WriteContent(const std::string& path, const std::vector<uint8_t>& bytes);
bool WriteContentText(const std::string& path, const std::string& text);
// False when the file is missing or (for ".cpt") does not decipher.
bool ReadContent(const std::string& path, std::vector<uint8_t>& out);

}  // namespace tool
