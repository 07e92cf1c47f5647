// Shared by the seal, unseal and ini subcommands: the key options and their input.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tool {

// The key the options select: --key-hex HEX, --user-id TEXT (the text and its terminating
// zero byte, a player's default key), or the build's content key when neither is given.
// The options are removed from args; false with a message for a malformed or doubled
// key option.
bool TakeKeyOption(std::vector<std::string>& args, std::vector<uint8_t>& key, std::string& error);

// True when args is exactly one "--help" or "-h".
bool WantsHelp(const std::vector<std::string>& args);

// What a keyed subcommand works on: its positional arguments, the key, and the first
// positional file read whole (never larger than the cipher's int lengths allow).
struct KeyedInput {
    std::vector<std::string> args;
    std::vector<uint8_t> key;
    std::vector<uint8_t> input;
};

// The front every keyed subcommand shares: "--help" prints "usage: duo-content USAGE" and
// help, then the key options, exactly `positional` arguments and the first one read.
// Returns the exit code to stop with (0 after help, 1 after a one-line message), or nothing
// when `out` is filled and the command goes on.
std::optional<int> ReadKeyedInput(const std::vector<std::string>& given, const std::string& name,
                                  const char* usage, const char* help, size_t positional,
                                  KeyedInput& out);

}  // namespace tool
