// duo-catalogue-server's command line. The defaults come from the build: the port and the
// game's folder of the catalogue server's base address (DUO_SERVER_BASE).
#pragma once

#include <string>
#include <vector>

namespace catalogue {

struct ServerOptions {
    bool help = false;
    std::string root;  // the folder `duo-content publish` wrote
    std::string host = "127.0.0.1";
    int port = 0;        // set to the build's port by the parser
    std::string appDir;  // the game's folder on the server, such as "duoscope"
    long throttle = 0;   // bytes per second for every answer; 0: full speed
    long timeout = 10;   // seconds: for a request's head, an idle connection, a stalled answer
};

std::string ServerUsage();

// Parses the arguments after the program name; false with a one-line message otherwise.
bool ParseServerOptions(const std::vector<std::string>& args, ServerOptions& options,
                        std::string& error);

}  // namespace catalogue
