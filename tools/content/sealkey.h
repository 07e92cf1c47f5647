// Shared by the seal, unseal and ini subcommands: the key options and whole-file input.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tool {

// The key the options select: --key-hex HEX, --user-id TEXT (the text and its terminating
// zero byte, a player's default key), or the build's content key when neither is given.
// The options are removed from args; false with a message for a malformed or doubled
// key option.
bool TakeKeyOption(std::vector<std::string>& args, std::vector<uint8_t>& key, std::string& error);

// The whole file; false when it cannot be read.
bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes);

// True when args is exactly one "--help" or "-h".
bool WantsHelp(const std::vector<std::string>& args);

}  // namespace tool
