// duo-content: the content pipeline's command-line front end.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "command.h"

namespace tool {

static std::vector<Command>& Registry() {
    // A function-local static is built on the first call, so registrations made while other files'
    // statics are still being initialised find a ready vector, whatever the order.
    static std::vector<Command> commands;
    return commands;
}

// Returning true lets the call initialise a static variable, which runs the registration before
// main.
bool RegisterCommand(const Command& command) {
    Registry().push_back(command);
    return true;
}

const std::vector<Command>& Commands() {
    return Registry();
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "duo-content: %s\n", message.c_str());
    return 1;
}

}  // namespace tool

static void PrintHelp() {
    // This takes a copy, so sorting by name for the help leaves the registry in registration
    // order.
    auto commands = tool::Commands();
    std::sort(commands.begin(), commands.end(), [](const tool::Command& a, const tool::Command& b) {
        return std::string(a.name) < b.name;
    });
    std::printf("usage: duo-content COMMAND [ARGS...]\n\nThe Duoscope content pipeline.\n\n");
    for (const auto& c : commands) {
        std::printf("  %-44s %s\n", c.usage, c.summary);
    }
    std::printf("\nRun 'duo-content COMMAND --help' for the options of one command.\n");
}

int main(int argc, char** argv) {
    if (argc < 2 || std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h") {
        PrintHelp();
        return argc < 2 ? 2 : 0;
    }
    const std::string name = argv[1];
    for (const auto& c : tool::Commands()) {
        if (name == c.name) {
            // With no further arguments argv + 2 equals argv + argc, which gives the command an
            // empty vector.
            return c.run(std::vector<std::string>(argv + 2, argv + argc));
        }
    }
    return tool::Fail("unknown command '" + name + "' (see duo-content --help)");
}
