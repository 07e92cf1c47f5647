// Subcommand registry of duo-content. Each subcommand lives in its own cmd_<name>.cpp and
// registers itself with DUO_CONTENT_COMMAND, so adding one never touches another file.
#pragma once

#include <string>
#include <vector>

namespace tool {

// A subcommand gets its own arguments (without the program and subcommand names) and
// returns the process exit code: 0 on success, non-zero after a one-line message on stderr.
using CommandFn = int (*)(const std::vector<std::string>& args);

struct Command {
    const char* name;
    const char* usage;    // "seal IN OUT [--key-hex HEX | --user-id TEXT]"
    const char* summary;  // one line for --help
    CommandFn run;
};

bool RegisterCommand(const Command& command);
const std::vector<Command>& Commands();

// Prints "duo-content: <message>" on stderr and returns 1, for one-line failures.
int Fail(const std::string& message);

}  // namespace tool

#define DUO_CONTENT_COMMAND_CAT2(a, b) a##b
#define DUO_CONTENT_COMMAND_CAT(a, b) DUO_CONTENT_COMMAND_CAT2(a, b)
#define DUO_CONTENT_COMMAND(name, usage, summary, fn)                   \
    static const bool DUO_CONTENT_COMMAND_CAT(duo_command_, __LINE__) = \
        ::tool::RegisterCommand(::tool::Command{name, usage, summary, fn})
