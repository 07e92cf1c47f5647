// Content files: resources and files whose name ends in ".cpt" are stored sealed with the
// build's content key. Installing the reader makes every whole-file read of the engine's
// FileUtils, as bytes or as text, from the resources or the file system, come back
// deciphered, so the rest of the game asks for "name.cpt" and gets plain bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fund {

// True for names longer than 4 characters that end in ".cpt".
bool IsContentFileName(const std::string& name);

// Deciphers a content file's bytes in place with the content key; a rejected file becomes
// empty. Other names are left unchanged.
void DecipherContentFile(const std::string& name, std::vector<uint8_t>& data);

// Installs DecipherContentFile as engine::FileUtils' read hook. Called once at start-up,
// before the first file is read.
void InstallContentFileReader();

}  // namespace fund
